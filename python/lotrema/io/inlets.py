"""Reading the inlet volume files (".irv"), one per inlet.

Each file starts with the line " Inlet Shoal Volumes for NAME" and a column
header; each record holds the step number (8 characters, in the column headed
"DT"), one blank, sixteen values of 14 characters (volumes, and transfer rates
as volumes per year), four blanks and the date of the step that follows
(8 characters).
"""

from __future__ import annotations

import warnings
from pathlib import Path

import numpy as np
import xarray as xr

from .calendar import RunCalendar, to_datetime64
from .datafiles import IncompleteFileWarning

COLUMNS = ("L_Qout", "L_Qie", "L_Attach", "L_Qba", "L_Bypass", "L_Qeb", "Ebb", "Qfe", "Flood",
           "Qce", "R_Qeb", "R_Bypass", "R_Qba", "R_Attach", "R_Qie", "R_Qout")
VOLUMES = ("L_Attach", "L_Bypass", "Ebb", "Flood", "R_Bypass", "R_Attach")
_LONG_NAMES = {
    "L_Qout": "left attachment bar to beach transfer rate",
    "L_Qie": "left incoming sand straight to the ebb shoal",
    "L_Attach": "left attachment bar volume",
    "L_Qba": "left bypass bar to attachment bar transfer rate",
    "L_Bypass": "left bypass bar volume",
    "L_Qeb": "ebb shoal to left bypass bar transfer rate",
    "Ebb": "ebb shoal volume",
    "Qfe": "flood shoal overflow to the ebb shoal",
    "Flood": "flood shoal volume",
    "Qce": "channel to ebb shoal transfer rate",
    "R_Qeb": "ebb shoal to right bypass bar transfer rate",
    "R_Bypass": "right bypass bar volume",
    "R_Qba": "right bypass bar to attachment bar transfer rate",
    "R_Attach": "right attachment bar volume",
    "R_Qie": "right incoming sand straight to the ebb shoal",
    "R_Qout": "right attachment bar to beach transfer rate",
}
_TITLE = "Inlet Shoal Volumes for "
_LENGTH = 8 + 1 + 16 * 14 + 4 + 8


def _parse(line: str):
    if len(line) == _LENGTH:
        fields = [line[0:8]] + [line[9 + 14 * k: 23 + 14 * k] for k in range(16)] + [line[237:]]
    else:
        fields = line.split()
        if len(fields) != 18:
            return None
    try:
        step = int(fields[0])
        date = int(fields[17])
        values = [float("nan") if "*" in f else float(f) for f in fields[1:17]]
    except ValueError:
        return None
    return step, values, date


def read_irv(path, calendar: RunCalendar | None = None, volume_unit: str = "m3") -> xr.Dataset:
    """Reads one inlet volume file into a Dataset with dimension ``time``.

    With the run's calendar, each record's time is the end of its step (the
    printed date, the date of the step that follows, is checked against it);
    without it, the printed date at midnight. ``volume_unit`` is "m3" or
    "yd3", as the run's length unit says. A last record that is cut short is
    dropped with an :class:`IncompleteFileWarning`.
    """
    path = Path(path)
    with open(path, "r", encoding="latin-1", newline="") as f:
        lines = [line.rstrip("\r") for line in f.read().split("\n")]
    while lines and not lines[-1].strip():
        lines.pop()
    if not lines or not lines[0].strip().startswith(_TITLE.strip()):
        raise ValueError(f'{path.name}: not an inlet volume file (no "{_TITLE.strip()}" line)')
    name = lines[0].strip()[len(_TITLE.strip()):].strip()
    if len(lines) < 2 or "L_Qout" not in lines[1] or "R_Qout" not in lines[1]:
        raise ValueError(f"{path.name}: the column header line is missing")
    steps, rows, dates = [], [], []
    body = lines[2:]
    for i, line in enumerate(body):
        parsed = _parse(line)
        if parsed is None:
            if i == len(body) - 1:
                warnings.warn(f"{path.name}: the last record is incomplete; read up to step "
                              f"{steps[-1] if steps else 0}", IncompleteFileWarning, stacklevel=2)
                break
            raise ValueError(f"{path.name}, line {i + 3}: not an inlet volume record")
        steps.append(parsed[0])
        rows.append(parsed[1])
        dates.append(parsed[2])
    steps_a = np.asarray(steps, dtype=np.int64)
    dates_a = np.asarray(dates, dtype=np.int64)
    values = np.asarray(rows, dtype=np.float64).reshape(len(rows), 16)

    if calendar is not None and len(steps_a):
        next_dates = calendar.positions(steps_a + 1)[0]
        if np.array_equal(next_dates, dates_a):
            times = calendar.instants(*calendar.positions(steps_a))
        else:
            warnings.warn(f"{path.name}: record dates do not follow the run's calendar; "
                          "times are the printed dates at midnight", IncompleteFileWarning,
                          stacklevel=2)
            times = to_datetime64(dates_a)
    else:
        times = to_datetime64(dates_a)

    pretty = "yd³" if volume_unit == "yd3" else "m³"
    data = {}
    for k, column in enumerate(COLUMNS):
        volume = column in VOLUMES
        data[column] = ("time", values[:, k], {
            "long_name": _LONG_NAMES[column],
            "units": volume_unit if volume else f"{volume_unit} Julian_year-1",
            "units_label": pretty if volume else f"{pretty}/yr",
        })
    coords = {
        "time": ("time", times, {"standard_name": "time", "long_name": "end of the time step"}),
        "step": ("time", steps_a, {"long_name": "time step of the record"}),
        "date": ("time", dates_a, {"long_name": "printed date: that of the following step"}),
    }
    return xr.Dataset(data, coords, attrs={"inlet_name": name, "source_file": path.name})


def read_inlets(path, run_dir=None) -> xr.Dataset | None:
    """Reads the volume files of every inlet of a run into one Dataset with
    dimensions (inlet, time); None when the run has no inlets. A missing file
    is skipped with a warning."""
    from .results import open_run

    run = open_run(path, run_dir)
    if not run.config.inlets:
        return None
    parts, names = [], []
    for inlet, file in zip(run.config.inlets, run.inlet_files):
        if not file.is_file():
            warnings.warn(f"{file.name}: the volume file of inlet {inlet.name} is missing",
                          IncompleteFileWarning, stacklevel=2)
            continue
        parts.append(read_irv(file, run.calendar, run.config.volume_unit))
        names.append(inlet.name)
    if not parts:
        return None
    same = all(np.array_equal(p["step"].values, parts[0]["step"].values) for p in parts)
    bare = [p.drop_vars(["step", "date"]) for p in parts]
    combined = xr.concat(bare, dim="inlet", join="outer", combine_attrs="override")
    combined = combined.assign_coords(inlet=("inlet", np.asarray(names, dtype=str)))
    if same:
        combined = combined.assign_coords(step=parts[0]["step"], date=parts[0]["date"])
    combined.attrs = {"title": run.config.title, "config_file": run.config.path.name}
    return combined
