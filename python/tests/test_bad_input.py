"""Bad input to every command line of the Python tools: a refusal is one
error line naming the file, line, column or option and the value, with
exit status 1 (2 for an option argparse itself refuses), never a traceback
and never a file written half or wrong.

A small site made here: a straight coast on a UTM grid, three transects, a
week of waves at one point, observations on three dates, and a run of the
program placed on the map."""

from __future__ import annotations

import json
import textwrap
from pathlib import Path

import numpy as np
import pytest

from conftest import Case, run_program
from lotrema.cli.calibrate import main as calibrate_main
from lotrema.cli.plot_export import export_main, plot_main
from lotrema.cli.predict import main as predict_main
from lotrema.cli.prepare import main as prepare_main
from lotrema.cli.sweep import main as sweep_main

E0, N0 = 500000.0, 4650000.0  # UTM zone 31N (EPSG 32631); the sea lies to the south
CRS = {"type": "name", "properties": {"name": "urn:ogc:def:crs:EPSG::32631"}}


def transect_features(reverse=False):
    feats = []
    for k, e in enumerate((E0 + 200.0, E0 + 500.0, E0 + 800.0), start=1):
        land, sea = [e, N0], [e, N0 - 400.0]
        if reverse:
            land, sea = sea, land
        feats.append({"type": "Feature", "properties": {"name": f"T{k}"},
                      "geometry": {"type": "LineString", "coordinates": [land, sea]}})
    return feats


OBSERVED = ("dates,T1,T2,T3\n"
            "2000-02-20,150.0,152.0,149.0\n"
            "2000-02-28,151.0,150.5,150.0\n"
            "2000-03-02,150.5,151.0,149.5\n")


def waves_csv(rows=None):
    """Six-hourly waves at point P from 25 Feb to 5 Mar 2000."""
    t = np.arange(np.datetime64("2000-02-25T00:00"), np.datetime64("2000-03-05T00:01"),
                  np.timedelta64(6, "h"))
    lines = ["time,point,hs,tp,dir"]
    lines += [f"{str(x).replace('T', ' ')},P,1.0,8.0,190.0" for x in t]
    for k, text in (rows or {}).items():
        lines[k] = text
    return "\n".join(lines) + "\n"


@pytest.fixture(scope="module")
def site(program, tmp_path_factory):
    """The good inputs, a grid prepared from them and a run of it."""
    d = tmp_path_factory.mktemp("site")
    (d / "transects.geojson").write_text(json.dumps(
        {"type": "FeatureCollection", "crs": CRS, "features": transect_features()}))
    (d / "observed.csv").write_text(OBSERVED)
    (d / "target.csv").write_text("dates,T1,T2,T3\n2000-02-29,,,\n2000-03-01,,,\n")
    (d / "waves.csv").write_text(waves_csv())
    for name, value in (("tp", "8.0"), ("dir", "190.0")):
        (d / f"wide_{name}.csv").write_text(
            f"time,P\n2000-02-25,{value}\n2000-02-26,{value}\n2000-03-05,{value}\n")
    assert prepare_main(["grid", "--transects", str(d / "transects.geojson"), "--observations",
                         str(d / "observed.csv"), "--date", "2000-02-28", "--dx", "50",
                         "--start", "2000-02-27", "--end", "2000-03-02", "--dt", "6",
                         "--dtsave", "12", "--name", "bay", "-o", str(d / "study")]) == 0
    cfg = d / "study" / "bay.cfg"
    (d / "study" / "calm.wav").write_text("0.5 8.0 0.0\n")
    cfg.write_text(cfg.read_text() + "WAVEID: 5, 10.0, 0, calm.wav\nPRWARN: F\n")
    done = run_program(cfg)
    assert done.returncode == 0, done.stdout
    return d


def placed_run(folder: Path, epsg: int, origin_x: float = E0) -> Path:
    """A small run placed on the map with this EPSG code. The program itself
    refuses codes beyond the registry's and origins beyond 1e8 m, so such a
    placement is written into the run's setup file afterwards, as a file
    edited by hand or written by an older program would hold it."""
    ok_epsg = epsg if epsg <= 32767 else 32631
    ok_x = origin_x if abs(origin_x) <= 1.0e8 else E0
    case = Case(extra=["AZIMUTH: 90.0", f"ORIGINX: {ok_x}", f"ORIGINY: {N0}",
                       f"EPSG: {ok_epsg}"])
    cfg = case.write(folder)
    done = run_program(cfg)
    assert done.returncode == 0, done.stdout
    if (ok_epsg, ok_x) != (epsg, origin_x):
        (setup,) = folder.rglob("*.setup.json")
        doc = json.loads(setup.read_text())
        doc["grid"]["map"]["epsg"] = epsg
        doc["grid"]["map"]["origin_x"] = origin_x
        setup.write_text(json.dumps(doc, indent=1))
    return cfg


