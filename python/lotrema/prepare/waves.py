"""Wave files from hindcast time series: ``lotrema-prepare waves``.

Inputs, at one or more points:

- NetCDF with CF standard names (sea_surface_wave_significant_height, the
  peak period sea_surface_wave_period_at_variance_spectral_density_maximum or
  a mean period, sea_surface_wave_from_direction), or with the short names of
  global reanalyses and spectral wave models (swh/hs/VHM0, pp1d/tp/VTPK,
  mwd/dir/dp/VMDR); the points along a dimension, or one file per point;
- CSV in long form: time,point,hs,tp,dir;
- CSV in wide form: one file per variable, a time column and one column per
  point.

Directions are nautical, "coming from", degrees clockwise from north
(``towards=True`` for data giving the direction of travel). The grid angle
of a record is the bearing of the seaward normal (AZIMUTH - 90) minus the
direction, wrapped to [-180, 180): 0 for waves from straight offshore,
positive for waves from the left of the normal when looking out to sea
(they travel towards +x). Records from the land side (|angle| >= 90) become
calms.

The series are resampled to the wave step (linear interpolation in time, or
holding the last value), cut to the run from its start date at 00:00 to one
record at or past its end, and written one file per station, with the
WAVEID and NUMWAVES lines of the configuration.
"""

from __future__ import annotations

import math
import re
from dataclasses import dataclass, field
from pathlib import Path

import numpy as np

# Variables by CF standard name, then by the short names of common products.
STANDARD_NAMES = {
    "hs": ("sea_surface_wave_significant_height",),
    "tp": ("sea_surface_wave_period_at_variance_spectral_density_maximum",),
    "tm": ("sea_surface_wave_mean_period_from_variance_spectral_density_second_frequency_moment",
           "sea_surface_wave_mean_period_from_variance_spectral_density_first_frequency_moment",
           "sea_surface_wave_mean_period_from_variance_spectral_density_inverse_frequency_moment",
           "sea_surface_wave_mean_period"),
    "dir": ("sea_surface_wave_from_direction",
            "sea_surface_wave_from_direction_at_variance_spectral_density_maximum"),
    "dir_to": ("sea_surface_wave_to_direction",),
}
SHORT_NAMES = {
    "hs": ("swh", "hs", "vhm0", "hm0", "hsig", "significant_wave_height"),
    "tp": ("pp1d", "tp", "vtpk", "tpeak", "peak_period"),
    "tm": ("mwp", "tm02", "vtm02", "t02", "tm01", "vtm01", "tm10", "vtm10", "t0m1", "mean_period"),
    "dir": ("mwd", "dir", "dp", "vmdr", "vpdr", "mdir", "th1m", "direction"),
}
POINT_WORDS = ("point", "station", "node", "location", "site")
# Physical ranges: a value outside is a fill value (-999, 9999, 32767) or
# an error of the data, never a wave; it is taken as missing and counted.
PHYSICAL = {"height": (0.0, 30.0), "period": (0.0, 40.0), "direction": (0.0, 360.0)}
# Default longest stretch without data that is bridged by resampling (hours).
GAP_HOURS = 24.0


class WaveDataError(ValueError):
    """Hindcast data that cannot make wave files; the message says why."""


@dataclass
class Series:
    """One point's time series: instants, height (m), period (s) and the
    direction the waves come from (degrees)."""

    time: np.ndarray
    hs: np.ndarray
    tp: np.ndarray
    dir_from: np.ndarray
    notes: list = field(default_factory=list)
    out_of_range: int = 0  # values outside the physical ranges, taken as missing


def physical(hs, tp, d) -> tuple:
    """Height, period and direction with the values outside the physical
    ranges set to NaN, and how many were (before any turning round, so that
    a fill value is never wrapped into a direction)."""
    out, count = [], 0
    for what, a in zip(("height", "period", "direction"), (hs, tp, d)):
        a = np.array(a, dtype=float)
        low, high = PHYSICAL[what]
        with np.errstate(invalid="ignore"):
            bad = ~np.isnan(a) & ~((a >= low) & (a <= high))
        count += int(bad.sum())
        a[bad] = np.nan
        out.append(a)
    return out[0], out[1], out[2], count


def _series(t, hs, tp, d, towards: bool, notes=None) -> Series:
    hs, tp, d, bad = physical(hs, tp, d)
    return Series(np.asarray(t, dtype="datetime64[s]"), hs, tp,
                  (d + 180.0) % 360.0 if towards else d, list(notes or []), bad)


