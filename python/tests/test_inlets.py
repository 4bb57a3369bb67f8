"""Inlet volume files (".irv"), written here in the layout the program uses."""

import shutil

import numpy as np
import pytest

import lotrema
from lotrema import IncompleteFileWarning
from lotrema.io.calendar import RunCalendar
from lotrema.io.inlets import COLUMNS

HEADER = ("      DT        L_Qout         L_Qie      L_Attach         L_Qba      L_Bypass"
          "         L_Qeb           Ebb           Qfe         Flood           Qce         R_Qeb"
          "      R_Bypass         R_Qba      R_Attach         R_Qie        R_Qout       DATE")


def irv_text(name, records):
    """Records: (step, 16 values, date of the following step)."""
    lines = [f" Inlet Shoal Volumes for {name}", HEADER]
    for step, values, date in records:
        lines.append(f"{step:8d} " + "".join(f"{v:13.0f}." for v in values) + f"    {date:8d}")
    return "\n".join(lines) + "\n"


def values_of(step):
    return [1000.0 * step + 10 * k for k in range(16)]


def test_read_irv(tmp_path):
    # 6-hour steps from 27 February 2000: step 2 ends at 12:00, step 4 at
    # midnight; each record carries the date of the step after it.
    path = tmp_path / "Big Pass.irv"
    path.write_text(irv_text("Big Pass", [(2, values_of(2), 20000227),
                                          (4, values_of(4), 20000228)]))
    cal = RunCalendar(20000227, 20000302, 6.0, 12.0)
    ds = lotrema.read_irv(path, cal, "m3")
    assert ds.attrs["inlet_name"] == "Big Pass"
    np.testing.assert_array_equal(ds["step"].values, [2, 4])
    np.testing.assert_array_equal(
        ds["time"].values, np.array(["2000-02-27T12:00", "2000-02-28T00:00"], "datetime64[ns]"))
    for k, column in enumerate(COLUMNS):
        assert ds[column].values.tolist() == [values_of(2)[k], values_of(4)[k]]
    assert ds["Ebb"].attrs["units"] == "m3"
    assert ds["Qce"].attrs["units"] == "m3 Julian_year-1"

    # Without the run's calendar: the printed dates at midnight.
    plain = lotrema.read_irv(path)
    assert plain["time"].values[0] == np.datetime64("2000-02-27", "ns")

    # A record cut short at the end is dropped with a warning.
    path.write_text(path.read_text() + f"{6:8d}       12345.")
    with pytest.warns(IncompleteFileWarning, match="last record is incomplete"):
        cut = lotrema.read_irv(path, cal)
    assert cut.sizes["time"] == 2

    # Dates that do not follow the calendar are reported, not trusted silently.
    path.write_text(irv_text("Big Pass", [(2, values_of(2), 20000301)]))
    with pytest.warns(IncompleteFileWarning, match="do not follow"):
        lotrema.read_irv(path, cal)


def test_inlets_of_a_run(metric_run, tmp_path):
    folder = tmp_path / "copy"
    shutil.copytree(metric_run.parent, folder)
    config = folder / metric_run.name
    with open(config, "a") as f:
        f.write("IINLS: 5\nIINLE: 6\nINLNAME: North Pass\nIINLS: 10\nIINLE: 10\n")
    steps = range(2, 17, 2)  # every save step of the run
    cal = RunCalendar(20000227, 20000302, 6.0, 12.0)
    next_dates = cal.positions([s + 1 for s in steps])[0]
    for name in ("North Pass", "Inlet2"):
        (folder / f"{name}.irv").write_text(
            irv_text(name, [(s, values_of(s), d) for s, d in zip(steps, next_dates)]))
    # The run's own setup file says it has no inlets: the lines added to
    # the configuration afterwards are not taken for the run's.
    assert lotrema.read_inlets(config) is None
    # Results without a setup file, whose configuration the program refuses
    # as it stands now: the reader says the setup file is missing.
    (folder / "out" / "run.setup.json").unlink()
    with pytest.raises(FileNotFoundError, match="setup file of this run is missing"):
        lotrema.read_inlets(config)

def test_run_without_inlets(metric_run):
    assert lotrema.read_inlets(metric_run) is None
