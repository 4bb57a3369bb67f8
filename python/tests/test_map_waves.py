"""lotrema-prepare waves: hindcast series into the program's wave files."""

from __future__ import annotations

import numpy as np
import pytest
import xarray as xr

from conftest import Case, run_program
from lotrema.prepare import waves as pw
from lotrema.cli.prepare import main as prepare_main

POINTS = ("P1", "P2", "P3")


def hindcast():
    """Three-hourly series at three points from 30 Dec 1999 to 3 Mar 2000,
    with a gap (NaN) and records from the land side."""
    t = np.arange(np.datetime64("1999-12-30T00:00"), np.datetime64("2000-03-03T00:01"),
                  np.timedelta64(3, "h")).astype("datetime64[s]")
    k = np.arange(len(t))
    hs = np.array([np.round(1.2 + 0.4 * np.sin(k / 7.0 + p), 2) for p in range(3)])
    tp = np.array([np.round(8.0 + 1.5 * np.cos(k / 11.0 + p), 2) for p in range(3)])
    dr = np.array([np.round((200.0 + 100.0 * np.sin(k / 5.0 + p)) % 360.0, 1)
                   for p in range(3)])
    hs[1, 40] = np.nan
    return t, hs, tp, dr


def write_forms(folder):
    """The same data in every supported form; returns the argument lists."""
    t, hs, tp, dr = hindcast()
    enc = {"time": {"units": "hours since 1990-01-01", "dtype": "f8"}}
    forms = {}
    # CF standard names with free variable names, points along a dimension.
    cf = xr.Dataset({
        "height": (("time", "site"), hs.T, {"standard_name": "sea_surface_wave_significant_height",
                                            "units": "m"}),
        "period": (("time", "site"), tp.T, {"standard_name":
                   "sea_surface_wave_period_at_variance_spectral_density_maximum"}),
        "direction": (("time", "site"), dr.T,
                      {"standard_name": "sea_surface_wave_from_direction"}),
        "site_name": ("site", np.array(POINTS))},
        coords={"time": t.astype("datetime64[ns]")})
    cf.to_netcdf(folder / "cf.nc", encoding=enc)
    forms["cf"] = [str(folder / "cf.nc")]
    # Reanalysis names, one file per point (the file's name is the point's),
    # the time called valid_time.
    (folder / "era").mkdir()
    for p, name in enumerate(POINTS):
        one = xr.Dataset({"swh": ("valid_time", hs[p]), "pp1d": ("valid_time", tp[p]),
                          "mwd": ("valid_time", dr[p])},
                         coords={"valid_time": t.astype("datetime64[ns]")})
        one.to_netcdf(folder / "era" / f"{name}.nc",
                      encoding={"valid_time": enc["time"]})
    forms["reanalysis"] = [str(folder / "era" / f"{n}.nc") for n in POINTS]
    # Spectral wave model names, the points first.
    spectral = xr.Dataset({"VHM0": (("station", "time"), hs), "VTPK": (("station", "time"), tp),
                       "VMDR": (("station", "time"), dr)},
                      coords={"time": t.astype("datetime64[ns]"), "station": list(POINTS)})
    spectral.to_netcdf(folder / "model.nc", encoding=enc)
    forms["spectral"] = [str(folder / "model.nc")]
    # Long CSV, rows in no particular order, times with a zone.
    with open(folder / "long.csv", "w") as f:
        f.write("time,point,hs,tp,dir\n")
        for k in range(len(t)):
            for p in (2, 0, 1):
                h = "" if np.isnan(hs[p, k]) else f"{hs[p, k]:.2f}"
                f.write(f"{str(t[k]).replace('T', ' ')}+00:00,{POINTS[p]},{h},{tp[p, k]:.2f},"
                        f"{dr[p, k]:.1f}\n")
    forms["long"] = [str(folder / "long.csv")]
    # Wide CSV, one file per variable.
    for name, arr in (("hs", hs), ("tp", tp), ("dir", dr)):
        with open(folder / f"wide_{name}.csv", "w") as f:
            f.write("time," + ",".join(POINTS) + "\n")
            for k in range(len(t)):
                vals = ",".join("NaN" if np.isnan(v) else f"{v:g}" for v in arr[:, k])
                f.write(f"{str(t[k])}Z,{vals}\n")
    forms["wide"] = ["--hs", str(folder / "wide_hs.csv"), "--tp", str(folder / "wide_tp.csv"),
                     "--dir", str(folder / "wide_dir.csv")]
    return forms


