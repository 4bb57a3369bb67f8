"""The initial state of a prediction: ``--initial state:FILE``,
``observations:FILE@D1:D2`` or ``row:FILE@DATE``.

A saved state carries everything (the program's own ``STARTSTATE``). A
shoreline observed at the transects is placed on the existing grid as
``lotrema-prepare grid`` places one: the positions where the transects meet
it, a line through them along the cell centres, then the nearest cell values
whose line between centres passes through every point.
"""

from __future__ import annotations

import datetime as _dt
import warnings
from dataclasses import dataclass
from pathlib import Path

import numpy as np

from ..io.observations import read_observations
from ..io.transects import TransectTable
from ..prepare.grid import _fit_through, shoreline_file_text


class InitialError(ValueError):
    pass


@dataclass
class Initial:
    kind: str  # "state", "observations", "row"
    path: Path
    first: np.datetime64 | None = None  # observations: the window; row: the date
    last: np.datetime64 | None = None

    def describe(self) -> str:
        if self.kind == "state":
            return f"the state {self.path.name}"
        if self.kind == "row":
            return f"the row of {self.path.name} dated {_day(self.first)}"
        return (f"the observations of {self.path.name} from {_day(self.first)} to "
                f"{_day(self.last)}, averaged per transect")


def _day(t) -> str:
    return str(np.datetime64(t, "D"))


def parse_day(text: str, what: str) -> np.datetime64:
    """A day given as YYYY-MM-DD or YYYYMMDD."""
    t = text.strip()
    try:
        if len(t) == 8 and t.isdigit():
            d = _dt.date(int(t[:4]), int(t[4:6]), int(t[6:]))
        else:
            d = _dt.date.fromisoformat(t)
    except ValueError:
        raise InitialError(f"{what} {text!r}: not a date (YYYY-MM-DD)") from None
    return np.datetime64(d.isoformat(), "s")


def parse_initial(source: str) -> Initial:
    """The --initial value; the file must exist."""
    kind, sep, rest = source.partition(":")
    if not sep or kind not in ("state", "observations", "row"):
        raise InitialError(f"--initial {source!r}: give state:FILE, observations:FILE@D1:D2 or "
                           "row:FILE@DATE")
    first = last = None
    if kind == "state":
        name = rest
    else:
        name, at, when = rest.rpartition("@")
        if not at or not name:
            raise InitialError(f"--initial {source!r}: the date is missing ({kind}:FILE@"
                               + ("D1:D2)" if kind == "observations" else "DATE)"))
        if kind == "observations":
            a, colon, b = when.partition(":")
            if not colon:
                raise InitialError(f"--initial {source!r}: observations need a window D1:D2")
            first = parse_day(a, "--initial: the window's first day")
            last = parse_day(b, "--initial: the window's last day")
            if last < first:
                raise InitialError(f"--initial {source!r}: the window ends before it begins")
        else:
            first = parse_day(when, "--initial: the row's date")
    path = Path(name)
    if not path.is_file():
        raise InitialError(f"--initial {source!r}: {name}: no such file")
    return Initial(kind, path, first, last)


def observed_positions(initial: Initial, table: TransectTable) -> tuple[list, np.ndarray]:
    """The transects and the distances along them of the initial shoreline
    (a row of a table, or the mean of the observations in a window; each
    transect over the dates it was seen). Transects without a value are
    left out, with a warning."""
    try:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")  # columns that are not transects: passed over
            ds = read_observations(initial.path, table)
    except ValueError as e:
        raise InitialError(f"--initial: {e}") from None
    times = ds["time"].values.astype("datetime64[s]")
    values = ds["distance"].values.astype(float)
    ids = [str(i) for i in ds["transect"].values]
    if initial.kind == "row":
        rows = np.nonzero(times.astype("datetime64[D]") == np.datetime64(initial.first, "D"))[0]
        if len(rows) == 0:
            raise InitialError(f"--initial: {initial.path.name} has no row dated "
                               f"{_day(initial.first)}")
        if len(rows) > 1:
            raise InitialError(f"--initial: {initial.path.name} has {len(rows)} rows dated "
                               f"{_day(initial.first)}; give a table with one")
        mean = values[rows[0]]
    else:
        end = np.datetime64(initial.last, "D") + np.timedelta64(1, "D")
        inside = (times >= initial.first) & (times < end)
        if not inside.any():
            raise InitialError(f"--initial: {initial.path.name} has no observation from "
                               f"{_day(initial.first)} to {_day(initial.last)}")
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", RuntimeWarning)  # a transect never seen: NaN
            mean = np.nanmean(values[inside], axis=0)
    known = np.isfinite(mean)
    if not known.any():
        raise InitialError(f"--initial: {initial.describe()} holds no position at any "
                           "transect of the table")
    missing = [i for i, k in zip(ids, known) if not k]
    if missing:
        warnings.warn(f"{initial.path.name}: no position at transect(s) {', '.join(missing)} "
                      f"in {initial.describe()}: the shoreline there follows the others",
                      UserWarning, stacklevel=2)
    return [i for i, k in zip(ids, known) if k], mean[known]