CALIBRATION = """\
base = "study/bay.cfg"
observations = "{observations}"
transects = "study/bay_transects.csv"
train = ["{train[0]}", "{train[1]}"]
{extra}
[parameters]
{parameters}
[search]
method = "{method}"
evaluations = 12
seed = {seed}
{engine}
"""


def calibration(d: Path, name="cal.toml", observations="observed.csv", method="nelder_mead",
                seed=1, extra="", engine="", encoding="utf-8",
                train=("2000-02-27", "2000-03-02"), parameters="K1 = [0.2, 0.8]") -> Path:
    path = d / name
    path.write_text(CALIBRATION.format(observations=observations, method=method, seed=seed,
                                       extra=extra, engine=engine, train=train,
                                       parameters=parameters),
                    encoding=encoding)
    return path


def _write(d: Path, name: str, text, encoding="utf-8") -> str:
    path = d / name
    path.parent.mkdir(parents=True, exist_ok=True)
    if isinstance(text, bytes):
        path.write_bytes(text)
    else:
        path.write_text(text, encoding=encoding)
    return str(path)


def _geojson(doc) -> str:
    return json.dumps(doc)


GRID = ["grid", "--dx", "50", "-o", "{out}"]
SEA = ["sealevel", "-o", "{out}/sl.dat", "--observed"]


def predict_args(targets="{site}/target.csv", initial="row:{site}/observed.csv@2000-02-28",
                 start="2000-02-28", *extra):
    return ["{site}/study/bay.cfg", "--from", start, "--to", "2000-03-02", "--initial", initial,
            "--transects", "{site}/study/bay_transects.csv", "--targets", targets,
            "-o", "{out}/p.csv", *extra]


GOOD_T = ["--transects", "{site}/transects.geojson"]
BAD_OBS = OBSERVED.replace("152.0", "122.54x")

