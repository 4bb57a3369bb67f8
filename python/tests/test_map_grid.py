"""From map data to a run and back: lotrema-prepare grid, observed
shorelines at transects, and lotrema-export --transects / --geojson.

The synthetic site: a curved shoreline on a coast whose seaward normal points
to the south-west, in UTM zone 31N (EPSG 32631), with transects drawn at
different angles. Observed positions are where the transects meet the
shoreline line, found with shapely, independently of the package."""

from __future__ import annotations

import json
import math

import numpy as np
import pytest
from shapely.geometry import LineString

from conftest import run_program
from lotrema.io.observations import read_observations, write_series
from lotrema.io.transects import read_table
from lotrema.prepare import grid as pg
from lotrema.cli.prepare import main as prepare_main
from lotrema.cli.plot_export import export_main

E0, N0 = 512000.0, 4650000.0
COAST = 120.0  # compass bearing along the coast (+x of the local frame)
SEA = COAST - 90.0  # the sea lies at bearing 30


def _to_map(s, t):
    """Map point of a local along-coast distance s and seaward distance t."""
    a, b = math.radians(COAST), math.radians(SEA)
    return (E0 + s * math.sin(a) + t * math.sin(b), N0 + s * math.cos(a) + t * math.cos(b))


def site(tilts=(-18, -8, 0, 7, 15, 22, -12, 5, 11)):
    """Shoreline line (map points), transects [(id, land, sea)] and the
    observed distances of the shoreline along each transect."""
    s = np.linspace(-100.0, 2100.0, 221)
    t = 160.0 + 60.0 * np.sin(s / 400.0) + 2.0e-5 * (s - 1000.0) ** 2
    line = np.array([_to_map(a, b) for a, b in zip(s, t)])
    shore = LineString(line)
    transects, observed = [], {}
    for k, tilt in enumerate(tilts):
        s0 = 150.0 + k * 210.0
        land = np.array(_to_map(s0, 30.0 + 5.0 * k % 20))
        bearing = math.radians(SEA + tilt)
        sea = land + 420.0 * np.array([math.sin(bearing), math.cos(bearing)])
        name = f"T{k + 1}"
        transects.append((name, land, sea))
        hit = LineString([land, sea]).intersection(shore)
        observed[name] = float(np.hypot(*(np.array(hit.coords[0]) - land)))
    return line, transects, observed


def write_site(folder, shoreline=True):
    line, transects, observed = site()
    crs = {"type": "name", "properties": {"name": "urn:ogc:def:crs:EPSG::32631"}}
    feats = [{"type": "Feature", "properties": {"name": n},
              "geometry": {"type": "LineString", "coordinates": [list(a), list(b)]}}
             for n, a, b in transects]
    (folder / "transects.geojson").write_text(json.dumps(
        {"type": "FeatureCollection", "crs": crs, "features": feats}))
    with open(folder / "transects.csv", "w") as f:
        f.write("id,land_x,land_y,sea_x,sea_y\n")
        for n, a, b in transects:
            f.write(f"{n},{a[0]!r},{a[1]!r},{b[0]!r},{b[1]!r}\n")
    (folder / "shoreline.geojson").write_text(json.dumps(
        {"type": "Feature", "crs": crs, "properties": {},
         "geometry": {"type": "LineString", "coordinates": line.tolist()}}))
    ids = [n for n, _, _ in transects]
    rows = np.array([[observed[n] + 3.0 for n in ids], [observed[n] for n in ids],
                     [observed[n] - 2.0 for n in ids]])
    rows[0, 2] = np.nan
    times = np.array(["2018-03-01T10:42:00", "2019-06-01T10:45:13", "2020-01-01T00:00:00"],
                     dtype="datetime64[s]")
    write_series(folder / "observed.csv", times, ids, rows, decimals=6)
    return observed


CALM_RUN = ["SIMDATS: 20190601", "SIMDATE: 20190611", "DT: 24", "DTSAVE: 48",
            "WAVEID: 5, 10.0, 0, calm.wav", "PRWARN: F"]


