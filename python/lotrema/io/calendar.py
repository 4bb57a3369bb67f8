"""The run calendar: which date and time of day every time step of a run has.

The program counts time in steps of ``DT`` hours from the start date. Its
calendar keeps a whole day and a time of day counted in exact fractions of a
day, every year divisible by 4 is a leap year (no century rule), and a step
that runs past the end of a month lands on day 1 of the next month (whole
days beyond that, with steps longer than a day, are dropped). The number of
steps ``NTS`` and the save ratio ``NSAVE`` follow from the configured dates
and steps in 32-bit arithmetic. This module repeats those rules so that the
records of the result files can be given their step number and the instant
they describe.
"""

from __future__ import annotations

import math
import warnings

import numpy as np

_MONTHS = (31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31)
_MAX_DAY_UNITS = 1_000_000_000
_MAX_STEP_DAYS = 1.0e12


def split_date(date: int) -> tuple[int, int, int]:
    """Year, month and day of a CalendarDate (year*10000 + month*100 + day)."""
    y = int(date / 10000)
    m = int(date / 100) - y * 100
    return y, m, date - m * 100 - y * 10000


def days_in_month(year: int, month: int) -> int:
    if month < 1 or month > 12:
        return 0
    return _MONTHS[month - 1] + (1 if month == 2 and year % 4 == 0 else 0)


def _round_half_away(x: float) -> int:
    return int(math.copysign(math.floor(abs(x) + 0.5), x))


def _leap_years(first: int, last: int) -> int:
    if last < first:
        return 0
    return last // 4 - (first - 1) // 4


def run_days(start: int, end: int) -> int:
    """Days from the start date to the end date by the program's month sums."""
    ys, ms, ds = split_date(start)
    ye, me, de = split_date(end)
    lo, hi = min(ms, me), max(ms, me)
    month_sum = sum(_MONTHS[m - 1] if 1 <= m <= 12 else 0 for m in range(lo, hi))
    e = de - ds
    if me < ms:
        e = -e
    days = e + month_sum
    if me < ms:
        days = -days
    days = (ye - ys) * 365 + days
    first = ys if ms <= 2 else ys + 1
    last = ye if me >= 3 else ye - 1
    return days + _leap_years(first, last)


def _calendar_step(dt_hours: np.float32) -> tuple[int, int, int]:
    """Whole days, and the part of a day as p/q: the simplest fraction within
    one millionth of the step (continued-fraction convergents)."""
    step = float(dt_hours) / 24.0
    whole = math.floor(step)
    part = step - whole
    whole = min(whole, _MAX_STEP_DAYS)
    tolerance = 1.0e-6 * step
    h0, h1, k0, k1 = 0, 1, 1, 0
    p, q = 0, 1
    x = part
    for _ in range(64):
        a = math.floor(x)
        if a * k1 + k0 > _MAX_DAY_UNITS:
            break
        h0, h1 = h1, a * h1 + h0
        k0, k1 = k1, a * k1 + k0
        p, q = h1, k1
        if abs(p / q - part) <= tolerance:
            break
        rest = x - a
        if not rest > 0.0:
            break
        x = 1.0 / rest
    if p >= q:
        whole += 1
        p -= q
    return int(whole), int(p), int(q)