# Each case: name, command (main), its arguments (with {site}, {out} and
# {bad}: the file the case writes), the bad file's name and contents, the
# exit status and the words the error line must hold.
CASES = [
    # Map data of lotrema-prepare grid.
    ("geojson list", prepare_main, [*GRID, "--transects", "{bad}"], "t.geojson",
     _geojson([1, 2]), 1, "a GeoJSON object wanted"),
    ("geojson number", prepare_main, [*GRID, "--transects", "{bad}"], "t.geojson", "5", 1,
     "not a int"),
    ("features not a list", prepare_main, [*GRID, "--transects", "{bad}"], "t.geojson",
     _geojson({"type": "FeatureCollection", "features": 5}), 1, "features member"),
    ("feature not an object", prepare_main, [*GRID, "--transects", "{bad}"], "t.geojson",
     _geojson({"type": "FeatureCollection", "features": [3]}), 1, "feature 1 is not"),
    ("crs odd", prepare_main, [*GRID, "--transects", "{bad}"], "t.geojson",
     _geojson({"type": "FeatureCollection", "crs": {"properties": "x"},
               "features": transect_features()}), 1, "crs member"),
    ("coordinate NaN", prepare_main, [*GRID, "--transects", "{bad}"], "t.geojson",
     _geojson({"type": "FeatureCollection", "features": transect_features()}).replace(
         f"[{E0 + 500.0}, {N0}]", f"[NaN, {N0}]"), 1, "feature 2, point 1"),
    ("coordinate Infinity", prepare_main, [*GRID, "--transects", "{bad}"], "t.geojson",
     _geojson({"type": "FeatureCollection", "features": transect_features()}).replace(
         f"{N0 - 400.0}", "-Infinity", 1), 1, "finite numbers"),
    ("coordinate null", prepare_main, [*GRID, "--transects", "{bad}"], "t.geojson",
     _geojson({"type": "FeatureCollection", "features": transect_features()}).replace(
         f"{N0 - 400.0}", "null", 1), 1, "not a pair of coordinates"),
    ("drawn from sea to land", prepare_main,
     [*GRID, "--transects", "{bad}", "--seaward", "180", "--epsg", "32631"], "t.geojson",
     _geojson({"type": "FeatureCollection", "features": transect_features(True)}), 1,
     "drawn from sea to land"),
    ("epsg in degrees", prepare_main, [*GRID, *GOOD_T, "--epsg", "4326"], None, None, 1,
     "EPSG 4326 (WGS 84) is not a projected CRS in metres"),
    ("epsg unknown", prepare_main, [*GRID, *GOOD_T, "--epsg", "99999"], None, None, 1,
     "EPSG 99999: not a coordinate reference system known"),
    ("d50 zero closed", prepare_main, [*GRID, *GOOD_T, "--d50", "0", "--ends", "closed"],
     None, None, 1, "--d50 0"),
    ("d50 nan", prepare_main, [*GRID, *GOOD_T, "--d50", "nan"], None, None, 1, "--d50 nan"),
    ("dx inf", prepare_main, [*GRID, *GOOD_T, "--dx", "inf"], None, None, 1, "--dx inf"),
    ("dt nan", prepare_main, [*GRID, *GOOD_T, "--dt", "nan"], None, None, 1, "--dt nan"),
    ("dtsave negative", prepare_main, [*GRID, *GOOD_T, "--dtsave", "-12"], None, None, 1,
     "--dtsave -12"),
    ("impossible date", prepare_main, [*GRID, *GOOD_T, "--start", "2019-02-30"], None, None,
     2, "'2019-02-30' is not a day of the calendar"),
    ("end before start", prepare_main,
     [*GRID, *GOOD_T, "--start", "2019-03-01", "--end", "2019-01-01"], None, None, 1,
     "--end 20190101 does not come after --start 20190301"),
    ("name with a path", prepare_main, [*GRID, *GOOD_T, "--name", "../elsewhere"], None, None,
     1, "--name '../elsewhere'"),
    # Observation tables, read by prepare, plot and calibrate.
    ("observation not a number", prepare_main,
     [*GRID, *GOOD_T, "--observations", "{bad}", "--date", "2000-02-28"], "obs.csv", BAD_OBS,
     1, "line 2, column 3 (T2): '122.54x' is neither a number nor a missing value"),
    ("observation infinite", prepare_main,
     [*GRID, *GOOD_T, "--observations", "{bad}", "--date", "2000-02-28"], "obs.csv",
     OBSERVED.replace("149.5", "inf"), 1, "line 4, column 4 (T3): 'inf' is not a finite"),
    ("observation column twice", prepare_main,
     [*GRID, *GOOD_T, "--observations", "{bad}", "--date", "2000-02-28"], "obs.csv",
     OBSERVED.replace("T3", "T2", 1), 1, "column name 'T2' given twice (columns 3 and 4)"),
    ("observation row short", prepare_main,
     [*GRID, *GOOD_T, "--observations", "{bad}", "--date", "2000-02-28"], "obs.csv",
     OBSERVED.replace(",149.0\n", "\n"), 1, "line 2: 3 values, but the header has 4"),
    ("observation row long", plot_main,
     ["{site}/study/bay.cfg", "--transects", "{site}/study/bay_transects.csv",
      "--observations", "{bad}", "-o", "{out}/p_"], "obs.csv",
     OBSERVED.replace(",149.0\n", ",149.0,7\n"), 1, "line 2: 5 values, but the header has 4"),
    ("observation not UTF-8", plot_main,
     ["{site}/study/bay.cfg", "--transects", "{site}/study/bay_transects.csv",
      "--observations", "{bad}", "-o", "{out}/p_"], "obs.csv",
     OBSERVED.replace("dates", "dates,sat\u00e9") .replace("\n2", ",L\u00e9\n2").encode(
         "latin-1"), 1, "obs.csv: not UTF-8 text (byte 0xe9"),
    ("transect table cell", export_main,
     ["{site}/study/bay.cfg", "--transects", "{bad}", "-o", "{out}/e_"],
     "table.csv", None, 1, "column 13 (dy_ds): 'x' is not a finite number"),
    # Waves.
    ("wave time twice", prepare_main,
     ["waves", "{bad}", "--station", "P:3:10", "--start", "2000-02-27", "--end",
      "2000-03-02", "--dt", "6", "--azimuth", "90", "--no-rose", "-o", "{out}"], "w.csv",
     waves_csv({5: "2000-02-26 06:00,P,1.5,8.0,190.0"}), 1,
     "the time 2000-02-26T06:00:00 is given twice with different values"),
    ("config item empty", prepare_main,
     ["waves", "{site}/waves.csv", "--station", "P:3:10", "--config", "{bad}", "--no-rose",
      "-o", "{out}"], "c.cfg", "SIMDATS: 20000227\nSIMDATE: 20000302\nDT: ,\nAZIMUTH: 90\n",
     1, "line 3: DT cannot be read: ','"),
    ("max gap negative", prepare_main,
     ["waves", "{site}/waves.csv", "--station", "P:3:10", "--start", "2000-02-27", "--end",
      "2000-03-02", "--dt", "6", "--azimuth", "90", "--max-gap", "-1", "--no-rose",
      "-o", "{out}"], None, None, 1, "--max-gap -1"),
    ("station depth nan", prepare_main,
     ["waves", "{site}/waves.csv", "--station", "P:3:nan", "--start", "2000-02-27", "--end",
      "2000-03-02", "--dt", "6", "--azimuth", "90", "--no-rose", "-o", "{out}"], None, None,
     1, "--station 'P:3:nan'"),
    ("waves not UTF-8", prepare_main,
     ["waves", "{bad}", "--station", "P:3:10", "--start", "2000-02-27", "--end",
      "2000-03-02", "--dt", "6", "--azimuth", "90", "--no-rose", "-o", "{out}"], "w.csv",
     waves_csv().replace("point", "p\u00f6int").encode("latin-1"), 1, "not UTF-8 text"),
    ("wave step longer than the run", prepare_main,
     ["waves", "{site}/waves.csv", "--station", "P:3:10", "--start", "2000-02-27", "--end",
      "2000-03-02", "--dt", "6", "--azimuth", "90", "--wave-step", "1e40", "--no-rose",
      "-o", "{out}"], None, None, 1, "--wave-step 1e+40: longer than the run (96 h)"),
    ("wave value not a number", prepare_main,
     ["waves", "{bad}", "--station", "P:3:10", "--start", "2000-02-27", "--end",
      "2000-03-02", "--dt", "6", "--azimuth", "90", "--no-rose", "-o", "{out}"], "w.csv",
     waves_csv({7: "2000-02-26 12:00,P,1.0,8.0,SW"}), 1, "line 8, column 5 (dir): 'SW'"),
    ("wide table cell not a number", prepare_main,
     ["waves", "--hs", "{bad}", "--tp", "{site}/wide_tp.csv", "--dir", "{site}/wide_dir.csv",
      "--station", "P:3:10", "--start", "2000-02-27", "--end", "2000-03-02", "--dt", "6",
      "--azimuth", "90", "--no-rose", "-o", "{out}"], "hs.csv",
     "time,P\n2000-02-25,1.0\n2000-02-26,1.O\n2000-03-05,1.0\n", 1,
     "line 3, column 2 (P): '1.O' is not a number"),
    ("wide table time", prepare_main,
     ["waves", "--hs", "{bad}", "--tp", "{site}/wide_tp.csv", "--dir", "{site}/wide_dir.csv",
      "--station", "P:3:10", "--start", "2000-02-27", "--end", "2000-03-02", "--dt", "6",
      "--azimuth", "90", "--no-rose", "-o", "{out}"], "hs.csv",
     "time,P\n2000-02-25,1.0\n2000-02-30,1.0\n2000-03-05,1.0\n", 1,
     "line 3: '2000-02-30' is not a time"),
    # Another shoreline on the grid of a run.
    ("like with a cell width", prepare_main,
     ["grid", "--like", "{site}/study/out/bay.setup.json", *GOOD_T, "--dx", "20", "-o",
      "{out}"], None, None, 1, "--like keeps the run's grid: --dx cannot be given with it"),
    ("like not a setup file", prepare_main,
     ["grid", "--like", "{bad}", *GOOD_T, "-o", "{out}"], "s.json", "{", 1,
     "not a readable setup file"),
    ("like transect beyond the grid", prepare_main,
     ["grid", "--like", "{site}/study/out/bay.setup.json", "--transects", "{bad}",
      "--observations", "{site}/observed.csv", "--date", "2000-02-28", "-o", "{out}"],
     "t.geojson", _geojson({"type": "FeatureCollection", "crs": CRS,
                            "features": transect_features()}).replace(
         f"{E0 + 800.0}", f"{E0 + 3800.0}"), 1,
     "transect(s) T3 (-2749.7 from the left end) meet the shoreline outside the grid of "
     "23 cells of 50 (1150 long)"),
    ("like another EPSG", prepare_main,
     ["grid", "--like", "{site}/study/out/bay.setup.json", *GOOD_T, "--observations",
      "{site}/observed.csv", "--date", "2000-02-28", "--epsg", "32630", "-o", "{out}"],
     None, None, 1, "--like keeps the run's grid: --epsg cannot be given"),
    # Sea levels.
    ("sea level not a number", prepare_main, [*SEA, "{bad}"], "sl.csv",
     "year,level\n2000,0.1\n2001,0.2m\n", 1, "line 3, column 2 (level): '0.2m' is not a "
     "level"),
    ("sea level not a year", prepare_main, [*SEA, "{bad}"], "sl.csv",
     "year,level\n2000,0.1\n201,0.2\n", 1, "line 3, column 1 (year): '201' is not a year"),
    ("sea level date twice", prepare_main, [*SEA, "{bad}"], "sl.csv",
     "date,level\n2000-07-01,0.1\n2000,0.2\n", 1, "two records for 2000-07-01"),
    ("sea level no date column", prepare_main, [*SEA, "{bad}"], "sl.csv",
     "when,level\n2000,0.1\n2001,0.2\n", 1, "no date or year column"),
    ("sea level which level", prepare_main, [*SEA, "{bad}"], "sl.csv",
     "year,low,high\n2000,0.1,0.2\n2001,0.2,0.3\n", 1, "which column holds the level? "
     "Name it with --level-column"),
    ("sea level unknown column", prepare_main, [*SEA, "{bad}", "--level-column", "msl"],
     "sl.csv", "year,level\n2000,0.1\n2001,0.2\n", 1, "no column 'msl' (--level-column)"),
    ("sea level step", prepare_main, [*SEA, "{bad}", "--step", "week"], "sl.csv",
     "year,level\n2000,0.1\n2001,0.2\n", 1, "--step 'week': year, month or a whole number"),
    ("sea level one record", prepare_main, [*SEA, "{bad}"], "sl.csv",
     "year,level\n2000,0.1\n2001,\n", 1, "one record only"),
    ("sea level offset", prepare_main, [*SEA, "{bad}", "--observed-offset", "nan"], "sl.csv",
     "year,level\n2000,0.1\n2001,0.2\n", 1, "--observed-offset nan"),
    ("sea level nothing", prepare_main, ["sealevel", "-o", "{out}/sl.dat"], None, None, 1,
     "give --observed, --projected or both"),
    # Predictions.
    ("target date", predict_main, predict_args("{bad}"), "t.csv",
     "dates,T1\n2000-02-29,\nsoon,\n", 1, "t.csv, line 3, column 1: 'soon' is not a date"),
    ("target outside the period", predict_main, predict_args("{bad}"), "t.csv",
     "dates,T1\n2000-03-05 12:00+00:00,\n", 1, "line 2: 2000-03-05 12:00+00:00 lies outside "
     "the prediction period 2000-02-28 to 2000-03-02"),
    ("target without transects", predict_main, predict_args("{bad}"), "t.csv",
     "dates,X1,\n2000-02-29,,\n", 1, "no column is named as a transect"),
    ("target column twice", predict_main, predict_args("{bad}"), "t.csv",
     "dates,T1,T1\n2000-02-29,,\n", 1, "column name 'T1' given twice"),
    ("initial form", predict_main, predict_args(initial="{site}/observed.csv"), None, None, 1,
     "--initial '"),
    ("initial row missing", predict_main,
     predict_args(initial="row:{site}/observed.csv@2000-02-21"), None, None, 1,
     "observed.csv has no row dated 2000-02-21"),
    ("initial window empty", predict_main,
     predict_args(initial="observations:{site}/observed.csv@2000-01-01:2000-01-31"), None,
     None, 1, "has no observation from 2000-01-01 to 2000-01-31"),
    ("initial window reversed", predict_main,
     predict_args(initial="observations:{site}/observed.csv@2000-02-28:2000-02-01"), None,
     None, 1, "the window ends before it begins"),
    ("initial not a state", predict_main, predict_args(initial="state:{bad}"), "s.state",
     "LOTREMA STATE 7\nEND\n", 1, "not a saved state of version 1"),
    ("state cut short", predict_main, predict_args(initial="state:{bad}"), "s.state",
     "LOTREMA STATE 1\nDATE i 1 20000228\n", 1, "cut short (no END line)"),
    ("state of another date", predict_main, predict_args(initial="state:{bad}"), "s.state",
     "LOTREMA STATE 1\nDATE i 1 20000227\nEND\n", 1, "is dated 2000-02-27; a run from it"),
    ("period reversed", predict_main, predict_args(start="2000-03-03"), None, None, 1,
     "--to 2000-03-02: not after --from 2000-03-03"),
    ("from not a date", predict_main, predict_args(start="2000-02-30"), None, None, 1,
     "--from '2000-02-30': not a date"),
    ("spin-up after the start", predict_main,
     predict_args("{site}/target.csv", "row:{site}/observed.csv@2000-02-28", "2000-02-28",
                  "--spin-up", "2000-03-01"), None, None, 1,
     "--spin-up 2000-03-01: not before --from 2000-02-28"),
    ("spin-up of a state", predict_main,
     predict_args("{site}/target.csv", "state:{bad}", "2000-02-28", "--spin-up",
                  "2000-02-27"), "s.state", "LOTREMA STATE 1\nDATE i 1 20000228\nEND\n", 1,
     "--spin-up needs an initial shoreline"),
    ("percentiles", predict_main,
     predict_args("{site}/target.csv", "row:{site}/observed.csv@2000-02-28", "2000-02-28",
                  "--ensemble", "{site}", "--percentiles", "5,120"), None, None, 1,
     "--percentiles '5,120'"),
    ("ensemble not a calibration", predict_main,
     predict_args("{site}/target.csv", "row:{site}/observed.csv@2000-02-28", "2000-02-28",
                  "--ensemble", "{site}"), None, None, 1, "no evaluations.csv"),
    ("tolerance without ensemble", predict_main,
     predict_args("{site}/target.csv", "row:{site}/observed.csv@2000-02-28", "2000-02-28",
                  "--tolerance", "0.1"), None, None, 1, "--tolerance needs --ensemble"),
    ("climates none", predict_main,
     predict_args("{site}/target.csv", "row:{site}/observed.csv@2000-02-28", "2000-02-28",
                  "--climates", "0"), None, None, 1, "--climates 0: at least 1"),
    ("climate years", predict_main,
     predict_args("{site}/target.csv", "row:{site}/observed.csv@2000-02-28", "2000-02-28",
                  "--climates", "2", "--climate-years", "2005:1999"), None, None, 1,
     "--climate-years '2005:1999'"),
    # Sweeps.
    ("sweep file not UTF-8", sweep_main, ["plan", "{bad}", "-o", "{out}"], "s.toml",
     'base = "x.cfg"\n# r\u00e9sum\u00e9\n'.encode("latin-1"), 1,
     "s.toml: not UTF-8 text (byte 0xe9"),
    ("sweep manifest broken", sweep_main, ["status", "{out}"], "manifest.json", "{", 1,
     "manifest"),
]