def run_prepared(folder, name, extra=CALM_RUN, wave="0.0 8.0 0.0\n"):
    (folder / "calm.wav").write_text(wave)
    cfg = folder / f"{name}.cfg"
    cfg.write_text(cfg.read_text() + "\n".join(extra) + "\n")
    done = run_program(cfg)
    assert done.returncode == 0, done.stdout + done.stderr
    return cfg, done


@pytest.mark.parametrize("source", ["observations", "shoreline", "feet"])
def test_round_trip_through_a_calm_run(program, tmp_path, source):
    observed = write_site(tmp_path)
    args = ["grid", "--transects", str(tmp_path / "transects.geojson"), "--dx", "25",
            "--name", "site", "-o", str(tmp_path)]
    if source == "feet":  # a run in feet: cells, positions and the table in feet
        args[4] = "80"
        args += ["--units", "ft", "--shoreline", str(tmp_path / "shoreline.geojson")]
    elif source == "observations":
        args += ["--observations", str(tmp_path / "observed.csv"), "--date", "2019-06-01"]
    else:
        args += ["--shoreline", str(tmp_path / "shoreline.geojson")]
    assert prepare_main(args) == 0
    cfg, _ = run_prepared(tmp_path, "site")
    table = read_table(tmp_path / "site_transects.csv")
    assert export_main([str(cfg), "--format", "", "--transects",
                        str(tmp_path / "site_transects.csv"), "--geojson",
                        "--dates", "start,end"]) == 0
    back = read_observations(tmp_path / "out" / "site_transects.csv", table)
    for t in table.ids:
        assert back["distance"].sel(transect=t).values == pytest.approx(observed[t], abs=0.05)
    if source == "observations":
        # The grid comes from the run's setup file when there is one.
        from lotrema.io.transects import run_grid

        built = run_grid(cfg)
        assert built["map"]["epsg"] == 32631 and len(built["x_boundary"]) == built["nx"] + 1
        setup_file = tmp_path / "out" / "site.setup.json"
        original = setup_file.read_text()
        marked = json.loads(original)
        marked["grid"]["x0"] = 12.5
        setup_file.write_text(json.dumps(marked))
        assert run_grid(cfg)["x0"] == 12.5
        setup_file.write_text(original)
        # The model against the observations, drawn.
        from lotrema.cli.plot_export import plot_main

        assert plot_main([str(cfg), "--transects", str(tmp_path / "site_transects.csv"),
                          "--observations", str(tmp_path / "observed.csv"),
                          "--format", "png"]) == 0
        assert (tmp_path / "out" / "site_transects.png").stat().st_size > 10000
    else:  # longitude and latitude for GIS that want the GeoJSON standard
        from pyproj import Transformer

        assert export_main([str(cfg), "--format", "", "--geojson", "--wgs84", "-o",
                            str(tmp_path / "out" / "wgs84_")]) == 0
        wgs = json.loads((tmp_path / "out" / "wgs84_shorelines.geojson").read_text())
        assert "crs" not in wgs
        lon, lat = wgs["features"][0]["geometry"]["coordinates"][0]
        back = Transformer.from_crs(4326, 32631, always_xy=True).transform(lon, lat)
        projected = json.loads((tmp_path / "out" / "site_shorelines.geojson").read_text())
        assert back == pytest.approx(projected["features"][0]["geometry"]["coordinates"][0],
                                     abs=0.01)
    # Through GIS: where the exported lines meet the transects on the map.
    doc = json.loads((tmp_path / "out" / "site_shorelines.geojson").read_text())
    assert doc["crs"]["properties"]["name"].endswith("32631")
    assert len(doc["features"]) == 2
    for feat in doc["features"]:
        line = LineString(feat["geometry"]["coordinates"])
        for name, land, sea in site()[1]:
            hit = LineString([land, sea]).intersection(line)
            d = float(np.hypot(*(np.array(hit.coords[0]) - land)))
            assert d == pytest.approx(observed[name], abs=0.05)