def _find(names: dict, want: str, override: str | None, standard: dict) -> str | None:
    """Name of the variable for ``want`` among ``names`` (name -> standard name)."""
    if override:
        if override not in names:
            raise WaveDataError(f"no variable {override!r} (there are {', '.join(names)})")
        return override
    for sn in STANDARD_NAMES.get(want, ()):
        for name, s in names.items():
            if s == sn:
                return name
    for short in SHORT_NAMES.get(want, ()):
        for name in names:
            if name.lower() == short:
                return name
    return None


def _pick_variables(names: dict, overrides: dict, where: str) -> tuple:
    hs = _find(names, "hs", overrides.get("hs"), STANDARD_NAMES)
    tp = _find(names, "tp", overrides.get("tp"), STANDARD_NAMES)
    notes = []
    if tp is None:
        tp = _find(names, "tm", None, STANDARD_NAMES)
        if tp is not None:
            notes.append(f"no peak period: the mean period {tp} is used")
    towards = False
    d = _find(names, "dir", overrides.get("dir"), STANDARD_NAMES)
    if d is None:
        d = _find(names, "dir_to", None, STANDARD_NAMES)
        towards = d is not None
    missing = [w for w, v in (("wave height", hs), ("period", tp), ("direction", d)) if v is None]
    if missing:
        raise WaveDataError(f"{where}: no {', '.join(missing)} found among "
                            f"{', '.join(names) or 'no variables'} (name it with --var)")
    return hs, tp, d, towards, notes


# ---------------------------------------------------------------------------
# Readers
# ---------------------------------------------------------------------------


def read_netcdf(paths, overrides=None) -> dict:
    """Points of NetCDF files: {label: Series}."""
    import xarray as xr

    out = {}
    for path in paths:
        path = Path(path)
        try:
            ds = xr.open_dataset(path)
        except Exception as e:  # the netCDF library raises many kinds
            raise WaveDataError(f"{path}: cannot be read as NetCDF ({e})") from None
        with ds:
            names = {n: str(ds[n].attrs.get("standard_name", "")) for n in ds.data_vars}
            hs, tp, d, towards, notes = _pick_variables(names, overrides or {}, str(path))
            tname = next((c for c in list(ds.coords) + list(ds.data_vars)
                          if np.issubdtype(ds[c].dtype, np.datetime64) and ds[c].ndim == 1),
                         None)
            if tname is None:
                raise WaveDataError(f"{path}: no time coordinate")
            tdim = ds[tname].dims[0]
            var = ds[hs]
            if tdim not in var.dims:
                raise WaveDataError(f"{path}: {hs} does not run along the time {tname}")
            others = [dim for dim in var.dims if dim != tdim]
            stacked = {}
            for name in (hs, tp, d):
                v = ds[name].transpose(tdim, *others)
                stacked[name] = np.asarray(v.values, dtype=float).reshape(v.shape[0], -1)
            labels = _point_labels(ds, others, path)
            t = ds[tname].values.astype("datetime64[s]")
            for k, label in enumerate(labels):
                if label in out:
                    raise WaveDataError(f"{path}: point {label} is also in another file")
                out[label] = _series(t, stacked[hs][:, k], stacked[tp][:, k], stacked[d][:, k],
                                     towards, notes + ([f"{d} gives the direction of travel: "
                                                        "turned round"] if towards else []))
    return out


def _point_labels(ds, dims: list, path: Path) -> list:
    if not dims:
        return [path.stem]
    if len(dims) == 1:
        dim = dims[0]
        # A label variable along the points: a name or an id.
        for name in list(ds.coords) + list(ds.data_vars):
            v = ds[name]
            if v.dims == (dim,) and (v.dtype.kind in "USO" or name == dim):
                return [_label_text(x) for x in v.values]
        return [str(i + 1) for i in range(ds.sizes[dim])]
    grids = np.meshgrid(*[ds[dim].values if dim in ds.coords else np.arange(ds.sizes[dim])
                          for dim in dims], indexing="ij")
    return ["_".join(_label_text(g.flat[i]) for g in grids) for i in range(grids[0].size)]


def _label_text(x) -> str:
    if isinstance(x, bytes):
        return x.decode().strip()
    if isinstance(x, (float, np.floating)):
        return f"{float(x):g}"
    return str(x).strip()


def _read_csv(path) -> tuple[list, list]:
    """Header and records [(line number, cells)] of a CSV file."""
    from ..io.observations import read_table_rows

    path = Path(path)
    try:
        records = read_table_rows(path)
    except ValueError as e:
        raise WaveDataError(str(e)) from None
    if len(records) < 2:
        raise WaveDataError(f"{path}: a header line and records wanted")
    return [h.strip() for h in records[0][1]], records[1:]


def _time_of(text: str, path, line) -> np.datetime64:
    from ..io.observations import parse_time

    try:
        return parse_time(text)
    except ValueError:
        raise WaveDataError(f"{path}, line {line}: {text!r} is not a time") from None