RUN = ["--start", "2000-01-01", "--end", "2000-03-01", "--dt", "3", "--azimuth", "290",
       "--station", "P1:10:12", "--station", "P3:40:15", "--no-rose"]


def test_every_form_gives_the_same_station_files(tmp_path, capsys):
    forms = write_forms(tmp_path)
    made = {}
    for name, inputs in forms.items():
        out = tmp_path / f"out_{name}"
        assert prepare_main(["waves", *inputs, *RUN, "-o", str(out)]) == 0, name
        made[name] = {p.name: p.read_bytes() for p in sorted(out.glob("*.wav"))}
        report = capsys.readouterr().out
        assert "NUMWAVES: 2" in report and "WAVEID: 40, 15, 481, " in report
    first = made["cf"]
    assert sorted(first) == ["waves_P1.wav", "waves_P3.wav"]
    for name, files in made.items():
        assert files == first, name
    lines = first["waves_P1.wav"].decode().splitlines()
    # Jan and Feb 2000 in 3-hour steps, and one record at the end date.
    assert len(lines) == 60 * 8 + 1
    assert lines[0].startswith("20000101 0000") and lines[-1].startswith("20000301 0000")


def test_missing_values_and_land_side_records_are_calms(tmp_path, capsys):
    forms = write_forms(tmp_path)
    assert prepare_main(["waves", *forms["cf"], *RUN[:-5], "--station", "P2:5:10",
                         "--no-rose", "-o", str(tmp_path / "o")]) == 0
    out = capsys.readouterr().out
    lines = (tmp_path / "o" / "waves_P2.wav").read_text().splitlines()
    t, hs, tp, dr = hindcast()
    angle = pw.grid_angle(dr[1], 290.0)
    inside = (t >= np.datetime64("2000-01-01")) & (t <= np.datetime64("2000-03-01"))
    land = int(np.sum((np.abs(angle) >= 90) & inside & ~np.isnan(hs[1])))
    assert land > 0
    assert f"{land} from the land side, 1 missing" in out
    calm = [ln for ln in lines if float(ln.split()[2]) == 0.0]
    assert len(calm) == land + 1


def _one_record(path, direction):
    path.write_text(f"time,point,hs,tp,dir\n2000-01-01,p,1.0,8.0,{direction % 360.0}\n")
    return path


@pytest.mark.parametrize("azimuth", [0.0, 75.0, 200.0, 310.0])
def test_direction_table(azimuth, tmp_path):
    normal = azimuth - 90.0
    cases = [(normal, 0.0), (normal - 30.0, 30.0), (normal + 30.0, -30.0)]
    for direction, expected in cases:
        assert pw.grid_angle(direction % 360.0, azimuth) == pytest.approx(expected)
    # Directions of travel are turned round on reading: --towards.
    travel = pw.read_long_csv(_one_record(tmp_path / "one.csv", normal - 30.0 + 180.0),
                                 towards=True)["p"]
    assert pw.grid_angle(travel.dir_from, azimuth)[0] == pytest.approx(30.0)
    for landward in (normal + 180.0, normal + 95.0, normal - 90.0):
        assert abs(pw.grid_angle(landward % 360.0, azimuth)) >= 90.0


