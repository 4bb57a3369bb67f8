"""Reading a run's result files into an xarray.Dataset.

A run is found from its setup file, its configuration file or its print
file. What the configuration means (units, grid, structures, dates) comes
from the setup file the run wrote beside its result files
(``lotrema.io.setup``); the configuration is not parsed here. File names in a
configuration are relative to the directory the program was started from;
the reader takes that to be the configuration's own directory unless it is
told otherwise (``run_dir``), and falls back on the current directory when
the result files are not found there. Results of runs made before setup
files existed still read, with a warning, when the configuration is at
hand and the program can check it.
"""

from __future__ import annotations

import hashlib
import math
import re
import warnings
from dataclasses import dataclass
from pathlib import Path

import numpy as np
import xarray as xr

from .._version import __version__
from .calendar import RunCalendar, to_datetime64
from .datafiles import IncompleteFileWarning, read_records
from .setup import Setup, SetupError, check_configuration, read_setup, setup_name
from .values import file_name_field, looks_like_config, result_base_name


# Result files: extension, title line, variable, dimension, field width.
STATE_FILES = (
    ("slo", "Shoreline Position Output", "shoreline", "cell", 14),
    ("qtr", "Net Transport Rate", "transport", "boundary", 16),
    ("off", "Calculated Offshore Contour", "offshore_contour", "cell", 14),
)
MEAN_FILES = (
    ("mqn", "Mean Annual Net Transport Rate", "mean_net_transport"),
    ("mqr", "Mean Annual Transport Rate to the Right", "mean_right_transport"),
    ("mql", "Mean Annual Transport Rate to the Left", "mean_left_transport"),
)

_DESCRIPTIONS = {
    "shoreline": ("shoreline position",
                  "distance of the shoreline from the x-axis (the baseline), positive seaward"),
    "offshore_contour": ("calculated offshore contour",
                         "distance of the representative offshore contour from the x-axis; "
                         "the first record shows the regional contour alone"),
    "transport": ("net longshore transport rate",
                  "rate of the last time step before the record, as a volume per year; "
                  "positive towards increasing x; zero in the first record, which is "
                  "written before any transport is computed"),
    # -- cross-shore component: begin --
    "cross_shore": ("cross-shore shoreline component",
                    "part S of the shoreline position moved by the equilibrium cross-shore "
                    "response to the wave energy, positive seaward (the shoreline variable "
                    "is the total); present only when a cross-shore term was on"),
    # -- cross-shore component: end --
    "mean_net_transport": ("mean annual net longshore transport rate",
                           "net volume moved since the start of the run, per year; "
                           "positive towards increasing x"),
    "mean_right_transport": ("mean annual longshore transport rate to the right",
                             "volume moved towards increasing x since the start, per year"),
    "mean_left_transport": ("mean annual longshore transport rate to the left",
                            "volume moved towards decreasing x since the start, per year "
                            "(negative)"),
}

_STOPPED = re.compile(rb"EXECUTION\s+STOPPED\s+DURING\s+TIME\s+STEP\s+(\d+)")
_VERSION = re.compile(r"^\s*(Ver\.\s.*?)\s*$")


@dataclass
class Run:
    """Where a run's files are and how to read them."""

    config: Setup
    run_dir: Path  # the directory the program was started from
    base: str  # result file base name, relative to run_dir ("out/example.")

    def path(self, name: str) -> Path:
        """A file named in the configuration, resolved against the run directory."""
        return self.run_dir / name

    def result_file(self, extension: str) -> Path:
        return self.run_dir / (self.base + extension)

    @property
    def print_file(self) -> Path | None:
        name = self.config.scalars["PRFILE"]
        return self.path(name) if name else None

    @property
    def calendar(self) -> RunCalendar:
        s = self.config.scalars
        if not hasattr(self, "_calendar"):
            self._calendar = RunCalendar(s["SIMDATS"], s["SIMDATE"], s["DT"], s["DTSAVE"])
        return self._calendar

    @property
    def inlet_files(self) -> list[Path]:
        return [self.path(inlet.name + ".irv") for inlet in self.config.inlets]