def _fill(args, site, out, bad):
    return [a.format(site=site, out=out, bad=bad) for a in args]


def assert_refused(done_rc, err, rc, words):
    assert "Traceback" not in err and "unexpected failure" not in err, err
    assert done_rc == rc, err
    errors = [ln for ln in err.splitlines() if "error:" in ln]
    assert len(errors) == 1 and words in errors[0], err


@pytest.mark.parametrize("name, main, args, bad_name, bad_text, rc, words", CASES,
                         ids=[c[0] for c in CASES])
def test_refused_with_one_line(site, tmp_path, capsys, name, main, args, bad_name, bad_text,
                               rc, words):
    out = tmp_path / "out"
    bad = None
    if bad_name is not None:
        if bad_text is None:  # the transect table with one cell spoiled
            rows = (site / "study" / "bay_transects.csv").read_text().splitlines()
            cells = rows[2].split(",")
            cells[12] = "x"
            rows[2] = ",".join(cells)
            bad_text = "\n".join(rows) + "\n"
        folder = out if bad_name == "manifest.json" else tmp_path
        bad = _write(folder, bad_name, bad_text)
    argv = _fill(args, site, out, bad)
    if rc == 2:
        with pytest.raises(SystemExit) as stop:
            main(argv)
        assert stop.value.code == 2
        assert words in capsys.readouterr().err
        return
    assert_refused(main(argv), capsys.readouterr().err, rc, words)
    # Nothing written by a refusal (the sweep case's folder holds its own input).
    if name != "sweep manifest broken":
        assert not out.exists() or not any(out.iterdir()), list(out.iterdir())