def shoreline_on_grid(grid: dict, table: TransectTable, ids: list, distances) -> np.ndarray:
    """Cell values (the grid's length unit, from the baseline) of a
    shoreline known at transects: a line through the points along the cell
    centres, then fitted through them as lotrema-prepare grid fits one."""
    xc = np.asarray(grid["x_centre"], dtype=float)
    idx = [table.index(i) for i in ids]
    d = np.asarray(distances, dtype=float)
    xk = table.x_land[idx] + d * table.dx_ds[idx]
    yk = table.y_land[idx] + d * table.dy_ds[idx]
    o = np.argsort(xk)
    values = np.interp(xc, xk[o], yk[o])
    if len(xc) >= 2:
        values = _fit_through(values, xc, xk, yk)
    return values


def shoreline_text(values, description: str) -> str:
    return shoreline_file_text(values, f"Initial shoreline of a prediction: {description}")


# --- a saved state ---------------------------------------------------------

STATE_HEADER = ["LOTREMA", "STATE", "1"]


def read_state_lines(path) -> list[str]:
    path = Path(path)
    try:
        lines = path.read_text(encoding="ascii").splitlines()
    except (OSError, UnicodeDecodeError) as e:
        raise InitialError(f"{path}: cannot be read as a state file ({e})") from None
    if not lines or lines[0].split() != STATE_HEADER:
        raise InitialError(f"{path}: not a saved state of version 1 (its first line must read "
                           "'LOTREMA STATE 1')")
    if lines[-1].strip() != "END":
        raise InitialError(f"{path}: cut short (no END line)")
    return lines


def state_item(lines: list[str], name: str) -> list[float]:
    for line in lines[1:]:
        words = line.split()
        if words and words[0] == name:
            count = int(words[2])
            return [float(v) for v in words[3:3 + count]]
    raise InitialError(f"state file: no item {name}")


def state_date(path) -> np.datetime64:
    """The date of a saved state (it must have been saved at midnight)."""
    lines = read_state_lines(path)
    try:
        date = int(state_item(lines, "DATE")[0])
        day = _dt.date(date // 10000, date // 100 % 100, date % 100)
    except (InitialError, ValueError, IndexError):
        raise InitialError(f"{path}: the state's DATE cannot be read") from None
    return np.datetime64(day.isoformat(), "s")


def with_shoreline(lines: list[str], shoreline_m) -> list[str]:
    """A state's lines with the shoreline replaced (``shoreline_m``: metres
    from the baseline, one value per cell): ``Y`` and ``YOLD``, which the
    state holds from the regional contour, become the new positions minus
    ``YREG``; every other item stays."""
    yreg = np.asarray(state_item(lines, "YREG"), dtype=float)
    y = np.asarray(shoreline_m, dtype=float)
    if len(y) != len(yreg):
        raise InitialError(f"the state has {len(yreg)} cells, the shoreline {len(y)}")
    values = " ".join(format(float(v), ".17g") for v in y - yreg)
    out = []
    for line in lines:
        words = line.split()
        if words and words[0] in ("Y", "YOLD") and words[1] == "d":
            line = f"{words[0]} d {len(y)} {values}"
        out.append(line)
    return out