def _print_file_name(config_path: Path) -> str:
    """The PRFILE value of a configuration: the last such line, as the
    program takes it (the one keyword looked up here, to find the results)."""
    name = ""
    with open(config_path, "r", encoding="latin-1", newline="") as f:
        for raw in f:
            colon = raw.find(":")
            if colon > 0 and raw[:colon].upper().rstrip(" \t") == "PRFILE":
                value = raw[colon + 1:].rstrip("\r\n").lstrip(" ")
                if value.strip():
                    name = file_name_field(value)
    return name.rstrip(" ")


def _from_setup(setup_file: Path, run_dir, validate: bool = True) -> Run:
    setup = read_setup(setup_file, run_dir=run_dir, validate=validate)
    return Run(setup, setup.run_dir, setup.results_base)


def open_run(path, run_dir=None, validate: bool = True) -> Run:
    """Finds a run from its setup file, its configuration file or its print file.
    ``validate=False`` takes the setup file without checking it against the
    documented layout (for the many runs of one program whose layout a caller
    has checked once)."""
    path = Path(path)
    if not path.is_file():
        raise FileNotFoundError(f"{path}: no such file")
    if path.name.endswith(".setup.json"):
        return _from_setup(path, run_dir, validate)
    if looks_like_config(path):
        config_path = path
    else:
        # A print file: its setup file stands beside it, under the same base name.
        beside = path.parent / setup_name(result_base_name(path.name))
        if beside.is_file():
            return _from_setup(beside, run_dir, validate)
        config_path = _config_of_print_file(path, run_dir)
    prfile = _print_file_name(config_path)
    base = result_base_name(prfile if prfile else config_path.name)
    candidates = [Path(run_dir)] if run_dir is not None else [config_path.parent, Path(".")]
    for k, directory in enumerate(candidates):
        if (directory / (base + "slo")).is_file():
            if k > 0:
                warnings.warn(f"{config_path.name}: no result files beside the configuration; "
                              f"reading {base}slo and the others from the current folder",
                              UserWarning, stacklevel=3)
            setup_file = directory / setup_name(base)
            if setup_file.is_file():
                return _from_setup(setup_file, directory, validate)
            return Run(_setup_of_old_run(config_path, directory, setup_file), directory, base)
    looked = " and ".join(str(d / (base + "slo")) for d in candidates)
    raise FileNotFoundError(f"{config_path.name}: no result files of this run ({looked}); "
                            "run the program first, or give the directory it was run from")


def _setup_of_old_run(config_path: Path, directory: Path, setup_file: Path) -> Setup:
    """Results without a setup file (a run made before the program wrote
    them): the configuration as it is now, checked by the program."""
    try:
        setup = check_configuration(config_path, run_dir=directory)
    except SetupError as e:
        raise FileNotFoundError(
            f"{setup_file}: the setup file of this run is missing (a run made before the "
            f"program wrote setup files?), and the configuration could not be checked "
            f"instead: {e}") from None
    warnings.warn(f"{setup_file.name} is missing: the run is described from "
                  f"{config_path.name} as it is now (lotrema --check); run the case again to "
                  "have its own setup file", UserWarning, stacklevel=3)
    return setup


