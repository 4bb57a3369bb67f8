"""The reader against the result files of small runs of the program."""

import shutil
import warnings

import numpy as np
import pytest

import lotrema
from conftest import FEET_SHORE, FEET_WIDTHS
from lotrema import IncompleteFileWarning
from lotrema.io.calendar import RunCalendar

EXTENSIONS = {"slo": "shoreline", "qtr": "transport", "off": "offshore_contour",
              "mqn": "mean_net_transport", "mqr": "mean_right_transport",
              "mql": "mean_left_transport"}


def split_records(path):
    """A result file read the plain way: title line, then date and values."""
    lines = path.read_text().splitlines()[1:]
    rows = [line.split() for line in lines]
    return np.array([int(r[0]) for r in rows]), np.array([[float(v) for v in r[1:]] for r in rows])


def read_quietly(path, **kw):
    with warnings.catch_warnings():
        warnings.simplefilter("error", IncompleteFileWarning)
        return lotrema.read_run(path, **kw)


@pytest.mark.parametrize("run", ["metric_run", "feet_run"])
def test_values_are_those_of_the_result_files(run, request):
    config = request.getfixturevalue(run)
    ds = read_quietly(config)
    for ext, name in EXTENSIONS.items():
        dates, values = split_records(config.parent / "out" / f"run.{ext}")
        date_coord = "date_mean" if ext.startswith("mq") else "date"
        np.testing.assert_array_equal(ds[date_coord].values, dates, err_msg=ext)
        np.testing.assert_array_equal(ds[name].values, values, err_msg=ext)
    # The initial record is the shoreline of the input file.
    if run == "feet_run":
        np.testing.assert_allclose(ds["shoreline"].values[0], FEET_SHORE, atol=0.005)


def test_record_times_follow_the_run_calendar(metric_run):
    # 6-hour steps from 27 February 2000, records every 12 hours; 2000 is a
    # leap year, so the run of 4 days has 16 steps and passes 29 February.
    ds = read_quietly(metric_run)
    hours = [0, 12, 24, 36, 48, 60, 72, 84, 96, 96]
    expected = np.datetime64("2000-02-27T00:00", "ns") + np.array(hours) * np.timedelta64(1, "h")
    np.testing.assert_array_equal(ds["time"].values, expected)
    np.testing.assert_array_equal(ds["step"].values, [0, 2, 4, 6, 8, 10, 12, 14, 16, 16])
    assert list(ds["date"].values[4:7]) == [20000229, 20000229, 20000301]
    # Print moments: step 3 (18:00 on the first day) and the date 20000301
    # (its first step, 12, ends at midnight); then the last step's yearly
    # report and the end of the run.
    np.testing.assert_array_equal(ds["step_mean"].values, [3, 12, 16, 16])
    np.testing.assert_array_equal(
        ds["time_mean"].values,
        np.array(["2000-02-27T18:00", "2000-03-01T00:00", "2000-03-02T00:00",
                  "2000-03-02T00:00"], dtype="datetime64[ns]"))


def test_daily_steps_place_the_initial_record_at_the_start(feet_run):
    # With steps of a day the first record is dated after step 1 (2 January)
    # but holds the state at the start of the run.
    ds = read_quietly(feet_run)
    assert ds["date"].values[0] == 20010102
    assert ds["time"].values[0] == np.datetime64("2001-01-01", "ns")
    np.testing.assert_array_equal(ds["step"].values, [0, 10, 20, 30, 40, 50, 59])
    assert ds["time"].values[-1] == np.datetime64("2001-03-01", "ns")
    np.testing.assert_array_equal(ds["step_mean"].values, [59, 59])


def test_metric_grid_world_coordinates_and_structures(metric_run):
    ds = read_quietly(metric_run)
    np.testing.assert_allclose(ds["x_boundary"].values, np.arange(13) * 100.0)
    np.testing.assert_allclose(ds["x"].values, np.arange(12) * 100.0 + 50.0)
    # Origin (500, 1000), x-axis towards the south, so the sea lies east.
    np.testing.assert_allclose(ds["easting"].values, 500.0)
    np.testing.assert_allclose(ds["northing"].values, 1000.0 - ds["x"].values)
    e, n = lotrema.world(ds, ds["x"].values, ds["shoreline"].values[0])
    np.testing.assert_allclose(e, 500.0 + ds["shoreline"].values[0])
    assert ds["groin_boundary"].values.tolist() == [9]
    assert ds["groin_x"].values.tolist() == [800.0]
    assert ds["groin_tip_y"].values.tolist() == [130.0]
    # Seawall from 90 at cell 2 to 96 at cell 4: halfway at cell 3.
    np.testing.assert_allclose(ds["seawall_y"].values[:5], [np.nan, 90.0, 93.0, 96.0, np.nan])
    assert ds.attrs["title"] == "Test coast"
    assert (ds.attrs["length_unit"], ds.attrs["volume_unit"]) == ("m", "m3")
    assert ds["shoreline"].attrs["units"] == "m"
    assert ds["transport"].attrs["units"] == "m3 Julian_year-1"
    assert ds.attrs["program_version"].startswith("Lotrema Ver.")
    assert len(ds.attrs["input_sha256"]) == 64