@pytest.mark.parametrize("epsg, words", [
    (4326, "the run's EPSG 4326 (WGS 84) is not a projected CRS in metres"),
    (99999, "the run's EPSG 99999: not a coordinate reference system known"),
])
def test_export_refuses_a_run_not_in_projected_metres(program, tmp_path, capsys, epsg, words):
    cfg = placed_run(tmp_path / "run", epsg)
    for extra in ([], ["--wgs84"]):
        rc = export_main([str(cfg), "--geojson", *extra, "-o", str(tmp_path / "x_")])
        assert_refused(rc, capsys.readouterr().err, 1, words)
        assert not list(tmp_path.glob("x_*"))


def test_geojson_never_holds_infinity(program, tmp_path, capsys):
    """A run placed where its projection does not reach: the points cannot
    be turned into longitudes and latitudes, so nothing is written."""
    cfg = placed_run(tmp_path / "run", 32631, origin_x=1.0e9)
    rc = export_main([str(cfg), "--geojson", "--wgs84", "-o", str(tmp_path / "x_")])
    assert_refused(rc, capsys.readouterr().err, 1, "cannot be turned into longitude and "
                                                   "latitude: the point of cell 1")
    assert not list(tmp_path.glob("x_*"))
    # In the run's own CRS the same shorelines are plain numbers.
    assert export_main([str(cfg), "--format", "", "--geojson", "-o", str(tmp_path / "y_")]) == 0
    doc = json.loads((tmp_path / "y_shorelines.geojson").read_text())
    assert doc["features"][0]["geometry"]["coordinates"][0][0] > 1.0e9


