"""Lotrema results in Python: read a run into xarray, plot it, export it.

    import lotrema
    ds = lotrema.read_run("study.cfg")        # xarray.Dataset of the result files
    inlets = lotrema.read_inlets("study.cfg") # inlet volume files, or None
    config = lotrema.read_config("study.cfg") # the configuration as the program reads it

See docs/python.md for the variables and their units. The names below are
imported on first use, so that the command lines start quickly.
"""

from importlib import import_module

from ._version import __version__

_HOMES = {
    "Config": "config", "ConfigError": "config", "read_config": "config",
    "IncompleteFileWarning": "datafiles", "OverflowValueWarning": "datafiles",
    "read_inlets": "inlets", "read_irv": "inlets",
    "Run": "reader", "open_run": "reader", "read_run": "reader",
    "shoreline_change": "reader", "world": "reader",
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