def test_observations_convert_to_model_y_and_back(tmp_path):
    observed = write_site(tmp_path)
    assert prepare_main(["grid", "--transects", str(tmp_path / "transects.csv"), "--epsg",
                         "32631", "--dx", "25", "--observations", str(tmp_path / "observed.csv"),
                         "--window", "2018-01-01:2020-12-31", "-o", str(tmp_path)]) == 0
    table = read_table(tmp_path / "study_transects.csv")
    obs = read_observations(tmp_path / "observed.csv", table)
    assert obs.sizes == {"time": 3, "transect": 9}
    assert str(obs["time"].values[0]) == "2018-03-01T10:42:00.000000000"
    assert np.isnan(obs["distance"].values[0, 2])
    # y of the observed points lies on the transect line, on the map.
    d = obs["distance"].values[1]
    from lotrema.io.observations import distance_to_y, y_to_distance
    assert y_to_distance(table, distance_to_y(table, d)) == pytest.approx(d, abs=1e-9)
    # The shoreline starts from the window's mean at every transect, each over
    # its own records: T3 lacks its first one (+3 m), the others have all three
    # (+3, 0, -2 m).
    from lotrema.io.transects import model_distance

    values = [float(v) for line in (tmp_path / "study_shoreline.dat").read_text()
              .splitlines()[4:] for v in line.split()]
    dx = 25.0
    xb = np.arange(len(values) + 1) * dx  # X0 is 0
    start = model_distance(table, xb[:-1] + dx / 2, xb, np.array(values))
    for k, name in enumerate(table.ids):
        mean = observed[name] + (-1.0 if name == "T3" else 1.0 / 3.0)
        assert start[k] == pytest.approx(mean, abs=0.002)


def test_closed_ends_pass_no_sand(program, tmp_path):
    """Oblique waves move sand along the grid; the closed ends let none in or
    out. Against it, the same gated ends with the default distance 0 to the
    shoreline outside feed sand in (and warn)."""
    write_site(tmp_path)
    assert prepare_main(["grid", "--transects", str(tmp_path / "transects.geojson"), "--dx", "25",
                         "--shoreline", str(tmp_path / "shoreline.geojson"), "--ends", "closed",
                         "--name", "closed", "-o", str(tmp_path)]) == 0
    cfg_text = (tmp_path / "closed.cfg").read_text()
    assert "LBCTYPE: 2" in cfg_text and "RBCTYPE: 2" in cfg_text
    extra = ["SIMDATS: 20190601", "SIMDATE: 20190801", "DT: 1", "DTSAVE: 240",
             "WAVEID: 5, 10.0, 0, calm.wav", "PRWARN: T"]
    (tmp_path / "open.cfg").write_text(
        "\n".join(line for line in cfg_text.replace("closed.prt", "open.prt").split("\n")
                  if "GROINY" not in line) + "\n")
    import lotrema

    for name in ("closed", "open"):
        cfg, done = run_prepared(tmp_path, name, extra, wave="1.5 9.0 25.0\n")
        ds = lotrema.read_run(cfg)
        y, dx = ds["shoreline"].values, ds["dx"].values
        moved = np.abs((y[-1] - y[0]) * dx).sum() * (8.0 + 1.0)  # DCLOS + BERMHT
        printed = (tmp_path / "out" / f"{name}.prt").read_text(errors="replace")
        change = float(printed.split("CALCULATED TOTAL VOLUMETRIC CHANGE =")[1].split()[0])
        assert moved > 1.0e5  # the waves did move sand inside the grid
        if name == "closed":
            assert abs(change) <= 1e-6 * moved
            assert ds["transport"].values[-1, 0] == 0.0
            assert ds["transport"].values[-1, -1] == 0.0
            assert "WARNING" not in printed.upper()
        else:
            assert abs(change) > 0.01 * moved
            assert "DISTANCE FROM GROIN TIP" in printed + done.stdout


@pytest.mark.parametrize("change, reason", [
    ({"epsg": 4326}, "not a projected CRS in metres"),
    ({"dx": 260.0}, "wider than the spacing"),
    ({"flip": "T4"}, "does not run from land to sea"),
    ({"origin": "seaward"}, "does not cross the baseline's land side"),
])
def test_refusals(tmp_path, change, reason):
    line, transects, observed = site()
    if "flip" in change:
        transects = [(n, b, a) if n == change["flip"] else (n, a, b) for n, a, b in transects]
    kw = dict(transects=transects, positions=observed, dx=change.get("dx", 25.0),
              epsg=change.get("epsg", 32631))
    if change.get("origin") == "seaward":
        kw["origin"] = _to_map(-300.0, 200.0)
        kw["azimuth"] = COAST
    with pytest.raises(pg.PrepareError, match=reason):
        pg.make_grid(**kw)


