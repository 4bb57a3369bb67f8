"""Pictures of a run: shoreline positions, shoreline change, a time stack of
the change, transport along the coast and inlet volumes.

Every function takes the Dataset of :func:`lotrema.read_run` and returns a
matplotlib Figure (made without pyplot, so nothing is shown on a screen and
any backend the caller uses is left alone). Alongshore distances and
positions are drawn in the run's length unit, transport in its volume unit
per year.
"""

from __future__ import annotations

from pathlib import Path

import matplotlib
import matplotlib.dates as mdates
import numpy as np
import xarray as xr
from matplotlib.figure import Figure

from .reader import shoreline_change

from .cli import PLOT_NAMES as PLOTS

# Further plots (transects, wave roses) live in the folder plots/ beside this
# module: this makes "lotrema.plots.transects" importable until the module
# itself moves into that folder.
__path__ = [str(Path(__file__).with_name("plots"))]

_STRUCTURE = {"groin": "#444444", "breakwater": "#202020", "seawall": "#8c510a"}


# ---------------------------------------------------------------------------
# Selections
# ---------------------------------------------------------------------------


def parse_cells(text: str | None, n: int) -> tuple[int, int]:
    """A cell range "A:B" (cell numbers, both included; either may be left
    out); the whole grid when None."""
    if not text:
        return 1, n
    if ":" not in text:
        raise ValueError(f'cell range "{text}": write it as FIRST:LAST, for example 20:60')
    a, b = text.split(":", 1)
    first = int(a) if a.strip() else 1
    last = int(b) if b.strip() else n
    if not 1 <= first <= last <= n:
        raise ValueError(f"cell range {first}:{last} is not within 1:{n}")
    return first, last


def parse_date(text: str) -> np.datetime64:
    """A date as YYYYMMDD, YYYY-MM-DD or YYYY-MM-DDTHH:MM."""
    t = text.strip()
    if len(t) == 8 and t.isdigit():
        t = f"{t[:4]}-{t[4:6]}-{t[6:]}"
    try:
        return np.datetime64(t, "ns")
    except ValueError:
        raise ValueError(f'date "{text}": write it as YYYYMMDD or YYYY-MM-DD') from None


def record_indices(times, dates=None, default_count: int = 5) -> list[int]:
    """Indices of the records nearest to the given dates; by default the
    first record, the last, and records evenly spaced between them."""
    times = np.asarray(times, dtype="datetime64[ns]")
    n = len(times)
    if n == 0:
        raise ValueError("the run has no records")
    if dates:
        out = []
        for d in dates:
            d = parse_date(d) if isinstance(d, str) else np.datetime64(d, "ns")
            i = int(np.argmin(np.abs((times - d).astype(np.int64))))
            if i not in out:
                out.append(i)
        return out
    count = min(default_count, n)
    picks = np.unique(np.round(np.linspace(0, n - 1, count)).astype(int))
    return [int(i) for i in picks]


def date_label(t) -> str:
    t = np.datetime64(t, "m")
    text = str(t).replace("T", " ")
    return text[:10] if text.endswith("00:00") else text


def _length_label(ds, what: str) -> str:
    return f"{what} ({ds.attrs['length_unit']})"


def _rate_label(ds, what: str) -> str:
    return f"{what} ({ds['transport'].attrs.get('units_label', '')})"


def _x_user(ds, name="x"):
    return ds[name].values / ds.attrs["length_factor"]


# ---------------------------------------------------------------------------
# Structures
# ---------------------------------------------------------------------------


def _groins_in(ds, first: int, last: int):
    b = ds["groin_boundary"].values
    keep = (b >= first) & (b <= last + 1)
    return (ds["groin_x"].values[keep] / ds.attrs["length_factor"],
            ds["groin_tip_y"].values[keep])


