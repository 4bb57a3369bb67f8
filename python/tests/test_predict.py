"""lotrema-predict on the twin beach (lotrema.calibrate.twin): observations
made by the program with known parameters plus noise, a short calibration on
the first four years, and predictions of the two years held back, compared
with the noise-free truth. Also the round trip of the target's own layout."""

from __future__ import annotations

import csv

import numpy as np
import pytest

from conftest import run_program
from lotrema.calibrate import runner, twin
from lotrema.calibrate.calibfile import read_calibration
from lotrema.calibrate.model_at_transects import model_at_transects, read_transects, select
from lotrema.calibrate.workflow import calibrate
from lotrema.cli.predict import main as predict_main
from lotrema.io.observations import parse_time, read_observations

TRUTH = {"K1": 0.4, "THETADEL": 3.0}
RANGES = {"K1": (0.2, 0.8), "THETADEL": (-5.0, 5.0)}
NOISE = 5.0
SPLIT, END = "2004-01-01", "2005-12-31"


def held_back_dates():
    d = twin.survey_dates()
    return d[d >= np.datetime64(SPLIT)]


def satellite_target(path, dates, ids):
    """An empty target in the layout of satellite-shoreline tools: a row
    index, dates with an offset, one empty column per transect."""
    lines = [",dates," + ",".join(ids)]
    for k, t in enumerate(dates):
        lines.append(f"{k},{str(t).replace('T', ' ')}+00:00" + "," * len(ids))
    path.write_text("\n".join(lines) + "\n")
    return path


@pytest.fixture(scope="module")
def site(program, tmp_path_factory):
    """The twin, its calibration (a few generations), the truth at the
    held-back dates and the state saved at the end of the training period."""
    d = tmp_path_factory.mktemp("predict")
    toml = twin.make_twin(d, TRUTH, noise=NOISE, evaluations=40, population=10,
                          ranges=RANGES, extra=twin.CROSS_SHORE)
    calibrate(read_calibration(toml), d / "calib", program=program, log=None, pictures=False)
    best = d / "calib" / "best.cfg"
    # The calibrated run up to the split, saving its state there.
    lines = runner.read_lines(best) + ["SAVESTATE: end.state"]
    lines = [f"SIMDATE: {SPLIT.replace('-', '')}" if ln.startswith("SIMDATE:") else ln
             for ln in lines]
    train = d / "calib" / "train.cfg"
    runner.write_lines(train, [ln.replace("best.prt", "train.prt") for ln in lines])
    done = run_program(train)
    assert done.returncode == 0 and (d / "calib" / "end.state").is_file(), done.stdout
    table = read_transects(d / "transects.csv")
    dates = held_back_dates()
    truth_run = runner.run_batch(d / "twin.cfg", [("truth", TRUTH)], d / "truth",
                                 runner.Engine("local", 1, program))[0]
    truth = model_at_transects(truth_run.config, table, dates).values
    at_split = model_at_transects(truth_run.config, table, [np.datetime64(SPLIT, "s")]).values
    target = satellite_target(d / "target.csv", dates, table.ids)
    return {"dir": d, "best": best, "state": d / "calib" / "end.state", "table": table,
            "dates": dates, "truth": truth, "at_split": at_split[0], "target": target,
            "program": program}


def predict(site, out, *extra):
    argv = [str(site["best"]), "--from", SPLIT, "--to", END, "--transects",
            str(site["dir"] / "transects.csv"), "-o", str(out), "--program",
            str(site["program"]), "-q", *extra]
    if "--targets" not in extra:
        argv += ["--targets", str(site["target"])]
    assert predict_main(argv) == 0
    return read_observations(out)["distance"].values


def rmse(a, b):
    return float(np.sqrt(np.nanmean((np.asarray(a) - np.asarray(b)) ** 2)))


def test_forecast_from_the_saved_state_within_the_noise(site, tmp_path):
    got = predict(site, tmp_path / "p.csv", "--initial", f"state:{site['state']}")
    assert np.isfinite(got).all()
    per_transect = np.sqrt(np.mean((got - site["truth"]) ** 2, axis=0))
    assert per_transect.max() < NOISE, per_transect


