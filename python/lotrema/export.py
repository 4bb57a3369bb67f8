"""Exporting a run to NetCDF (CF conventions) and to long-form CSV."""

from __future__ import annotations

import datetime as _dt
from pathlib import Path

import numpy as np
import xarray as xr

from ._version import __version__
from .reader import world

# Map data export (transects, GeoJSON) lives in the folder export/ beside this
# module: this makes "lotrema.export.transects" importable until the module
# itself moves into that folder.
__path__ = [str(Path(__file__).with_name("export"))]

# Result variables written to CSV: name -> (dimension of its records, decimals).
CSV_VARIABLES = {
    "shoreline": ("time", 2),
    "offshore_contour": ("time", 2),
    "transport": ("time", 0),
    "mean_net_transport": ("time_mean", 0),
    "mean_right_transport": ("time_mean", 0),
    "mean_left_transport": ("time_mean", 0),
}


def cf_dataset(ds: xr.Dataset, command: str = "lotrema-export") -> xr.Dataset:
    """The run's Dataset with the global attributes of the CF conventions."""
    out = ds.copy()
    now = _dt.datetime.now(_dt.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
    version = ds.attrs.get("program_version", "unknown")
    out.attrs = {
        "Conventions": "CF-1.8",
        "title": ds.attrs.get("title", "") or "Lotrema run",
        "source": f"{version}, one-line shoreline change model",
        "history": f"{now}: {command} (lotrema python {__version__}) "
                   f"from {ds.attrs.get('config_file', '')}",
        "comment": "Positions are distances from the x-axis (the baseline), positive seaward; "
                   "transport is positive towards increasing x. Rates are volumes per year of "
                   "365.25 days.",
        **{k: v for k, v in ds.attrs.items() if k != "title"},
    }
    for name in out.variables:
        if np.issubdtype(out[name].dtype, np.datetime64):
            out[name].encoding.update({"calendar": "proleptic_gregorian"})
        if out[name].dtype == object:
            out[name].encoding.update({"dtype": str})
    return out


def to_netcdf(ds: xr.Dataset, path, inlets: xr.Dataset | None = None) -> Path:
    """Writes the run (and its inlets, in the group "inlets") to a NetCDF-4 file."""
    path = Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    cf_dataset(ds).to_netcdf(path, mode="w", format="NETCDF4", engine="netcdf4")
    if inlets is not None:
        extra = inlets.copy()
        extra.attrs = {"Conventions": "CF-1.8", **inlets.attrs}
        for name in extra.variables:
            if extra[name].dtype == object:
                extra[name].encoding.update({"dtype": str})
        extra.to_netcdf(path, mode="a", group="inlets", format="NETCDF4", engine="netcdf4")
    return path


def _time_text(times: np.ndarray) -> np.ndarray:
    text = np.datetime_as_string(np.asarray(times, dtype="datetime64[s]"), unit="s")
    return np.char.replace(text, "T", " ")


def to_csv(ds: xr.Dataset, prefix: str, variables=None, inlets: xr.Dataset | None = None
           ) -> list[Path]:
    """Writes one long-form CSV file per result variable: PREFIX+NAME.csv.

    Columns: date (YYYYMMDD as printed), time, step, cell or boundary, x_m
    (alongshore distance in metres), the value, easting and northing. For
    positions (shoreline, offshore contour) the world coordinates are those of
    the point itself; for transport those of the boundary on the x-axis.
    """
    unit = ds.attrs["length_unit"]
    volume = ds.attrs["volume_unit"]
    written = []
    for name in variables or CSV_VARIABLES:
        tdim, decimals = CSV_VARIABLES[name]
        var = ds[name]
        space = var.dims[1]
        suffix = "date_mean" if tdim == "time_mean" else "date"
        dates = ds[suffix].values
        steps = ds["step_mean" if tdim == "time_mean" else "step"].values
        times = _time_text(ds[tdim].values)
        index = ds[space].values
        x = ds["x" if space == "cell" else "x_boundary"].values
        values = var.values
        if space == "cell":
            east, north = world(ds, x[None, :], values)
            value_col = f"{name}_{unit}"
        else:
            e, n = world(ds, x, 0.0)
            east = np.broadcast_to(e, values.shape)
            north = np.broadcast_to(n, values.shape)
            value_col = f"{name}_{volume}_per_year"
        path = Path(f"{prefix}{name}.csv")
        path.parent.mkdir(parents=True, exist_ok=True)
        x_text = [f"{v:.3f}" for v in x]
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(f"date,time,step,{space},x_m,{value_col},easting_{unit},northing_{unit}\n")
            for r in range(values.shape[0]):
                head = f"{dates[r]},{times[r]},{steps[r]}"
                row_v, row_e, row_n = values[r], east[r], north[r]
                f.write("".join(
                    f"{head},{index[k]},{x_text[k]},{_num(row_v[k], decimals)},"
                    f"{_num(row_e[k], 3)},{_num(row_n[k], 3)}\n" for k in range(len(index))))
        written.append(path)
    if inlets is not None:
        path = Path(f"{prefix}inlets.csv")
        columns = [c for c in inlets.data_vars]
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write("time,inlet," + ",".join(columns) + "\n")
            times = _time_text(inlets["time"].values)
            for name in inlets["inlet"].values:
                one = inlets.sel(inlet=name)
                for r in range(one.sizes["time"]):
                    vals = ",".join(_num(float(one[c].values[r]), 0) for c in columns)
                    f.write(f"{times[r]},{name},{vals}\n")
        written.append(path)
    return written


def _num(v: float, decimals: int) -> str:
    if not np.isfinite(v):
        return ""
    text = f"{v:.{decimals}f}"
    return text[1:] if text.startswith("-") and float(text) == 0.0 else text