def draw_structures(ax, ds, first: int, last: int, landward: float) -> None:
    """Groins as lines from the landward edge to their tips, detached
    breakwaters as thick lines between their tips, the seawall line."""
    lf = ds.attrs["length_factor"]
    gx, gy = _groins_in(ds, first, last)
    if len(gx):
        ax.vlines(gx, landward, gy, colors=_STRUCTURE["groin"], linewidth=2.0, label="groins",
                  zorder=3)
    drawn = False
    for k in range(ds.sizes.get("breakwater", 0)):
        c1, c2 = int(ds["breakwater_cell1"][k]), int(ds["breakwater_cell2"][k])
        if c2 < first or c1 > last + 1:
            continue
        ax.plot([ds["breakwater_x1"][k] / lf, ds["breakwater_x2"][k] / lf],
                [ds["breakwater_y1"][k], ds["breakwater_y2"][k]], color=_STRUCTURE["breakwater"],
                linewidth=4.0, solid_capstyle="butt", label=None if drawn else "breakwaters",
                zorder=3)
        drawn = True
    wall = ds["seawall_y"].values[first - 1:last]
    xb = _x_user(ds, "x_boundary")[first - 1:last + 1]
    finite = np.isfinite(wall)
    # One stepped line per stretch of walled cells, across the width of each cell.
    starts = np.flatnonzero(finite & ~np.concatenate([[False], finite[:-1]]))
    for k, a in enumerate(starts):
        e = a
        while e + 1 < len(wall) and finite[e + 1]:
            e += 1
        ax.stairs(wall[a:e + 1], xb[a:e + 2], baseline=None, color=_STRUCTURE["seawall"],
                  linewidth=2.0, linestyle="--", label=None if k else "seawall", zorder=3)


def _groin_marks(ax, ds, first, last) -> None:
    gx, _ = _groins_in(ds, first, last)
    for x in gx:
        ax.axvline(x, color="#999999", linewidth=0.8, linestyle=":", zorder=1)


# ---------------------------------------------------------------------------
# The plots
# ---------------------------------------------------------------------------


def plot_shoreline(ds: xr.Dataset, dates=None, cells=None) -> Figure:
    """Shoreline position at chosen dates over the initial one, with the
    structures, in plan view (sea upwards)."""
    first, last = parse_cells(cells, ds.sizes["cell"])
    sub = ds.isel(cell=slice(first - 1, last))
    x = _x_user(sub)
    fig = Figure(figsize=(10, 5), layout="constrained")
    ax = fig.add_subplot()
    picks = [i for i in record_indices(ds["time"].values, dates) if i != 0]
    ax.plot(x, sub["shoreline"].isel(time=0), color="black", linewidth=1.5,
            label=f"initial, {date_label(ds['time'].values[0])}")
    colours = matplotlib.colormaps["viridis"](np.linspace(0.15, 0.85, max(len(picks), 1)))
    for colour, i in zip(colours, picks):
        ax.plot(x, sub["shoreline"].isel(time=i), color=colour, linewidth=1.2,
                label=date_label(ds["time"].values[i]))
    values = sub["shoreline"].values
    wall = sub["seawall_y"].values
    low = np.nanmin(np.concatenate([values.ravel(), wall[np.isfinite(wall)]]))
    high = np.nanmax(np.concatenate([values.ravel(), _groins_in(ds, first, last)[1]]))
    margin = 0.08 * max(high - low, 1.0)
    landward = low - margin
    draw_structures(ax, ds, first, last, landward)
    ax.set_ylim(landward, high + margin)
    ax.set_xlim(_x_user(ds, "x_boundary")[first - 1], _x_user(ds, "x_boundary")[last])
    ax.set_xlabel(_length_label(ds, "Alongshore distance"))
    ax.set_ylabel(_length_label(ds, "Shoreline position"))
    ax.set_title(ds.attrs.get("title", "") or "Shoreline position")
    ax.grid(True, alpha=0.3)
    ax.legend(loc="best", fontsize="small")
    return fig


def plot_change(ds: xr.Dataset, dates=None, cells=None) -> Figure:
    """Shoreline change since the start at chosen dates."""
    first, last = parse_cells(cells, ds.sizes["cell"])
    change = shoreline_change(ds).isel(cell=slice(first - 1, last))
    x = _x_user(ds.isel(cell=slice(first - 1, last)))
    fig = Figure(figsize=(10, 5), layout="constrained")
    ax = fig.add_subplot()
    picks = [i for i in record_indices(ds["time"].values, dates) if i != 0] or [0]
    colours = matplotlib.colormaps["viridis"](np.linspace(0.15, 0.85, len(picks)))
    for colour, i in zip(colours, picks):
        ax.plot(x, change.isel(time=i), color=colour, linewidth=1.2,
                label=date_label(ds["time"].values[i]))
    ax.axhline(0.0, color="black", linewidth=0.8)
    _groin_marks(ax, ds, first, last)
    ax.set_xlim(_x_user(ds, "x_boundary")[first - 1], _x_user(ds, "x_boundary")[last])
    ax.set_xlabel(_length_label(ds, "Alongshore distance"))
    ax.set_ylabel(_length_label(ds, "Shoreline change"))
    ax.set_title(f"Shoreline change since {date_label(ds['time'].values[0])} "
                 "(accretion +, erosion −)")
    ax.grid(True, alpha=0.3)
    ax.legend(loc="best", fontsize="small")
    return fig


