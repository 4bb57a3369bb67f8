#!/usr/bin/python3
"""The worked example of the guide's chapter "From map data to a run and back".

Writes a made-up embayed beach between two headlands, as an engineer would
receive it (all in UTM zone 30N, EPSG 32630):

- site/transects.geojson: nine transects drawn from land to sea, at
  different angles, as shoreline-mapping toolboxes write them;
- site/shorelines_tidally_corrected.csv: twenty years of satellite-derived
  shoreline positions at the transects (metres from each transect's landward
  end; a date column and one column per transect; gaps left empty);
- site/hindcast.nc: daily waves at two hindcast points at 10 m depth over
  2018 and 2019 (CF standard names, points along a dimension).

Then it goes the whole way with the command-line tools, printing every
command: prepare the grid (closed ends at the headlands), prepare the waves,
run the program, export the shoreline at the transects and as GeoJSON, draw
the model against the observations; and it draws the pictures of the
chapter into docs/images.

Run from the top folder of the repository, after building the program:

    /usr/bin/python3 examples/map/worked_example.py
"""

from __future__ import annotations

import json
import math
import shlex
import subprocess
import sys
from pathlib import Path

import numpy as np

HERE = Path(__file__).resolve().parent
REPO = HERE.parents[1]
BIN = REPO / "python" / "bin"
PROGRAM = REPO / "build" / "lotrema"
IMAGES = REPO / "docs" / "images"
SITE = HERE / "site"

EPSG = 32630
E0, N0 = 431200.0, 4817600.0
COAST = 105.0  # the beach runs towards the east-south-east ...
SEA = COAST - 90.0  # ... and faces north-north-east


def to_map(s, t):
    """Map point of along-coast distance s and seaward distance t."""
    a, b = math.radians(COAST), math.radians(SEA)
    return (E0 + s * math.sin(a) + t * math.sin(b), N0 + s * math.cos(a) + t * math.cos(b))


def bay(s):
    """Seaward distance of the mean shoreline: a bay between two headlands,
    deepest near the middle, tilted a little."""
    return 200.0 - 30.0 * np.sin(np.pi * np.clip(s, 0.0, 2000.0) / 2000.0) - 0.01 * (s - 1000.0)


