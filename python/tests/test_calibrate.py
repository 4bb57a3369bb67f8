"""Calibration: scores against hand-computed values, the calibration file's
checks, the search with its cache (resume, budget, validation held back),
the model at oblique transects, and a twin experiment with the program."""

from __future__ import annotations

import csv
import json
import math
import re
import shutil
import subprocess
import sys
from pathlib import Path

import numpy as np
import pytest

from conftest import PYTHON_DIR

from lotrema.calibrate import scores, twin
from lotrema.calibrate.calibfile import CalibrationError, read_calibration
from lotrema.calibrate.model_at_transects import ModelSeries
from lotrema.calibrate.workflow import calibrate, observed, read_state, report, status
from lotrema.io.observations import write_series


def _dates(path):
    return observed(path)[0]


# --------------------------------------------------------------------------
# Scores
# --------------------------------------------------------------------------

def test_scores_match_hand_computation():
    # o = 1 2 3 4, m = 2 2 4 5: errors 1 0 1 1, so bias 3/4 and RMSE sqrt(3/4);
    # var(o) = 5/4, var(m) = 27/16, cov = 11/8 (population moments, by hand).
    s = scores.score([2, 2, 4, 5], [1, 2, 3, 4])
    r = 1.375 / math.sqrt(1.6875 * 1.25)
    std = math.sqrt(1.35)
    assert s.n == 4
    assert s.bias == pytest.approx(0.75)
    assert s.rmse == pytest.approx(math.sqrt(0.75))
    assert s.r == pytest.approx(r) and r == pytest.approx(0.946729, abs=1e-6)
    assert s.std_ratio == pytest.approx(std)
    # RMSE_n^2 = 0.75 / 1.25 = 0.6
    assert s.loss == pytest.approx(math.sqrt(0.6 + (1 - r) ** 2 + (1 - std) ** 2))
    assert s.loss == pytest.approx(0.793125, abs=1e-6)
    assert scores.score([1, 2, 3, 4], [1, 2, 3, 4]).loss == pytest.approx(0.0)


def test_offsets_fitted_on_training_rows_only():
    # Training rows 0-3 (one observation missing), validation rows 4-6.
    obs = np.array([[1.0], [2.0], [np.nan], [3.0], [5.0], [7.0], [6.0]])
    model = np.array([[2.0], [2.0], [9.0], [4.0], [6.0], [7.0], [8.0]])
    train = np.array([True] * 4 + [False] * 3)
    # o - m over the known training pairs: -1, 0, -1: offset -2/3.
    off = scores.fit_offsets(model, obs, train)
    assert off == pytest.approx([-2.0 / 3.0])
    tr = scores.period_scores(model, obs, train, "loss", off)
    assert tr.scores[0].n == 3 and tr.scores[0].bias == pytest.approx(0.0)
    va = scores.period_scores(model, obs, ~train, "rmse", off)
    err = np.array([6.0, 7.0, 8.0]) - 2.0 / 3.0 - np.array([5.0, 7.0, 6.0])
    assert va.scores[0].bias == pytest.approx(err.mean())
    assert va.value == pytest.approx(math.sqrt(np.mean(err ** 2)))
    # Changing the validation observations leaves the offset alone.
    obs2 = obs.copy()
    obs2[4:] += 40.0
    assert scores.fit_offsets(model, obs2, train) == pytest.approx(off)


@pytest.mark.parametrize("model,obs,expect", [
    ([1.0], [2.0], "nan"),                 # one pair: not scored
    ([1.0, 2.0, 3.0], [4.0, 4.0, 4.0], "nan"),  # observations that do not vary
    ([5.0, 5.0, 5.0], [1.0, 2.0, 3.0], "r0"),   # a model that does not vary: r = 0
    ([np.nan, 2.0, 3.0], [1.0, 2.0, np.nan], "nan"),  # one date with both
])
def test_scores_edge_cases(model, obs, expect):
    s = scores.score(model, obs)
    if expect == "nan":
        assert math.isnan(s.loss)
    else:
        assert s.r == 0.0 and s.std_ratio == 0.0
        assert s.loss == pytest.approx(math.sqrt(s.rmse ** 2 / (2.0 / 3.0) + 1.0 + 1.0))


def test_period_mean_skips_unscored_transects():
    obs = np.array([[1.0, 4.0], [2.0, 4.0], [3.0, 4.0]])
    model = np.array([[1.0, 0.0], [2.0, 1.0], [4.0, 2.0]])
    p = scores.period_scores(model, obs, np.ones(3, bool), "loss")
    assert p.scored == [0]
    assert p.value == pytest.approx(p.scores[0].loss)


# --------------------------------------------------------------------------
# The model at transects
# --------------------------------------------------------------------------