def plot_timestack(ds: xr.Dataset, cells=None) -> Figure:
    """Shoreline change over alongshore distance and time, in diverging
    colours centred on zero (red erosion, blue accretion)."""
    first, last = parse_cells(cells, ds.sizes["cell"])
    change = shoreline_change(ds).isel(cell=slice(first - 1, last))
    times = ds["time"].values
    # One row per instant: where two records share one (a save and the end of
    # the run on the same step), the later record is kept.
    _, keep = np.unique(times[::-1], return_index=True)
    keep = np.sort(len(times) - 1 - keep)
    values = change.values[keep]
    xb = _x_user(ds, "x_boundary")[first - 1:last + 1]
    fig = Figure(figsize=(10, 6), layout="constrained")
    ax = fig.add_subplot()
    limit = float(np.nanmax(np.abs(values))) if np.isfinite(values).any() else 0.0
    limit = limit if limit > 0 else 1.0
    t = times[keep]
    if len(t) > 1:
        mid = t[:-1] + (t[1:] - t[:-1]) / 2
        edges = np.concatenate([[t[0] - (mid[0] - t[0])], mid, [t[-1] + (t[-1] - mid[-1])]])
    else:
        edges = np.array([t[0] - np.timedelta64(12, "h"), t[0] + np.timedelta64(12, "h")])
    mesh = ax.pcolormesh(xb, edges, values, cmap="RdBu", vmin=-limit, vmax=limit,
                         shading="flat")
    bar = fig.colorbar(mesh, ax=ax)
    bar.set_label(_length_label(ds, "Shoreline change"))
    _groin_marks(ax, ds, first, last)
    ax.yaxis.set_major_formatter(mdates.ConciseDateFormatter(ax.yaxis.get_major_locator()))
    ax.set_xlabel(_length_label(ds, "Alongshore distance"))
    ax.set_ylabel("Date")
    ax.set_title("Shoreline change since the start")
    return fig


def plot_transport(ds: xr.Dataset, dates=None, cells=None) -> Figure:
    """Mean annual net, rightward and leftward transport along the coast at
    the latest mean record (or the one nearest the first chosen date), over
    the net transport rate at the chosen records."""
    first, last = parse_cells(cells, ds.sizes["cell"])
    sel = slice(first - 1, last + 1)
    xb = _x_user(ds, "x_boundary")[sel]
    fig = Figure(figsize=(10, 7), layout="constrained")
    top, bottom = fig.subplots(2, 1, sharex=True)
    if ds.sizes.get("time_mean", 0):
        m = (record_indices(ds["time_mean"].values, dates[:1])[0] if dates
             else ds.sizes["time_mean"] - 1)
        when = date_label(ds["time_mean"].values[m])
        for name, label, colour in (("mean_net_transport", "net", "black"),
                                    ("mean_right_transport", "to the right", "#2166ac"),
                                    ("mean_left_transport", "to the left", "#b2182b")):
            top.plot(xb, ds[name].values[m, sel], color=colour, linewidth=1.3, label=label)
        top.set_title(f"Mean annual transport, {date_label(ds['time'].values[0])} to {when}")
        top.legend(loc="best", fontsize="small")
    top.axhline(0.0, color="black", linewidth=0.6)
    top.set_ylabel(_rate_label(ds, "Mean annual transport"))
    picks = record_indices(ds["time"].values, dates) if dates else [ds.sizes["time"] - 1]
    colours = matplotlib.colormaps["viridis"](np.linspace(0.15, 0.85, len(picks)))
    for colour, i in zip(colours, picks):
        bottom.plot(xb, ds["transport"].values[i, sel], color=colour, linewidth=1.2,
                    label=date_label(ds["time"].values[i]))
    bottom.axhline(0.0, color="black", linewidth=0.6)
    bottom.set_title("Net transport rate of the last time step before the record "
                     "(+ towards increasing x)")
    bottom.set_ylabel(_rate_label(ds, "Net transport rate"))
    bottom.set_xlabel(_length_label(ds, "Alongshore distance"))
    bottom.legend(loc="best", fontsize="small")
    for ax in (top, bottom):
        _groin_marks(ax, ds, first, last)
        ax.grid(True, alpha=0.3)
    bottom.set_xlim(xb[0], xb[-1])
    return fig