def make_site(folder: Path) -> None:
    rng = np.random.default_rng(20)
    folder.mkdir(parents=True, exist_ok=True)
    # Transects: radial-looking, drawn from the dunes seaward.
    feats, ids, lands, dirs = [], [], [], []
    for k in range(9):
        s0 = 150.0 + k * 212.0
        tilt = -25.0 + 50.0 * k / 8.0  # they fan out round the bay
        land = np.array(to_map(s0, bay(s0) - 120.0 - 10.0 * (k % 3)))
        bearing = math.radians(SEA + tilt)
        d = np.array([math.sin(bearing), math.cos(bearing)])
        sea = land + 350.0 * d
        name = f"T{k + 1}"
        ids.append(name)
        lands.append(land)
        dirs.append(d)
        feats.append({"type": "Feature", "properties": {"name": name},
                      "geometry": {"type": "LineString",
                                   "coordinates": [[round(float(v), 2) for v in land],
                                                   [round(float(v), 2) for v in sea]]}})
    crs = {"type": "name", "properties": {"name": f"urn:ogc:def:crs:EPSG::{EPSG}"}}
    (folder / "transects.geojson").write_text(json.dumps(
        {"type": "FeatureCollection", "crs": crs, "features": feats}, indent=1) + "\n")

    # Where each transect meets the bay line, found by bisection on the
    # local frame: distance along the transect.
    def crossing(land, d):
        a, b = 0.0, 350.0
        for _ in range(60):
            m = 0.5 * (a + b)
            p = land + m * d
            de, dn = p[0] - E0, p[1] - N0
            s = de * math.sin(math.radians(COAST)) + dn * math.cos(math.radians(COAST))
            t = de * math.sin(math.radians(SEA)) + dn * math.cos(math.radians(SEA))
            if t < bay(s):
                a = m
            else:
                b = m
        return a

    base = np.array([crossing(land, d) for land, d in zip(lands, dirs)])
    # Twenty years of images, about one every 16 days, some clouded.
    days = np.arange(np.datetime64("2000-01-10"), np.datetime64("2020-01-01"),
                     np.timedelta64(16, "D"))
    lines = ["dates,satname," + ",".join(ids)]
    for k, day in enumerate(days):
        years = (day - days[0]) / np.timedelta64(365, "D")
        season = 6.0 * math.cos(2 * math.pi * (years % 1.0))
        when = np.datetime64(day, "s") + np.timedelta64(int(rng.integers(36000, 40000)), "s")
        row = []
        for j in range(len(ids)):
            trend = (-0.4 + 0.1 * j) * years  # the left end loses, the right end gains
            v = base[j] + trend + season + rng.normal(0.0, 5.0)
            row.append("" if rng.random() < 0.08 else f"{v:.2f}")
        sat = ("L5", "L7", "L8", "S2")[min(3, int(years // 5))]
        lines.append(f"{str(when).replace('T', ' ')}+00:00,{sat}," + ",".join(row))
    (folder / "shorelines_tidally_corrected.csv").write_text("\n".join(lines) + "\n")

    # Daily hindcast waves at two points, 2018 and 2019.
    import xarray as xr

    t = np.arange(np.datetime64("2018-01-01"), np.datetime64("2020-01-02"),
                  np.timedelta64(1, "D"))
    n = len(t)
    doy = np.arange(n) / 365.25
    hs = np.empty((n, 2))
    tp = np.empty((n, 2))
    dr = np.empty((n, 2))
    for p in range(2):
        hs[:, p] = np.clip(1.1 + 0.5 * np.cos(2 * np.pi * doy) + rng.gamma(2.0, 0.25, n) - 0.5,
                           0.2, None)
        tp[:, p] = 7.5 + 2.0 * np.cos(2 * np.pi * doy) + rng.normal(0, 0.8, n)
        # Round the normal of the bay, now and then from the land side.
        dr[:, p] = (SEA + 0.5 + 2.0 * p + rng.normal(0.0, 20.0, n)) % 360.0
        dr[rng.random(n) < 0.03, p] = (SEA + 180.0 + rng.normal(0, 20)) % 360.0
    ds = xr.Dataset(
        {"hs": (("time", "point"), np.round(hs, 2),
                {"standard_name": "sea_surface_wave_significant_height", "units": "m"}),
         "tp": (("time", "point"), np.round(tp, 2),
                {"standard_name": "sea_surface_wave_period_at_variance_spectral_density_maximum",
                 "units": "s"}),
         "dir": (("time", "point"), np.round(dr, 1),
                 {"standard_name": "sea_surface_wave_from_direction", "units": "degree"}),
         "point_name": ("point", np.array(["west", "east"]))},
        coords={"time": t.astype("datetime64[ns]")},
        attrs={"title": "made-up hindcast at 10 m depth for the worked example"})
    ds.to_netcdf(folder / "hindcast.nc")


def sh(*args, cwd=REPO) -> str:
    words = [str(a) for a in args]
    shown = [str(Path(w).relative_to(REPO)) if w.startswith(str(REPO)) else w for w in words]
    print("$ " + " ".join(shlex.quote(w) for w in shown))
    done = subprocess.run(words, cwd=cwd, capture_output=True, text=True)
    print(done.stdout, end="")
    if done.returncode != 0:
        print(done.stderr, file=sys.stderr)
        raise SystemExit(f"failed: {' '.join(shown)}")
    return done.stdout


def picture_map(study: Path) -> None:
    """Plan view: transects, observed shoreline, the fitted baseline with its
    cells, the origin, +x and the seaward normal."""
    sys.path.insert(0, str(REPO / "python"))
    from matplotlib.figure import Figure

    from lotrema.io.transects import Frame, read_table

    table = read_table(study / "bay_transects.csv")
    cfg = {k.split(":")[0]: k.split(":", 1)[1].strip()
           for k in (study / "bay.cfg").read_text().splitlines() if ":" in k}
    frame = Frame(float(cfg["ORIGINX"]), float(cfg["ORIGINY"]), float(cfg["AZIMUTH"]))
    nx, dx = int(cfg["NX"]), float(cfg["DX"])
    shore = np.array([float(v) for line in
                      (study / "bay_shoreline.dat").read_text().splitlines()[4:]
                      for v in line.split()])
    xc = (np.arange(nx) + 0.5) * dx
    fig = Figure(figsize=(9.0, 5.2))
    ax = fig.add_subplot(1, 1, 1)
    e, n = frame.to_map([0, nx * dx], [0, 0])
    ax.plot(e, n, color="k", lw=2, label="baseline (x-axis, y = 0)")
    for i in range(0, nx + 1, 10):
        te, tn = frame.to_map([i * dx, i * dx], [0, -15])
        ax.plot(te, tn, color="k", lw=0.8)
        le, ln = frame.to_map(i * dx, -40)
        ax.text(float(le), float(ln), str(i + 1), fontsize=6, ha="center", va="center")
    se, sn = frame.to_map(xc, shore)
    ax.plot(se, sn, color="tab:orange", lw=1.5, label="initial shoreline (cell centres)")
    for k, name in enumerate(table.ids):
        ax.annotate("", xy=(table.sea_e[k], table.sea_n[k]),
                    xytext=(table.land_e[k], table.land_n[k]),
                    arrowprops={"arrowstyle": "->", "color": "tab:blue", "lw": 1.0})
        ax.text(table.sea_e[k], table.sea_n[k], " " + name, fontsize=7, color="tab:blue")
    ax.plot([], [], color="tab:blue", label="transects, land to sea")
    ax.plot([frame.origin_x], [frame.origin_y], "o", color="tab:red")
    ax.text(frame.origin_x - 30, frame.origin_y - 40,
            "origin (ORIGINX, ORIGINY)\nx = X0, y = 0", fontsize=7, color="tab:red",
            va="top", ha="left")
    for (ue, un), r, label in ((frame.u, 350, "+x (AZIMUTH)"),
                               (frame.v, 250, "+y, seaward (AZIMUTH - 90)")):
        tip = (frame.origin_x + r * ue, frame.origin_y + r * un)
        ax.annotate("", xy=tip, xytext=(frame.origin_x, frame.origin_y),
                    arrowprops={"arrowstyle": "->", "color": "tab:red", "lw": 1.5})
        ax.text(tip[0] + 10, tip[1] + 10, label, fontsize=7, color="tab:red")
    every_e = np.concatenate([table.land_e, table.sea_e, e, [frame.origin_x]])
    every_n = np.concatenate([table.land_n, table.sea_n, n, [frame.origin_y]])
    ax.set_xlim(every_e.min() - 150, every_e.max() + 150)
    ax.set_ylim(every_n.min() - 150, every_n.max() + 150)
    ax.set_aspect("equal")
    ax.set_xlabel(f"easting (m, EPSG {cfg['EPSG']})")
    ax.set_ylabel("northing (m)")
    ax.ticklabel_format(useOffset=False, style="plain")
    ax.tick_params(labelsize=7)
    ax.legend(fontsize=7, loc="lower left")
    ax.set_title(f"Grid from the transects: {nx} cells of {dx:g} m, AZIMUTH "
                 f"{float(cfg['AZIMUTH']):.1f}°", fontsize=10)
    fig.tight_layout()
    fig.savefig(IMAGES / "map-grid.png", dpi=100)


def picture_directions() -> None:
    """The direction convention on a compass: a baseline of azimuth 105,
    waves from 345 (30 degrees left of the normal 15) give a grid angle +30."""
    from matplotlib.figure import Figure

    az = 105.0
    normal = az - 90.0
    wave = normal - 30.0
    fig = Figure(figsize=(6.0, 5.6))
    ax = fig.add_subplot(1, 1, 1)

    def vec(bearing, r=1.0):
        b = math.radians(bearing)
        return r * math.sin(b), r * math.cos(b)

    ax.add_patch(__import__("matplotlib.patches", fromlist=["Circle"]).Circle(
        (0, 0), 1.0, fill=False, color="0.7"))
    for b, lab in ((0, "N"), (90, "E"), (180, "S"), (270, "W")):
        x, y = vec(b, 1.1)
        ax.text(x, y, lab, ha="center", va="center", fontsize=10, color="0.4")
    bx, by = vec(az, 1.0)
    ax.plot([-bx, bx], [-by, by], color="k", lw=2.5)
    ax.annotate("+x, AZIMUTH = 105°", xy=(bx, by), xytext=(0.25 * bx, 0.25 * by - 0.12),
                fontsize=8, arrowprops={"arrowstyle": "->", "lw": 1.5})
    ax.fill([-bx, bx, bx - vec(normal, 0.6)[0], -bx - vec(normal, 0.6)[0]],
            [-by, by, by - vec(normal, 0.6)[1], -by - vec(normal, 0.6)[1]], color="#e8dcb5",
            zorder=0)
    ax.text(*vec(normal + 180, 0.45), "land", ha="center", fontsize=9)
    nx_, ny_ = vec(normal, 0.95)
    ax.annotate("", xy=(nx_, ny_), xytext=(0, 0), arrowprops={"arrowstyle": "->",
                                                             "color": "tab:blue", "lw": 1.5})
    ax.text(nx_, ny_ + 0.04, "seaward normal\nAZIMUTH - 90 = 15°", color="tab:blue",
            fontsize=8, ha="left")
    wx, wy = vec(wave, 0.95)
    ax.annotate("", xy=(0.15 * wx, 0.15 * wy), xytext=(wx, wy),
                arrowprops={"arrowstyle": "->", "color": "tab:red", "lw": 2})
    ax.text(wx - 0.05, wy + 0.04, "waves from 345°\n(nautical, coming from)",
            color="tab:red", fontsize=8, ha="right")
    arc = np.radians(np.linspace(wave, normal, 20))
    ax.plot(0.5 * np.sin(arc), 0.5 * np.cos(arc), color="tab:purple")
    ax.text(*vec((wave + normal) / 2, 0.56), "+30°", color="tab:purple", fontsize=10,
            ha="center")
    ax.text(0, -1.3, "grid angle = (AZIMUTH - 90) - direction = 15 - 345 = -330 -> +30°\n"
            "positive: from the left looking out to sea, drives sand towards +x",
            ha="center", fontsize=8)
    ax.set_xlim(-1.3, 1.3)
    ax.set_ylim(-1.45, 1.25)
    ax.set_aspect("equal")
    ax.axis("off")
    fig.tight_layout()
    fig.savefig(IMAGES / "map-directions.png", dpi=100)


def main() -> None:
    if not PROGRAM.is_file():
        raise SystemExit("build the program first (cmake --build build --target lotrema)")
    make_site(SITE)
    study = HERE / "study"
    study.mkdir(exist_ok=True)
    py = "/usr/bin/python3"
    sh(py, BIN / "lotrema-prepare", "grid", "--transects", SITE / "transects.geojson",
       "--observations", SITE / "shorelines_tidally_corrected.csv",
       "--window", "2018-10-01:2019-03-31", "--dx", "40", "--ends", "closed", "--d50", "0.3",
       "--start", "2019-01-01", "--end", "2020-01-01", "--dt", "1", "--dtsave", "240",
       "--name", "bay", "--title", "Worked example bay", "-o", study)
    out = sh(py, BIN / "lotrema-prepare", "waves", SITE / "hindcast.nc", "--config",
             study / "bay.cfg", "--station", "west:15:10", "--station", "east:45:10",
             "--prefix", "bay_waves_", "-o", study)
    config = (study / "bay.cfg").read_text()
    extra = [line for line in out.splitlines() if line.startswith(("NUMWAVES", "WAVEID"))]
    (study / "bay.cfg").write_text(config + "\n".join(extra) + "\n")
    sh(PROGRAM, "bay.cfg", cwd=study)
    sh(py, BIN / "lotrema-export", study / "bay.cfg", "--format", "", "--transects",
       study / "bay_transects.csv", "--dates", SITE / "shorelines_tidally_corrected.csv")
    sh(py, BIN / "lotrema-export", study / "bay.cfg", "--format", "", "--geojson",
       "--dates", "2019-01-01,2019-07-01,2020-01-01")
    sh(py, BIN / "lotrema-plot", study / "bay.cfg", "--transects", study / "bay_transects.csv",
       "--observations", SITE / "shorelines_tidally_corrected.csv", "--format", "png")
    IMAGES.mkdir(exist_ok=True)
    picture_map(study)
    picture_directions()
    (IMAGES / "map-roses.png").write_bytes((study / "bay_waves_roses.png").read_bytes())
    (IMAGES / "map-transects.png").write_bytes((study / "out" / "bay_transects.png").read_bytes())
    print("pictures: docs/images/map-grid.png, map-directions.png, map-roses.png, "
          "map-transects.png")


if __name__ == "__main__":
    main()