def test_forecast_from_observed_shorelines_within_noise_and_fit_error(site, tmp_path):
    """The shoreline of the last surveys before the split, averaged, with a
    spin-up of the cross-shore response over the training years; and the
    truth's own positions at the split as a row of a table."""
    obs = read_observations(site["dir"] / "shorelines.csv")
    window = (obs["time"].values >= np.datetime64("2003-11-15")) & (
        obs["time"].values < np.datetime64(SPLIT))
    fit_error = rmse(obs["distance"].values[window].mean(axis=0), site["at_split"])
    got = predict(site, tmp_path / "o.csv", "--initial",
                  f"observations:{site['dir'] / 'shorelines.csv'}@2003-11-15:2003-12-31",
                  "--spin-up", "2000-01-02")
    assert rmse(got, site["truth"]) < NOISE + fit_error

    row = tmp_path / "context.csv"
    row.write_text("date," + ",".join(site["table"].ids) + "\n" + f"{SPLIT},"
                   + ",".join(f"{v:.3f}" for v in site["at_split"]) + "\n")
    spun = predict(site, tmp_path / "r.csv", "--initial", f"row:{row}@{SPLIT}",
                   "--spin-up", "2000-01-02")
    cold = predict(site, tmp_path / "c.csv", "--initial", f"row:{row}@{SPLIT}")
    # The shoreline placed on the grid passes through the row's positions
    # (to the two decimals of the shoreline records the model is read from).
    at_start = tmp_path / "start.csv"
    at_start.write_text("date," + ",".join(site["table"].ids) + f"\n{SPLIT},,,,,,\n")
    first = predict(site, tmp_path / "s.csv", "--initial", f"row:{row}@{SPLIT}", "--targets",
                    str(at_start))
    assert first[0] == pytest.approx(site["at_split"], abs=6e-3)
    assert rmse(spun, site["truth"]) < NOISE
    # Without the spin-up the cross-shore component starts from rest.
    assert rmse(spun, site["truth"]) < rmse(cold, site["truth"])


def test_ensemble_band_covers_the_truth(site, tmp_path):
    out = tmp_path / "e.csv"
    median = predict(site, out, "--initial", f"state:{site['state']}", "--ensemble",
                     str(site["dir"] / "calib"), "--members", "8", "--jobs", "2")
    with open(tmp_path / "e_percentiles.csv", newline="") as f:
        rows = list(csv.DictReader(f))
    ids, dates = site["table"].ids, site["dates"]
    assert len(rows) == len(ids) * len(dates) and all(r["members"] == "8" for r in rows)
    p5 = np.array([float(r["p5"]) for r in rows]).reshape(len(dates), len(ids))
    p50 = np.array([float(r["p50"]) for r in rows]).reshape(len(dates), len(ids))
    p95 = np.array([float(r["p95"]) for r in rows]).reshape(len(dates), len(ids))
    assert np.allclose(p50, median, atol=1e-3)
    assert np.all(p5 <= p50) and np.all(p50 <= p95)
    truth = site["truth"]
    # 95 % of the points when this was written (docs/guide.md).
    covered = np.mean((p5 <= truth) & (truth <= p95))
    assert covered > 0.8, covered
    assert (tmp_path / "e_band.png").stat().st_size > 0
    assert len((tmp_path / "e_members.csv").read_text().splitlines()) == 9


def test_wave_climate_members_and_their_percentiles(site, tmp_path):
    """Three climates drawn by whole years from the twin's six years of
    waves, for each of two parameter sets: six runs, whose values at the
    transects give the percentiles (checked against the kept runs)."""
    out = tmp_path / "c.csv"
    median = predict(site, out, "--initial", f"state:{site['state']}", "--ensemble",
                     str(site["dir"] / "calib"), "--members", "2", "--climates", "3",
                     "--climate-seed", "4", "--percentiles", "10,50,90", "--jobs", "2",
                     "--keep", str(tmp_path / "work"))
    with open(tmp_path / "c_members.csv", newline="") as f:
        runs = list(csv.DictReader(f))
    assert [r["run"] for r in runs] == ["m001_m01", "m001_m02", "m001_m03", "m002_m01",
                                        "m002_m02", "m002_m03"]
    assert [r["climate_seed"] for r in runs] == ["4", "5", "6"] * 2
    dates = site["dates"]
    values = np.array([model_at_transects(
        tmp_path / "work" / "runs" / "runs" / r["run"] / "predict.cfg", site["table"],
        dates).values for r in runs])
    with open(tmp_path / "c_percentiles.csv", newline="") as f:
        rows = list(csv.DictReader(f))
    got = {p: np.array([float(r[p]) for r in rows]).reshape(values.shape[1:])
           for p in ("p10", "p50", "p90")}
    for p, q in (("p10", 10), ("p50", 50), ("p90", 90)):
        assert got[p] == pytest.approx(np.percentile(values, q, axis=0), abs=6e-4)
    assert median == pytest.approx(np.median(values, axis=0), abs=6e-4)
    # Other years of waves move the shoreline elsewhere.
    assert np.max(got["p90"] - got["p10"]) > 1.0


