"""The sea-level file from the tables people have: ``lotrema-prepare sealevel``.

Observed sea levels (a tide gauge's yearly means, say) and projected ones (a
scenario's levels every few years) come as CSV tables with a date or year
column and a level column, in metres, centimetres or millimetres, each about
its own datum. This module reads them, brings both to metres on one datum
(an offset for each table), joins them, interpolates linearly to a regular
step and writes the program's sea-level file: one record per line, a date
YYYYMMDD and a level in the run's length unit, no header (the program reads
no header in that file, so the units and the datum are stated in the
report the command prints).

Choices:

- A whole year written without a decimal point (1995) stands for that
  year's mean and is placed at its middle, 1 July; a decimal year (1995.5,
  1995.0) at that fraction of the year (counted in days from 1 January); a
  date (1995-07-01, 19950701, an ISO time) as it is.
- Where the two tables overlap, the observations hold: the projection is
  used only after the last observed record. The difference between the
  projection and the last observation at that date (the jump at the join)
  is reported, so that an offset can be set to remove it.
- The step is a year (records on 1 January), a month (on the 1st) or a
  number of days (from the first record's date); the first and last days of
  the records read (and the day of the join) are written too, and nothing
  beyond them (the program
  holds the level beyond its file's ends).
"""

from __future__ import annotations

import datetime as _dt
import math
from dataclasses import dataclass, field
from pathlib import Path

import numpy as np

UNITS = {"m": 1.0, "cm": 0.01, "mm": 0.001}
DATE_WORDS = ("date", "dates", "time", "datetime", "year", "years", "yr", "decimal_year")
MISSING = ("", "nan", "na", "n/a", "null", "-")


class SeaLevelError(ValueError):
    """Tables that cannot make a sea-level file; the message says why."""


@dataclass
class Levels:
    """One table's records: days since 1970-01-01 (float) and levels (m)."""

    name: str
    days: np.ndarray
    level: np.ndarray
    skipped: int = 0  # rows without a level
    notes: list = field(default_factory=list)


def _day_number(d: _dt.date) -> float:
    return float((d - _dt.date(1970, 1, 1)).days)


def _year_day(value: float, whole: bool) -> float:
    """A year as a day number: a whole year (written without a decimal
    point) at 1 July, a decimal year at that fraction of its days."""
    year = math.floor(value)
    if not 1000 <= year <= 9999:
        raise ValueError
    first = _dt.date(year, 1, 1)
    if whole:
        return _day_number(_dt.date(year, 7, 1))
    length = (_dt.date(year + 1, 1, 1) - first).days
    return _day_number(first) + (value - year) * length


def _time_day(text: str) -> float:
    from ..io.observations import parse_time

    since = parse_time(text) - np.datetime64("1970-01-01T00:00:00", "s")
    return float(since / np.timedelta64(1, "s")) / 86400.0


def _column(header: list, wanted: str | None, option: str, path: Path, words=None) -> int:
    lower = [h.strip().lower() for h in header]
    if wanted is not None:
        if wanted.strip().lower() not in lower:
            raise SeaLevelError(f"{path}: no column {wanted!r} ({option}); the columns are "
                                f"{', '.join(header)}")
        return lower.index(wanted.strip().lower())
    for w in words or ():
        if w in lower:
            return lower.index(w)
    raise SeaLevelError(f"{path}: no date or year column (named {', '.join(DATE_WORDS[:5])}, "
                        f"...); name it with {option}")


