"""The summary of a sweep: one row per scenario, and the ensemble envelopes.

Per scenario: its changes, how it ran (state, exit status, the line saying why
it failed), and from its result files the shoreline change between the first
record (the start) and the last (the end of the run): its least, greatest and
mean over the cells and its value at chosen cells; the volume change of the
beach, the shoreline change times the cell width times the active height
(berm height plus closure depth) summed over the cells; and the mean annual
net and gross transport at chosen boundaries, from the last mean-annual
record (gross = rightward + |leftward|).

Values are in the base configuration's units (feet and cubic yards, or metres
and cubic metres); a scenario in other units is converted. Numbers are only
given for scenarios that ran to their end (exit status 0): a failed run's
files would mislead, so its numbers are empty and its error line says why.

For an ensemble, the 5th, 50th and 95th percentiles over the members of each
design of the shoreline position at every cell and record (linear
interpolation between members, as numpy.percentile does), from the members
that ran to their end.
"""

from __future__ import annotations

import csv
import datetime as _dt
import warnings
from pathlib import Path

import numpy as np
import xarray as xr

from .._version import __version__
from ..io.setup import FEET, YARD
from ..io.results import read_run
from .plan import DONE, load_manifest, scenario_state

PERCENTILES = (5.0, 50.0, 95.0)


def _factors(ds: xr.Dataset, manifest: dict) -> tuple[float, float]:
    """Factors from the scenario's units to the base's: length, volume."""
    lf = ds.attrs["length_factor"]
    vf = (YARD if ds.attrs["volume_unit"] == "yd3" else 1.0) ** 3
    base_lf = FEET if manifest["length_unit"] == "ft" else 1.0
    base_vf = (YARD if manifest["volume_unit"] == "yd3" else 1.0) ** 3
    return lf / base_lf, vf / base_vf


def scenario_values(ds: xr.Dataset, manifest: dict, cells, boundaries) -> dict:
    """The summary numbers of one finished run (base units)."""
    to_length, to_volume = _factors(ds, manifest)
    shore = ds["shoreline"].values
    dy = (shore[-1] - shore[0]) * to_length
    n = ds.sizes["cell"]
    out = {
        "final_date": int(ds["date"].values[-1]),
        "shoreline_change_min": float(np.min(dy)),
        "shoreline_change_max": float(np.max(dy)),
        "shoreline_change_mean": float(np.mean(dy)),
    }
    for c in cells:
        out[f"shoreline_change_cell{c}"] = float(dy[c - 1]) if 1 <= c <= n else np.nan
    lf = ds.attrs["length_factor"]
    height_m = (ds.attrs["berm_height"] + ds.attrs["closure_depth"]) * lf
    volume_m3 = float(np.sum((shore[-1] - shore[0]) * lf * ds["dx"].values) * height_m)
    base_cube = (YARD if manifest["volume_unit"] == "yd3" else 1.0) ** 3
    out["volume_change"] = volume_m3 / base_cube
    has_mean = ds.sizes.get("time_mean", 0) > 0
    for b in boundaries:
        if has_mean and 1 <= b <= n + 1:
            net = float(ds["mean_net_transport"].values[-1, b - 1]) * to_volume
            right = float(ds["mean_right_transport"].values[-1, b - 1]) * to_volume
            left = float(ds["mean_left_transport"].values[-1, b - 1]) * to_volume
            out[f"net_transport_b{b}"] = net
            out[f"gross_transport_b{b}"] = right + abs(left)
        else:
            out[f"net_transport_b{b}"] = np.nan
            out[f"gross_transport_b{b}"] = np.nan
    return out


def _read(folder: Path, config: str):
    """A run's Dataset and the warnings its reading gave."""
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        ds = read_run(folder / config, run_dir=folder)
    notes = [str(w.message) for w in caught if issubclass(w.category, UserWarning)]
    return ds, notes