# ---------------------------------------------------------------------------
# Calibration
# ---------------------------------------------------------------------------


REFUSING = textwrap.dedent("""\
    #!/bin/sh
    echo "ERROR: refused by the program named in the calibration"
    exit 1
    """)


@pytest.mark.parametrize("method", ["nelder_mead", "differential_evolution"])
def test_calibration_gives_the_programs_own_message(program, site, tmp_path, capsys, method):
    """A base the program refuses gives the program's message under both
    searches; the program that checks the base is the one the calibration
    names ([engine] program, or --program before it)."""
    base = (site / "study" / "bay.cfg").read_text()
    (site / "study" / "refused.cfg").write_text(base.replace("D50: 0.25", "D50: -0.25"))
    cal = calibration(site, f"cal-{method}.toml", method=method,
                      engine='[engine]\nengine = "local"')
    _rewrite(cal, "study/bay.cfg", "study/refused.cfg")
    rc = calibrate_main([str(cal), "-q", "-o", str(tmp_path / "a"), "--program", str(program)])
    assert_refused(rc, capsys.readouterr().err, 1,
                   "the base configuration is refused: refused.cfg: refused by lotrema "
                   "--check: ERROR: D50 must be > 0.")
    fake = site / f"refusing-{method}.sh"
    fake.write_text(REFUSING)
    fake.chmod(0o755)
    cal = calibration(site, f"named-{method}.toml", method=method,
                      engine=f'[engine]\nengine = "local"\nprogram = "{fake.name}"')
    rc = calibrate_main([str(cal), "-q", "-o", str(tmp_path / "b")])
    assert_refused(rc, capsys.readouterr().err, 1, "the base configuration is refused: bay.cfg: "
                   "refused by lotrema --check: ERROR: refused by the program named")
    cal = calibration(site, f"option-{method}.toml", method=method,
                      engine='[engine]\nengine = "local"')
    rc = calibrate_main([str(cal), "-q", "-o", str(tmp_path / "c"), "--program", str(fake)])
    assert_refused(rc, capsys.readouterr().err, 1, "the base configuration is refused: bay.cfg: "
                   "refused by lotrema --check: ERROR: refused by the program named")


