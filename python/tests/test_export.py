"""NetCDF and CSV export, and the two command lines."""

import csv
import shutil
import subprocess

import netCDF4
import numpy as np
import xarray as xr

import lotrema
from conftest import add_to_setup
from conftest import PYTHON_DIR
from lotrema import export


def test_netcdf_round_trip(feet_run, tmp_path):
    ds = lotrema.read_run(feet_run)
    path = export.to_netcdf(ds, tmp_path / "run.nc")
    with xr.open_dataset(path) as back:
        for name in ds.variables:
            a, b = ds[name].values, back[name].values
            if a.dtype.kind in "fiuM":
                np.testing.assert_array_equal(a, b, err_msg=name)
            assert ds[name].attrs.get("units") == back[name].attrs.get("units"), name
        assert back["shoreline"].attrs["units"] == "ft"
        assert back["transport"].attrs["units"] == "yd3 Julian_year-1"
        for key in ("title", "config_file", "input_sha256", "program_version"):
            assert back.attrs[key] == ds.attrs[key], key
        assert back.attrs["Conventions"] == "CF-1.8"
        assert "lotrema-export" in back.attrs["history"]
    with netCDF4.Dataset(path) as raw:
        time = raw.variables["time"]
        assert time.standard_name == "time"
        assert " since 2001-01-01" in time.units and time.calendar == "proleptic_gregorian"
        assert raw.variables["easting"].standard_name == "projection_x_coordinate"


def test_netcdf_keeps_inlets_in_their_group(metric_run, tmp_path):
    from test_inlets import irv_text, values_of

    folder = tmp_path / "copy"
    shutil.copytree(metric_run.parent, folder)
    config = folder / metric_run.name
    # An inlet in the run's setup file (the volume file written by hand).
    add_to_setup(folder / "out" / "run.setup.json", "inlets", {
        "name": "Inlet1", "named": False, "first": 5, "last": 6, "dredging": [],
        **{k: None for k in ("IBYPL1", "IBYPL2", "IBYPR1", "IBYPR2", "VVSE", "VVSF", "VVSBL",
                             "VVSBR", "VVSAL", "VVSAR", "VVSEQ", "VVSFQ", "VVSBQL", "VVSBQR",
                             "VVSAQL", "VVSAQR", "YINLL", "YINLR", "JBCL", "JBCR")}})
    (folder / "Inlet1.irv").write_text(irv_text("Inlet1", [(2, values_of(2), 20000227)]))
    inlets = lotrema.read_inlets(config)
    path = export.to_netcdf(lotrema.read_run(config), tmp_path / "run.nc", inlets)
    with xr.open_dataset(path, group="inlets") as back:
        assert back["Ebb"].values.tolist() == [[values_of(2)[6]]]
        assert back["time"].values[0] == np.datetime64("2000-02-27T12:00", "ns")


def test_csv_long_form_with_world_coordinates(metric_run, tmp_path):
    ds = lotrema.read_run(metric_run)
    written = export.to_csv(ds, str(tmp_path / "run_"))
    assert [p.name for p in written] == [f"run_{n}.csv" for n in export.CSV_VARIABLES]
    with open(tmp_path / "run_shoreline.csv") as f:
        rows = list(csv.DictReader(f))
    assert len(rows) == ds.sizes["time"] * 12
    row = rows[3 * 12 + 4]  # the fourth record, cell 5
    assert (row["date"], row["time"], row["step"], row["cell"]) == (
        "20000228", "2000-02-28 12:00:00", "6", "5")
    y = float(row["shoreline_m"])
    assert y == ds["shoreline"].values[3, 4]
    # Origin (500, 1000), x-axis towards the south: the shoreline point lies
    # y east of the origin and x south of it.
    assert float(row["x_m"]) == 450.0
    assert float(row["easting_m"]) == round(500.0 + y, 3)
    assert float(row["northing_m"]) == 1000.0 - 450.0
    with open(tmp_path / "run_mean_net_transport.csv") as f:
        rows = list(csv.DictReader(f))
    assert len(rows) == ds.sizes["time_mean"] * 13
    assert rows[12]["boundary"] == "13" and rows[12]["x_m"] == "1200.000"
    assert float(rows[12]["mean_net_transport_m3_per_year"]) == ds["mean_net_transport"].values[0, 12]


def run_tool(name, *args, cwd):
    return subprocess.run([str(PYTHON_DIR / "bin" / name), *args], cwd=cwd, capture_output=True,
                          text=True, timeout=300)


def test_command_lines(metric_run, tmp_path):
    done = run_tool("lotrema-plot", "case.cfg", "--plots", "shoreline,change", "--format", "png",
                    "--dates", "20000301", cwd=metric_run.parent)
    assert done.returncode == 0, done.stderr
    assert done.stdout.split() == ["out/run_shoreline.png", "out/run_change.png"]
    done = run_tool("lotrema-export", str(metric_run), "-o", str(tmp_path / "x_"), cwd=tmp_path)
    assert done.returncode == 0, done.stderr
    listed = done.stdout.split()
    assert listed[0] == str(tmp_path / "x_results.nc") and len(listed) == 7
    assert all((tmp_path / p).exists() for p in listed)

    done = run_tool("lotrema-plot", "missing.cfg", cwd=tmp_path)
    assert done.returncode == 1 and "lotrema-plot: error: missing.cfg" in done.stderr
    done = run_tool("lotrema-plot", "case.cfg", "--plots", "maps", cwd=metric_run.parent)
    assert done.returncode == 2 and "unknown plot maps" in done.stderr
