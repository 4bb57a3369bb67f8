"""Figures of a run and of a sweep (matplotlib): shoreline positions,
change, time stacks, transport, inlet volumes and the envelopes of a sweep.

The functions live in :mod:`lotrema.plots.figures` and are loaded on first
use, so that importing the names of the plots does not start matplotlib.
"""

from importlib import import_module

# The plots of one run and of a sweep, by name.
PLOTS = ("shoreline", "change", "timestack", "transport", "inlets")
ENVELOPE_PLOTS = ("envelope", "envelope_time")


def __getattr__(name):
    if name.startswith("__"):
        raise AttributeError(name)
    value = getattr(import_module(".figures", __name__), name)
    globals()[name] = value
    return value
