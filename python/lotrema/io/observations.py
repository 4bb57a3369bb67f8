"""Observed shorelines at transects.

Shoreline-mapping toolboxes write one table per site: a date column and one
column per transect, holding the distance (metres) of the shoreline from the
transect's landward end, empty or NaN where a survey or an image missed it.
Dates carry a time of day or not; a time zone other than UTC is converted to
UTC. The same layout is written for the model by ``lotrema-export
--transects``, so that the two files line up column by column.

Positions found on satellite images are water lines at the moment of the
image unless the table was tidally corrected to a datum; the Dataset records
which (``tidally_corrected``: "yes", "no" or "unknown").
"""

from __future__ import annotations

import csv
import datetime as _dt
import math
import warnings
from pathlib import Path
from typing import TYPE_CHECKING

import numpy as np

if TYPE_CHECKING:  # xarray is loaded where a table becomes a Dataset
    import xarray as xr

from .transects import TransectTable

DATE_COLUMNS = ("dates", "date", "time", "datetime", "timestamp", "times")
MISSING = ("", "nan", "na", "n/a", "null", "none", "-")


def parse_time(text: str) -> np.datetime64:
    """An instant in UTC from an ISO date with or without time and zone
    (2019-01-05, 2019-01-05 10:43:12, 2019-01-05T10:43:12Z,
    2019-01-05 10:43:12+00:00; also with slashes)."""
    t = text.strip().replace("/", "-")
    if t.endswith(" UTC"):
        t = t[:-4]
    if t.endswith("Z") or t.endswith("z"):
        t = t[:-1] + "+00:00"
    try:
        d = _dt.datetime.fromisoformat(t)
    except ValueError:
        if len(t) == 8 and t.isdigit():
            d = _dt.datetime(int(t[:4]), int(t[4:6]), int(t[6:]))
        else:
            raise ValueError(f"{text!r} is not a date") from None
    if d.tzinfo is not None:
        d = d.astimezone(_dt.timezone.utc).replace(tzinfo=None)
    return np.datetime64(d, "s")


def format_time(t) -> str:
    """The date layout of the tables: 2019-01-05 10:43:12+00:00."""
    s = np.datetime_as_string(np.datetime64(t, "s"), unit="s").replace("T", " ")
    return s + "+00:00"


def _number(text: str) -> float:
    t = text.strip()
    if t.lower() in MISSING:
        return math.nan
    return float(t)


def _is_number(text: str) -> bool:
    try:
        float(text)
    except ValueError:
        return False
    return True


def read_table_rows(path) -> list:
    """The non-blank records of a CSV file with their line numbers:
    [(line, [cells])]. A file that is not UTF-8 text is refused by name."""
    path = Path(path)
    out = []
    try:
        with open(path, encoding="utf-8-sig", newline="") as f:
            reader = csv.reader(f)
            line = 1
            for r in reader:
                if r and (r[0].strip() or any(c.strip() for c in r)):
                    out.append((line, r))
                line = reader.line_num + 1
    except UnicodeDecodeError as e:
        raise ValueError(f"{path}: not UTF-8 text (byte 0x{e.object[e.start]:02x} at offset "
                         f"{e.start}); save it as UTF-8") from None
    except csv.Error as e:
        raise ValueError(f"{path}, line {line}: not a CSV record ({e})") from None
    return out


def header_date_column(header: list, body: list, where: str, error=ValueError) -> int:
    """The column of the dates of a table, after checking that no column
    name is given twice: a column named as a date column, else the column
    after a leading row index, else the first. ``where`` names the header
    line in the message; ``error`` is the refusal's exception class."""
    seen: dict = {}
    for j, name in enumerate(header, start=1):
        if name and name in seen:
            raise error(f"{where}: column name {name!r} given twice (columns {seen[name]} "
                        f"and {j})")
        seen[name] = j
    lower = [h.lower() for h in header]
    date_col = next((i for i, h in enumerate(lower) if h in DATE_COLUMNS), None)
    if date_col is None:
        date_col = 1 if _index_column(header, body) and len(header) > 1 else 0
    return date_col


def _index_column(header: list, body: list) -> bool:
    """A leading unnamed column of whole numbers: the row index that
    table libraries write."""
    if header[0] != "":
        return False
    return all(r[0].strip().lstrip("-").isdigit() for _, r in body if r)