def read_levels(path, date_column: str | None = None, level_column: str | None = None,
                units: str = "m", offset: float = 0.0, what: str = "observed",
                prefix: str = "") -> Levels:
    """The records of one table, in metres with the offset added, in time
    order. ``prefix`` is the start of the options that name its columns."""
    from ..io.observations import read_table_rows

    path = Path(path)
    if units not in UNITS:
        raise SeaLevelError(f"--{prefix}units {units!r}: m, cm or mm")
    if not math.isfinite(offset):
        raise SeaLevelError(f"--{prefix}offset {offset:g}: a finite number of metres wanted")
    try:
        records = read_table_rows(path)
    except ValueError as e:
        raise SeaLevelError(str(e)) from None
    if len(records) < 2:
        raise SeaLevelError(f"{path}: a header line and records wanted")
    header = [h.strip() for h in records[0][1]]
    cols = "projected-" if prefix == "projected-" else ""
    it = _column(header, date_column, f"--{cols}date-column", path, DATE_WORDS)
    if level_column is None:
        others = [j for j, h in enumerate(header) if j != it and h]
        if len(others) != 1:
            raise SeaLevelError(f"{path}: which column holds the level? Name it with "
                                f"--{cols}level-column (the columns are {', '.join(header)})")
        il = others[0]
    else:
        il = _column(header, level_column, f"--{cols}level-column", path)
    as_year = header[it].lower() in ("year", "years", "yr", "decimal_year")
    days, levels, skipped = [], [], 0
    for line, r in records[1:]:
        if max(it, il) >= len(r):
            raise SeaLevelError(f"{path}, line {line}: {len(r)} values, column "
                                f"{max(it, il) + 1} wanted")
        text, value = r[it].strip(), r[il].strip()
        if value.lower() in MISSING:
            skipped += 1
            continue
        try:
            level = float(value)
        except ValueError:
            level = math.nan
        if not math.isfinite(level):
            raise SeaLevelError(f"{path}, line {line}, column {il + 1} ({header[il]}): "
                                f"{value!r} is not a level")
        try:
            number = float(text)
        except ValueError:
            number = None
        try:
            if number is not None and (as_year or number < 10000):
                day = _year_day(number, text.lstrip("+-").isdigit())
            else:
                day = _time_day(text)
        except ValueError:
            raise SeaLevelError(f"{path}, line {line}, column {it + 1} ({header[it]}): "
                                f"{text!r} is not a year or a date") from None
        days.append(day)
        levels.append(level * UNITS[units] + offset)
    if len(days) < 1:
        raise SeaLevelError(f"{path}: no record with a level")
    days_a, levels_a = np.asarray(days), np.asarray(levels)
    order = np.argsort(days_a, kind="stable")
    days_a, levels_a = days_a[order], levels_a[order]
    twice = np.flatnonzero(np.diff(days_a) == 0)
    if len(twice):
        when = _date_of(days_a[twice[0]])
        raise SeaLevelError(f"{path}: two records for {when} (one level per date)")
    return Levels(what, days_a, levels_a, skipped)


def _date_of(day: float) -> str:
    return (_dt.date(1970, 1, 1) + _dt.timedelta(days=math.floor(day))).isoformat()


def join(observed: Levels | None, projected: Levels | None) -> tuple:
    """One series: the observations, then the projection after the last of
    them. Returns days, levels, the jump at the join (projection minus the
    last observation, metres; None without both) and the projected records
    dropped."""
    if observed is None or projected is None:
        one = observed or projected
        return one.days, one.level, None, 0
    last = observed.days[-1]
    after = projected.days > last
    jump = None
    if projected.days[0] <= last <= projected.days[-1]:
        jump = float(np.interp(last, projected.days, projected.level) - observed.level[-1])
    days = np.concatenate([observed.days, projected.days[after]])
    level = np.concatenate([observed.level, projected.level[after]])
    return days, level, jump, int((~after).sum())


def step_days(step: str, first: float, last: float) -> np.ndarray:
    """The instants (day numbers, at midnight) of the records written."""
    d0 = _dt.date(1970, 1, 1) + _dt.timedelta(days=math.ceil(first))
    out = []
    if step in ("year", "month"):
        y, m = d0.year, d0.month
        if step == "year":
            d = _dt.date(y, 1, 1) if d0 == _dt.date(y, 1, 1) else _dt.date(y + 1, 1, 1)
        else:
            d = _dt.date(y, m, 1) if d0.day == 1 else (
                _dt.date(y + 1, 1, 1) if m == 12 else _dt.date(y, m + 1, 1))
        while _day_number(d) <= last:
            out.append(_day_number(d))
            if step == "year":
                d = _dt.date(d.year + 1, 1, 1)
            else:
                d = _dt.date(d.year + 1, 1, 1) if d.month == 12 else _dt.date(d.year,
                                                                            d.month + 1, 1)
        return np.asarray(out)
    try:
        n = int(step)
    except ValueError:
        n = 0
    if n < 1 or str(n) != step.strip():
        raise SeaLevelError(f"--step {step!r}: year, month or a whole number of days")
    return np.arange(_day_number(d0), last + 1e-9, float(n))


def file_text(days: np.ndarray, levels: np.ndarray) -> str:
    lines = []
    for day, level in zip(days, levels):
        d = _dt.date(1970, 1, 1) + _dt.timedelta(days=int(round(day)))
        lines.append(f"{d:%Y%m%d} {level:.4f}")
    return "\n".join(lines) + "\n"


# ---------------------------------------------------------------------------
# The command
# ---------------------------------------------------------------------------