def _config_of_print_file(print_file: Path, run_dir) -> Path:
    """The configuration whose PRFILE is this print file, looked for in the
    print file's directory and the one above it."""
    target = print_file.resolve()
    places = [print_file.parent, print_file.parent.parent]
    if run_dir is not None:
        places.insert(0, Path(run_dir))
    seen = set()
    for place in places:
        try:
            entries = sorted(place.iterdir())
        except OSError:
            continue
        for candidate in entries:
            if candidate in seen or not candidate.is_file() or candidate.stat().st_size > 262144:
                continue
            seen.add(candidate)
            if candidate.resolve() == target or not looks_like_config(candidate):
                continue
            name = _print_file_name(candidate)
            base_dir = Path(run_dir) if run_dir is not None else candidate.parent
            if name and (base_dir / name).resolve() == target:
                return candidate
    raise FileNotFoundError(
        f"{print_file.name} is not a configuration file, and no configuration naming it as "
        "its print file was found beside it: give the configuration file instead")


# ---------------------------------------------------------------------------
# Grid and coordinates
# ---------------------------------------------------------------------------


def cell_widths(run: Run) -> np.ndarray:
    """Cell widths in the length unit of the run, as the setup file gives them."""
    config = run.config
    n = config.n
    if n < 1:
        raise ValueError(f"{config.path.name}: NX is {n}")
    return np.asarray(config.cell_widths, dtype=np.float64)


def world(config_or_ds, x_m, y) -> tuple:
    """World coordinates (easting, northing) of points at alongshore distance
    ``x_m`` (metres from the grid origin) and distance ``y`` from the x-axis
    (length unit of the run).

    The grid origin lies at (X0, Y0); the x-axis points along the compass
    bearing AZIMUTH, and y points to its left, at AZIMUTH - 90 degrees (the
    sea lies to the left of the x-axis). Results are in the run's length
    unit, like X0 and Y0.
    """
    if isinstance(config_or_ds, xr.Dataset):
        a = config_or_ds.attrs
        x0, y0, azimuth, lf = a["x0"], a["y0"], a["azimuth"], a["length_factor"]
    else:
        s = config_or_ds.scalars
        x0, y0, azimuth, lf = s["X0"], s["Y0"], s["AZIMUTH"], config_or_ds.length_factor
    az = math.radians(azimuth)
    # Rounded so that a bearing of a whole quarter turn gives exact axes.
    sin_az, cos_az = round(math.sin(az), 15), round(math.cos(az), 15)
    x = x_m / lf
    easting = x0 + x * sin_az - y * cos_az
    northing = y0 + x * cos_az + y * sin_az
    return easting, northing


# ---------------------------------------------------------------------------
# Record times
# ---------------------------------------------------------------------------


def _stop_step(run: Run) -> int | None:
    """The step at which an error ended the time loop, from the print file."""
    pf = run.print_file
    if pf is None or not pf.is_file():
        return None
    found = _STOPPED.findall(pf.read_bytes())
    return int(found[-1]) if found else None


def _state_variants(cal: RunCalendar, stop: int | None) -> list:
    """Possible (written-at step, instant step) lists of the slo/qtr/off records."""
    nts, nsave = cal.nts, cal.nsave
    if stop is None:
        written = [1] + list(range(nsave, nts + 1, nsave)) + [nts]
        return [(written, [0] + written[1:])]
    variants = []
    saves = list(range(nsave, stop, nsave))
    for with_save in (False, True):
        extra = [stop] if with_save and stop % nsave == 0 else []
        written = [1] + saves + extra + [stop]
        variants.append((written, [0] + written[1:]))
        # An error on the first step may come before its first record.
        variants.append((saves + extra + [stop], saves + extra + [stop]))
    return variants


def _mean_variants(run: Run, cal: RunCalendar, stop: int | None) -> list:
    """Possible step lists of the mqn/mqr/mql records: print-date reports,
    yearly reports, the last step's report and the end of the run."""
    nts = cal.nts
    last = stop if stop is not None else nts
    prints = []
    prev = 0
    for moment in run.config.print_moments:
        candidates = []
        if prev < moment < nts:
            candidates.append(moment)
        span = cal.date_span(moment, last) if moment > 0 else None
        if span is not None:
            first = max(span[0], prev + 1)
            if first <= span[1] and first < nts:
                candidates.append(first)
        if not candidates:
            break  # the reports wait for this moment for ever
        prev = min(candidates)
        prints.append(prev)
    events = sorted([(s, 0) for s in prints] + [(s, 1) for s in cal.anniversaries(nts)])
    if stop is None:
        steps = [s for s, _ in events] + [nts, nts]
    else:
        steps = [s for s, _ in events if s < stop] + [stop]
    return [(steps, steps)]