def test_feet_variable_grid(feet_run):
    ds = read_quietly(feet_run)
    edges_ft = np.concatenate([[0.0], np.cumsum(FEET_WIDTHS)])
    np.testing.assert_allclose(ds["x_boundary"].values, edges_ft * 0.3048)
    np.testing.assert_allclose(ds["dx"].values, np.array(FEET_WIDTHS) * 0.3048)
    assert ds.attrs["variable_grid"] == 1
    assert (ds.attrs["length_unit"], ds.attrs["volume_unit"]) == ("ft", "yd3")
    assert ds["shoreline"].attrs["units"] == "ft"
    assert ds["mean_net_transport"].attrs["units"] == "yd3 Julian_year-1"
    # Origin (1000, 2000) in feet, x-axis towards the east: the sea lies north.
    centres_ft = edges_ft[:-1] + np.array(FEET_WIDTHS) / 2
    np.testing.assert_allclose(ds["easting"].values, 1000.0 + centres_ft)
    np.testing.assert_allclose(ds["northing"].values, 2000.0)


def test_feet_run_conserves_sand(feet_run):
    # The volume gained by the cells equals the net transport into the reach
    # through its two ends over the run: sum(dy * dx) * (DCLOS + BERMHT) against
    # (mean net rate at boundary 1 - at boundary N+1) * years, in cubic yards.
    ds = read_quietly(feet_run)
    dy = ds["shoreline"].values[-1] - ds["shoreline"].values[0]
    gained = np.sum(dy * np.array(FEET_WIDTHS)) * (6.0 + 1.0) / 27.0
    rate = ds["mean_net_transport"].values[-1]
    years = 59 / 365.25
    inflow = (rate[0] - rate[-1]) * years
    assert abs(inflow) > 1000.0  # the test means something
    assert gained == pytest.approx(inflow, abs=15.0)


def copy_run(config, tmp_path):
    target = tmp_path / "copy"
    shutil.copytree(config.parent, target)
    return target / config.name, target / "out"


def test_incomplete_files_read_up_to_their_last_whole_record(metric_run, tmp_path):
    full = read_quietly(metric_run)
    config, out = copy_run(metric_run, tmp_path)
    # A run killed while writing: half a shoreline record, the other files
    # one record shorter; the mean files lost their last two records.
    slo = (out / "run.slo").read_text().splitlines(keepends=True)
    (out / "run.slo").write_text("".join(slo[:-1]) + slo[-1][:40])
    for ext, keep in (("qtr", -1), ("off", -1), ("mqn", -2), ("mqr", -2), ("mql", -2)):
        lines = (out / f"run.{ext}").read_text().splitlines(keepends=True)
        (out / f"run.{ext}").write_text("".join(lines[:keep]))
    with pytest.warns(IncompleteFileWarning) as caught:
        ds = lotrema.read_run(config)
    texts = " ".join(str(w.message) for w in caught)
    assert "last record is incomplete" in texts and "did not reach its end" in texts
    assert ds.sizes["time"] == full.sizes["time"] - 1
    np.testing.assert_array_equal(ds["shoreline"].values, full["shoreline"].values[:-1])
    np.testing.assert_array_equal(ds["time"].values, full["time"].values[:-1])
    np.testing.assert_array_equal(ds["step_mean"].values, [3, 12])

    # A broken record before the last is an error, not a silent cut.
    lines = (out / "run.off").read_text().splitlines(keepends=True)
    lines[3] = lines[3][:30] + "\n"
    (out / "run.off").write_text("".join(lines))
    with pytest.raises(ValueError, match="line 4"), warnings.catch_warnings():
        warnings.simplefilter("ignore", IncompleteFileWarning)
        lotrema.read_run(config)