def plot_inlets(inlets: xr.Dataset) -> Figure:
    """Shoal and bar volumes of every inlet over time."""
    names = list(inlets["inlet"].values)
    fig = Figure(figsize=(10, 3.2 * len(names) + 0.8), layout="constrained")
    axes = np.atleast_1d(fig.subplots(len(names), 1, sharex=True, squeeze=False)[:, 0])
    from .inlets import VOLUMES

    unit = inlets["Ebb"].attrs.get("units_label", "")
    for ax, name in zip(axes, names):
        one = inlets.sel(inlet=name)
        for column in VOLUMES:
            ax.plot(one["time"].values, one[column].values, linewidth=1.2, label=column)
        ax.set_title(f"Inlet {name}")
        ax.set_ylabel(f"Volume ({unit})")
        ax.grid(True, alpha=0.3)
        ax.legend(loc="best", fontsize="small", ncol=3)
    axes[-1].set_xlabel("Date")
    return fig


def save(fig: Figure, prefix: str, name: str, formats=("png", "svg")) -> list[Path]:
    """Writes the figure as PREFIX+NAME.png and .svg; returns the paths."""
    out = []
    for fmt in formats:
        path = Path(f"{prefix}{name}.{fmt}")
        path.parent.mkdir(parents=True, exist_ok=True)
        fig.savefig(path, dpi=120)
        out.append(path)
    return out


def make_plots(ds: xr.Dataset, inlets: xr.Dataset | None, prefix: str, which=PLOTS,
               formats=("png", "svg"), dates=None, cells=None) -> list[Path]:
    """Writes the chosen plots; the inlet plot only when there are inlets."""
    written = []
    for name in which:
        if name == "shoreline":
            fig = plot_shoreline(ds, dates, cells)
        elif name == "change":
            fig = plot_change(ds, dates, cells)
        elif name == "timestack":
            fig = plot_timestack(ds, cells)
        elif name == "transport":
            fig = plot_transport(ds, dates, cells)
        elif name == "inlets":
            if inlets is None:
                continue
            fig = plot_inlets(inlets)
        else:
            raise ValueError(f'unknown plot "{name}" (choose from {", ".join(PLOTS)})')
        written += save(fig, prefix, name, formats)
    return written


# ---------------------------------------------------------------------------
# Ensemble envelopes of a sweep
# ---------------------------------------------------------------------------

ENVELOPE_PLOTS = ("envelope", "envelope_time")


def read_summary(path) -> xr.Dataset:
    """The summary of a sweep (summary.nc), from the file or its sweep folder."""
    path = Path(path)
    if path.is_dir():
        if not (path / "manifest.json").is_file():
            raise ValueError(f"{path} is not a sweep folder (no manifest.json)")
        path = path / "summary.nc"
        if not path.is_file():
            raise FileNotFoundError(f"{path.parent}: no summary yet; make it with "
                                    f"lotrema-sweep collect {path.parent}")
    ds = xr.load_dataset(path, engine="netcdf4")
    if "lotrema_sweep_summary" not in ds.attrs:
        raise ValueError(f"{path.name} is not the summary of a sweep")
    return ds


def _envelope_of(summary: xr.Dataset) -> xr.Dataset:
    if "shoreline_percentile" not in summary:
        raise ValueError("the sweep has no ensemble, so there is no envelope to draw")
    return summary


def _design_colours(count: int):
    return matplotlib.colormaps["tab10"](np.arange(count) % 10)


def _band(summary, k, i=None):
    """(5th, 50th, 95th) percentile arrays of design k (at record i, or all)."""
    pct = summary["shoreline_percentile"].values[k]
    levels = list(summary["percentile"].values)
    rows = [pct[levels.index(p)] for p in (5.0, 50.0, 95.0)]
    return rows if i is None else [r[i] for r in rows]