def _value(text: str, path, line, column: str = "") -> float:
    t = text.strip()
    if t.lower() in ("", "nan", "na", "null", "-"):
        return math.nan
    try:
        return float(t)
    except ValueError:
        where = f", column {column}" if column else ""
        raise WaveDataError(f"{path}, line {line}{where}: {text!r} is not a number") from None


def _cell(r: list, col: int, path, line) -> str:
    if col >= len(r):
        raise WaveDataError(f"{path}, line {line}: {len(r)} values, column {col + 1} wanted")
    return r[col]


_ISO_TIME = re.compile(r"\d{4}-\d{2}-\d{2}([T ]\d{2}:\d{2}(:\d{2})?)?")


def _times(rows: list, col: int, path) -> np.ndarray:
    """The time column of a table's rows. Plain ISO dates and times
    (2019-01-05, 2019-01-05 10:43, 2019-01-05T10:43:12) are converted all at
    once; any other form goes through the one-by-one reader, which names the
    line of a cell that is not a time."""
    texts = [(r[col] if col < len(r) else "").strip() for _, r in rows]
    if all(_ISO_TIME.fullmatch(t) for t in texts):
        try:
            return np.array([t.replace(" ", "T") for t in texts], dtype="datetime64[s]")
        except ValueError:
            pass  # a day that is not in the calendar: named below
    return np.asarray([_time_of(_cell(r, col, path, k), path, k) for k, r in rows],
                      dtype="datetime64[s]")


def _column_values(cells, rows: list, path, column: str) -> np.ndarray:
    """A column of numbers, converted at once when every cell is a plain
    number; otherwise cell by cell, which takes the missing-value markers
    and names the line of a cell that is neither."""
    try:
        return np.array(cells, dtype=float)
    except ValueError:
        return np.array([_value(c, path, k, column) for c, (k, _) in zip(cells, rows)])


def read_long_csv(path, towards: bool = False) -> dict:
    """CSV with the columns time, point, hs, tp and dir (any order; the short
    names of the NetCDF products are accepted for the last three)."""
    header, rows = _read_csv(path)
    lower = [h.lower() for h in header]

    def column(want, words):
        for w in words:
            if w in lower:
                return lower.index(w)
        raise WaveDataError(f"{path}: no {want} column (header: {','.join(header)})")

    it = column("time", ("time", "date", "datetime", "dates", "valid_time"))
    ip = column("point", POINT_WORDS)
    ih = column("wave height", SHORT_NAMES["hs"])
    try:
        itp = column("period", SHORT_NAMES["tp"])
    except WaveDataError:
        itp = column("period", SHORT_NAMES["tm"])
    idr = column("direction", SHORT_NAMES["dir"])
    points: dict = {}
    for line, r in rows:
        if len(r) < len(header):
            raise WaveDataError(f"{path}, line {line}: {len(r)} values, {len(header)} wanted")
        p = points.setdefault(r[ip].strip(), ([], [], [], []))
        p[0].append(_time_of(r[it], path, line))
        for j, col in enumerate((ih, itp, idr), start=1):
            p[j].append(_value(r[col], path, line, f"{col + 1} ({header[col]})"))
    return {label: _series(t, h, tp, d, towards) for label, (t, h, tp, d) in points.items()}


def read_wide_csv(hs_path, tp_path, dir_path, towards: bool = False) -> dict:
    """One CSV per variable: a time column, then one column per point."""
    tables = []
    for path in (hs_path, tp_path, dir_path):
        header, rows = _read_csv(path)
        from ..io.observations import DATE_COLUMNS

        it = next((i for i, h in enumerate(header) if h.lower() in DATE_COLUMNS + ("valid_time",)),
                  0)
        times = _times(rows, it, path)
        width = len(header)
        if any(len(r) != width for _, r in rows):
            # Short rows leave their last cells missing; long ones keep the
            # header's columns.
            rows = [(k, (r + [""] * width)[:width]) for k, r in rows]
        cells = list(zip(*(r for _, r in rows)))  # the table read once, by column
        cols = {}
        for j, name in enumerate(header):
            if j == it or not name:
                continue
            if name in cols:
                raise WaveDataError(f"{path}, line 1: column {name!r} given twice")
            cols[name] = _column_values(cells[j], rows, path, f"{j + 1} ({name})")
        tables.append((path, times, cols))
    (p0, t0, c0) = tables[0]
    for path, t, cols in tables[1:]:
        if list(cols) != list(c0):
            raise WaveDataError(f"{path}: its points ({', '.join(cols)}) differ from those of "
                                f"{p0} ({', '.join(c0)})")
        if not np.array_equal(t, t0):
            raise WaveDataError(f"{path}: its times differ from those of {p0}")
    out = {}
    for name in c0:
        out[name] = _series(t0, c0[name], tables[1][2][name], tables[2][2][name], towards)
    return out