def _rewrite(path: Path, old: str, new: str) -> None:
    path.write_text(path.read_text().replace(old, new))


@pytest.mark.parametrize("change, words", [
    ({"seed": 2**40}, "[search] seed: must be at most 4294967295"),
    ({"encoding": "latin-1", "extra": "# r\u00e9sum\u00e9"}, "not UTF-8 text (byte 0xe9"),
    ({"observations": "latin.csv"}, "latin.csv: not UTF-8 text"),
    ({"observations": "bad.csv"}, "line 2, column 3 (T2): '122.54x'"),
    ({"parameters": 'K1 = {range = [-0.2, 0.8], scale = "log"}'},
     "[parameters] K1: a log scale needs a range above 0, not [-0.2, 0.8]"),
    ({"parameters": '"EQCELLS[1].EQEROSION" = [0.001, 0.1]'},
     "[parameters] EQCELLS[1].EQEROSION: EQCELLS[1]: the configuration has 0 EQCELLS lines"),
    ({"parameters": '"EQCELLS[1]" = [0.001, 0.1]'},
     "[parameters] EQCELLS[1]: each EQCELLS line holds several values: name one"),
    ({"parameters": '"EQCELLS.EQERODE@1" = [0.001, 0.1]'},
     "EQERODE is not a column of EQCELLS"),
])
def test_calibration_file_refusals(site, tmp_path, capsys, change, words):
    (site / "latin.csv").write_bytes(OBSERVED.replace("dates", "dat\u00e9s").encode("latin-1"))
    (site / "bad.csv").write_text(BAD_OBS)
    cal = calibration(site, "refused.toml", **change)
    rc = calibrate_main([str(cal), "-q", "-o", str(tmp_path / "c")])
    assert_refused(rc, capsys.readouterr().err, 1, words)
    assert not (tmp_path / "c").exists()


def test_calibration_warns_of_observations_it_cannot_use(site, recwarn):
    """A validation period without observations, and observations of the
    training period that the base's run does not reach (it starts on 27
    February; the table has one on 20 February)."""
    from lotrema.calibrate.calibfile import read_calibration
    from lotrema.calibrate.workflow import prepare

    (site / "early.csv").write_text(OBSERVED)
    cal = read_calibration(calibration(site, "warn.toml", observations="early.csv",
                                       train=("2000-02-15", "2000-03-01"),
                                       extra='validate = ["2000-03-05", "2000-03-09"]'))
    prepare(cal)
    messages = [str(w.message) for w in recwarn]
    assert any("validate: early.csv has no observation in the validation period 2000-03-05 "
               "to 2000-03-09" in m for m in messages), messages
    assert any("1 observation date(s) of early.csv in the training or validation period lie "
               "outside the run of bay.cfg (2000-02-27 to 2000-03-02), the first 2000-02-20"
               in m for m in messages), messages


# ---------------------------------------------------------------------------
# Odd but usable input: read, with a note or warning saying what was assumed
# ---------------------------------------------------------------------------


def test_satellite_table_layout_is_read(tmp_path, recwarn):
    """The layout satellite-shoreline tools write: a leading unnamed index
    column, ISO dates with a +00:00 offset, a satellite-name column (no
    number: taken as text, with a note) and empty cells."""
    from lotrema.io.observations import read_observations

    path = tmp_path / "sat.csv"
    path.write_text(",dates,satname,T1,T2\n"
                    "0,2019-01-05 10:43:12+00:00,L8,120.5,\n"
                    "1,2019-02-05 11:43:12+01:00,S2,121.5,NA\n")
    ds = read_observations(path)
    assert list(ds["transect"].values) == ["T1", "T2"]
    assert [str(t)[:19] for t in ds["time"].values] == ["2019-01-05T10:43:12",
                                                         "2019-02-05T10:43:12"]
    assert ds["distance"].values[:, 0].tolist() == [120.5, 121.5]
    assert np.isnan(ds["distance"].values[:, 1]).all()
    assert list(ds["satname"].values) == ["L8", "S2"]
    assert any("column 'satname' holds no number: taken as text" in str(w.message)
               for w in recwarn)


