"""Wave-climate ensembles: members made by resampling whole years.

A member is a possible future of the given wave climate: for every calendar
year of the run (the target years) one whole year of the given records (a
source year) is drawn at random, and its records are written again with the
dates of the target year. All stations take the same source year for a target
year, so that the waves along the coast stay consistent with each other (a
storm seen at one station is seen at all). Each member has its own seed, and
the draw depends on nothing else:

    source year of target year Y, member seed s =
        pool[ int(first 8 bytes of SHA-256("s:Y"), big-endian) mod len(pool) ]

where ``pool`` is the sorted list of whole source years. The rule is the same
on every machine and in every version, and a member is rebuilt exactly from
its seed alone.

Whole years: every day of the year, from 1 January to 31 December, holds the
full set of records of a day (the times of day of the series, equally spaced
through 24 hours). Leap days: a target year with 29 February (in the program's
calendar, every year divisible by 4) drawn from a source year without one
repeats the source's 28 February; a source's 29 February is not used in a
target year without one.
"""

from __future__ import annotations

import calendar as _gregorian
import hashlib
import re
from dataclasses import dataclass
from pathlib import Path

_RECORD = re.compile(r"\s*([0-9]{5,8})[\s,]+([0-9]{1,4})(?:[\s,]+|\Z)(.*?)\s*\Z")


class EnsembleError(ValueError):
    """Wave files that cannot be resampled by whole years, or a bad ensemble."""


@dataclass
class WaveSeries:
    """A time-series wave file: per record its date, time of day (HHMM) and
    the rest of its line (HZ, T, ZZ and anything after), kept as written."""

    path: Path
    dates: list
    times: list
    rest: list

    def __len__(self) -> int:
        return len(self.dates)


def read_wave_series(path) -> WaveSeries:
    path = Path(path)
    try:
        text = path.read_text(encoding="latin-1")
    except OSError as e:
        raise EnsembleError(f"{path}: cannot be read ({e.strerror})") from None
    lines = text.split("\n")
    while lines and not lines[-1].strip():
        lines.pop()
    dates, times, rest = [], [], []
    for number, line in enumerate(lines, start=1):
        m = _RECORD.match(line.rstrip("\r"))
        if not m:
            raise EnsembleError(f"{path.name}, line {number}: not a wave record "
                                "(YYYYMMDD HHMM HZ T ZZ): " + line.strip()[:60])
        date, hhmm = int(m.group(1)), int(m.group(2))
        month, day = date // 100 % 100, date % 100
        if not (1 <= month <= 12 and 1 <= day <= 31) or hhmm // 100 > 23 or hhmm % 100 > 59:
            raise EnsembleError(f"{path.name}, line {number}: no such date and time "
                                f"{date} {hhmm:04d}")
        if len(m.group(3).replace(",", " ").split()) < 3:
            raise EnsembleError(f"{path.name}, line {number}: a record needs HZ, T and ZZ "
                                "after its date and time")
        dates.append(date)
        times.append(hhmm)
        rest.append(m.group(3))
    if len(dates) < 2:
        raise EnsembleError(f"{path.name}: fewer than two wave records (a constant wave "
                            "condition cannot be resampled)")
    return WaveSeries(path, dates, times, rest)


def program_leap(year: int) -> bool:
    """Leap years of the program's calendar: every year divisible by 4."""
    return year % 4 == 0