def _record_times(run: Run, dates: np.ndarray, variants: list, what: str):
    """Step numbers and instants of records from the run's schedule.

    Records that follow the schedule take the instant at the end of their
    step (the first state record: the start of the run). Records beyond the
    part that matches take their date at midnight and step -1, with a warning.
    """
    cal = run.calendar
    dates = np.asarray(dates, dtype=np.int64)
    n = len(dates)

    def dates_of(steps):
        return cal.positions(steps)[0] if len(steps) else np.zeros(0, dtype=np.int64)

    best_len, best = -1, None
    for written, instant in variants:
        expected = dates_of(written)
        m = min(len(expected), n)
        agree = int(np.argmin(np.append(expected[:m] == dates[:m], False)))
        if agree == n and len(expected) == n:
            return _instants(run, np.asarray(instant, dtype=np.int64)), np.asarray(
                instant, dtype=np.int64), True
        if agree > best_len:
            best_len, best = agree, (written, instant, len(expected))
    written, instant, expected_len = best
    k = best_len
    steps = np.full(n, -1, dtype=np.int64)
    steps[:k] = instant[:k]
    times = np.empty(n, dtype="datetime64[ns]")
    times[:k] = _instants(run, steps[:k])
    if k < n:
        times[k:] = to_datetime64(dates[k:])
        warnings.warn(
            f"{what}: {n - k} of {n} records do not follow the run's schedule "
            f"(from the record of {dates[k]} on); their times are their dates at midnight "
            "and their step numbers are unknown (-1)", IncompleteFileWarning, stacklevel=4)
    elif n < expected_len:
        last_step = written[n - 1] if n else 0
        warnings.warn(
            f"{what}: the run did not reach its end: {n} of {expected_len} records, the last "
            f"written at step {last_step} of {cal.nts}", IncompleteFileWarning, stacklevel=4)
    return times, steps, False


def _instants(run: Run, steps: np.ndarray) -> np.ndarray:
    cal = run.calendar
    out = np.empty(len(steps), dtype="datetime64[ns]")
    later = steps > 0
    if later.any():
        out[later] = cal.instants(*cal.positions(steps[later]))
    if (~later).any():
        try:
            start = to_datetime64([cal.simdats])[0]
        except ValueError:
            start = to_datetime64(cal.positions([1])[0])[0]
        out[~later] = start
    return out


# ---------------------------------------------------------------------------
# The dataset
# ---------------------------------------------------------------------------


def _units(config: Setup) -> dict:
    length = config.length_unit
    volume = config.volume_unit
    pretty_volume = "yd³" if config.feet else "m³"
    return {
        "length": length,
        "volume": volume,
        "rate": f"{volume} Julian_year-1",
        "length_label": length,
        "volume_label": pretty_volume,
        "rate_label": f"{pretty_volume}/yr",
    }


def _program_version(run: Run) -> str:
    pf = run.print_file
    if pf is None or not pf.is_file():
        return "unknown"
    with open(pf, "r", encoding="latin-1") as f:
        for _, line in zip(range(200), f):
            m = _VERSION.match(line)
            if m:
                return "Lotrema " + m.group(1)
    return "unknown"


def input_hash(run: Run) -> tuple[str, list]:
    """SHA-256 over the configuration file and the data files it names (each
    name followed by the file's bytes, in the order the run reads them)."""
    digest = hashlib.sha256()
    names = [run.config.path.name] + run.config.input_files()
    paths = [run.config.path] + [run.path(n) for n in run.config.input_files()]
    for name, path in zip(names, paths):
        digest.update(name.encode("utf-8") + b"\0")
        try:
            digest.update(path.read_bytes())
        except OSError:
            digest.update(b"<missing>")
        digest.update(b"\0")
    return digest.hexdigest(), names