@pytest.mark.parametrize("azimuth", [0.0, 75.0, 200.0, 310.0])
def test_waves_from_left_of_the_normal_drive_sand_to_plus_x(program, tmp_path, azimuth):
    """A straight coast on grids of four bearings: daily data of waves from
    30 degrees left of the seaward normal, given as travel directions, turned
    into a wave file (starting on 31 January, so a lead-in record keeps the
    first two records in one month), drive positive transport; land-side
    records in between are calms."""
    normal = azimuth - 90.0
    t = np.arange(np.datetime64("2000-01-25"), np.datetime64("2000-02-10"),
                  np.timedelta64(1, "D")).astype("datetime64[s]")
    travel = np.full(len(t), (normal - 30.0 + 180.0) % 360.0)
    travel[3::4] = (normal + 180.0 + 180.0) % 360.0  # from the land
    with open(tmp_path / "long.csv", "w") as f:
        f.write("time,point,hs,tp,dir\n")
        for k in range(len(t)):
            f.write(f"{str(t[k])[:10]},buoy,1.0,8.0,{travel[k]:.3f}\n")
    case = Case(cells=12, start=20000131, end=20000204, dt=6.0, dtsave=24.0,
                extra=[f"AZIMUTH: {azimuth}"])
    cfg = case.write(tmp_path)
    assert prepare_main(["waves", str(tmp_path / "long.csv"), "--towards", "--config", str(cfg),
                         "--station", "buoy:6:10", "--no-rose", "-o", str(tmp_path)]) == 0
    lines = (tmp_path / "waves_buoy.wav").read_text().splitlines()
    assert lines[0].startswith("20000130") and lines[1].startswith("20000131")
    angles = [float(ln.split()[4]) for ln in lines]
    heights = [float(ln.split()[2]) for ln in lines]
    assert all(a == pytest.approx(30.0) or (a == 0.0 and h == 0.0)
               for a, h in zip(angles, heights))
    text = cfg.read_text().replace("WAVEID: 6, 10.0, 0, waves.dat",
                                   f"WAVEID: 6, 10.0, {len(lines)}, waves_buoy.wav")
    cfg.write_text(text)
    done = run_program(cfg)
    assert done.returncode == 0, done.stdout
    import lotrema

    ds = lotrema.read_run(cfg)
    q = ds["transport"].values[1:, 2:-2]
    assert np.all(q >= 0) and np.any(q > 0)
    printed = (tmp_path / "out" / "run.prt").read_text(errors="replace")
    assert "Cycling" not in printed


@pytest.mark.parametrize("change, message", [
    (["--end", "2000-06-01"], "the run needs 2000-01-01T00:00:00 to 2000-05-31T21:00:00"),
    (["--station", "P9:1:10"], "no data point 'P9'"),
    (["--wave-step", "4"], "not a multiple of DT"),
    (["--var", "hs=VHM0"], "no variable 'VHM0'"),
])
def test_refusals(tmp_path, capsys, change, message):
    forms = write_forms(tmp_path)
    args = ["waves", *forms["cf"], *RUN, *change, "-o", str(tmp_path)]
    if change[0] == "--end":
        args[args.index("2000-03-01")] = change[1]
        args = args[:-4] + args[-2:]
    assert prepare_main(args) == 1
    assert message in capsys.readouterr().err


def test_resampling_holds_or_interpolates_along_the_shorter_arc():
    t = np.array(["2000-01-01T00:00", "2000-01-01T06:00"], dtype="datetime64[s]")
    series = pw.Series(t, np.array([1.0, 2.0]), np.array([6.0, 9.0]), np.array([350.0, 20.0]))
    at = np.array(["2000-01-01T00:00", "2000-01-01T02:00", "2000-01-01T06:00",
                   "2000-01-01T09:00"], dtype="datetime64[s]")
    hs, tp, d = pw.resample(series, at, "interpolate")
    assert hs[:3] == pytest.approx([1.0, 4.0 / 3.0, 2.0]) and np.isnan(hs[3])
    assert tp[1] == pytest.approx(7.0)
    assert d[1] == pytest.approx(0.0, abs=0.2) or d[1] == pytest.approx(360.0, abs=0.2)
    hs, tp, d = pw.resample(series, at, "hold")
    assert hs[:3].tolist() == [1.0, 1.0, 2.0] and d[1] == 350.0
