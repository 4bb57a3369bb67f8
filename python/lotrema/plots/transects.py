"""Modelled against observed shoreline at each transect over time."""

from __future__ import annotations

import math

import matplotlib.dates as mdates
import xarray as xr
from matplotlib.figure import Figure


def plot_transects(model: xr.Dataset, observed: xr.Dataset | None = None, ids=None,
                   title: str = "") -> Figure:
    """One panel per transect: the model's distance from the landward end as
    a line, the observations as dots. Both Datasets hold ``distance`` over
    (time, transect), as read by lotrema.io.observations.read_observations
    (the model from lotrema-export --transects)."""
    ids = list(ids) if ids is not None else [str(t) for t in model["transect"].values]
    n = len(ids)
    cols = min(3, n)
    rows = math.ceil(n / cols)
    fig = Figure(figsize=(4.0 * cols, 2.4 * rows + 0.6))
    axes = fig.subplots(rows, cols, squeeze=False, sharex=True)
    for k, t in enumerate(ids):
        ax = axes[k // cols][k % cols]
        m = model["distance"].sel(transect=t)
        ax.plot(model["time"].values, m.values, color="tab:blue", lw=1.4, label="model")
        if observed is not None and t in observed["transect"].values:
            o = observed["distance"].sel(transect=t)
            ax.plot(observed["time"].values, o.values, ".", color="tab:orange", ms=4,
                    label="observed")
        ax.set_title(f"transect {t}", fontsize=9)
        ax.grid(True, lw=0.3)
        ax.tick_params(labelsize=7)
        if k % cols == 0:
            ax.set_ylabel("distance from\nlandward end (m)", fontsize=8)
        ax.xaxis.set_major_formatter(mdates.ConciseDateFormatter(ax.xaxis.get_major_locator()))
    for k in range(n, rows * cols):
        axes[k // cols][k % cols].set_visible(False)
    axes[0][0].legend(fontsize=7, loc="best")
    note = ""
    if observed is not None:
        flag = observed.attrs.get("tidally_corrected", "unknown")
        note = {"yes": " (observations tidally corrected)",
                "no": " (observations not tidally corrected)"}.get(flag, "")
    fig.suptitle((title + ": " if title else "") + "shoreline at the transects" + note,
                 fontsize=10)
    fig.tight_layout()
    return fig