class RunCalendar:
    """Steps, dates and instants of one run.

    ``nts`` and ``nsave`` are the program's step count and save ratio. The
    calendar is walked once, one entry per calendar day (or per step when a
    step is a day or longer), up to ``last_step``.
    """

    def __init__(self, simdats: int, simdate: int, dt: float, dtsave: float):
        self.simdats = int(simdats)
        self.simdate = int(simdate)
        self.dt32 = np.float32(dt)
        self.stepsday = np.float32(24.0) / self.dt32
        if self.simdats < self.simdate:
            steps = np.float32(run_days(self.simdats, self.simdate)) * self.stepsday
            self.nts = _round_half_away(float(steps))
        else:
            self.nts = self.simdate
        ratio = np.float32(dtsave) / self.dt32
        self.nsave = _round_half_away(float(ratio)) if ratio < 2147483647.0 else 2147483647
        self.nsave = max(self.nsave, 1)
        self.step_days, self.step_part, self.day_units = _calendar_step(self.dt32)
        if self.step_days == 0 and self.step_part == 0:
            raise ValueError(f"DT of {dt} hours is too short for the calendar")
        self._walked_to = 0
        self._first: list[int] = []  # first step of each entry
        self._date: list[int] = []  # its CurDate
        self._tod: list[int] = []  # time of day at that step, in day units
        self._anniversary: list[int] = []  # steps where the yearly report fires
        self._index: dict[int, int] = {}  # CurDate -> its entry
        ys, ms, ds = split_date(self.simdats)
        self._pos = [ys, ms, ds, 0, False, 0]  # year, month, day, tod, year latch, rollovers
        self._day_latch = True

    # -- the program's step rule ----------------------------------------------
    def _step(self, pos: list) -> int:
        year, month, day, tod, latch, rollovers = pos
        t = tod + self.step_part
        d = day + self.step_days + t // self.day_units
        tod = t % self.day_units
        if d < 1:
            d, tod = 1, 0
        reached = d
        if d > days_in_month(year, month):
            month += 1
            d = 1
        if month == 13 and not latch:
            month, year, latch, rollovers = 1, year + 1, True, rollovers + 1
        if month >= 2 and latch:
            latch = False
        pos[:] = [year, month, d, tod, latch, rollovers]
        return reached

    def _record(self, step: int, day_before: int, reached: int) -> None:
        year, month, day, tod, _, rollovers = self._pos
        date = year * 10000 + month * 100 + day
        self._index.setdefault(date, len(self._first))
        self._first.append(step)
        self._date.append(date)
        self._tod.append(tod)
        if self._day_latch and reached != day_before:
            self._day_latch = False
        if step < self.nts and not self._day_latch and date == self.simdats + 10000 * rollovers:
            self._anniversary.append(step)
            self._day_latch = True

    def walk(self, last_step: int) -> None:
        """Extends the day table to ``last_step``."""
        n = self._walked_to
        while n < last_step:
            pos = self._pos
            if n > 0 and self.step_days == 0:
                # Steps that stay within the day: jump to the last of them.
                k = -(-(self.day_units - pos[3]) // self.step_part)  # steps to the next day
                k = min(k, last_step - n)
                if k > 1:
                    pos[3] += (k - 1) * self.step_part
                    n += k - 1
                    continue
            day_before = pos[2]
            reached = self._step(pos)
            n += 1
            date = pos[0] * 10000 + pos[1] * 100 + pos[2]
            if n == 1 or date != self._date[-1] or self.step_days > 0:
                self._record(n, day_before, reached)
            elif self._day_latch and reached != day_before:
                self._day_latch = False
        self._walked_to = max(self._walked_to, n)

    # -- queries ---------------------------------------------------------------
    def positions(self, steps) -> tuple[np.ndarray, np.ndarray]:
        """CurDate and time of day (in units of 1/day_units day) after each step."""
        steps = np.asarray(steps, dtype=np.int64)
        if steps.size:
            self.walk(int(steps.max()))
        first = np.asarray(self._first, dtype=np.int64)
        idx = np.searchsorted(first, steps, side="right") - 1
        idx = np.clip(idx, 0, max(len(first) - 1, 0))
        dates = np.asarray(self._date, dtype=np.int64)[idx]
        tod = np.asarray(self._tod, dtype=np.int64)[idx] + (steps - first[idx]) * self.step_part
        return dates, tod

    def date_span(self, date: int, last_step: int) -> tuple[int, int] | None:
        """First and last step whose CurDate is ``date``, None when no step has it."""
        self.walk(last_step + 1)
        i = self._index.get(date)
        if i is None:
            return None
        last = self._first[i + 1] - 1 if i + 1 < len(self._first) else last_step
        return self._first[i], last

    def anniversaries(self, last_step: int) -> list[int]:
        """Steps before ``last_step`` on which the yearly report fires."""
        self.walk(last_step)
        return [s for s in self._anniversary if s < last_step]

    def instants(self, dates, tods) -> np.ndarray:
        """datetime64[ns] of record dates plus times of day.

        A date that the program's calendar has but the Gregorian one does not
        (29 February of 1900, 2100, ...) is placed on 1 March, with a warning.
        """
        dates = np.asarray(dates, dtype=np.int64)
        tods = np.asarray(tods, dtype=np.int64)
        return to_datetime64(dates) + (tods * 86_400_000_000_000 // self.day_units).astype(
            "timedelta64[ns]")


def to_datetime64(dates) -> np.ndarray:
    """datetime64[ns] at midnight of CalendarDates (see RunCalendar.instants)."""
    dates = np.asarray(dates, dtype=np.int64)
    out = np.empty(dates.shape, dtype="datetime64[ns]")
    cache: dict[int, np.datetime64] = {}
    moved = []
    for i, date in np.ndenumerate(dates):
        d = int(date)
        if d not in cache:
            y, m, day = split_date(d)
            try:
                cache[d] = np.datetime64(f"{y:04d}-{m:02d}-{day:02d}", "ns")
            except ValueError:
                if m == 2 and day == 29:
                    cache[d] = np.datetime64(f"{y:04d}-03-01", "ns")
                    moved.append(d)
                else:
                    raise ValueError(f"record date {d} is not a calendar date") from None
        out[i] = cache[d]
    if moved:
        warnings.warn(f"dates {sorted(set(moved))} of the run's calendar (every fourth year a "
                      "leap year) have no Gregorian counterpart: placed on 1 March",
                      stacklevel=3)
    return out


__all__ = ["RunCalendar", "run_days", "split_date", "to_datetime64", "days_in_month"]