def plot_envelope(summary: xr.Dataset, dates=None, cells=None) -> Figure:
    """Shoreline position along the coast over the ensemble members of each
    design: the median and the 5 to 95 percent range, at the last record
    (or the records nearest the given dates), over the initial shoreline,
    with each design's groins."""
    summary = _envelope_of(summary)
    n = summary.sizes["cell"]
    first, last = parse_cells(cells, n)
    lf = summary.attrs["length_factor"]
    unit = summary.attrs["length_unit"]
    x = summary["x"].values[first - 1:last] / lf
    xb = summary["x_boundary"].values / lf
    times = summary["time"].values
    picks = record_indices(times, dates) if dates else [len(times) - 1]
    designs = [str(d) for d in summary["ensemble_design"].values]
    used = summary["members_used"].values
    colours = _design_colours(len(designs))
    fig = Figure(figsize=(10, 4.2 * len(picks) + 0.6), layout="constrained")
    axes = np.atleast_1d(fig.subplots(len(picks), 1, sharex=True, squeeze=False)[:, 0])
    initial = _band(summary, 0, 0)[1][first - 1:last]
    for ax, i in zip(axes, picks):
        ax.plot(x, initial, color="black", linewidth=1.0,
                label=f"initial, {date_label(times[0])}")
        low_all, high_all = [initial], [initial]
        for k, (name, colour) in enumerate(zip(designs, colours)):
            p5, p50, p95 = (a[first - 1:last] for a in _band(summary, k, i))
            ax.fill_between(x, p5, p95, color=colour, alpha=0.25, linewidth=0)
            ax.plot(x, p50, color=colour, linewidth=1.5,
                    label=f"{name}: median, 5–95 % ({used[k]} members)")
            low_all.append(p5)
            high_all.append(p95)
        gx = summary["groin_x"].values / lf
        gy = summary["groin_tip_y"].values
        inside = np.isfinite(gx) & (gx >= xb[first - 1]) & (gx <= xb[last])
        low = float(np.nanmin(np.concatenate(low_all)))
        high = float(np.nanmax(np.concatenate(high_all + [gy[inside]])))
        margin = 0.08 * max(high - low, 1.0)
        landward = low - margin
        # Longest groins first, so that a shorter one of another design stays in sight.
        tips = sorted(((gy[k, j], gx[k, j], k) for k in range(len(designs))
                       for j in range(gx.shape[1]) if inside[k, j]), reverse=True)
        for z, (tip, gxk, k) in enumerate(tips):
            ax.vlines([gxk], landward, [tip], colors=[colours[k]], linewidth=1.6, zorder=3 + z)
            ax.plot([gxk], [tip], "o", color=colours[k], markersize=3.5, zorder=3 + z)
        ax.set_ylim(landward, high + margin)
        ax.set_xlim(xb[first - 1], xb[last])
        ax.set_ylabel(f"Shoreline position ({unit})")
        ax.set_title(f"Shoreline on {date_label(times[i])} over the ensemble members, "
                     "with each design's groins")
        ax.grid(True, alpha=0.3)
        ax.legend(loc="best", fontsize="small")
    axes[-1].set_xlabel(f"Alongshore distance ({unit})")
    return fig


def plot_envelope_time(summary: xr.Dataset, cells=None) -> Figure:
    """Shoreline change since the start at one cell over time: median and 5
    to 95 percent range of each design. The cell is the one given
    (``cells`` = "40" or "40:40"), else the one of the widest range at the end
    within the given cell range."""
    summary = _envelope_of(summary)
    n = summary.sizes["cell"]
    if cells and ":" not in cells:
        cells = f"{cells}:{cells}"
    first, last = parse_cells(cells, n)
    if first == last:
        cell = first
    else:
        spread = np.max(summary["shoreline_percentile"].sel(percentile=95.0).values[:, -1]
                        - summary["shoreline_percentile"].sel(percentile=5.0).values[:, -1],
                        axis=0)
        cell = first + int(np.argmax(spread[first - 1:last]))
    unit = summary.attrs["length_unit"]
    times = summary["time"].values
    designs = [str(d) for d in summary["ensemble_design"].values]
    fig = Figure(figsize=(10, 5), layout="constrained")
    ax = fig.add_subplot()
    for k, (name, colour) in enumerate(zip(designs, _design_colours(len(designs)))):
        p5, p50, p95 = (a[:, cell - 1] - a[0, cell - 1] for a in _band(summary, k))
        ax.fill_between(times, p5, p95, color=colour, alpha=0.25, linewidth=0)
        ax.plot(times, p50, color=colour, linewidth=1.5, label=f"{name}: median, 5–95 %")
    ax.axhline(0.0, color="black", linewidth=0.6)
    ax.xaxis.set_major_formatter(mdates.ConciseDateFormatter(ax.xaxis.get_major_locator()))
    ax.set_xlabel("Date")
    ax.set_ylabel(f"Shoreline change ({unit})")
    ax.set_title(f"Shoreline change at cell {cell} over the ensemble members "
                 "(accretion +, erosion −)")
    ax.grid(True, alpha=0.3)
    ax.legend(loc="best", fontsize="small")
    return fig


def make_envelope_plots(summary: xr.Dataset, prefix: str, which=ENVELOPE_PLOTS,
                        formats=("png", "svg"), dates=None, cells=None) -> list[Path]:
    written = []
    for name in which:
        if name == "envelope":
            fig = plot_envelope(summary, dates, cells)
        elif name == "envelope_time":
            fig = plot_envelope_time(summary, cells)
        else:
            raise ValueError(f'unknown plot "{name}" (choose from {", ".join(ENVELOPE_PLOTS)})')
        written += save(fig, prefix, name, formats)
    return written