def tidy(label: str, series: Series) -> Series:
    """The records in time order. A time given twice with the same values
    is dropped with a note; with different values it is refused (which of
    the two is the wave?)."""
    t = series.time.astype("datetime64[s]")
    order = np.argsort(t, kind="stable")
    t = t[order]
    hs, tp, d = (np.asarray(a, dtype=float)[order]
                 for a in (series.hs, series.tp, series.dir_from))
    same = np.flatnonzero(t[1:] == t[:-1])
    drop = np.zeros(len(t), dtype=bool)
    for k in same:
        a = np.array([hs[k], tp[k], d[k]])
        b = np.array([hs[k + 1], tp[k + 1], d[k + 1]])
        if not np.array_equal(a, b, equal_nan=True):
            raise WaveDataError(f"point {label}: the time {t[k]} is given twice with different "
                                f"values ({a[0]:g} m, {a[1]:g} s, {a[2]:g} deg and {b[0]:g} m, "
                                f"{b[1]:g} s, {b[2]:g} deg)")
        drop[k + 1] = True
    notes = list(series.notes)
    if drop.any():
        notes.append(f"{int(drop.sum())} record(s) repeating a time with the same values "
                     "dropped")
    keep = ~drop
    return Series(t[keep], hs[keep], tp[keep], d[keep], notes, series.out_of_range)


def long_gaps(series: Series, limit_hours: float) -> list:
    """Stretches between consecutive records longer than the limit:
    [(last record before, first record after)]."""
    t = series.time.astype("datetime64[s]")
    if len(t) < 2:
        return []
    step = np.diff(t).astype(np.int64) / 3600.0
    return [(t[k], t[k + 1]) for k in np.flatnonzero(step > limit_hours + 1e-9)]


# ---------------------------------------------------------------------------
# Directions, resampling and cutting
# ---------------------------------------------------------------------------


def grid_angle(direction_from, azimuth: float) -> np.ndarray:
    """Grid angle (degrees, [-180, 180)) of waves coming from a compass
    direction, on a grid whose +x has the bearing ``azimuth``."""
    a = (azimuth - 90.0) - np.asarray(direction_from, dtype=float)
    return (a + 180.0) % 360.0 - 180.0


@dataclass
class RunTimes:
    start: np.datetime64  # start date at 00:00
    end: np.datetime64
    dt_hours: float
    wave_step_hours: float

    def instants(self) -> tuple[np.ndarray, bool]:
        """Record instants of a station file, and whether a lead-in record
        before the start was added (the program takes the wave step from the
        first two records, which must fall in the same month)."""
        step = np.timedelta64(int(round(self.wave_step_hours * 60)), "m")
        total = (self.end - self.start) / np.timedelta64(1, "m")
        reads = int(math.ceil(total / (self.wave_step_hours * 60) - 1e-9))
        t = self.start + np.arange(reads + 1) * step
        lead = False
        if len(t) > 1 and _month(t[0]) != _month(t[1]):
            t = np.concatenate([[t[0] - step], t])
            lead = True
        return t.astype("datetime64[s]"), lead


def _month(t) -> tuple:
    d = np.datetime64(t, "D").astype(object)
    return d.year, d.month


def resample(series: Series, instants: np.ndarray, method: str) -> tuple:
    """Height, period and direction at the instants: "interpolate" (linear
    in time; directions along the shorter arc) or "hold" (the last record
    at or before each instant). NaN where the data do not reach."""
    t = series.time.astype("datetime64[s]").astype(np.int64).astype(float)
    order = np.argsort(t, kind="stable")
    t = t[order]
    keep = np.concatenate([[True], np.diff(t) > 0])
    t = t[keep]
    hs, tp, d = (np.asarray(a, dtype=float)[order][keep]
                 for a in (series.hs, series.tp, series.dir_from))
    w = instants.astype("datetime64[s]").astype(np.int64).astype(float)
    inside = (w >= t[0]) & (w <= t[-1])
    if method == "hold":
        j = np.clip(np.searchsorted(t, w, side="right") - 1, 0, len(t) - 1)
        out = [hs[j], tp[j], d[j]]
    else:
        rad = np.radians(d)
        s = np.interp(w, t, np.sin(rad))
        c = np.interp(w, t, np.cos(rad))
        # NaN neighbours stay NaN.
        j = np.clip(np.searchsorted(t, w, side="right") - 1, 0, len(t) - 1)
        k = np.clip(j + 1, 0, len(t) - 1)
        exact = t[j] == w
        bad = ~exact & (np.isnan(hs[j]) | np.isnan(hs[k]) | np.isnan(d[j]) | np.isnan(d[k])
                        | np.isnan(tp[j]) | np.isnan(tp[k]))
        direction = np.degrees(np.arctan2(s, c)) % 360.0
        direction = np.where(exact, d[j], direction)
        out = [np.interp(w, t, hs), np.interp(w, t, tp), direction]
        out = [np.where(bad, np.nan, a) for a in out]
    return tuple(np.where(inside, a, np.nan) for a in out)