def test_fitted_baseline_follows_the_coast(tmp_path):
    line, transects, observed = site()
    plan = pg.make_grid(transects=transects, shoreline=line, dx=25.0, epsg=32631)
    assert plan.frame.azimuth == pytest.approx(COAST, abs=3.0)
    assert np.all(plan.shoreline > 0)
    assert np.all(plan.table.cell == np.sort(plan.table.cell))
    # Distances along the transects come back from the table's own numbers.
    x, y = plan.table.to_xy(np.array([observed[n] for n in plan.table.ids]))
    e, n = plan.frame.to_map(x, y)
    for k, (name, land, sea) in enumerate(transects):
        hit = LineString([land, sea]).intersection(LineString(line))
        assert (e[k], n[k]) == pytest.approx(hit.coords[0], abs=1e-6)


def test_observation_tables_in_their_forms(tmp_path):
    """Dates with and without times and zones, empty and NaN fields, a text
    column, a transect missing from the file."""
    (tmp_path / "obs.csv").write_text(
        "dates,satname,T2,T1\n"
        "2019-06-01 12:00:00+02:00,S2,101.5,NaN\n"
        "2019-05-01,L8,,99.25\n"
        "2019-07-01T00:00:00Z,S2,nan,98\n")
    table = pg.make_grid(transects=site()[1], positions=site()[2], dx=25.0, epsg=32631).table
    with pytest.warns(UserWarning, match="no column for transect"):
        ds = read_observations(tmp_path / "obs.csv", table)
    assert list(ds["transect"].values) == ["T1", "T2"]
    assert [str(t)[:19] for t in ds["time"].values] == [
        "2019-05-01T00:00:00", "2019-06-01T10:00:00", "2019-07-01T00:00:00"]
    d = ds["distance"].values
    assert d[0].tolist()[0] == 99.25 and np.isnan(d[0, 1])
    assert np.isnan(d[1, 0]) and d[1, 1] == 101.5
    assert list(ds["satname"].values) == ["L8", "S2", "S2"]
    assert ds.attrs["tidally_corrected"] == "unknown"
    k = table.index("T2")
    assert float(ds["y"].values[1, 1]) == pytest.approx(
        table.y_land[k] + 101.5 * table.dy_ds[k])


def test_model_distance_takes_the_crossing_nearest_the_reference():
    """A shoreline that crosses a slanted transect three times: the crossing nearest
    the reference distance counts; a shoreline beyond the transect's reach
    gives NaN."""
    from lotrema.io.transects import TransectTable, model_distance

    one = lambda v: np.array([v], dtype=float)  # noqa: E731
    table = TransectTable(ids=["A"], cell=np.array([3]), x=one(50.0), land_e=one(0.0),
                          land_n=one(0.0), sea_e=one(0.0), sea_n=one(1.0), bearing=one(0.0),
                          length=one(200.0), x_land=one(0.0), y_land=one(0.0),
                          dx_ds=one(0.6), dy_ds=one(0.8), distance_ref=one(100.0))
    xc = np.array([5.0, 15.0, 25.0, 35.0, 45.0, 55.0, 65.0, 75.0, 85.0, 95.0])
    xb = np.arange(0.0, 101.0, 10.0)
    # Crossings: the line y = 0.8/0.6 x meets y = 20 at x = 15 (s = 25), the ramp at
    # x = 33 (s = 55) and
    # y = 80 at x = 60 (s = 100).
    y = np.where(xc < 40.0, 20.0, 80.0)
    y[3] = 50.0  # a ramp from 20 at x = 25 to 80 at x = 45 through 50 at x = 35
    d = model_distance(table, xc, xb, np.vstack([y, np.full(10, -50.0)]))
    assert d[0, 0] == pytest.approx(100.0)
    assert np.isnan(d[1, 0])


GRID_LINES = ("X0:", "AZIMUTH:", "ORIGINX:", "ORIGINY:", "EPSG:", "NX:", "DX:")