def add_parser(sub) -> None:
    p = sub.add_parser(
        "sealevel", help="the sea-level file from observed and projected sea levels",
        description="Turns yearly or irregular observed and projected sea levels (CSV: a "
                    "date or year column and a level column) into the program's sea-level "
                    "file (SEALEVELFILE): both brought to one datum, joined (the observations "
                    "hold where they overlap the projection), interpolated linearly to a "
                    "regular step. Prints what it did, with the units and the datum.")
    p.add_argument("--observed", metavar="CSV", help="observed sea levels")
    p.add_argument("--projected", metavar="CSV", help="projected sea levels (used after the "
                                                      "last observation)")
    p.add_argument("--date-column", metavar="NAME",
                   help="the date or year column (default: one named date, time, year, ...)")
    p.add_argument("--level-column", metavar="NAME",
                   help="the level column (default: the one other column)")
    p.add_argument("--observed-units", choices=sorted(UNITS), default="m",
                   help="unit of the observed levels (default m)")
    p.add_argument("--observed-offset", type=float, default=0.0, metavar="METRES",
                   help="added to the observed levels (after turning them into metres) to "
                        "bring them to the datum of the file")
    p.add_argument("--projected-date-column", metavar="NAME",
                   help="the projection's date or year column (default: as --date-column)")
    p.add_argument("--projected-level-column", metavar="NAME",
                   help="the projection's level column (default: as --level-column)")
    p.add_argument("--projected-units", choices=sorted(UNITS), default="m",
                   help="unit of the projected levels (default m)")
    p.add_argument("--projected-offset", type=float, default=0.0, metavar="METRES",
                   help="added to the projected levels, in metres")
    p.add_argument("--datum", default="as given", metavar="TEXT",
                   help="name of the datum of the levels written, for the report")
    p.add_argument("--step", default="year", metavar="year|month|DAYS",
                   help="records every year (1 January), every month (the 1st) or every "
                        "DAYS days (default year)")
    p.add_argument("--run-units", choices=("m", "ft"), default="m",
                   help="length unit of the run (LOTUNITS), the unit of the levels written "
                        "(default m)")
    p.add_argument("-o", "--output", required=True, metavar="FILE",
                   help="the sea-level file to write")


def sealevel_command(args) -> int:
    if not args.observed and not args.projected:
        raise SeaLevelError("give --observed, --projected or both")
    observed = projected = None
    if args.observed:
        observed = read_levels(args.observed, args.date_column, args.level_column,
                               args.observed_units, args.observed_offset, "observed",
                               prefix="observed-")
    if args.projected:
        projected = read_levels(
            args.projected, args.projected_date_column or args.date_column,
            args.projected_level_column or args.level_column,
            args.projected_units, args.projected_offset, "projected", prefix="projected-")
    days, level, jump, dropped = join(observed, projected)
    if len(days) < 2:
        raise SeaLevelError("one record only: the sea-level file needs two at least")
    # The step's instants, and the first and last days of the records so that
    # the file covers all they tell.
    knots = [math.ceil(days[0]), math.floor(days[-1])]
    if observed is not None and projected is not None:
        knots.append(math.floor(observed.days[-1]))  # the join, where the slope changes
    instants = np.union1d(step_days(args.step, days[0], days[-1]), knots)
    if len(instants) < 2:
        raise SeaLevelError(f"the records ({_date_of(days[0])} to {_date_of(days[-1])}) lie "
                            "within one day: the sea-level file needs two dates at least")
    factor = 0.3048 if args.run_units == "ft" else 1.0
    values = np.interp(instants, days, level) / factor
    text = file_text(instants, values)
    out = Path(args.output)
    out.parent.mkdir(parents=True, exist_ok=True)
    part = out.with_name(out.name + ".part")
    part.write_text(text, encoding="utf-8")
    part.replace(out)
    # The report: what the file holds, since the file itself has no header.
    unit = "feet" if args.run_units == "ft" else "metres"
    for table, path, units, offset in (
            (observed, args.observed, args.observed_units, args.observed_offset),
            (projected, args.projected, args.projected_units, args.projected_offset)):
        if table is None:
            continue
        print(f"{table.name}: {path}: {len(table.days)} records from {_date_of(table.days[0])} "
              f"to {_date_of(table.days[-1])} in {units}, offset {offset:+g} m"
              + (f"; {table.skipped} row(s) without a level skipped" if table.skipped else ""))
    if observed is not None and projected is not None:
        print(f"joined: the observations up to {_date_of(observed.days[-1])}, the projection "
              f"after it ({dropped} projected record(s) at or before it left out)")
        if jump is not None:
            print(f"jump at the join: the projection lies {jump:+.4f} m from the last "
                  "observation (--projected-offset shifts the projection)")
    step = {"year": "year (1 January)", "month": "month (the 1st)"}.get(
        args.step, f"{args.step} days")
    joined = " and of the join" if observed is not None and projected is not None else ""
    print(f"written: {out}: {len(instants)} records from {_date_of(instants[0])} to "
          f"{_date_of(instants[-1])}, every {step} and the first and last days of the "
          f"records{joined}, interpolated linearly; levels in {unit} "
          f"(LOTUNITS ({args.run_units})), datum: {args.datum}")
    print("configuration line:")
    print(f"SEALEVELFILE: {out.name}")
    return 0