def test_fields_of_asterisks_read_as_nan(tmp_path):
    from lotrema.io.datafiles import OverflowValueWarning, read_records

    path = tmp_path / "run.slo"
    path.write_text("Shoreline Position Output\n"
                    "20000101     1.5     2.5\n"
                    "20000102 *******    -3.0\n")
    with pytest.warns(OverflowValueWarning, match="1 values too large"):
        dates, values = read_records(path, "Shoreline Position Output", 2, 8)
    np.testing.assert_array_equal(dates, [20000101, 20000102])
    np.testing.assert_array_equal(values, [[1.5, 2.5], [np.nan, -3.0]])
    path.write_text("Shoreline Position Output\n20000101     1.5     2.5\n")
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert read_records(path, "Shoreline Position Output", 2, 8)[1].tolist() == [[1.5, 2.5]]


def test_run_stopped_by_an_error(metric_run, tmp_path):
    # Records as a run stopped at step 7 writes them: saves at steps 2, 4 and
    # 6, the print-date report of step 3, then the end records at step 7
    # (18:00 on 28 February).
    config, out = copy_run(metric_run, tmp_path)
    for ext in ("slo", "qtr", "off"):
        lines = (out / f"run.{ext}").read_text().splitlines(keepends=True)
        lines = lines[:5] + [lines[4]]  # step 7 has the date of step 6
        (out / f"run.{ext}").write_text("".join(lines))
    for ext in ("mqn", "mqr", "mql"):
        lines = (out / f"run.{ext}").read_text().splitlines(keepends=True)
        (out / f"run.{ext}").write_text("".join(lines[:2] + [lines[2].replace("20000301",
                                                                               "20000228")]))
    with open(out / "run.prt", "a") as f:
        f.write("  EXECUTION STOPPED DURING TIME STEP           7\n")
    with pytest.warns(IncompleteFileWarning, match="during time step 7"):
        ds = lotrema.read_run(config)
    np.testing.assert_array_equal(ds["step"].values, [0, 2, 4, 6, 7])
    assert ds["time"].values[-1] == np.datetime64("2000-02-28T18:00", "ns")
    np.testing.assert_array_equal(ds["step_mean"].values, [3, 7])
    assert ds.attrs["stopped_at_step"] == 7


def test_print_file_leads_to_its_configuration(metric_run, tmp_path):
    from_print = read_quietly(metric_run.parent / "out" / "run.prt")
    from_config = read_quietly(metric_run)
    np.testing.assert_array_equal(from_print["shoreline"].values, from_config["shoreline"].values)
    assert from_print.attrs["config_file"] == "case.cfg"
    lonely = tmp_path / "lonely.prt"
    lonely.write_text("not a configuration\n")
    with pytest.raises(FileNotFoundError, match="no configuration naming it"):
        lotrema.read_run(lonely)


def test_missing_results_and_foreign_files(metric_run, tmp_path, monkeypatch):
    cfg = tmp_path / "study.cfg"
    cfg.write_text("LOTREMA:\nINIFILE: s.dat\nWAVEID: 1, 5., 0, w.dat\nDT: 1\nDTSAVE: 1\n"
                   "LOTUNITS: (m)\nPRFILE: out/study.prt\nNX: 3\nDX: 10\n")
    with pytest.raises(FileNotFoundError, match="run the program first"):
        lotrema.read_run(cfg)
    # Results found only in the current folder are read, but not silently.
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    shutil.copy(metric_run, elsewhere / "case.cfg")
    monkeypatch.chdir(metric_run.parent)
    with pytest.warns(UserWarning, match="from the current folder"):
        lotrema.read_run(elsewhere / "case.cfg")
    other = tmp_path / "notes.txt"
    other.write_text("TITLE: something else\n")
    with pytest.raises(FileNotFoundError):
        lotrema.read_run(other)


@pytest.mark.parametrize("start,end,dt,nts", [
    (20000101, 20010101, 24.0, 366),      # a leap year
    (20000315, 20010210, 1.0, 7968),      # 332 days across a year end
    (19990101, 20010101, 1.0, 17544),
    (21000101, 21010101, 24.0, 366),      # every fourth year is a leap year: 2100 too
    (20000101, 20000102, 5.0, 5),         # 4.8 steps round to 5
    (100, 100, 1.0, 100),                 # equal small dates: a number of steps
])
def test_run_length(start, end, dt, nts):
    assert RunCalendar(start, end, dt, dt).nts == nts


def test_calendar_positions():
    cal = RunCalendar(20040227, 20040305, 6.0, 6.0)
    dates, tods = cal.positions([4, 8, 9, 12])
    assert dates.tolist() == [20040228, 20040229, 20040229, 20040301]
    assert tods.tolist() == [0, 0, 1, 0]  # in quarters of a day
    # Two-day steps past the end of January land on 1 February.
    cal = RunCalendar(20000129, 20000305, 48.0, 48.0)
    assert cal.positions([1, 2, 3])[0].tolist() == [20000131, 20000201, 20000203]