def read_run(path, run_dir=None) -> xr.Dataset:
    """Reads a run into an xarray.Dataset.

    ``path`` is the run's configuration file or its print file. See
    docs/python.md for the variables, coordinates and attributes.
    """
    run = open_run(path, run_dir)
    return dataset(run)


def shoreline_records(run: Run, memo: dict | None = None) -> tuple[np.ndarray, np.ndarray]:
    """The shoreline records alone, from the .slo file: their instants (the
    ``time`` of :func:`dataset`, datetime64[ns]) and values (records x cells,
    length unit), without reading the other result files or hashing the
    inputs. For a run whose result files hold the same records (every run
    that ends), these are the dataset's ``time`` and ``shoreline``.

    The instants come from walking the run's calendar, which costs more than
    reading a short run's file; ``memo`` (a dict the caller keeps, e.g. over
    the many runs of a calibration) keeps them for runs of the same dates
    and records. Warnings about records off the schedule are given only at
    the first such run."""
    config = run.config
    ext, title, name, _, width = STATE_FILES[0]
    dates, values = read_records(run.result_file(ext), title, config.n, width)
    if len(dates) == 0:
        raise ValueError(f"{run.base}{ext}: no record")
    stop = _stop_step(run)
    s = config.scalars
    key = (s["SIMDATS"], s["SIMDATE"], s["DT"], s["DTSAVE"], stop, dates.tobytes())
    times = memo.get(key) if memo is not None else None
    if times is None:
        times, _, _ = _record_times(run, dates, _state_variants(run.calendar, stop),
                                    f"{run.base}{ext}")
        if memo is not None:
            memo[key] = times
    return times.copy(), values


