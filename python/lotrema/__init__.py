"""Lotrema results in Python: read a run into xarray, plot it, export it.

    import lotrema
    ds = lotrema.read_run("study.cfg")        # xarray.Dataset of the result files
    inlets = lotrema.read_inlets("study.cfg") # inlet volume files, or None
    config = lotrema.read_config("study.cfg") # the configuration as the program reads it

See docs/python.md for the variables and their units.
"""

from ._version import __version__
from .config import Config, ConfigError, read_config
from .datafiles import IncompleteFileWarning, OverflowValueWarning
from .inlets import read_inlets, read_irv
from .reader import Run, open_run, read_run, shoreline_change, world

__all__ = [
    "__version__", "Config", "ConfigError", "IncompleteFileWarning", "OverflowValueWarning",
    "Run", "open_run", "read_config", "read_inlets", "read_irv", "read_run",
    "shoreline_change", "world",
]