def test_waves_fill_values_gaps_and_repeats(tmp_path, capsys):
    """Fill values become missing records (calms), counted in the report,
    never wrapped into directions; a repeated time with the same values is
    dropped with a note; a stretch without data longer than the gap limit
    is written as calms and reported with its dates, a shorter one is
    interpolated. The configuration lines come last, as one block."""
    rows = {4: "2000-02-25 18:00,P,9999,8.0,190.0",   # height fill value
            5: "2000-02-26 00:00,P,1.0,8.0,-999",     # direction fill value
            6: "2000-02-26 06:00,P,1.0,32767,190.0",  # period fill value
            7: "2000-02-26 12:00,P,-1.0,8.0,190.0"}   # negative height
    text = waves_csv(rows).splitlines()
    text.insert(10, text[9])  # the same record twice
    # No data from 28 Feb 06:00 to 29 Feb 12:00 (30 hours).
    text = [ln for ln in text if not ln.startswith(("2000-02-28 12", "2000-02-28 18",
                                                    "2000-02-29 00", "2000-02-29 06"))]
    src = tmp_path / "w.csv"
    src.write_text("\n".join(text) + "\n")
    (tmp_path / "case.cfg").write_text("SIMDATS: 20000225\nSIMDATE: 20000302\nDT: 6\n"
                                       "AZIMUTH: 270\nNX: 10\n")
    out = tmp_path / "waves"
    base = ["waves", str(src), "--station", "P:3:10", "--config", str(tmp_path / "case.cfg"),
            "--no-rose", "-o", str(out)]
    assert prepare_main(base) == 0
    printed = capsys.readouterr().out.splitlines()
    assert printed[-2:] == ["NUMWAVES: 1", "WAVEID: 3, 10, 25, 'waves/waves_P.wav'"]
    assert printed[-3] == "configuration lines:"
    report = "\n".join(printed)
    assert "4 value(s) outside the physical ranges" in report
    assert ("no data from 2000-02-28T06:00:00 to 2000-02-29T12:00:00 (30 h, longer than the "
            "gap limit of 24 h): 4 record(s) written as calms") in report
    assert "1 record(s) repeating a time with the same values dropped" in report
    records = (out / "waves_P.wav").read_text().splitlines()
    heights = [float(r.split()[2]) for r in records]
    angles = [float(r.split()[4]) for r in records]
    # 25 Feb 18:00 to 26 Feb 12:00 (records 3 to 6) and 28 Feb 12:00 to 29 Feb 06:00
    # (records 14 to 17) are calms; every other record is the wave from 190 degrees,
    # 10 degrees right of the seaward normal (south).
    calm = {3, 4, 5, 6, 14, 15, 16, 17}
    assert [k for k, h in enumerate(heights) if h == 0.0] == sorted(calm)
    assert all(a == pytest.approx(-10.0) for k, a in enumerate(angles) if k not in calm)
    # A longer limit bridges the stretch.
    assert prepare_main(base + ["--max-gap", "36"]) == 0
    heights = [float(r.split()[2]) for r in (out / "waves_P.wav").read_text().splitlines()]
    assert [k for k, h in enumerate(heights) if h == 0.0] == [3, 4, 5, 6]
    assert heights[15] == pytest.approx(1.0)
    capsys.readouterr()


def test_transects_drawn_from_sea_to_land():
    """With a shoreline line, transects that all meet it in their seaward
    half are warned about; with --seaward they are refused. Drawn the right
    way, neither."""
    import warnings as w

    from lotrema.prepare import grid as pg

    shore = np.array([[E0, N0 - 150.0], [E0 + 1000.0, N0 - 150.0]])

    def lines(reverse):
        return [(f["properties"]["name"], np.array(f["geometry"]["coordinates"][0]),
                 np.array(f["geometry"]["coordinates"][1]))
                for f in transect_features(reverse)]

    with pytest.warns(UserWarning, match="are the transects drawn from sea to land"):
        plan = pg.make_grid(transects=lines(True), shoreline=shore, dx=50.0, epsg=32631)
    assert plan.frame.azimuth == pytest.approx(90.0)  # facing the land, as warned
    with pytest.raises(pg.PrepareError, match="they seem drawn from sea to land"):
        pg.make_grid(transects=lines(True), shoreline=shore, dx=50.0, epsg=32631,
                     seaward=180.0)
    with w.catch_warnings():
        w.simplefilter("error")
        plan = pg.make_grid(transects=lines(False), shoreline=shore, dx=50.0, epsg=32631,
                            seaward=180.0)
    assert plan.frame.azimuth == pytest.approx(270.0)