def dataset(run: Run) -> xr.Dataset:
    config = run.config
    n = config.n
    lf = config.length_factor
    units = _units(config)
    stop = _stop_step(run)
    if stop is not None:
        warnings.warn(f"{config.path.name}: the run stopped with an error during time step "
                      f"{stop} of {run.calendar.nts}", IncompleteFileWarning, stacklevel=3)

    # Grid.
    dx_user = cell_widths(run)
    dx = dx_user * lf
    xb = np.concatenate([[0.0], np.cumsum(dx)])
    xc = xb[:-1] + dx / 2.0
    ec, nc = world(config, xc, 0.0)
    eb, nb = world(config, xb, 0.0)

    # State records: slo, qtr, off.
    state = {}
    for ext, title, name, dim, width in STATE_FILES:
        count = n if dim == "cell" else n + 1
        state[name] = (dim,) + read_records(run.result_file(ext), title, count, width)
    # -- cross-shore component: begin --
    # The .xsh file (layout of .slo) exists only when a cross-shore, sea-level
    # or trend term was on; its cross-shore component S becomes `cross_shore`.
    xsh = run.result_file("xsh")
    if xsh.is_file():
        state["cross_shore"] = ("cell",) + read_records(
            xsh, "Cross-Shore Shoreline Component", n, 14)
    # -- cross-shore component: end --
    records = max(len(v[1]) for v in state.values())
    longest = max(state.values(), key=lambda v: len(v[1]))[1]
    for name, (dim, dates, values) in state.items():
        if not np.array_equal(dates, longest[:len(dates)]):
            raise ValueError(f"{run.base}{name}: record dates differ from the other result files")
        if len(dates) < records:
            warnings.warn(f"{run.base}: the {name} file holds {len(dates)} of {records} records; "
                          "the missing ones read as NaN", IncompleteFileWarning, stacklevel=3)
            pad = np.full((records - len(dates), values.shape[1]), np.nan)
            state[name] = (dim, longest, np.vstack([values, pad]))
    times, steps, _ = _record_times(run, longest, _state_variants(run.calendar, stop),
                                    f"{run.base}slo/qtr/off")

    # Mean annual records: mqn, mqr, mql.
    means = {}
    for ext, title, name in MEAN_FILES:
        means[name] = read_records(run.result_file(ext), title, n + 1, 16)
    mean_records = max(len(v[0]) for v in means.values())
    mean_longest = max(means.values(), key=lambda v: len(v[0]))[0]
    for name, (dates, values) in means.items():
        if not np.array_equal(dates, mean_longest[:len(dates)]):
            raise ValueError(f"{run.base}: record dates of {name} differ from the other files")
        if len(dates) < mean_records:
            pad = np.full((mean_records - len(dates), n + 1), np.nan)
            means[name] = (mean_longest, np.vstack([values, pad]))
    mean_times, mean_steps, _ = _record_times(run, mean_longest,
                                              _mean_variants(run, run.calendar, stop),
                                              f"{run.base}mqn/mqr/mql")

    coords = {
        "time": ("time", times, {"standard_name": "time", "long_name": "time of the record",
                                 "comment": "end of the time step the record was written at; "
                                 "the first record holds the state at the start of the run"}),
        "step": ("time", steps, {"long_name": "time step of the record",
                                 "comment": "0 for the state at the start, -1 when unknown"}),
        "date": ("time", longest, {"long_name": "record date as printed (YYYYMMDD)"}),
        "time_mean": ("time_mean", mean_times, {"standard_name": "time",
                                                "long_name": "time of the mean annual record",
                                                "comment": "end of the time step the record "
                                                "was written at"}),
        "step_mean": ("time_mean", mean_steps, {"long_name": "time step of the mean record",
                                                "comment": "-1 when unknown"}),
        "date_mean": ("time_mean", mean_longest,
                      {"long_name": "mean record date as printed (YYYYMMDD)"}),
        "cell": ("cell", np.arange(1, n + 1, dtype=np.int32), {"long_name": "cell number"}),
        "boundary": ("boundary", np.arange(1, n + 2, dtype=np.int32),
                     {"long_name": "cell boundary number",
                      "comment": "boundary i lies between cells i-1 and i"}),
        "x": ("cell", xc, {"long_name": "alongshore distance of the cell centre from the grid "
                           "origin", "units": "m"}),
        "x_boundary": ("boundary", xb, {"long_name": "alongshore distance of the cell boundary "
                                        "from the grid origin", "units": "m"}),
        "dx": ("cell", dx, {"long_name": "cell width", "units": "m"}),
        "easting": ("cell", ec, {"standard_name": "projection_x_coordinate",
                                 "long_name": "easting of the cell centre on the x-axis",
                                 "units": units["length"]}),
        "northing": ("cell", nc, {"standard_name": "projection_y_coordinate",
                                  "long_name": "northing of the cell centre on the x-axis",
                                  "units": units["length"]}),
        "easting_boundary": ("boundary", eb, {"standard_name": "projection_x_coordinate",
                                              "long_name": "easting of the cell boundary on "
                                              "the x-axis", "units": units["length"]}),
        "northing_boundary": ("boundary", nb, {"standard_name": "projection_y_coordinate",
                                               "long_name": "northing of the cell boundary on "
                                               "the x-axis", "units": units["length"]}),
    }
    data = {}
    for name, (dim, dates, values) in state.items():
        long_name, comment = _DESCRIPTIONS[name]
        unit = units["length"] if dim == "cell" else units["rate"]
        label = units["length_label"] if dim == "cell" else units["rate_label"]
        data[name] = (("time", dim), values, {"long_name": long_name, "units": unit,
                                              "units_label": label, "comment": comment})
    for name, (dates, values) in means.items():
        long_name, comment = _DESCRIPTIONS[name]
        data[name] = (("time_mean", "boundary"), values,
                      {"long_name": long_name, "units": units["rate"],
                       "units_label": units["rate_label"], "comment": comment})
    data.update(_structures(config, xb, dx_user, units))

    s = config.scalars
    digest, names = input_hash(run)
    attrs = {
        "title": config.title,
        "config_file": config.path.name,
        "input_files": " ".join(names),
        "input_sha256": digest,
        "program_version": _program_version(run),
        "reader_version": f"lotrema python {__version__}",
        "length_unit": units["length"],
        "volume_unit": units["volume"],
        "length_factor": lf,
        "unit_system": "US customary (feet, cubic yards)" if config.feet else "metric",
        "cells": n,
        "variable_grid": int(config.variable_grid),
        "x0": float(s["X0"]),
        "y0": float(s["Y0"]),
        "azimuth": float(s["AZIMUTH"]),
        "start_date": int(s["SIMDATS"]),
        "end_date": int(s["SIMDATE"]),
        "dt_hours": float(s["DT"]),
        "dtsave_hours": float(s["DTSAVE"]),
        "time_steps": run.calendar.nts,
        "save_ratio": run.calendar.nsave,
        "berm_height": float(s["BERMHT"]),
        "closure_depth": float(s["DCLOS"]),
    }
    if stop is not None:
        attrs["stopped_at_step"] = stop
    return xr.Dataset(data_vars=data, coords=coords, attrs=attrs)