def test_calibration_reads_the_numbers_the_export_writes(program, tmp_path):
    """The model at the (partly oblique) transects is lotrema-export
    --transects of the same run, at the observation dates; at a transect
    normal to the baseline through a cell centre it is that cell's shoreline."""
    from lotrema.calibrate import runner
    from lotrema.calibrate.model_at_transects import model_at_transects, read_transects
    from lotrema.io.observations import read_observations
    from lotrema.io.results import read_run

    cfg = twin.write_beach(tmp_path)
    cfg.write_text(cfg.read_text().replace("SIMDATE: 20060101", "SIMDATE: 20010101"))
    dates = twin.survey_dates()
    dates = dates[dates < np.datetime64("2001-01-01")]
    dates = np.concatenate([dates, [np.datetime64("2001-03-01")]])  # after the run: NaN
    write_series(tmp_path / "dates.csv", dates, ["T1"], np.zeros((len(dates), 1)))
    run = runner.run_batch(cfg, [("e1", {"K1": 0.6, "THETADEL": 2.0})], tmp_path / "b",
                           runner.Engine("local", 1, program, keep_runs=True))[0]
    assert run.error == ""
    table = read_transects(tmp_path / "transects.csv")
    series = model_at_transects(run.config, table, dates)
    # The record instants kept over the runs of a calibration change nothing.
    memo: dict = {}
    for _ in range(2):
        again = model_at_transects(run.config, table, dates, memo)
        assert np.array_equal(again.values, series.values, equal_nan=True)
        assert np.array_equal(again.record_times, series.record_times)
    assert len(memo) == 1
    done = subprocess.run([sys.executable, str(PYTHON_DIR / "bin" / "lotrema-export"),
                           str(run.config), "--format", "csv", "--transects",
                           str(tmp_path / "transects.csv"), "--dates",
                           str(tmp_path / "dates.csv"), "-o", str(tmp_path / "x-")],
                          capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    exported = read_observations(tmp_path / "x-transects.csv")
    assert list(exported["transect"].values) == table.ids
    assert np.array_equal(np.isnan(series.values), np.isnan(exported["distance"].values))
    assert np.isnan(series.values[-1]).all() and np.isfinite(series.values[:-1]).all()
    # The export writes millimetres.
    assert np.nanmax(np.abs(series.values - exported["distance"].values)) <= 5.0e-4 + 1e-9
    # Oblique transects moved: the test sees the intersection, not a copy.
    assert np.nanmax(np.abs(np.diff(series.values[:-1], axis=0))) > 1.0
    ds = read_run(run.config)
    y9 = ds["shoreline"].values[:, 8]  # T2: normal to the baseline at the centre of cell 9
    k = np.searchsorted(series.record_times, ds["time"].values.astype("datetime64[s]"))
    assert series.record_values[k, table.index("T2")] == pytest.approx(y9, abs=1e-9)

# --------------------------------------------------------------------------
# The calibration file
# --------------------------------------------------------------------------

GOOD = {
    "base": '"twin.cfg"', "observations": '"shorelines.csv"', "transects": '"transects.csv"',
    "train": '["2000-01-01", "2003-12-31"]', "validate": '["2004-01-01", "2005-12-31"]',
}


def _write_calibration(folder: Path, top=None, parameters='K1 = [0.1, 1.0]\n"THETADEL" = '
                       '[-8.0, 8.0]', search="", engine="", drop=()) -> Path:
    top = {**GOOD, **(top or {})}
    text = "".join(f"{k} = {v}\n" for k, v in top.items() if k not in drop)
    text += f"[parameters]\n{parameters}\n"
    if search:
        text += f"[search]\n{search}\n"
    if engine:
        text += f"[engine]\n{engine}\n"
    path = folder / "c.toml"
    path.write_text(text)
    return path


@pytest.fixture
def beach(tmp_path) -> Path:
    twin.write_beach(tmp_path)
    dates = twin.survey_dates()
    write_series(tmp_path / "shorelines.csv", dates, list(twin.TRANSECTS),
                 np.zeros((len(dates), len(twin.TRANSECTS))))
    return tmp_path


@pytest.mark.parametrize("change,message", [
    (dict(drop=("base",)), "c.toml: base: missing"),
    (dict(top={"base": '"none.cfg"'}), "c.toml: base: none.cfg does not exist"),
    (dict(drop=("train",)), "c.toml: train: missing"),
    (dict(top={"train": '["2003-01-01", "2000-01-01"]'}), "c.toml: train: ends (2000-01-01)"),
    (dict(top={"train": '["2000-13-01", "2001-01-01"]'}), "c.toml: train: '2000-13-01' is not a"),
    (dict(top={"validate": '["2003-06-01", "2005-12-31"]'}), "c.toml: validate: overlaps"),
    (dict(top={"objective": '"nse"'}), 'c.toml: objective: \'nse\': must be "loss" or "rmse"'),
    (dict(top={"offsets": '"yes"'}), "c.toml: offsets:"),
    (dict(top={"colour": '"red"'}), "c.toml: colour: unknown key"),
    (dict(parameters=""), "c.toml: [parameters]: missing or empty"),
    (dict(parameters="K1 = [1.0, 0.1]"), "c.toml: [parameters] K1: the range [1.0, 0.1] is empty"),
    (dict(parameters="K1 = 0.5"), "c.toml: [parameters] K1: must be a range of two numbers"),
    (dict(parameters="KONE = [0, 1]"), 'c.toml: [parameters] KONE: "KONE" is not a keyword'),
    (dict(parameters="ISMOOTH = [3, 11]"), "c.toml: [parameters] ISMOOTH: ISMOOTH takes a whole "
                                           "number"),
    (dict(parameters='"YNDG[2]" = [100.0, 200.0]'), "c.toml: [parameters] YNDG[2]: YNDG[2]: the "
                                                     "configuration has 1 YNDG line"),
    (dict(search='method = "grid"'), "c.toml: [search] method: 'grid'"),
    (dict(search="evaluations = 5"), "c.toml: [search] evaluations: 5 is less than one "
                                     "generation (20 sets)"),
    (dict(search="seed = -1"), "c.toml: [search] seed: must be a whole number of at least 0"),
    (dict(engine='engine = "cloud"'), "c.toml: [engine] engine: 'cloud'"),
    (dict(engine="jobs = 0"), "c.toml: [engine] jobs: must be a whole number of at least 1"),
])
def test_calibration_file_errors_name_file_and_key(beach, change, message):
    path = _write_calibration(beach, **change)
    with pytest.raises(CalibrationError) as e:
        read_calibration(path)
    assert message in str(e.value)


def test_calibration_file_read(beach):
    cal = read_calibration(_write_calibration(beach, top={"offsets": '"fit"'},
                                              parameters='"YNDG[1]" = [200.0, 300.0]'))
    assert cal.names == ["YNDG[1]"] and cal.offsets and cal.objective == "loss"
    assert cal.method == "differential_evolution" and cal.seed == 1
    assert cal.train[1] == np.datetime64("2003-12-31T23:59:59")


# --------------------------------------------------------------------------
# The search with a stand-in for the program
# --------------------------------------------------------------------------

def _fake_model(dates, params):
    """A smooth function of K1 and THETADEL at each of the six transects."""
    t = (dates - dates[0]).astype("timedelta64[D]").astype(float) / 365.25
    cols = []
    for j in range(6):
        side = 1.0 if j < 3 else -1.0
        cols.append(100.0 + side * 40.0 * params["K1"] * np.sin(2 * np.pi * t + 0.3 * j)
                    + 2.0 * params["THETADEL"] * t * side)
    return np.array(cols).T


class FakeProgram:
    def __init__(self, dates, fail_after=None):
        self.dates = dates
        self.calls = []
        self.fail_after = fail_after

    def __call__(self, params):
        if self.fail_after is not None and len(self.calls) >= self.fail_after:
            raise KeyboardInterrupt
        self.calls.append(list(params))
        out = []
        for p in params:
            v = _fake_model(self.dates, p)
            out.append((ModelSeries(v, self.dates, v), "", 0.0))
        return out


def _fake_case(folder: Path, truth=None, noise=1.0, method="differential_evolution",
               evaluations=60, validation_shift=0.0) -> Path:
    twin.write_beach(folder)
    dates = twin.survey_dates()
    truth = truth or {"K1": 0.4, "THETADEL": 3.0}
    values = _fake_model(dates, truth) + np.random.default_rng(3).normal(0, noise, (len(dates), 6))
    values[dates >= np.datetime64("2004-01-01"), :] += validation_shift
    write_series(folder / "shorelines.csv", dates, list(twin.TRANSECTS), values)
    extra = "population = 12\n" if method == "differential_evolution" else ""
    return _write_calibration(folder, search=f'method = "{method}"\nseed = 4\n'
                                             f"evaluations = {evaluations}\n{extra}")


def _evaluations(out: Path) -> list[dict]:
    with open(out / "evaluations.csv") as f:
        return list(csv.DictReader(f))


@pytest.mark.parametrize("method", ["differential_evolution", "nelder_mead"])
def test_search_finds_parameters_and_resumes_without_rerunning(tmp_path, method):
    cal = read_calibration(_fake_case(tmp_path, method=method, evaluations=120))
    out = tmp_path / "out"
    dates = _dates(cal.observations)
    fake = FakeProgram(dates)
    state = calibrate(cal, out, evaluate=fake, log=None, pictures=False)
    ran = [p for batch in fake.calls for p in batch]
    assert len(ran) == state["evaluations"] <= 120
    assert len({tuple(sorted(p.items())) for p in ran}) == len(ran)  # nothing run twice
    if method == "differential_evolution":
        # A generation is one batch: 12 sets a call (fewer where a trial
        # repeats a set already run), 120 / 12 generations.
        assert len(fake.calls) == 10 and len(fake.calls[0]) == 12
        assert all(len(b) <= 12 for b in fake.calls)
    assert state["best"]["K1"] == pytest.approx(0.4, rel=0.05)
    assert state["best"]["THETADEL"] == pytest.approx(3.0, abs=0.5)
    before = (out / "evaluations.csv").read_text()
    # Again: the cache answers everything.
    again = FakeProgram(dates)
    state2 = calibrate(cal, out, evaluate=again, log=None, pictures=False)
    assert again.calls == [] and state2["best"] == state["best"]
    assert (out / "evaluations.csv").read_text() == before
    assert {"best.cfg", "scores.csv", "report.md"} <= {p.name for p in out.iterdir()}


def test_stopped_calibration_resumes_where_it_stopped(tmp_path):
    cal = read_calibration(_fake_case(tmp_path, evaluations=60))
    dates = _dates(cal.observations)
    whole = FakeProgram(dates)
    calibrate(cal, tmp_path / "whole", evaluate=whole, log=None, pictures=False)
    stopped = FakeProgram(dates, fail_after=2)
    with pytest.raises(KeyboardInterrupt):
        calibrate(cal, tmp_path / "parts", evaluate=stopped, log=None, pictures=False)
    assert read_state(tmp_path / "parts")["finished"] is False
    assert status(tmp_path / "parts", file=open("/dev/null", "w")) == 3
    rest = FakeProgram(dates)
    state = calibrate(cal, tmp_path / "parts", evaluate=rest, log=None, pictures=False)
    # The two sessions ran exactly the sets of one uninterrupted calibration.
    assert stopped.calls + rest.calls == whole.calls
    assert state["best"] == read_state(tmp_path / "whole")["best"]


def test_validation_observations_never_enter_the_fit(tmp_path):
    results = []
    for shift, folder in ((0.0, "a"), (25.0, "b")):
        case = tmp_path / folder
        case.mkdir()
        cal = read_calibration(_fake_case(case, validation_shift=shift))
        cal.offsets = True
        out = case / "out"
        calibrate(cal, out, evaluate=FakeProgram(_dates(cal.observations)),
                  log=None, pictures=False)
        rows = _evaluations(out)
        with open(out / "scores.csv") as f:
            sc = list(csv.DictReader(f))
        results.append((read_state(out)["best"], [r["K1"] for r in rows],
                        [r["train_loss"] for r in rows],
                        [r["validate_loss"] for r in rows],
                        [r["offset_m"] for r in sc if r["period"] == "train"], sc))
    (best_a, k1_a, tr_a, va_a, off_a, sc_a), (best_b, k1_b, tr_b, va_b, off_b, sc_b) = results
    assert best_a == best_b and k1_a == k1_b and tr_a == tr_b and off_a == off_b
    assert va_a != va_b  # the validation scores did see the change
    assert [r for r in sc_a if r["period"] == "train"] == [r for r in sc_b
                                                           if r["period"] == "train"]


def test_report_written_again_from_the_cache(tmp_path):
    cal = read_calibration(_fake_case(tmp_path, evaluations=24))
    out = tmp_path / "out"
    calibrate(cal, out, evaluate=FakeProgram(_dates(cal.observations)),
              log=None, pictures=False)
    assert "![" not in (out / "report.md").read_text()
    written = report(out)
    assert out / "report.md" in written
    text = (out / "report.md").read_text()
    for picture in ("figures/transects.png", "figures/taylor.png", "figures/parameters.png"):
        assert picture in text and (out / picture).stat().st_size > 1000


# --------------------------------------------------------------------------
# The program: a twin experiment
# --------------------------------------------------------------------------

TWIN_TRUTH = {"K1": 0.4, "THETADEL": 3.0, "EQEROSION": 0.01}
TWIN_BUDGET = 150


@pytest.fixture(scope="module")
def twin_calibration(program, tmp_path_factory):
    """The twin beach with the cross-shore response on: K1, THETADEL and the
    erosion rate coefficient calibrated together."""
    folder = tmp_path_factory.mktemp("twin")
    calib = twin.make_twin(folder, TWIN_TRUTH, noise=5.0, evaluations=TWIN_BUDGET,
                           population=15, jobs=2, extra=twin.CROSS_SHORE,
                           ranges=twin.CROSS_SHORE_RANGES)
    done = subprocess.run([sys.executable, str(PYTHON_DIR / "bin" / "lotrema-calibrate"),
                           str(calib), "--program", str(program)], capture_output=True,
                          text=True, timeout=900)
    assert done.returncode == 0, done.stdout + done.stderr
    return folder, calib, done


def test_twin_recovers_known_parameters(twin_calibration):
    folder, calib, done = twin_calibration
    out = folder / "twin"
    best = read_state(out)["best"]
    assert best["K1"] == pytest.approx(0.4, rel=0.10)
    assert best["THETADEL"] == pytest.approx(3.0, abs=1.0)
    assert best["EQEROSION"] == pytest.approx(0.01, rel=0.10)
    with open(out / "scores.csv") as f:
        mean = {r["period"]: r for r in csv.DictReader(f) if r["transect"] == "mean"}
    assert float(mean["validate"]["loss"]) < 0.5
    # The progress lines count up to the budget (a trial that repeats a set
    # already run costs no run).
    counts = [int(m) for m in re.findall(rf"evaluations (\d+)/{TWIN_BUDGET}", done.stderr)]
    assert counts == sorted(counts) and TWIN_BUDGET - 10 <= counts[-1] <= TWIN_BUDGET
    text = (out / "report.md").read_text()
    assert "figures/taylor.png" in text and "| validation |" in text


def test_twin_best_configuration_runs_where_it_is(twin_calibration, program):
    folder, _, _ = twin_calibration
    out = folder / "twin"
    done = subprocess.run([str(program), "best.cfg"], cwd=out, capture_output=True, text=True,
                          timeout=60)
    assert done.returncode == 0, done.stdout + done.stderr
    text = (out / "best.cfg").read_text()
    best = read_state(out)["best"]
    assert f"K1: {best['K1']!r}" in text and f"THETADEL: {best['THETADEL']!r}" in text
    assert (out / "best.slo").is_file()


def test_twin_rerun_runs_nothing(twin_calibration, program):
    folder, calib, _ = twin_calibration
    out = folder / "twin"
    log = (out / "evaluations.jsonl").read_text()
    done = subprocess.run([sys.executable, str(PYTHON_DIR / "bin" / "lotrema-calibrate"),
                           str(calib), "--program", str(program)], capture_output=True,
                          text=True, timeout=600)
    assert done.returncode == 0, done.stderr
    assert (out / "evaluations.jsonl").read_text() == log
    assert "from the cache" in done.stderr
    st = subprocess.run([sys.executable, str(PYTHON_DIR / "bin" / "lotrema-calibrate"),
                         "status", str(out)], capture_output=True, text=True, timeout=60)
    assert st.returncode == 0 and "finished" in st.stdout


@pytest.mark.skipif(shutil.which("parallel") is None, reason="GNU parallel is not installed")
def test_twin_through_gnu_parallel(program, tmp_path):
    calib = twin.make_twin(tmp_path, {"K1": 0.4, "THETADEL": 3.0}, evaluations=3)
    text = calib.read_text().replace('method = "differential_evolution"',
                                     'method = "nelder_mead"')
    text = text.replace("population = 20\n", "").replace("jobs = 2", 'jobs = 2\nengine = '
                                                                      '"parallel"')
    calib.write_text(text)
    done = subprocess.run([sys.executable, str(PYTHON_DIR / "bin" / "lotrema-calibrate"),
                           str(calib), "--program", str(program), "-q"], capture_output=True,
                          text=True, timeout=300)
    assert done.returncode == 0, done.stdout + done.stderr
    rows = _evaluations(tmp_path / "twin")
    assert len(rows) == 3 and all(r["status"] == "done" for r in rows)


def test_calibration_stops_when_every_run_fails(tmp_path):
    cal = read_calibration(_fake_case(tmp_path, evaluations=24))

    def failing(params):
        return [(None, "ERROR: something the program refused", 0.1) for _ in params]

    with pytest.raises(RuntimeError, match=r"every run so far failed \(12\); the first with "
                                           r"K1 = .*: ERROR: something the program refused"):
        calibrate(cal, tmp_path / "out", evaluate=failing, log=None)


def test_raising_the_budget_continues_the_same_search(tmp_path):
    cal = read_calibration(_fake_case(tmp_path, evaluations=48))
    dates = _dates(cal.observations)
    first = FakeProgram(dates)
    calibrate(cal, tmp_path / "out", evaluate=first, log=None, write=False)
    cal.evaluations = 96
    more = FakeProgram(dates)
    calibrate(cal, tmp_path / "out", evaluate=more, log=None, write=False)
    fresh = FakeProgram(dates)
    calibrate(cal, tmp_path / "fresh", evaluate=fresh, log=None, write=False)
    assert first.calls + more.calls == fresh.calls


def test_a_batch_sets_keywords_and_table_entries_in_each_run(program, tmp_path):
    from lotrema.calibrate import runner

    base = twin.write_beach(tmp_path / "beach")
    designs = [("e0001", {"K1": 0.3, "YNDG[1]": 150.0}), ("e0002", {"K1": 0.7})]
    engine = runner.Engine("local", 2, program, keep_runs=True)
    results = runner.run_batch(base, designs, tmp_path / "batch", engine)
    assert [r.error for r in results] == ["", ""]
    first = results[0].config.read_text().splitlines()
    second = results[1].config.read_text().splitlines()
    assert "K1: 0.3" in first and "YNDG: 150.0" in first
    assert "K1: 0.7" in second and "YNDG: 260.0" in second
    # Every other line is the base's, byte for byte.
    changed = [a for a, b in zip(base.read_text().splitlines(), first) if a != b]
    assert changed == ["K1: 0.5", "YNDG: 260.0"]
    assert all((r.config.parent / "out" / "twin.slo").is_file() for r in results)


def test_a_parameter_set_the_program_refuses_is_a_failed_evaluation(program, tmp_path,
                                                                    monkeypatch):
    """The parameter sets are not checked one by one before they run (the base
    is, once per calibration): a value the program refuses (K1 below zero)
    fails that run with the program's own message, recorded as a failed
    evaluation, while the other sets of the same batches run."""
    from lotrema.sweeps import plan as sweep_plan

    calib = twin.make_twin(tmp_path, {"K1": 0.4, "THETADEL": 3.0}, evaluations=10,
                           population=5, ranges={"K1": (-1.0, 1.0), "THETADEL": (-8.0, 8.0)})
    checks = []
    real_check = sweep_plan.check_configuration
    monkeypatch.setattr(sweep_plan, "check_configuration",
                        lambda *a, **k: checks.append(a[0]) or real_check(*a, **k))
    state = calibrate(read_calibration(calib), tmp_path / "out", program=program, log=None,
                      write=False)
    assert state["finished"] and state["best"]["K1"] >= 0.0
    rows = [json.loads(line) for line in
            (tmp_path / "out" / "evaluations.jsonl").read_text().splitlines()]
    assert len(rows) == 10 and len({r["batch"] for r in rows}) == 2
    refused = [r for r in rows if r["params"]["K1"] < 0.0]
    assert refused and len(refused) < len(rows)
    for r in rows:
        if r["params"]["K1"] < 0.0:
            assert r["status"] == "failed"
            assert r["error"].startswith("ERROR: K1 must not be negative: K1 is -")
        else:
            assert r["status"] == "done" and r["error"] == ""
    # One check of the base for the two batches.
    assert len(checks) == 1


@pytest.mark.parametrize("extra, validate", [
    # Longshore transport alone; the last scored date in the training period.
    ((), None),
    # Every profile term on (the cross-shore response keeps a memory of the
    # waves, the sea level and the trend run with the calendar), scored up
    # to the end of a validation period.
    (twin.CROSS_SHORE + ("SEALEVELRATE: 0.01", "TREND: -0.3"), ("2002-01-01", "2002-06-30")),
])
def test_runs_stop_after_the_last_scored_date_with_the_same_scores(program, tmp_path, extra,
                                                                    validate):
    """A calibration over 2000-2001 (and a validation in 2002) of the
    six-year twin beach: its runs stop a few days past the last survey
    scored instead of in 2006, and give the same model values at every
    scored date, so the same training and validation objectives, to the last
    digit."""
    from lotrema.calibrate import runner
    from lotrema.calibrate.workflow import prepare, real_evaluator, scored_end

    cfg = twin.write_beach(tmp_path, extra=extra)
    dates = twin.survey_dates()
    rng = np.random.default_rng(3)
    write_series(tmp_path / "shorelines.csv", dates, list(twin.TRANSECTS),
                 100.0 + rng.normal(0.0, 5.0, (len(dates), len(twin.TRANSECTS))))
    top = {"train": '["2000-01-01", "2001-12-31"]'}
    if validate:
        top["validate"] = f'["{validate[0]}", "{validate[1]}"]'
    cal = read_calibration(_write_calibration(tmp_path, top=top, drop=() if validate else
                                              ("validate",)))
    data, table = prepare(cal)
    last = data.dates.max()
    # By hand: surveys every 16 days from 2000-01-06 (the last scored 720 or
    # 896 days on); DT 6 h, DTSAVE 96 h, so the runs go on 17 steps (102 h)
    # past it (to 2001-12-30 06:00 or 2002-06-24 06:00), then to the next midnight.
    assert last == (np.datetime64("2002-06-20") if validate else np.datetime64("2001-12-26"))
    base = runner.check_base(cfg, program=program)
    expected = 20020625 if validate else 20011231
    assert scored_end(base, data.dates) == expected
    params = [{"K1": 0.3, "THETADEL": -2.0}, {"K1": 0.7, "THETADEL": 4.0}]
    values = {}
    for shorten in (False, True):
        evaluate = real_evaluator(cal, tmp_path / f"out-{shorten}", table, data,
                                  runner.Engine("local", 1, program), program=program,
                                  base_config=base, shorten=shorten)
        results = evaluate(params)
        evaluate.finish()
        assert all(error == "" for _, error, _ in results), results
        values[shorten] = [series for series, _, _ in results]
    for whole, short in zip(values[False], values[True]):
        assert short.record_times[-1] == np.datetime64(
            f"{str(expected)[:4]}-{str(expected)[4:6]}-{str(expected)[6:]}")
        assert whole.record_times[-1] == np.datetime64("2006-01-01")
        assert np.array_equal(short.values, whole.values, equal_nan=True)
        assert np.isfinite(short.values).all()
        assert data.training(short.values).value == data.training(whole.values).value
        if validate:
            assert data.validation(short.values).value == data.validation(whole.values).value


# --------------------------------------------------------------------------
# Log scales, table entries and profiles along the shore
# --------------------------------------------------------------------------

# Three EQCELLS ranges and a TRENDCELLS line, written as a user might: blanks
# or commas, a Fortran exponent, the optional start value on one line only.
TABLE_BASE = ["LOTREMA: tables", "NX: 20", "EQCELLS: 1, 4, -0.04, 1.2, 0.01, 0.01",
              "EQCELLS: 5 12 -0.04 1.2 1d-2 0.01 3.0", "K1: 0.5",
              "EQCELLS: 13, 20, -0.05, 1.1, 0.02, 0.02", "TRENDCELLS: 1, 20, -0.5"]


def _lines_of(lines, keyword):
    return [ln for ln in lines if ln.startswith(keyword + ":")]


@pytest.mark.parametrize("values, eqcells, trendcells", [
    # One column of one line; the other values keep their text.
    ({"EQCELLS[2].EQEROSION": 0.02},
     [None, "EQCELLS: 5, 12, -0.04, 1.2, 1d-2, 0.02, 3.0", None], None),
    # The optional start value, not written on the line, is added.
    ({"EQCELLS[1].EQINITIAL": -2.5}, ["EQCELLS: 1, 4, -0.04, 1.2, 0.01, 0.01, -2.5", None, None],
     None),
    # A two-knot profile at the grid's ends: each line gets the value at the
    # middle of its range (2.5, 8.5, 16.5), -0.06 + 0.03 (m - 1) / 19, to six
    # significant digits.
    ({"EQCELLS.EQSLOPE@1": -0.06, "EQCELLS.EQSLOPE@20": -0.03},
     ["EQCELLS: 1, 4, -0.0576316, 1.2, 0.01, 0.01",
      "EQCELLS: 5, 12, -0.0481579, 1.2, 1d-2, 0.01, 3.0",
      "EQCELLS: 13, 20, -0.0355263, 1.1, 0.02, 0.02"], None),
    # Knots inside the grid: constant beyond them (knots at cells 6 and 14,
    # middles 2.5, 8.5 and 16.5), and a profile of one table beside an entry
    # of the other.
    ({"EQCELLS.EQOFFSET@14": 2.0, "EQCELLS.EQOFFSET@6": 1.0, "TRENDCELLS[1].TREND": 0.25},
     ["EQCELLS: 1, 4, -0.04, 1.0, 0.01, 0.01", "EQCELLS: 5, 12, -0.04, 1.3125, 1d-2, 0.01, 3.0",
      "EQCELLS: 13, 20, -0.05, 2.0, 0.02, 0.02"], ["TRENDCELLS: 1, 20, 0.25"]),
])
def test_table_entries_and_profiles_become_table_lines(values, eqcells, trendcells):
    from lotrema.calibrate import runner

    lines = runner.configured_lines(TABLE_BASE, {"K1": 0.3, **values})
    expected = [new or old for new, old in zip(eqcells, _lines_of(TABLE_BASE, "EQCELLS"))]
    assert _lines_of(lines, "EQCELLS") == expected
    assert _lines_of(lines, "TRENDCELLS") == (trendcells or _lines_of(TABLE_BASE, "TRENDCELLS"))
    assert "K1: 0.3" in lines and len(lines) == len(TABLE_BASE)
    # The lines keep their places in the file.
    assert [ln.split(":")[0] for ln in lines] == [ln.split(":")[0] for ln in TABLE_BASE]


def test_a_run_gets_the_table_lines_of_its_parameter_set(program, tmp_path):
    """An EQCELLS entry and a two-knot profile reach the configuration of
    the run, and the program runs it."""
    from lotrema.calibrate import runner

    per_range = tuple(f"EQCELLS: {c}, {c + 4}, -0.04, 1.2, 0.01, 0.01" for c in (1, 6, 11, 16))
    base = twin.write_beach(tmp_path / "beach", extra=twin.CROSS_SHORE + per_range)
    designs = [("e0001", {"EQCELLS.EQSLOPE@3": -0.06, "EQCELLS.EQSLOPE@18": -0.03,
                          "EQCELLS[4].EQEROSION": 0.002})]
    engine = runner.Engine("local", 1, program, keep_runs=True)
    result = runner.run_batch(base, designs, tmp_path / "batch", engine)[0]
    assert result.error == ""
    # Middles 3, 8, 13, 18: -0.06, -0.05, -0.04, -0.03 (to rounding).
    got = _lines_of(result.config.read_text().splitlines(), "EQCELLS")
    slopes = [float(ln.split(",")[2]) for ln in got]
    assert slopes == pytest.approx([-0.06, -0.05, -0.04, -0.03], abs=1e-12)
    assert [ln.split(",")[5].strip() for ln in got] == ["0.01", "0.01", "0.01", "0.002"]
    assert (result.config.parent / "out" / "twin.xsh").is_file()


def test_log_scale_searches_each_decade_alike(tmp_path):
    """K1 over four decades on a log scale: the first generation puts as
    many sets in each decade (a linear scale would put 90 % of them in the
    top one), and the search still finds the truth."""
    _fake_case(tmp_path, evaluations=120)
    path = _write_calibration(tmp_path, parameters='K1 = {range = [1e-4, 1.0], scale = "log"}\n'
                                                   'THETADEL = [-8.0, 8.0]',
                              search='seed = 4\nevaluations = 240\npopulation = 12')
    cal = read_calibration(path)
    assert [p.scale for p in cal.parameters] == ["log", "linear"]
    fake = FakeProgram(_dates(cal.observations))
    state = calibrate(cal, tmp_path / "out", evaluate=fake, log=None, pictures=True)
    decades = np.floor(np.log10([p["K1"] for p in fake.calls[0]]))
    assert np.bincount((decades + 4).astype(int), minlength=4).tolist() == [3, 3, 3, 3]
    assert all(1e-4 <= p["K1"] <= 1.0 for b in fake.calls for p in b)
    assert state["best"]["K1"] == pytest.approx(0.4, rel=0.05)
    assert "| `K1` | 0.0001 to 1 (log scale) |" in (tmp_path / "out" / "report.md").read_text()


@pytest.mark.parametrize("scores, limits", [
    # Eight sets, one wild: the best two (a quarter) set the axis.
    ([0.50, 0.52, 0.9, 1.2, 1.5, 2.0, 3.0, 900.0], (0.50 - 0.0016, 0.52 + 0.0016)),
    # One set: a small margin about it.
    ([2.0], (1.9, 2.1)),
    ([], None),
])
def test_parameter_pictures_score_axis_ignores_the_worst(scores, limits):
    from lotrema.calibrate.pictures import score_limits

    got = score_limits(scores)
    assert got == (None if limits is None else pytest.approx(limits))


def test_log_scaled_parameter_recovered_over_four_decades(program, tmp_path):
    """The twin beach with its cross-shore response: C- searched between
    1e-5 and 0.1 on a log scale comes back to the 0.01 the observations were
    made with."""
    calib = twin.make_twin(tmp_path, {"EQEROSION": 0.01}, noise=3.0, evaluations=60,
                           population=10, jobs=2, extra=twin.CROSS_SHORE,
                           ranges={"EQEROSION": (1e-5, 0.1)}, log=("EQEROSION",))
    cal = read_calibration(calib)
    state = calibrate(cal, tmp_path / "out", program=program, log=None, pictures=False)
    assert state["best"]["EQEROSION"] == pytest.approx(0.01, rel=0.10)


@pytest.mark.parametrize("parameters, message", [
    ('K1 = {range = [0.0, 1.0], scale = "log"}',
     "[parameters] K1: a log scale needs a range above 0, not [0.0, 1.0]"),
    ('K1 = {range = [0.1, 1.0], scale = "ln"}', """[parameters] K1: scale 'ln': must be"""),
    ('K1 = {low = 0.1, high = 1.0}', "[parameters] K1: unknown key low, high (known: range, "
                                     "scale)"),
    ('"EQCELLS[2]" = [0.001, 0.1]', "[parameters] EQCELLS[2]: each EQCELLS line holds several "
                                    "values: name one, e.g. EQCELLS[2].EQINITIAL"),
    ('"EQCELLS[1].CMINUS" = [0.001, 0.1]', "CMINUS is not a column of EQCELLS (its columns: "
                                           "EQSLOPE, EQOFFSET, EQACCRETION, EQEROSION, EQINITIAL)"),
    ('"EQCELLS[3].EQEROSION" = [0.001, 0.1]', "[parameters] EQCELLS[3].EQEROSION: EQCELLS[3]: "
                                              "the configuration has 2 EQCELLS lines"),
    ('"EQCELLS[0].EQEROSION" = [0.001, 0.1]', "lines are counted from 1"),
    ('"TRENDCELLS[1].TREND" = [-1.0, 1.0]', "TRENDCELLS[1]: the configuration has 0 TRENDCELLS"),
    ('"TRENDCELLS.TREND@1" = [-1.0, 1.0]', "the configuration has no TRENDCELLS line; a profile "
                                           "sets the TRENDCELLS lines the base gives"),
    ('"EQCELLS.EQSLOPE@1" = [-0.1, -0.01]\n"EQCELLS.EQSLOPE@21" = [-0.1, -0.01]',
     "[parameters] EQCELLS.EQSLOPE@21: cell 21 is beyond the grid of 20 cells (NX)"),
    ('"EQCELLS.EQSLOPE@1" = [-0.1, -0.01]\n"EQCELLS[2].EQSLOPE" = [-0.1, -0.01]',
     "[parameters]: EQCELLS.EQSLOPE is set both by a profile and by a line of its own"),
    ('"YNDG.EQSLOPE@1" = [0.0, 1.0]', "YNDG is not a table of cell ranges"),
])
def test_table_and_scale_refusals(beach, parameters, message):
    cfg = beach / "twin.cfg"
    cfg.write_text(cfg.read_text() + "CROSSSHORE: 1\nEQCELLS: 1, 10, -0.04, 1.2, 0.01, 0.01\n"
                   "EQCELLS: 11, 20, -0.04, 1.2, 0.01, 0.01\n")
    with pytest.raises(CalibrationError) as e:
        read_calibration(_write_calibration(beach, parameters=parameters))
    assert str(e.value).startswith("c.toml: ") and message in str(e.value)


def test_swing_growing_along_the_shore_recovered_by_a_two_knot_profile(program, tmp_path):
    """A twin beach whose cross-shore swing doubles from one end of the
    transects to the other (the slope a of the equilibrium energy halves
    between cells 7 and 15, one EQCELLS line per cell): a profile of a with
    two knots, two parameters, brings it back."""
    per_cell = tuple(f"EQCELLS: {c}, {c}, -0.04, 1.2, 0.01, 0.01" for c in range(1, 21))
    truth = {"EQCELLS.EQSLOPE@7": -0.06, "EQCELLS.EQSLOPE@15": -0.03}
    calib = twin.make_twin(tmp_path, truth, noise=2.0, evaluations=100, population=10, jobs=2,
                           extra=twin.CROSS_SHORE + per_cell,
                           ranges={k: (-0.12, -0.01) for k in truth})
    cal = read_calibration(calib)
    state = calibrate(cal, tmp_path / "out", program=program, log=None, pictures=False)
    for k, v in truth.items():
        assert state["best"][k] == pytest.approx(v, rel=0.10), state["best"]
    best = (tmp_path / "out" / "best.cfg").read_text().splitlines()
    assert len(_lines_of(best, "EQCELLS")) == 20


# --------------------------------------------------------------------------
# Bounds on the cross-shore response times
# --------------------------------------------------------------------------

@pytest.mark.parametrize("extra, params, bounds, reason", [
    # a = -0.04, C- = 0.01, E = 1: 1 / (0.01 * 1 * 0.04) = 2500 h = 104.17 days.
    (twin.CROSS_SHORE, {}, {"erosion_days": (10.0, 100.0)},
     "the erosion response time is 104.2 days at H² = 1 m², not within 10 to 100"),
    (twin.CROSS_SHORE, {"EQEROSION": 0.0105}, {"erosion_days": (10.0, 100.0)}, ""),
    # E = 4 halves it; the accretion coefficient 0 never moves: no bound holds it.
    (twin.CROSS_SHORE, {"EQACCRETION": 0.0}, {"energy": 4.0, "erosion_days": (50.0, 60.0),
                                              "accretion_days": (1.0, 1e9)},
     "the accretion response time is inf days at H² = 4 m²"),
    # Every EQCELLS line is taken, the whole-grid values are not (their C-
    # would be far outside): the second line's slope -0.02 gives 208 days.
    (twin.CROSS_SHORE + ("EQCELLS: 1, 10, -0.04, 1.2, 0.01, 0.01",
                         "EQCELLS: 11, 20, -0.04, 1.2, 0.01, 0.01"),
     {"EQCELLS[2].EQSLOPE": -0.02, "EQEROSION": 1e-9},
     {"erosion_days": (100.0, 200.0)},
     "the erosion response time of EQCELLS[2] is 208.3 days"),
])
def test_response_time_bounds(tmp_path, extra, params, bounds, reason):
    from lotrema.calibrate import runner
    from lotrema.calibrate.calibfile import bound_violation

    base = runner.read_lines(twin.write_beach(tmp_path, extra=extra))
    got = bound_violation({"energy": 1.0, **bounds}, base, params)
    assert (got == "") if not reason else (got.startswith("outside [bounds]: ")
                                           and reason in got), got


def test_sets_outside_the_bounds_are_failed_without_a_run(tmp_path):
    """C- searched over three decades with its erosion response time held
    to 50-500 days (a = -0.04, E = 1 m²: C- from 0.00208 to 0.0208): the
    sets outside are never run, stand in the evaluations as failed with
    the reason, are counted in the report, and run once the bounds widen."""
    path = _fake_case(tmp_path, evaluations=60)
    cfg = tmp_path / "twin.cfg"
    cfg.write_text(cfg.read_text() + "\n".join(twin.CROSS_SHORE) + "\n")
    text = path.read_text().replace('"THETADEL" = [-8.0, 8.0]', '"THETADEL" = [-8.0, 8.0]\n'
                                    'EQEROSION = {range = [1e-4, 0.1], scale = "log"}')
    path.write_text(text + "[bounds]\nenergy = 1.0\nerosion_days = [50.0, 500.0]\n")
    cal = read_calibration(path)
    fake = FakeProgram(_dates(cal.observations))
    calibrate(cal, tmp_path / "out", evaluate=fake, log=None, pictures=False)
    ran = [p["EQEROSION"] for b in fake.calls for p in b]
    assert ran and all(1 / (0.04 * 24 * 500) <= c <= 1 / (0.04 * 24 * 50) for c in ran)
    rows = _evaluations(tmp_path / "out")
    kept_out = [r for r in rows if r["status"] == "failed"]
    assert len(kept_out) == len(rows) - len(ran) > 10
    assert all(r["error"].startswith("outside [bounds]: the erosion response time is ")
               and r["seconds"] == "" for r in kept_out)
    assert (f"({len(kept_out)} failed, {len(kept_out)} of them never run: outside the "
            "[bounds]") in (tmp_path / "out" / "report.md").read_text()
    # Wider bounds (all of the range within them): the search starts from the
    # same first generation; its sets kept out run now, the others come
    # from the cache.
    path.write_text(text + "[bounds]\nenergy = 1.0\nerosion_days = [1.0, 1e5]\n")
    again = FakeProgram(_dates(cal.observations))
    calibrate(read_calibration(path), tmp_path / "out", evaluate=again, log=None,
              pictures=False)
    first = [r for r in rows if int(r["evaluation"]) <= 12]
    assert [p["EQEROSION"] for p in again.calls[0]] == [
        float(r["EQEROSION"]) for r in first if r["status"] == "failed"]
    assert "failed" not in (tmp_path / "out" / "report.md").read_text()


@pytest.mark.parametrize("bounds, message", [
    ("erosion_days = [1.0, 10.0]", "[bounds] energy: give the typical wave energy"),
    ("energy = 0.0\nerosion_days = [1.0, 10.0]", "[bounds] energy: give the typical"),
    ("energy = 1.0", "[bounds]: give erosion_days or accretion_days"),
    ("energy = 1.0\nerosion_days = [10.0, 1.0]", "[bounds] erosion_days: must be a range of "
                                                 "days [low, high] with 0 <= low < high"),
    ("energy = 1.0\nrecovery_days = [1.0, 10.0]", "[bounds] recovery_days: unknown key"),
])
def test_bounds_refusals(beach, bounds, message):
    path = _write_calibration(beach)
    path.write_text(path.read_text() + f"[bounds]\n{bounds}\n")
    with pytest.raises(CalibrationError) as e:
        read_calibration(path)
    assert message in str(e.value)
