"""Lotrema results in Python: read a run into xarray, plot it, export it.

    import lotrema
    ds = lotrema.read_run("study.cfg")        # xarray.Dataset of the result files
    inlets = lotrema.read_inlets("study.cfg") # inlet volume files, or None
    setup = lotrema.read_setup("out/study.setup.json")   # what the run made of its input
    setup = lotrema.check_configuration("study.cfg")      # the same, from lotrema --check

See docs/python.md for the variables and their units. The names below are
imported on first use, so that the command lines start quickly.
"""

from importlib import import_module

from ._version import __version__

_HOMES = {
    "Setup": "io.setup", "SetupError": "io.setup", "read_setup": "io.setup",
    "check_configuration": "io.setup", "validate_setup": "io.setup",
    "IncompleteFileWarning": "io.datafiles", "OverflowValueWarning": "io.datafiles",
    "read_inlets": "io.inlets", "read_irv": "io.inlets",
    "Run": "io.results", "open_run": "io.results", "read_run": "io.results",
    "shoreline_change": "io.results", "world": "io.results",
}

__all__ = ["__version__", *_HOMES]


def __getattr__(name):
    if name in _HOMES:
        value = getattr(import_module(f".{_HOMES[name]}", __name__), name)
        globals()[name] = value
        return value
    raise AttributeError(f"module 'lotrema' has no attribute {name!r}")


def __dir__():
    return sorted(list(globals()) + list(_HOMES))