def _structures(config: Setup, xb: np.ndarray, dx_user: np.ndarray, units: dict) -> dict:
    n = config.n
    L = units["length"]
    out = {}

    def x_of_boundary(cells):
        cells = np.asarray(cells, dtype=np.int64)
        inside = (cells >= 1) & (cells <= n + 1)
        return np.where(inside, xb[np.clip(cells, 1, n + 1) - 1], np.nan)

    groins = config.groins
    gb = [g.cell for g in groins]
    out["groin_boundary"] = ("groin", np.asarray(gb, dtype=np.int32),
                             {"long_name": "boundary the groin stands at"})
    out["groin_x"] = ("groin", x_of_boundary(gb), {"long_name": "alongshore distance of the "
                                                   "groin", "units": "m"})
    out["groin_tip_y"] = ("groin", np.asarray([g.length for g in groins], dtype=float),
                          {"long_name": "distance of the groin tip from the x-axis", "units": L})
    out["groin_permeability"] = ("groin", np.asarray([g.permeability for g in groins],
                                                     dtype=float),
                                 {"long_name": "groin permeability", "units": "1"})
    out["groin_diffracting"] = ("groin", np.asarray([g.diffracting for g in groins],
                                                    dtype=np.int8),
                                {"long_name": "1 for a diffracting groin, 0 otherwise"})
    out["groin_tip_depth"] = ("groin", np.asarray([g.tip_depth for g in groins], dtype=float),
                              {"standard_name": "sea_floor_depth_below_sea_level",
                               "long_name": "depth at the tip of a diffracting groin",
                               "units": L})

    bws = config.breakwaters
    for k in ("1", "2"):
        cells = [getattr(b, "cell" + k) for b in bws]
        out[f"breakwater_cell{k}"] = ("breakwater", np.asarray(cells, dtype=np.int32),
                                      {"long_name": f"cell of tip {k}"})
        out[f"breakwater_x{k}"] = ("breakwater", x_of_boundary(cells),
                                   {"long_name": f"alongshore distance of tip {k}",
                                    "units": "m"})
        out[f"breakwater_y{k}"] = ("breakwater",
                                   np.asarray([getattr(b, "y" + k) for b in bws], dtype=float),
                                   {"long_name": f"distance of tip {k} from the x-axis",
                                    "units": L})
        out[f"breakwater_depth{k}"] = ("breakwater",
                                       np.asarray([getattr(b, "depth" + k) for b in bws],
                                                  dtype=float),
                                       {"standard_name": "sea_floor_depth_below_sea_level",
                                        "long_name": f"depth at tip {k}", "units": L})
    out["breakwater_transmission"] = ("breakwater",
                                      np.asarray([b.transmission for b in bws], dtype=float),
                                      {"long_name": "given wave transmission coefficient "
                                       "(NaN when computed during the run)", "units": "1"})

    walls = config.seawalls
    out["seawall_first_cell"] = ("seawall", np.asarray([w.first for w in walls], dtype=np.int32),
                                 {"long_name": "first cell of the seawall segment"})
    out["seawall_last_cell"] = ("seawall", np.asarray([w.last for w in walls], dtype=np.int32),
                                {"long_name": "last cell of the seawall segment"})
    out["seawall_y1"] = ("seawall", np.asarray([w.y1 for w in walls], dtype=float),
                         {"long_name": "seawall distance from the x-axis at its first cell",
                          "units": L})
    out["seawall_y2"] = ("seawall", np.asarray([w.y2 for w in walls], dtype=float),
                         {"long_name": "seawall distance from the x-axis at its last cell",
                          "units": L})
    out["seawall_y"] = ("cell", seawall_line(config, xb), {
        "long_name": "seawall line: distance from the x-axis (NaN where there is none)",
        "units": L})

    fills = config.fills
    for name, attr, long_name in (("fill_start", "start", "start of the fill (date or step)"),
                                  ("fill_end", "end", "end of the fill (date or step)"),
                                  ("fill_first_cell", "first", "first cell of the fill"),
                                  ("fill_last_cell", "last", "last cell of the fill")):
        out[name] = ("fill", np.asarray([getattr(f, attr) for f in fills], dtype=np.int64),
                     {"long_name": long_name})
    out["fill_advance"] = ("fill", np.asarray([f.advance for f in fills], dtype=float),
                           {"long_name": "shoreline advance of the fill", "units": L})

    inlets = config.inlets
    out["inlet_name"] = ("inlet", np.asarray([i.name for i in inlets], dtype=str),
                         {"long_name": "inlet name"})
    out["inlet_first_cell"] = ("inlet", np.asarray([i.first for i in inlets], dtype=np.int32),
                               {"long_name": "first cell of the inlet"})
    out["inlet_last_cell"] = ("inlet", np.asarray([i.last for i in inlets], dtype=np.int32),
                              {"long_name": "last cell of the inlet"})
    return out


