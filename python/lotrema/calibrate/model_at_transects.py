"""The model shoreline at the transects, at given dates: the one place where a
calibration reads a run's results.

The transects need not be normal to the baseline. A transect is a ray from its
landward end (x_o, y_o) in the grid frame, running seaward along the unit
vector (u_x, u_y) (u_y > 0); the observed shoreline is the distance d from that
end to where the ray meets the shoreline. For the model this is the d that
solves

    y_model(x_o + d u_x) = y_o + d u_y

with y_model the shoreline, linear between cell centres. It is found by the
fixed-point iteration d <- (y_model(x_o + d u_x) - y_o) / u_y, which converges
whenever the shoreline's slope s in the grid frame keeps |s u_x / u_y| < 1
(a transect less oblique to the shoreline's normal than 45 degrees on a
shoreline that turns less than that); a transect normal to the baseline
(u_x = 0) takes a single step.

ASSUMPTION, until the program's own export at transects (lotrema-export
--transects) and the transect table of lotrema-prepare grid are in the
package: the transect table is a CSV with at least the columns

    id          the transect's name, as in the observation file's header
    origin_x    alongshore distance of the landward end from the grid origin
                (boundary 1), metres
    origin_y    distance of the landward end from the baseline, metres,
                positive seaward
    bearing     compass bearing of the transect from land to sea, degrees
                clockwise from north

and the grid's +x has the compass bearing AZIMUTH and +y the bearing
AZIMUTH - 90, so a transect of bearing B runs along
u_x = cos(B - AZIMUTH), u_y = -sin(B - AZIMUTH) in the grid frame. Other
columns (cell, map coordinates) are passed over. Model shorelines are in the
run's length unit and are turned into metres with its metres-per-unit factor;
distances along the transects are in metres, as the observations.

The model between result records is linear in time; observation dates before
the first record or after the last get NaN. When the program writes the
shoreline at the transects itself, ``model_at_transects`` reads that file
instead, and its callers do not change.
"""

from __future__ import annotations

import csv
import math
import warnings
from dataclasses import dataclass
from pathlib import Path

import numpy as np


class TransectError(ValueError):
    pass


@dataclass
class Transects:
    ids: list
    origin_x: np.ndarray  # metres from the grid origin, alongshore
    origin_y: np.ndarray  # metres from the baseline, seaward
    bearing: np.ndarray  # degrees clockwise from north, land to sea

    def directions(self, azimuth: float) -> tuple[np.ndarray, np.ndarray]:
        a = np.radians(self.bearing - azimuth)
        return np.cos(a), -np.sin(a)

    def select(self, ids: list) -> "Transects":
        index = [self.ids.index(i) for i in ids]
        return Transects(list(ids), self.origin_x[index], self.origin_y[index],
                         self.bearing[index])


REQUIRED = ("id", "origin_x", "origin_y", "bearing")


def read_transects(path) -> Transects:
    path = Path(path)
    try:
        with open(path, newline="", encoding="utf-8-sig") as f:
            rows = [r for r in csv.reader(f) if r and any(c.strip() for c in r)]
    except OSError as e:
        raise TransectError(f"{path}: cannot be read ({e.strerror})") from None
    if not rows:
        raise TransectError(f"{path.name}: empty")
    header = [c.strip() for c in rows[0]]
    missing = [c for c in REQUIRED if c not in header]
    if missing:
        raise TransectError(f"{path.name}: no column {', '.join(missing)} (the transect table "
                            f"needs {', '.join(REQUIRED)})")
    col = {c: header.index(c) for c in REQUIRED}
    ids, values = [], []
    for n, row in enumerate(rows[1:], start=2):
        if len(row) != len(header):
            raise TransectError(f"{path.name}, line {n}: {len(row)} columns where the header "
                                f"has {len(header)}")
        ids.append(row[col["id"]].strip())
        try:
            v = [float(row[col[c]]) for c in REQUIRED[1:]]
        except ValueError:
            raise TransectError(f"{path.name}, line {n}: origin_x, origin_y and bearing must "
                                "be numbers") from None
        if not all(math.isfinite(x) for x in v):
            raise TransectError(f"{path.name}, line {n}: values must be finite")
        values.append(v)
    if not ids:
        raise TransectError(f"{path.name}: no transects")
    if len(set(ids)) != len(ids) or not all(ids):
        raise TransectError(f"{path.name}: every transect needs its own id")
    v = np.array(values, dtype=float)
    return Transects(ids, v[:, 0], v[:, 1], v[:, 2])