def _days(year: int, leap: bool):
    lengths = [31, 29 if leap else 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
    for month, count in enumerate(lengths, start=1):
        for day in range(1, count + 1):
            yield month, day


@dataclass
class Climate:
    """The given wave files of all stations, checked and cut into whole years.

    ``days[(year, month, day)]`` is the range of record indexes of that day;
    ``pool`` the sorted whole years.
    """

    series: list
    day_times: list
    days: dict
    pool: list

    @property
    def records_per_day(self) -> int:
        return len(self.day_times)


def load_climate(paths, years=None) -> Climate:
    """Reads the wave files of the stations (in station order) and finds the
    whole years among them; ``years`` = (first, last) keeps those in range."""
    series = [read_wave_series(p) for p in paths]
    first = series[0]
    for other in series[1:]:
        if len(other) != len(first):
            raise EnsembleError(f"{other.path.name} holds {len(other)} records and "
                                f"{first.path.name} {len(first)}: the stations must have "
                                "records at the same dates and times")
        for k, (d1, t1, d2, t2) in enumerate(zip(first.dates, first.times, other.dates,
                                                 other.times)):
            if (d1, t1) != (d2, t2):
                raise EnsembleError(
                    f"record {k + 1}: {first.path.name} is dated {d1} {t1:04d} and "
                    f"{other.path.name} {d2} {t2:04d}: the stations must have records at "
                    "the same dates and times")
    days: dict = {}
    for k, date in enumerate(first.dates):
        key = (date // 10000, date // 100 % 100, date % 100)
        if key in days:
            if days[key][1] != k:
                raise EnsembleError(f"{first.path.name}, line {k + 1}: the records of {date} "
                                    "are not together (records out of order)")
            days[key] = (days[key][0], k + 1)
        else:
            days[key] = (k, k + 1)
    # The times of a whole day: equally spaced, starting within the first step
    # of the day, the last step ending at midnight.
    counts = {}
    for (a, b) in days.values():
        pattern = tuple(first.times[a:b])
        counts[pattern] = counts.get(pattern, 0) + 1
    day_times = list(max(counts, key=lambda p: counts[p]))
    minutes = [t // 100 * 60 + t % 100 for t in day_times]
    step = 1440 // len(minutes) if 1440 % len(minutes) == 0 else 0
    if not step or any(m2 - m1 != step for m1, m2 in zip(minutes, minutes[1:])) or \
            minutes[0] >= step:
        raise EnsembleError(
            f"{first.path.name}: the records of a day ({', '.join(f'{t:04d}' for t in day_times)})"
            " are not equally spaced through 24 hours; whole years can only be resampled from "
            "records that divide every day alike")
    whole = []
    for year in sorted({key[0] for key in days}):
        complete = True
        for month, day in _days(year, _gregorian.isleap(year)):
            span = days.get((year, month, day))
            if span is None or first.times[span[0]:span[1]] != day_times:
                complete = False
                break
        if complete:
            whole.append(year)
    if years is not None:
        low, high = years
        whole = [y for y in whole if low <= y <= high]
    if not whole:
        where = f" between {years[0]} and {years[1]}" if years is not None else ""
        raise EnsembleError(f"{first.path.name}: no whole year of records{where} (every day "
                            f"from 1 January to 31 December with its {len(day_times)} "
                            "records)")
    return Climate(series, day_times, days, whole)


def source_year(seed: int, target_year: int, pool: list) -> int:
    """The source year drawn for a target year by the member of this seed."""
    digest = hashlib.sha256(f"{seed}:{target_year}".encode("ascii")).digest()
    return pool[int.from_bytes(digest[:8], "big") % len(pool)]


def member_years(seed: int, target_years, pool: list) -> dict:
    return {y: source_year(seed, y, pool) for y in target_years}


def member_records(climate: Climate, station: int, years: dict) -> list[str]:
    """The lines of one station's wave file of a member whose target years
    take the given source years."""
    s = climate.series[station]
    out = []
    for target, source in years.items():
        for month, day in _days(target, program_leap(target)):
            span = climate.days.get((source, month, day))
            if span is None:  # 29 February of a target year from a common year
                span = climate.days[(source, 2, 28)]
            date = target * 10000 + month * 100 + day
            for k in range(span[0], span[1]):
                out.append(f"{date:08d} {s.times[k]:04d} {s.rest[k]}")
    return out


def distinct_climates(target_count: int, pool_size: int) -> int:
    return pool_size ** target_count