def seawall_line(config: Setup, xb: np.ndarray) -> np.ndarray:
    """The seawall line per cell in the run's length unit (NaN where there is
    no seawall): each segment runs from SWY1 at its first cell to SWY2 at its
    last, linear in the x of the cells' right-hand edges in between; later
    segments overwrite earlier ones."""
    n = config.n
    line = np.full(n, np.nan)
    right = xb[1:]  # right-hand edge of every cell
    for wall in config.seawalls:
        a, e = wall.first, wall.last
        if 1 <= a <= n:
            line[a - 1] = wall.y1
        if 1 <= e <= n:
            line[e - 1] = wall.y2
        for c in range(max(a + 1, 1), min(e, n + 1)):
            frac = (right[c - 1] - right[a - 1]) / (right[e - 1] - right[a - 1])
            line[c - 1] = frac * (wall.y2 - wall.y1) + wall.y1
    return line


def shoreline_change(ds: xr.Dataset, since=0) -> xr.DataArray:
    """Shoreline change since the record ``since`` (an index, default the first
    record: the state at the start of the run), in the run's length unit."""
    change = ds["shoreline"] - ds["shoreline"].isel(time=since)
    change.attrs = {"long_name": "shoreline change", "units": ds["shoreline"].attrs["units"],
                    "units_label": ds["shoreline"].attrs.get("units_label", ""),
                    "comment": "positive: accretion, negative: erosion"}
    return change.rename("shoreline_change")