def _interp_rows(x: np.ndarray, y: np.ndarray, xq: np.ndarray) -> np.ndarray:
    """Row k of y (on the increasing grid x) at xq[k], linear, held at the ends."""
    xq = np.clip(xq, x[0], x[-1])
    i = np.clip(np.searchsorted(x, xq) - 1, 0, len(x) - 2)
    w = (xq - x[i]) / (x[i + 1] - x[i])
    rows = np.arange(y.shape[0])
    return y[rows, i] * (1.0 - w) + y[rows, i + 1] * w


def distances(x: np.ndarray, y: np.ndarray, transects: Transects, azimuth: float,
              iterations: int = 50) -> np.ndarray:
    """Distance along every transect (columns) to the shoreline y (rows: one
    shoreline each, on the cell centres x, all in metres)."""
    ux, uy = transects.directions(azimuth)
    out = np.full((y.shape[0], len(transects.ids)), np.nan)
    if len(x) < 2:
        raise TransectError("a grid of one cell has no shoreline to intersect")
    for j in range(len(transects.ids)):
        if uy[j] < 1e-6:
            raise TransectError(f"transect {transects.ids[j]} does not run seaward (bearing "
                                f"{transects.bearing[j]} on a grid of azimuth {azimuth})")
        x0, y0 = transects.origin_x[j], transects.origin_y[j]
        d = (_interp_rows(x, y, np.full(y.shape[0], x0)) - y0) / uy[j]
        if abs(ux[j]) > 1e-12:
            for _ in range(iterations):
                new = (_interp_rows(x, y, x0 + d * ux[j]) - y0) / uy[j]
                if np.all(np.abs(new - d) < 1e-6):
                    d = new
                    break
                d = new
        out[:, j] = d
    return out


@dataclass
class ModelSeries:
    """The model at the transects: at the asked dates (dates x transects) and
    at every result record (for plotting), metres along the transects."""

    values: np.ndarray
    record_times: np.ndarray
    record_values: np.ndarray


def at_dates(record_times: np.ndarray, record_values: np.ndarray,
             dates: np.ndarray) -> np.ndarray:
    """Linear in time between records; NaN outside the records."""
    t = (record_times - record_times[0]).astype("timedelta64[s]").astype(float)
    q = (dates - record_times[0]).astype("timedelta64[s]").astype(float)
    out = np.full((len(dates), record_values.shape[1]), np.nan)
    inside = (q >= t[0]) & (q <= t[-1])
    if len(t) == 1:
        out[inside] = record_values[0]
        return out
    for j in range(record_values.shape[1]):
        out[inside, j] = np.interp(q[inside], t, record_values[:, j])
    return out


def model_at_transects(run_config, transects: Transects, dates: np.ndarray) -> ModelSeries:
    """The model shoreline of the run of ``run_config`` (its configuration,
    in the folder it ran in) at ``transects`` and ``dates``."""
    from ..reader import read_run  # noqa: the results reader of the io layer

    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        ds = read_run(run_config)
    factor = float(ds.attrs["length_factor"])
    azimuth = float(ds.attrs.get("azimuth", 0.0))
    times = ds["time"].values.astype("datetime64[s]")
    y = ds["shoreline"].values.astype(float) * factor
    x = ds["x"].values.astype(float)
    # A record written twice at the last step: keep one of each instant.
    keep = np.concatenate([[True], np.diff(times) > np.timedelta64(0, "s")])
    times, y = times[keep], y[keep]
    records = distances(x, y, transects, azimuth)
    return ModelSeries(at_dates(times, records, np.asarray(dates, dtype="datetime64[s]")),
                       times, records)