def collect(sweep_dir, cells=None, boundaries=None, log=print) -> dict:
    """Writes summary.csv, summary.nc and, for an ensemble, envelope.csv in
    the sweep folder; returns {"csv": path, "netcdf": path, ...}."""
    sweep_dir = Path(sweep_dir)
    manifest = load_manifest(sweep_dir)
    cells = list(manifest["collect"]["cells"] if cells is None else cells)
    boundaries = list(manifest["collect"]["boundaries"] if boundaries is None else boundaries)
    designs = {d["name"]: d for d in manifest["designs"]}
    targets = []
    for d in manifest["designs"]:
        for c in d["changes"]:
            if c["target"] not in targets:
                targets.append(c["target"])

    rows = []
    shorelines: dict = {}  # design -> list of (member, shoreline, Dataset)
    for scenario in manifest["scenarios"]:
        state = scenario_state(sweep_dir, scenario)
        row = {"scenario": scenario["name"], "folder": scenario["folder"],
               "design": scenario["design"], "member": scenario["member"],
               "seed": scenario["seed"],
               "source_years": " ".join(f"{t}:{s}" for t, s in
                                        (scenario.get("source_years") or {}).items()),
               "state": state.state, "exit_status": state.exit_status,
               "error": state.error, "note": ""}
        changes = {c["target"]: c["value"] for c in designs[scenario["design"]]["changes"]}
        for t in targets:
            row[f"change {t}"] = changes.get(t)
        if state.state == DONE:
            try:
                ds, notes = _read(sweep_dir / scenario["folder"], manifest["config"])
                row.update(scenario_values(ds, manifest, cells, boundaries))
                row["note"] = "; ".join(notes)
                if scenario["member"] is not None:
                    runs = shorelines.setdefault(scenario["design"], [])
                    # The first member keeps its Dataset (grid, records, groins).
                    runs.append((scenario["member"], ds["shoreline"].values,
                                 ds["time"].values, None if runs else ds))
            except (OSError, ValueError) as e:
                row["note"] = f"results unreadable: {e}"
        rows.append(row)

    value_columns = (["final_date", "shoreline_change_min", "shoreline_change_max",
                      "shoreline_change_mean"]
                     + [f"shoreline_change_cell{c}" for c in cells] + ["volume_change"]
                     + [f"{kind}_transport_b{b}" for b in boundaries
                        for kind in ("net", "gross")])
    written = {"csv": _write_csv(sweep_dir / "summary.csv", rows, targets, value_columns,
                                 manifest)}
    envelope = _envelopes(manifest, shorelines, log) if manifest.get("ensemble") else None
    if envelope is not None:
        written["envelope_csv"] = _write_envelope_csv(sweep_dir / "envelope.csv", envelope)
    ds = _summary_dataset(manifest, rows, targets, cells, boundaries, envelope, log)
    path = sweep_dir / "summary.nc"
    ds.to_netcdf(path, mode="w", format="NETCDF4", engine="netcdf4")
    written["netcdf"] = path
    counts = {}
    for row in rows:
        counts[row["state"]] = counts.get(row["state"], 0) + 1
    log(", ".join(f"{v} {k}" for k, v in counts.items()))
    return written


def _unit_suffix(column: str, manifest: dict) -> str:
    lu, vu = manifest["length_unit"], manifest["volume_unit"]
    if column.startswith("shoreline_change"):
        return f"{column}_{lu}"
    if column == "volume_change":
        return f"{column}_{vu}"
    if "_transport_" in column:
        return f"{column}_{vu}_per_year"
    return column


def _text(value) -> str:
    if value is None:
        return ""
    if isinstance(value, float):
        return "" if np.isnan(value) else format(value, ".10g")
    if isinstance(value, list):
        return " ".join(_text(v) for v in value)
    if isinstance(value, bool):
        return "T" if value else "F"
    return str(value)


def _change_text(value) -> str:
    """A changed value as the sweep file gives it (120.0 stays 120.0)."""
    if isinstance(value, float):
        return repr(value)
    if isinstance(value, list):
        return " ".join(_change_text(v) for v in value)
    return _text(value)


def _write_csv(path: Path, rows, targets, value_columns, manifest) -> Path:
    head = ["scenario", "folder", "design", "member", "seed", "source_years"]
    tail = ["state", "exit_status", "error", "note"]
    with open(path, "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(head + targets + tail + [_unit_suffix(c, manifest) for c in value_columns])
        for row in rows:
            w.writerow([_text(row[k]) for k in head]
                       + [_change_text(row[f"change {t}"]) for t in targets]
                       + [_text(row[k]) for k in tail]
                       + [_text(row.get(c)) for c in value_columns])
    return path


def _envelopes(manifest, shorelines: dict, log):
    """Percentiles of the shoreline position over the members of each design."""
    members = manifest["ensemble"]["members"]
    out = []
    for design in [d["name"] for d in manifest["designs"]]:
        runs = shorelines.get(design, [])
        if not runs:
            log(f"note: design {design}: no member ran to its end; no envelope")
            continue
        ref = runs[0][3]
        same = [r for r in runs if r[1].shape == runs[0][1].shape and
                np.array_equal(r[2], runs[0][2])]
        if len(same) < len(runs):
            log(f"note: design {design}: {len(runs) - len(same)} members have other record "
                f"times than member {runs[0][0]} and are left out of the envelope")
        pct = np.percentile(np.stack([r[1] for r in same]), PERCENTILES, axis=0)
        if len(same) < members:
            log(f"note: design {design}: envelope of {len(same)} of {members} members")
        out.append((design, len(same), pct, ref))
    return out or None


def _write_envelope_csv(path: Path, envelope) -> Path:
    with open(path, "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["design", "members", "date", "time", "cell", "x_m",
                    *[f"shoreline_p{p:g}" for p in PERCENTILES]])
        for design, used, pct, ref in envelope:
            dates = ref["date"].values
            times = np.datetime_as_string(ref["time"].values, unit="m")
            x = ref["x"].values
            for i in range(pct.shape[1]):
                for c in range(pct.shape[2]):
                    w.writerow([design, used, int(dates[i]), times[i].replace("T", " "), c + 1,
                                f"{x[c]:.3f}", *[f"{pct[k, i, c]:.3f}"
                                                 for k in range(len(PERCENTILES))]])
    return path