@dataclass
class StationResult:
    label: str
    cell: int
    depth: float
    path: Path
    records: int
    calms: int
    landward: int
    missing: int
    out_of_range: int
    gaps: list
    mean_angle: float
    offshore_dir: np.ndarray
    angle: np.ndarray
    height: np.ndarray
    notes: list


def station_file(series: Series, times: RunTimes, azimuth: float, method: str,
                 height_factor: float = 1.0, gap_hours: float = GAP_HOURS) -> tuple:
    """Text of a station file and the numbers of its report. Instants inside
    a stretch without data longer than ``gap_hours`` are not bridged: they
    are missing (calms), and the stretch is reported with its dates."""
    instants, lead = times.instants()
    hs, tp, d = resample(series, instants, method)
    notes = list(series.notes)
    gaps = []
    for a, b in long_gaps(series, gap_hours):
        inside = (instants > a) & (instants < b)
        if inside.any():
            hs[inside] = tp[inside] = d[inside] = np.nan
            gaps.append(f"no data from {a} to {b} ({(b - a) / np.timedelta64(1, 'h'):g} h, "
                        f"longer than the gap limit of {gap_hours:g} h): {int(inside.sum())} "
                        "record(s) written as calms")
    # The last record lies at or past the end and is never read: hold the
    # last value when the data stop just short of it.
    if len(instants) > 1 and np.isnan(hs[-1]) and not np.isnan(hs[-2]):
        hs[-1], tp[-1], d[-1] = hs[-2], tp[-2], d[-2]
    need = instants[1:-1] if lead else instants[:-1]
    have = series.time.astype("datetime64[s]")
    if len(have) == 0 or have.min() > need[0] or have.max() < need[-1]:
        first = str(have.min()) if len(have) else "-"
        last = str(have.max()) if len(have) else "-"
        raise WaveDataError(f"the data run from {first} to {last}; the run needs "
                            f"{need[0]} to {need[-1]}")
    if lead and np.isnan(hs[0]):
        hs[0], tp[0], d[0] = hs[1], tp[1], d[1]
    angle = grid_angle(d, azimuth)
    missing = np.isnan(hs) | np.isnan(tp) | np.isnan(d)
    landward = ~missing & (np.abs(angle) >= 90.0)
    low = ~missing & ~landward & ((hs < 0.1) | (tp < 0.1))
    calm = missing | landward | low
    # Dates and times of day of every record at once, then one line each.
    days = instants.astype("datetime64[D]")
    months = days.astype("datetime64[M]")
    date = ((months.astype("datetime64[Y]").astype(np.int64) + 1970) * 10000
            + (months.astype(np.int64) % 12 + 1) * 100
            + (days - months.astype("datetime64[D]")).astype(np.int64) + 1)
    minutes = ((instants - days) // np.timedelta64(1, "m")).astype(np.int64)
    hhmm = (minutes // 60) * 100 + minutes % 60
    h_out = np.where(calm, 0.0, hs / height_factor)
    p_out = np.where(calm & ~np.isfinite(tp), 0.0, tp)
    a_out = np.where(calm, 0.0, angle)
    fields = np.empty((len(instants), 5), dtype=object)
    fields[:, 0] = date.tolist()
    fields[:, 1] = hhmm.tolist()
    fields[:, 2], fields[:, 3], fields[:, 4] = h_out.tolist(), p_out.tolist(), a_out.tolist()
    text = ("%8d %04d %8.3f %8.3f %8.3f\n" * len(instants)) % tuple(fields.ravel().tolist())
    active = ~calm
    mean = float(np.mean(angle[active])) if active.any() else math.nan
    report = dict(records=len(instants), calms=int(calm.sum()), landward=int(landward.sum()),
                  missing=int(missing.sum()), out_of_range=series.out_of_range, gaps=gaps,
                  mean_angle=mean, offshore_dir=d, angle=angle,
                  height=hs, notes=notes + (["a lead-in record before the start keeps the "
                                              "first two records in one month"] if lead else []))
    return text, report


def data_step_hours(series: Series) -> float:
    t = np.unique(series.time.astype("datetime64[s]"))
    if len(t) < 2:
        return math.nan
    return float(np.median(np.diff(t).astype(np.int64))) / 3600.0


def choose_wave_step(series_list, dt: float, wanted: float | None) -> float:
    """The wave step: the one asked for, else the data's own step when it is
    a multiple of DT, else DT."""
    if wanted is not None:
        step = wanted
    else:
        steps = [data_step_hours(s) for s in series_list]
        step = max(steps) if steps and all(np.isfinite(steps)) else dt
        if abs(step / dt - round(step / dt)) > 1e-9 or step < dt:
            step = dt
    if step < dt or abs(step / dt - round(step / dt)) > 1e-6:
        raise WaveDataError(f"a wave step of {step:g} h is not a multiple of DT = {dt:g} h")
    if abs(step * 60 - round(step * 60)) > 1e-6:
        raise WaveDataError(f"a wave step of {step:g} h is not a whole number of minutes")
    return step


# ---------------------------------------------------------------------------
# The command
# ---------------------------------------------------------------------------


def add_parser(sub) -> None:
    p = sub.add_parser(
        "waves", help="wave files from hindcast time series",
        description="Turns hindcast wave time series into the program's wave files, one per "
                    "station: compass directions into grid angles, land-side records into "
                    "calms, resampled to the wave step and cut to the run. Prints the WAVEID "
                    "and NUMWAVES lines and a short report.")
    p.add_argument("inputs", nargs="*", metavar="FILE",
                   help="NetCDF files (.nc), or one CSV in long form (time,point,hs,tp,dir)")
    p.add_argument("--hs", metavar="CSV", help="wide form: heights, a time column and one "
                                               "column per point (with --tp and --dir)")
    p.add_argument("--tp", metavar="CSV", help="wide form: periods")
    p.add_argument("--dir", metavar="CSV", help="wide form: directions")
    p.add_argument("--var", action="append", default=[], metavar="WHAT=NAME",
                   help="NetCDF variable to take for hs, tp or dir when the names are not "
                        "recognised (repeatable)")
    p.add_argument("--station", action="append", default=[], required=True,
                   metavar="POINT:CELL:DEPTH",
                   help="a wave station: the data point, its grid cell and the water depth "
                        "of the data (length unit); repeatable, in the order of the stations")
    p.add_argument("--config", metavar="CFG",
                   help="the run's configuration: start and end dates, DT, AZIMUTH and the "
                        "units are taken from it")
    p.add_argument("--start", help="start date (instead of --config)")
    p.add_argument("--end", help="end date (instead of --config)")
    p.add_argument("--dt", type=float, help="time step in hours (instead of --config)")
    p.add_argument("--azimuth", type=float, help="AZIMUTH of the grid (instead of --config)")
    p.add_argument("--wave-step", type=float, metavar="HOURS",
                   help="wave time step (default: the data's step when it is a multiple of "
                        "DT, else DT)")
    p.add_argument("--max-gap", type=float, default=GAP_HOURS, metavar="HOURS",
                   help="longest stretch without data that is bridged by resampling (default "
                        f"{GAP_HOURS:g} h); a longer one is written as calms and reported with "
                        "its dates")
    p.add_argument("--resample", choices=("interpolate", "hold"), default="interpolate",
                   help="between data records: interpolate linearly in time (default) or "
                        "hold the last record")
    p.add_argument("--towards", action="store_true",
                   help="the directions are those the waves travel towards")
    p.add_argument("--prefix", default="waves_", help="start of the station file names")
    p.add_argument("-o", "--output-dir", default=".", metavar="DIR")
    p.add_argument("--no-rose", action="store_true", help="do not draw the rose plot")


def _station_specs(texts) -> list:
    out = []
    for text in texts:
        parts = text.rsplit(":", 2)
        if len(parts) != 3 or not parts[0]:
            raise WaveDataError(f"--station {text!r}: POINT:CELL:DEPTH wanted")
        try:
            cell, depth = int(parts[1]), float(parts[2])
        except ValueError:
            raise WaveDataError(f"--station {text!r}: the cell must be a whole number and "
                                "the depth a number") from None
        if cell < 1 or not math.isfinite(depth) or depth <= 0:
            raise WaveDataError(f"--station {text!r}: the cell must be 1 or more and the depth "
                                "a positive number")
        out.append((parts[0], cell, depth))
    labels = [s[0] for s in out]
    twice = sorted({x for x in labels if labels.count(x) > 1})
    if twice:
        raise WaveDataError(f"--station: point {', '.join(twice)} given twice")
    return out


def _configuration_values(path) -> dict:
    """The run's dates, time step, azimuth, wave height unit and number of
    cells, from the lines of a configuration. The skeleton written by
    lotrema-prepare grid has no WAVEID line yet, so ``lotrema --check`` would
    refuse it: these six settings are looked up with the line editor (the last line of each
    counts, as in the program)."""
    from ..io.values import parse_integer, parse_real, read_i8
    from ..sweeps.cfgedit import line_keyword, line_value

    values = {"SIMDATS": 0, "SIMDATE": 0, "DT": 0.0, "AZIMUTH": 0.0, "WAVUNITS": "(m)",
              "NX": 0}
    with open(path, "r", encoding="latin-1", newline="") as f:
        lines = f.read().replace("\r\n", "\n").replace("\r", "\n").split("\n")
    for number, raw in enumerate(lines, start=1):
        key = line_keyword(raw)
        if key not in values:
            continue
        value = line_value(raw)
        tokens = value.replace(",", " ").split()
        if key in ("SIMDATS", "SIMDATE"):
            read = read_i8(value)
        elif key == "NX":
            read = parse_integer(tokens[0]) if tokens else None
        elif key == "WAVUNITS":
            read = value[:6]
        else:
            read = parse_real(tokens[0]) if tokens else None
            if read is not None and not math.isfinite(read):
                read = None
        if read is None:
            raise WaveDataError(f"{path}, line {number}: {key} cannot be read: {value.strip()!r}")
        values[key] = read
    return values


def _run_settings(args):
    from ..io.observations import parse_time

    unit, wave_unit, azimuth = "m", "m", args.azimuth
    start = end = None
    dt = args.dt
    if args.config:
        s = _configuration_values(args.config)
        start = str(s["SIMDATS"]) if s["SIMDATS"] else None
        end = str(s["SIMDATE"]) if s["SIMDATE"] else None
        dt = dt or float(s["DT"])
        azimuth = azimuth if azimuth is not None else float(s["AZIMUTH"])
        wave_unit = "ft" if s["WAVUNITS"].strip().lower()[1:3] == "ft" else "m"
    start = args.start or start
    end = args.end or end
    if not (start and end and dt and azimuth is not None):
        raise WaveDataError("the run's dates, DT and AZIMUTH are needed: give --config, or "
                            "--start, --end, --dt and --azimuth")
    if not (math.isfinite(dt) and dt > 0):
        raise WaveDataError(f"--dt {dt:g}: the time step must be a positive number of hours")
    if not math.isfinite(azimuth):
        raise WaveDataError(f"--azimuth {azimuth:g}: a compass bearing wanted")
    for option, value in (("--wave-step", args.wave_step), ("--max-gap", args.max_gap)):
        if value is not None and not (math.isfinite(value) and value > 0):
            raise WaveDataError(f"{option} {value:g}: a positive number of hours wanted")
    try:
        t0 = np.datetime64(np.datetime64(parse_time(start), "D"), "s")
        t1 = np.datetime64(np.datetime64(parse_time(end), "D"), "s")
    except ValueError as e:
        raise WaveDataError(f"the run's dates: {e}") from None
    if t1 <= t0:
        raise WaveDataError("the end date must come after the start date")
    return t0, t1, dt, azimuth, wave_unit, unit


def read_inputs(args) -> dict:
    overrides = {}
    for text in args.var:
        what, _, name = text.partition("=")
        if what not in ("hs", "tp", "dir") or not name:
            raise WaveDataError(f"--var {text!r}: hs=NAME, tp=NAME or dir=NAME wanted")
        overrides[what] = name
    wide = [args.hs, args.tp, args.dir]
    if any(wide):
        if not all(wide) or args.inputs:
            raise WaveDataError("the wide form needs --hs, --tp and --dir, and no other input")
        return read_wide_csv(*wide, towards=args.towards)
    if not args.inputs:
        raise WaveDataError("no input: give NetCDF files, a long CSV, or --hs/--tp/--dir")
    paths = [Path(p) for p in args.inputs]
    if all(p.suffix.lower() in (".nc", ".nc4", ".cdf", ".netcdf") for p in paths):
        data = read_netcdf(paths, overrides)
        if args.towards:
            for s in data.values():
                # A variable named as a direction of travel is turned round already.
                if not any("direction of travel" in note for note in s.notes):
                    s.dir_from = (s.dir_from + 180.0) % 360.0
        return data
    if len(paths) == 1 and paths[0].suffix.lower() == ".csv":
        return read_long_csv(paths[0], towards=args.towards)
    raise WaveDataError("inputs: NetCDF files (.nc) or one long-form CSV file")


def prepare_waves(data: dict, stations: list, times: RunTimes, azimuth: float, method: str,
                  out_dir, prefix: str, wave_unit: str = "m", config_dir=None,
                  gap_hours: float = GAP_HOURS) -> list:
    """Makes every station's file; writes them only when all could be made
    (a refusal leaves nothing behind)."""
    out_dir = Path(out_dir)
    if any(sep in prefix for sep in ("/", "\\")):
        raise WaveDataError(f"--prefix {prefix!r}: the start of a file name, not a path")
    made = []
    for label, cell, depth in stations:
        if label not in data:
            raise WaveDataError(f"no data point {label!r} (the data hold "
                                f"{', '.join(list(data)[:12])})")
        text, rep = station_file(data[label], times, azimuth, method,
                                 0.3048 if wave_unit == "ft" else 1.0, gap_hours)
        safe = "".join(c if c.isalnum() or c in "-_." else "_" for c in label)
        made.append((out_dir / f"{prefix}{safe}.wav", text, label, cell, depth, rep))
    names = [m[0] for m in made]
    if len(set(names)) != len(names):
        raise WaveDataError("two stations would write the same file: " + ", ".join(
            str(n) for n in names if names.count(n) > 1))
    out_dir.mkdir(parents=True, exist_ok=True)
    results = []
    for path, text, label, cell, depth, rep in made:
        part = path.with_name(path.name + ".part")
        part.write_text(text, encoding="utf-8")
        part.replace(path)
        results.append(StationResult(label=label, cell=cell, depth=depth, path=path, **rep))
    return results


def configuration_lines(results: list, config_dir=None) -> list:
    records = max(r.records for r in results)
    lines = [f"NUMWAVES: {len(results)}"]
    for r in results:
        name = str(r.path)
        if config_dir is not None:
            # The program opens the files relative to the folder it starts in,
            # the configuration's: files beside it (or below) are named so.
            try:
                name = Path(r.path).resolve().relative_to(Path(config_dir).resolve()).as_posix()
            except ValueError:
                name = Path(r.path).resolve().as_posix()
        lines.append(f"WAVEID: {r.cell}, {r.depth:g}, {records}, '{name}'")
    return lines


def report_lines(results: list, times: RunTimes, method: str) -> list:
    how = ("interpolated linearly in time" if method == "interpolate"
           else "holding the last record")
    out = [f"wave step {times.wave_step_hours:g} h, {how}; records from "
           f"{np.datetime64(times.start, 'D')} 00:00 to one record at or "
           "past the end"]
    for r in results:
        mean = "-" if not np.isfinite(r.mean_angle) else f"{r.mean_angle:+.1f}"
        out.append(f"station {r.label} (cell {r.cell}): {r.records} records, {r.calms} calms, "
                   f"{r.landward} from the land side, {r.missing} missing, mean grid angle "
                   f"{mean} degrees -> {r.path}")
        if r.out_of_range:
            out.append(f"  warning: {r.out_of_range} value(s) outside the physical ranges "
                       "(height 0 to 30 m, period 0 to 40 s, direction 0 to 360 degrees) taken "
                       "as missing")
        for gap in r.gaps:
            out.append(f"  warning: {gap}")
        for note in r.notes:
            out.append(f"  note: {note}")
        if np.isfinite(r.mean_angle) and abs(r.mean_angle) > 20.0:
            out.append(f"  warning: the mean grid angle at {r.label} is {r.mean_angle:+.1f} "
                       "degrees: the grid is not aligned with the coast (the baseline should "
                       "run along the shoreline's trend, the waves then come in near 0)")
    return out


def waves_command(args) -> int:
    t0, t1, dt, azimuth, wave_unit, _ = _run_settings(args)
    data = read_inputs(args)
    stations = _station_specs(args.station)
    if args.config:
        nx = int(_configuration_values(args.config)["NX"])
        outside = [f"{label} at cell {cell}" for label, cell, _ in stations
                   if nx > 0 and not 1 <= cell <= nx]
        if outside:
            raise WaveDataError(f"station {', '.join(outside)} lies outside the grid of "
                                f"{nx} cells")
    data = {label: tidy(label, s) if label in {st[0] for st in stations} else s
            for label, s in data.items()}
    used = [data[s[0]] for s in stations if s[0] in data]
    run_hours = float((t1 - t0) / np.timedelta64(1, "h"))
    for option, value in (("--dt", dt), ("--wave-step", args.wave_step)):
        if value is not None and value > run_hours:
            raise WaveDataError(f"{option} {value:g}: longer than the run ({run_hours:g} h)")
    step = choose_wave_step(used, dt, args.wave_step)
    times = RunTimes(t0, t1, dt, step)
    config_dir = Path(args.config).parent if args.config else None
    results = prepare_waves(data, stations, times, azimuth, args.resample, args.output_dir,
                            args.prefix, wave_unit, gap_hours=args.max_gap)
    for line in report_lines(results, times, args.resample):
        print(line)
    if not args.no_rose:
        from ..plots.roses import plot_roses

        fig = plot_roses(results, azimuth)
        path = Path(args.output_dir) / f"{args.prefix}roses.png"
        fig.savefig(path, dpi=110)
        print(f"rose plot: {path}")
    # The lines to copy into the configuration come last, as one block.
    print("configuration lines:")
    for line in configuration_lines(results, config_dir):
        print(line)
    return 0
