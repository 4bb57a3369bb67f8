"""The model shoreline at transects: ``lotrema-export --transects TABLE``.

Writes, for every chosen instant, the distance from each transect's landward
end to where the transect meets the model shoreline (the line through the
cell centres), in the layout of observed shoreline tables: a "dates" column
and one column per transect, metres. Between result records the shoreline
is interpolated linearly in time.
"""

from __future__ import annotations

from pathlib import Path

import numpy as np
import xarray as xr

from ..io.observations import parse_time, read_observations, write_series
from ..io.transects import TransectTable, model_distance


def choose_times(ds: xr.Dataset, dates: str | None, default: str = "records") -> np.ndarray:
    """Instants from a --dates value: "records" (the result records),
    "daily" (every midnight within the run), "start,end" words, a list of
    dates separated by commas, or a CSV file whose date column is taken (an
    observations table, say)."""
    dates = dates or default
    times = ds["time"].values.astype("datetime64[ns]")
    if dates == "records":
        return times
    if dates == "daily":
        first = times[0].astype("datetime64[D]")
        if first < times[0]:
            first += np.timedelta64(1, "D")
        last = times[-1].astype("datetime64[D]")
        return np.arange(first, last + np.timedelta64(1, "D"), np.timedelta64(1, "D")
                         ).astype("datetime64[ns]")
    if Path(dates).is_file():
        return read_observations(dates)["time"].values
    out = []
    for word in (w.strip() for w in dates.split(",")):
        if not word:
            continue
        if word == "start":
            out.append(times[0])
        elif word == "end":
            out.append(times[-1])
        else:
            out.append(np.datetime64(parse_time(word), "ns"))
    if not out:
        raise ValueError(f"--dates {dates!r}: no date")
    return np.asarray(out, dtype="datetime64[ns]")


def shoreline_at(ds: xr.Dataset, times) -> np.ndarray:
    """The shoreline (length unit, per cell) at the given instants, linear in
    time between records; NaN outside the records."""
    return records_at(ds["time"].values, ds["shoreline"].values, times)


def records_at(record_times, y, times) -> np.ndarray:
    """Records ``y`` (records x cells) at ``record_times`` taken at the given
    instants, linear in time between records; NaN outside the records."""
    t = np.asarray(record_times).astype("datetime64[ns]").astype(np.int64).astype(float)
    want = np.asarray(times, dtype="datetime64[ns]").astype(np.int64).astype(float)
    y = np.asarray(y)
    out = np.full((len(want), y.shape[1]), np.nan)
    k = np.nonzero((want >= t[0]) & (want <= t[-1]))[0] if len(want) else np.zeros(0, int)
    w = want[k]
    j = np.searchsorted(t, w, side="right") - 1  # the record at or before each instant
    on_record = (j >= len(t) - 1) | (t[j] == w)
    out[k[on_record]] = y[j[on_record]]
    k, w, j = k[~on_record], w[~on_record], j[~on_record]
    a = ((w - t[j]) / (t[j + 1] - t[j]))[:, None]
    out[k] = (1.0 - a) * y[j] + a * y[j + 1]
    return out


def export_transects(ds: xr.Dataset, grid: dict, table: TransectTable, path, dates=None
                     ) -> Path:
    """Writes the model shoreline at the transects to ``path``."""
    times, dist = transect_series(ds, grid, table, dates)
    return write_series(path, times, table.ids, dist)


def transect_series(ds: xr.Dataset, grid: dict, table: TransectTable, dates=None) -> tuple:
    """The instants and the model distances along the transects (instants x
    transects), before anything is written."""
    if int(grid["nx"]) != ds.sizes["cell"]:
        raise ValueError(f"the grid has {grid['nx']} cells, the results {ds.sizes['cell']}")
    times = choose_times(ds, dates)
    y = shoreline_at(ds, times)
    return times, model_distance(table, grid["x_centre"], grid["x_boundary"], y)