def _summary_dataset(manifest, rows, targets, cells, boundaries, envelope,
                     log=print) -> xr.Dataset:
    lu, vu = manifest["length_unit"], manifest["volume_unit"]
    rate = f"{vu} Julian_year-1"
    n = len(rows)

    def column(key, kind=float):
        if kind is str:
            return np.array([_text(r.get(key)) for r in rows], dtype=object)
        values = [r.get(key) for r in rows]
        fill = -1 if kind is int else np.nan
        return np.array([fill if v is None else v for v in values],
                        dtype=np.int64 if kind is int else np.float64)

    data = {
        "folder": ("scenario", column("folder", str), {"long_name": "scenario folder"}),
        "design": ("scenario", column("design", str), {"long_name": "design (scenario without "
                                                       "its ensemble member)"}),
        "member": ("scenario", column("member", int), {"long_name": "ensemble member",
                                                       "comment": "-1 outside an ensemble"}),
        "seed": ("scenario", column("seed", int), {"long_name": "seed of the member",
                                                   "comment": "-1 outside an ensemble"}),
        "source_years": ("scenario", column("source_years", str),
                         {"long_name": "target year: source year of the member's waves"}),
        "state": ("scenario", column("state", str), {"long_name": "done, failed, started or "
                                                     "not run"}),
        "exit_status": ("scenario", column("exit_status", int),
                        {"long_name": "exit status of the program", "comment": "-1 not run"}),
        "error": ("scenario", column("error", str), {"long_name": "line saying why the run "
                                                     "failed"}),
        "note": ("scenario", column("note", str), {"long_name": "warnings of the reader"}),
        "final_date": ("scenario", column("final_date", int),
                       {"long_name": "date of the last record (YYYYMMDD)"}),
        "shoreline_change_min": ("scenario", column("shoreline_change_min"),
                                 {"long_name": "least shoreline change over the cells, start "
                                  "to end", "units": lu}),
        "shoreline_change_max": ("scenario", column("shoreline_change_max"),
                                 {"long_name": "greatest shoreline change over the cells",
                                  "units": lu}),
        "shoreline_change_mean": ("scenario", column("shoreline_change_mean"),
                                  {"long_name": "mean shoreline change over the cells",
                                   "units": lu}),
        "volume_change": ("scenario", column("volume_change"),
                          {"long_name": "volume change of the beach, start to end",
                           "comment": "shoreline change x cell width x (berm height + "
                           "closure depth), summed over the cells", "units": vu}),
        "shoreline_change_at_cell": (
            ("scenario", "chosen_cell"),
            np.array([[r.get(f"shoreline_change_cell{c}", np.nan) for c in cells]
                      for r in rows], dtype=np.float64).reshape(n, len(cells)),
            {"long_name": "shoreline change at chosen cells, start to end", "units": lu}),
        "net_transport": (
            ("scenario", "chosen_boundary"),
            np.array([[r.get(f"net_transport_b{b}", np.nan) for b in boundaries]
                      for r in rows], dtype=np.float64).reshape(n, len(boundaries)),
            {"long_name": "mean annual net transport at chosen boundaries, whole run",
             "units": rate}),
        "gross_transport": (
            ("scenario", "chosen_boundary"),
            np.array([[r.get(f"gross_transport_b{b}", np.nan) for b in boundaries]
                      for r in rows], dtype=np.float64).reshape(n, len(boundaries)),
            {"long_name": "mean annual gross transport (right + |left|) at chosen "
             "boundaries, whole run", "units": rate}),
    }
    for k, t in enumerate(targets):
        values = [r.get(f"change {t}") for r in rows]
        numeric = all(isinstance(v, (int, float)) and not isinstance(v, bool) or v is None
                      for v in values)
        if numeric:
            arr = np.array([np.nan if v is None else float(v) for v in values])
        else:
            arr = np.array([_text(v) for v in values], dtype=object)
        data[f"change_{k + 1}"] = ("scenario", arr, {"long_name": f"value of {t}",
                                                     "keyword": t})
    coords = {
        "scenario": ("scenario", np.array([r["scenario"] for r in rows], dtype=object),
                     {"long_name": "scenario name"}),
        "chosen_cell": ("chosen_cell", np.array(cells, dtype=np.int32),
                        {"long_name": "cell number"}),
        "chosen_boundary": ("chosen_boundary", np.array(boundaries, dtype=np.int32),
                            {"long_name": "cell boundary number"}),
    }
    ds = xr.Dataset(data, coords=coords)
    if envelope is not None:
        # One array holds the designs whose cells and record times are those
        # of the first; the others are in envelope.csv only.
        ref = envelope[0][3]
        alike = [e for e in envelope if e[2].shape == envelope[0][2].shape
                 and np.array_equal(e[3]["time"].values, ref["time"].values)]
        for e in envelope:
            if not any(e is a for a in alike):
                log(f"note: design {e[0]} has other cells or record times than design "
                    f"{envelope[0][0]}: its envelope is in envelope.csv, not in summary.nc")
        ds = ds.merge(_envelope_dataset(manifest, alike))
    now = _dt.datetime.now(_dt.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
    ds.attrs = {
        "Conventions": "CF-1.8",
        "title": f"Lotrema sweep {manifest['name']}",
        "history": f"{now}: lotrema-sweep collect (lotrema python {__version__})",
        "lotrema_sweep_summary": 1,
        "sweep_name": manifest["name"],
        "sweep_file": manifest["sweep_file"],
        "sweep_file_sha256": manifest["sweep_file_sha256"],
        "base": manifest["base"],
        "length_unit": lu,
        "volume_unit": vu,
        "length_factor": FEET if lu == "ft" else 1.0,
        "changes": "; ".join(f"change_{k + 1}: {t}" for k, t in enumerate(targets)),
    }
    for name in ds.variables:
        if ds[name].dtype == object:
            ds[name].encoding.update({"dtype": str})
        if np.issubdtype(ds[name].dtype, np.datetime64):
            ds[name].encoding.update({"calendar": "proleptic_gregorian"})
    return ds


def _envelope_dataset(manifest, envelope) -> xr.Dataset:
    """Percentiles per design, with the first record (the initial shoreline,
    the same for every member), the cells' positions and each design's groins."""
    lu = manifest["length_unit"]
    ref = envelope[0][3]
    names = [e[0] for e in envelope]
    pct = np.stack([e[2] for e in envelope])
    groins = [e[3] for e in envelope]
    width = max((g.sizes.get("groin", 0) for g in groins), default=0)
    gx = np.full((len(envelope), width), np.nan)
    gy = np.full((len(envelope), width), np.nan)
    for k, g in enumerate(groins):
        m = g.sizes.get("groin", 0)
        if m:
            gx[k, :m] = g["groin_x"].values
            gy[k, :m] = g["groin_tip_y"].values
    return xr.Dataset(
        {
            "shoreline_percentile": (("ensemble_design", "percentile", "time", "cell"), pct,
                                     {"long_name": "percentile of the shoreline position over "
                                      "the ensemble members", "units": lu}),
            "members_used": ("ensemble_design", np.array([e[1] for e in envelope], dtype=np.int32),
                             {"long_name": "members that ran to their end"}),
            "groin_x": (("ensemble_design", "groin"), gx, {"long_name": "alongshore distance of the "
                                                  "groin", "units": "m"}),
            "groin_tip_y": (("ensemble_design", "groin"), gy, {"long_name": "distance of the groin tip "
                                                      "from the x-axis", "units": lu}),
        },
        coords={
            "ensemble_design": ("ensemble_design", np.array(names, dtype=object),
                                {"long_name": "design whose members make the envelope"}),
            "percentile": ("percentile", np.array(PERCENTILES)),
            "time": ("time", ref["time"].values, {"standard_name": "time"}),
            "date": ("time", ref["date"].values, {"long_name": "record date as printed"}),
            "cell": ("cell", ref["cell"].values),
            "x": ("cell", ref["x"].values, {"long_name": "alongshore distance of the cell "
                                            "centre", "units": "m"}),
            "x_boundary": ("boundary", ref["x_boundary"].values,
                           {"long_name": "alongshore distance of the cell boundary",
                            "units": "m"}),
        })