def read_observations(path, table: TransectTable | None = None,
                      tidally_corrected: bool | None = None) -> xr.Dataset:
    """Reads a table of observed shoreline positions at transects.

    Returns a Dataset over (time, transect) with ``distance`` (metres from
    the landward end). With a transect table, only the columns of its
    transects are kept and the model positions ``x`` and ``y`` (length unit
    of the grid) are added.

    Every cell of a transect column is a number or a missing-value marker
    (empty, NaN, NA, ...): a cell that is neither is refused with its line
    and column, so that a typing slip never drops a transect without a word.
    Only a column with no number at all (a satellite name) is kept as text,
    with a note; infinite values, a column name given twice and records
    longer or shorter than the header are refused. A leading unnamed column
    of whole numbers (a row index) is skipped.
    """
    path = Path(path)
    records = read_table_rows(path)
    if len(records) < 2:
        raise ValueError(f"{path}: no records (a header line and one line per date wanted)")
    header = [h.strip() for h in records[0][1]]
    body = records[1:]
    width = len(header)
    for line, r in body:
        extra = [c for c in r[width:] if c.strip()]
        if len(r) < width or extra:
            raise ValueError(f"{path}, line {line}: {len(r)} values, but the header has "
                             f"{width} columns")
    body = [(line, r[:width]) for line, r in body]
    date_col = header_date_column(header, body, f"{path}, line 1", ValueError)
    skip = {date_col}
    if date_col != 0 and _index_column(header, body):
        skip.add(0)
    times = []
    for line, r in body:
        try:
            times.append(parse_time(r[date_col]))
        except (ValueError, IndexError):
            raise ValueError(f"{path}, line {line}, column {date_col + 1}: "
                             f"{r[date_col]!r} is not a date") from None
    columns, text_columns = [], []
    for i, name in enumerate(header):
        if i in skip or not name:
            continue
        cells = [(line, r[i]) for line, r in body]
        given = [(line, c) for line, c in cells if c.strip().lower() not in MISSING]
        numeric = [(line, c) for line, c in given if _is_number(c)]
        if given and not numeric:
            warnings.warn(f"{path.name}: column {name!r} holds no number: taken as text, "
                          "not as a transect", UserWarning, stacklevel=2)
            text_columns.append((name, [c for _, c in cells]))
            continue
        for line, c in given:
            if not _is_number(c):
                raise ValueError(f"{path}, line {line}, column {i + 1} ({name}): {c.strip()!r} "
                                 "is neither a number nor a missing value (empty, NaN, NA)")
            if not math.isfinite(float(c)):
                raise ValueError(f"{path}, line {line}, column {i + 1} ({name}): {c.strip()!r} "
                                 "is not a finite distance")
        columns.append((name, [_number(c) for _, c in cells]))
    if table is not None:
        by_name = dict(columns)
        wanted = [t for t in table.ids if t in by_name]
        if not wanted:
            raise ValueError(f"{path}: none of the transects of the table "
                             f"({', '.join(table.ids[:5])}...) is a column of this file")
        missing = [t for t in table.ids if t not in by_name]
        if missing:
            warnings.warn(f"{path.name}: no column for transect(s) {', '.join(missing)}",
                          UserWarning, stacklevel=2)
        columns = [(t, by_name[t]) for t in wanted]
    if not columns:
        raise ValueError(f"{path}: no column of numbers besides the dates")
    ids = [c[0] for c in columns]
    distance = np.array([c[1] for c in columns], dtype=float).T
    order = np.argsort(np.asarray(times), kind="stable")
    t = np.asarray(times, dtype="datetime64[ns]")[order]
    distance = distance[order]
    if tidally_corrected is None:
        stem = path.stem.lower()
        flag = "yes" if "tid" in stem and "corr" in stem else "unknown"
    else:
        flag = "yes" if tidally_corrected else "no"
    data = {"distance": (("time", "transect"), distance,
                         {"long_name": "observed shoreline: distance from the transect's "
                          "landward end", "units": "m"})}
    for name, values in text_columns:
        data[name] = ("time", np.asarray(values, dtype=str)[order])
    import xarray as xr  # noqa: PLC0415 (kept out of the commands' start-up)

    ds = xr.Dataset(data, coords={"time": t, "transect": ids},
                    attrs={"source_file": path.name, "tidally_corrected": flag})
    if table is not None:
        ds = with_model_positions(ds, table)
    return ds


def with_model_positions(ds: xr.Dataset, table: TransectTable) -> xr.Dataset:
    """Adds the grid positions x and y of the observed points."""
    idx = [table.index(t) for t in ds["transect"].values]
    sub = _subset(table, idx)
    x, y = sub.to_xy(ds["distance"].values)
    out = ds.copy()
    out["x"] = (("time", "transect"), x, {"long_name": "grid x of the observed point"})
    out["y"] = (("time", "transect"), y, {"long_name": "observed shoreline: distance from "
                                           "the baseline (model y)"})
    out["cell"] = ("transect", sub.cell, {"long_name": "cell the transect crosses"})
    return out


def y_to_distance(table: TransectTable, y, transects=None):
    """Distances along transects of model positions y (last axis: transect)."""
    sub = table if transects is None else _subset(table, [table.index(t) for t in transects])
    return sub.distance_of_y(y)


def distance_to_y(table: TransectTable, distance, transects=None):
    """Model positions y of distances along transects (last axis: transect)."""
    sub = table if transects is None else _subset(table, [table.index(t) for t in transects])
    return sub.y_of_distance(distance)


def _subset(table: TransectTable, idx: list) -> TransectTable:
    from dataclasses import fields

    kw = {}
    for f in fields(table):
        v = getattr(table, f.name)
        kw[f.name] = [v[i] for i in idx] if isinstance(v, list) else np.asarray(v)[idx]
    return TransectTable(**kw)


def write_series(path, times, ids, distance, decimals: int = 3) -> Path:
    """Writes positions in the observations' layout: a "dates" column, then
    one column per transect; NaN as an empty field."""
    path = Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    distance = np.atleast_2d(np.asarray(distance, dtype=float))
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("dates," + ",".join(str(i) for i in ids) + "\n")
        for t, row in zip(times, distance):
            vals = ",".join(f"{v:.{decimals}f}" if np.isfinite(v) else "" for v in row)
            f.write(f"{format_time(t)},{vals}\n")
    return path