# Targets in the layouts people send: the header, the dates and every cell
# that is not a transect's come back as they were.
LAYOUTS = {
    "trailing empty column": "dates,T1,T2,T3,\n2004-02-01,,,,\n2004-06-15 12:00,,,,\n",
    "blank date column name": ",T2,T5\n2004-02-01,,\n2005-01-31,1.0,\n",
    "index, offsets, a text column": (",dates,T1,satname,T4\n"
                                      "0,2004-02-01 10:43:12+00:00,,L8,\n"
                                      "1,2004-03-01 10:40:00+01:00,,S2,\n"
                                      "2,2005-07-09T23:30:00-02:00,,L9,\n"),
    "windows line ends": "date,T6,T1\r\n2004-02-01,,\r\n2004-09-01,,\r\n",
}


@pytest.mark.parametrize("text", LAYOUTS.values(), ids=list(LAYOUTS))
def test_target_layout_round_trip(site, tmp_path, text):
    target = tmp_path / "target.csv"
    target.write_bytes(text.encode())
    out = tmp_path / "prediction.csv"
    predict(site, out, "--initial", f"state:{site['state']}", "--targets", str(target),
            "--keep", str(tmp_path / "work"))
    sent = list(csv.reader(text.splitlines()))
    back_text = out.read_bytes().decode()
    assert back_text.splitlines()[0] == text.splitlines()[0]
    assert ("\r\n" in back_text) == ("\r\n" in text)
    back = list(csv.reader(back_text.splitlines()))
    assert len(back) == len(sent)
    header = sent[0]
    transect_cols = [j for j, h in enumerate(header) if h in site["table"].ids]
    date_col = 1 if header[0] == "" and header[1] == "dates" else 0
    times = [parse_time(r[date_col]) for r in sent[1:]]
    # The model at those instants (offsets taken to UTC), read from the kept run.
    run_cfg = next((tmp_path / "work" / "runs").glob("runs/*/predict.cfg"))
    ids = [header[j] for j in transect_cols]
    model = model_at_transects(run_cfg, select(site["table"], ids), times).values
    for k, (s, b) in enumerate(zip(sent[1:], back[1:])):
        assert len(b) == len(s)
        for j, cell in enumerate(s):
            if j in transect_cols:
                assert float(b[j]) == pytest.approx(model[k, transect_cols.index(j)], abs=6e-4)
            else:
                assert b[j] == cell


EVALUATIONS = """\
evaluation,status,K1,THETADEL,train_loss,validate_loss,seconds,error
1,done,0.5,1.0,0.40,0.5,0.2,
2,failed,0.6,1.0,,,0.1,ERROR: something
3,done,0.45,2.0,0.30,0.4,0.2,
4,done,0.45,2.0,0.30,0.4,0.2,
5,done,0.41,3.0,0.32,0.4,0.2,
6,done,0.9,-3.0,0.90,1.2,0.2,
"""


@pytest.mark.parametrize("members, tolerance, chosen", [
    (10, None, [(0.45, 2.0), (0.41, 3.0), (0.5, 1.0), (0.9, -3.0)]),  # failed and repeated out
    (2, None, [(0.45, 2.0), (0.41, 3.0)]),
    (10, 0.1, [(0.45, 2.0), (0.41, 3.0)]),  # within 10 % of 0.30
    (1, 0.5, [(0.45, 2.0)]),
    (10, 0.0, [(0.45, 2.0)]),
])
def test_members_of_a_calibration(tmp_path, members, tolerance, chosen):
    from lotrema.predict.ensemble import read_members

    (tmp_path / "evaluations.csv").write_text(EVALUATIONS)
    got = read_members(tmp_path, members, tolerance)
    assert [(m.params["K1"], m.params["THETADEL"]) for m in got] == chosen
    assert [m.score for m in got] == sorted(m.score for m in got)


def test_members_none_ran_well(tmp_path):
    from lotrema.predict.ensemble import EnsembleError, read_members

    (tmp_path / "evaluations.csv").write_text(EVALUATIONS.splitlines()[0] + "\n"
                                               + EVALUATIONS.splitlines()[2] + "\n")
    with pytest.raises(EnsembleError, match="no evaluation ran well"):
        read_members(tmp_path)
