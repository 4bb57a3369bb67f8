"""Observed shorelines at transects, as shoreline-mapping toolboxes write them.

A CSV file: a header line, then one row per survey: the date (YYYY-MM-DD, with
or without a time, taken as UTC) and one column per transect holding the
distance of the shoreline from the transect's landward end in metres (empty,
NaN or NA where it was not seen).

This small reader stands in for the observation reader of the package's io
layer while that is being built; once it is there, ``read_observations``
delegates to it and this file keeps only the adaptation.
"""

from __future__ import annotations

import csv
from dataclasses import dataclass
from pathlib import Path

import numpy as np


class ObservationError(ValueError):
    pass


@dataclass
class Observations:
    dates: np.ndarray  # datetime64[s], increasing
    ids: list  # transect names, in column order
    values: np.ndarray  # dates x transects, metres, NaN where unknown

    def columns(self, ids: list) -> "Observations":
        index = [self.ids.index(i) for i in ids]
        return Observations(self.dates, list(ids), self.values[:, index])


def _date(text: str) -> np.datetime64:
    t = text.strip().replace("T", " ").rstrip("Z")
    for suffix in ("+00:00", " UTC"):
        if t.endswith(suffix):
            t = t[: -len(suffix)]
    return np.datetime64(t.replace(" ", "T"), "s")


def read_observations(path) -> Observations:
    path = Path(path)
    try:
        with open(path, newline="", encoding="utf-8-sig") as f:
            rows = list(csv.reader(f))
    except OSError as e:
        raise ObservationError(f"{path}: cannot be read ({e.strerror})") from None
    rows = [r for r in rows if r and any(c.strip() for c in r)]
    if len(rows) < 2 or len(rows[0]) < 2:
        raise ObservationError(f"{path.name}: needs a header (date, then one column per "
                               "transect) and at least one row")
    ids = [c.strip() for c in rows[0][1:]]
    if len(set(ids)) != len(ids) or not all(ids):
        raise ObservationError(f"{path.name}, line 1: the transect names must be given and "
                               "differ from each other")
    dates, values = [], []
    for n, row in enumerate(rows[1:], start=2):
        if len(row) != len(ids) + 1:
            raise ObservationError(f"{path.name}, line {n}: {len(row)} columns where the "
                                   f"header has {len(ids) + 1}")
        try:
            dates.append(_date(row[0]))
        except ValueError:
            raise ObservationError(f"{path.name}, line {n}: {row[0]!r} is not a date "
                                   "(YYYY-MM-DD, with or without a time)") from None
        line = []
        for c in row[1:]:
            c = c.strip()
            if c == "" or c.upper() in ("NAN", "NA"):
                line.append(np.nan)
                continue
            try:
                v = float(c)
            except ValueError:
                raise ObservationError(f"{path.name}, line {n}: {c!r} is not a number") from None
            if not np.isfinite(v):
                raise ObservationError(f"{path.name}, line {n}: {c!r} is not a finite number")
            line.append(v)
        values.append(line)
    dates = np.array(dates, dtype="datetime64[s]")
    if np.any(np.diff(dates) <= np.timedelta64(0, "s")):
        raise ObservationError(f"{path.name}: the dates must increase from row to row")
    return Observations(dates, ids, np.array(values, dtype=float))


def write_observations(path, obs: Observations, decimals: int = 3) -> None:
    """The same layout, for tests and for the twin experiment."""
    with open(path, "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["date", *obs.ids])
        for d, row in zip(obs.dates, obs.values):
            w.writerow([str(d.astype("datetime64[D]")) if d == d.astype("datetime64[D]")
                        else str(d).replace("T", " "),
                        *["" if not np.isfinite(v) else f"{v:.{decimals}f}" for v in row]])