@pytest.mark.parametrize("choice, expected", [
    # 2018-03-01: every position 3 m seaward of 2019's; T3 has none (interpolated).
    (["--date", "2018-03-01"], lambda d, n: d + 3.0 if n != "T3" else None),
    # The mean of 2018-03-01 and 2019-06-01: 1.5 m seaward (T3: its one value).
    (["--window", "2018-01-01:2019-12-31"], lambda d, n: d + 1.5 if n != "T3" else d),
])
def test_like_places_another_shoreline_on_the_run_grid(program, tmp_path, capsys, choice,
                                                        expected):
    """A grid prepared for 2019 and run; a shoreline of another date placed
    on that same grid with --like: the grid lines of both configurations are
    the same text, and the run started from the new shoreline file meets
    every transect where the observations of that date lie."""
    observed = write_site(tmp_path)
    common = ["--transects", str(tmp_path / "transects.geojson"), "--observations",
              str(tmp_path / "observed.csv")]
    assert prepare_main(["grid", *common, "--date", "2019-06-01", "--dx", "25", "--name",
                         "site", "-o", str(tmp_path)]) == 0
    cfg, _ = run_prepared(tmp_path, "site")
    setup = tmp_path / "out" / "site.setup.json"
    capsys.readouterr()
    assert prepare_main(["grid", "--like", str(setup), *common, *choice, "--name", "old",
                         "-o", str(tmp_path / "old")]) == 0
    printed, err = capsys.readouterr()
    assert ("no observed position for transect(s) T3" in err) == (choice[0] == "--date")
    grid = json.loads(setup.read_text())["grid"]
    # The azimuth as the run holds it, to the last digit.
    assert f"azimuth {grid['azimuth']!r} degrees" in printed

    def grid_lines(path):
        return [ln for ln in path.read_text().splitlines() if ln.startswith(GRID_LINES)]

    assert grid_lines(tmp_path / "old" / "old.cfg") == grid_lines(cfg)
    # The run of 2019 started from the new shoreline instead.
    text = cfg.read_text().replace("INIFILE: site_shoreline.dat",
                                   "INIFILE: old/old_shoreline.dat")
    again = tmp_path / "again.cfg"
    again.write_text(text.replace("PRFILE: out/site.prt", "PRFILE: out/again.prt"))
    assert run_program(again).returncode == 0
    table = read_table(tmp_path / "site_transects.csv")
    assert export_main([str(again), "--format", "", "--transects",
                        str(tmp_path / "site_transects.csv"), "--dates", "start"]) == 0
    back = read_observations(tmp_path / "out" / "again_transects.csv", table)
    for name in table.ids:
        want = expected(observed[name], name)
        if want is not None:
            assert float(back["distance"].sel(transect=name).values[0]) == pytest.approx(
                want, abs=0.01), name


@pytest.mark.parametrize("azimuth", [COAST + 0.123456789, COAST - 1.0 / 3.0])
def test_fitted_azimuth_written_in_full(tmp_path, capsys, azimuth):
    """The configuration holds the azimuth the grid was laid with, as the
    program keeps it (a 32-bit real), and the origin as a 64-bit real: the
    map of the run and the transect table agree to the last digit."""
    _, transects, observed = site()
    # Transects turned so that the fitted baseline takes an azimuth of many digits.
    turn = math.radians(azimuth - COAST)
    rot = np.array([[math.cos(turn), math.sin(turn)], [-math.sin(turn), math.cos(turn)]])
    moved = [(n, rot @ (a - [E0, N0]) + [E0, N0], rot @ (b - [E0, N0]) + [E0, N0])
             for n, a, b in transects]
    plan = pg.make_grid(transects=moved, positions=observed, dx=25.0, epsg=32631)
    text = pg.config_text(plan, "site", "site_shoreline.dat")
    lines = dict(ln.split(": ", 1) for ln in text.splitlines() if ":" in ln)
    assert float(np.float32(float(lines["AZIMUTH"]))) == plan.frame.azimuth
    assert float(np.float32(plan.frame.azimuth)) == plan.frame.azimuth
    assert float(lines["ORIGINX"]) == plan.frame.origin_x
    assert float(lines["ORIGINY"]) == plan.frame.origin_y
    assert round(plan.frame.azimuth, 4) != plan.frame.azimuth  # more digits than once written
