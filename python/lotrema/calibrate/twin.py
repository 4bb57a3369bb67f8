"""A twin experiment: a small beach whose "observations" the program makes
itself with known parameters, plus noise. A calibration that cannot find
those parameters again cannot be trusted on a real beach; the tests and the
benchmark use it.

The beach: 20 cells of 100 m, straight at 100 m from the baseline, an
impermeable groin across it at boundary 11 reaching 260 m, pinned ends. Six
years of waves every 12 hours at one station, turning with the seasons about
the shore normal (a reversing drift, so the shoreline on either side of the
groin swings back and forth each year), with short storms. Six transects,
three on either side of the groin, some of them oblique to the baseline, in a
transect table of the layout ``lotrema-prepare grid`` writes (the grid is
placed on a map for it); surveys every 16 days. The keywords of the
cross-shore response can be added (``extra``) and calibrated too.
"""

from __future__ import annotations

import datetime as _dt
import math
from pathlib import Path

import numpy as np

from ..io.observations import write_series
from ..io.transects import Frame, TransectTable

CELLS = 20
DX = 100.0
START = _dt.datetime(2000, 1, 1)
END = _dt.datetime(2006, 1, 1)
WAVE_HOURS = 12
# Name: (alongshore position of the landward end, compass bearing land to sea).
TRANSECTS = {"T1": (650.0, 8.0), "T2": (850.0, 0.0), "T3": (950.0, -5.0),
             "T4": (1150.0, 5.0), "T5": (1250.0, 0.0), "T6": (1450.0, -8.0)}
AZIMUTH = 90.0  # +x runs east; +y (seaward) has the bearing 0: the sea lies to the north
ORIGIN = (500000.0, 4000000.0, 32631)  # map position of the grid origin, EPSG
TRAIN = ("2000-01-01", "2003-12-31")
VALIDATE = ("2004-01-01", "2005-12-31")


RANGES = {"K1": (0.1, 1.0), "THETADEL": (-8.0, 8.0)}
# The cross-shore response of the twin, when it is on (docs/cross-shore.md):
# the mean H*H of its waves is about 1 m2, the seasonal swing of H*H about
# 0.9 m2, so the shoreline swings by some 20 m with the seasons besides the
# storms.
CROSS_SHORE = ("CROSSSHORE: 1", "EQSLOPE: -0.04", "EQOFFSET: 1.2", "EQACCRETION: 0.01",
               "EQEROSION: 0.01")
CROSS_SHORE_RANGES = {**RANGES, "EQEROSION": (0.002, 0.03)}


def config_text(k1: float = 0.5, thetadel: float = 0.0, records: int = 0,
                extra: tuple = ()) -> str:
    lines = ["LOTREMA: twin experiment",
             "TITLE: Twin beach with a groin",
             "PRFILE: out/twin.prt",
             "INIFILE: shoreline.dat",
             f"WAVEID: 10, 10.0, {records}, waves.dat",
             "LOTUNITS: (m)", "WAVUNITS: (m)",
             "X0: 0.0", f"AZIMUTH: {AZIMUTH}",
             f"ORIGINX: {ORIGIN[0]}", f"ORIGINY: {ORIGIN[1]}", f"EPSG: {ORIGIN[2]}",
             f"NX: {CELLS}", f"DX: {DX}",
             f"SIMDATS: {START:%Y%m%d}", f"SIMDATE: {END:%Y%m%d}",
             "DT: 6.0", "DTSAVE: 96.0",
             "PRWARN: F", "PRTOUT: F",
             "HAMP: 1.0", "THETAAMP: 1.0", f"THETADEL: {thetadel}",
             "GAMMA: 0.78", "ISMOOTH: 11", "IREG: 0",
             f"K1: {k1}", "K2: 0.25", "D50: 0.3", "BERMHT: 1.5", "DCLOS: 6.5",
             "LBCTYPE: 0", "RBCTYPE: 0",
             "IXNDG: 11", "YNDG: 260.0", "PNDG: 0.0", *extra]
    return "\n".join(lines) + "\n"


def wave_lines() -> list[str]:
    lines = []
    t = START
    k = 0
    while t <= END + _dt.timedelta(hours=WAVE_HOURS):
        d = k * WAVE_HOURS / 24.0
        season = math.sin(2.0 * math.pi * d / 365.25)
        storm = max(0.0, math.sin(2.0 * math.pi * d / 29.0)) ** 8
        h = 0.9 + 0.25 * math.cos(2.0 * math.pi * d / 365.25) + 0.8 * storm
        angle = 14.0 * season + 4.0 * math.sin(2.0 * math.pi * d / 11.0)
        lines.append(f"{t:%Y%m%d %H%M} {h:6.2f} {8.0:6.2f} {angle:7.2f}")
        t += _dt.timedelta(hours=WAVE_HOURS)
        k += 1
    return lines


def write_beach(folder: Path, k1: float = 0.5, thetadel: float = 0.0,
                extra: tuple = ()) -> Path:
    """The beach's configuration and data files; returns the configuration.
    ``extra``: further configuration lines (the keywords of other processes,
    whose parameters a twin may calibrate too)."""
    folder = Path(folder)
    (folder / "out").mkdir(parents=True, exist_ok=True)
    waves = wave_lines()
    (folder / "waves.dat").write_text("\n".join(waves) + "\n")
    shore = ["Twin beach shoreline", "straight, 100 m from the baseline", "cell 1 first",
             "10 values per line"]
    for i in range(0, CELLS, 10):
        shore.append(" ".join("100.00" for _ in range(min(10, CELLS - i))))
    (folder / "shoreline.dat").write_text("\n".join(shore) + "\n")
    cfg = folder / "twin.cfg"
    cfg.write_text(config_text(k1, thetadel, len(waves), extra))
    write_transect_table(folder / "transects.csv",
                         Frame(ORIGIN[0], ORIGIN[1], AZIMUTH, 0.0, 1.0), TRANSECTS,
                         reference=100.0, cells=(CELLS, DX))
    return cfg


def write_transect_table(path, frame: Frame, transects: dict, reference: float,
                         cells: tuple, length: float = 400.0) -> TransectTable:
    """A transect table (the layout of lotrema-prepare grid) of straight
    transects starting on the baseline: ``transects`` maps a name to the
    grid x of its landward end and its compass bearing from land to sea;
    ``reference`` is the distance from the baseline of the shoreline they
    cross; ``cells`` the number and width of the cells; lengths in metres
    (a grid in metres)."""
    ids = list(transects)
    x_land = np.array([transects[i][0] for i in ids], dtype=float)
    bearing = np.array([transects[i][1] for i in ids], dtype=float)
    a = np.radians(bearing - frame.azimuth)
    dx_ds, dy_ds = np.cos(a), -np.sin(a)
    ref = reference / dy_ds
    x = x_land + ref * dx_ds
    land_e, land_n = frame.to_map(x_land, np.zeros_like(x_land))
    sea_e, sea_n = frame.to_map(x_land + length * dx_ds, length * dy_ds)
    cell = np.clip((x // cells[1]).astype(int) + 1, 1, cells[0])
    table = TransectTable(ids=ids, cell=cell, x=x, land_e=land_e, land_n=land_n, sea_e=sea_e,
                          sea_n=sea_n, bearing=bearing, length=np.full(len(ids), length),
                          x_land=x_land, y_land=np.zeros(len(ids)), dx_ds=dx_ds, dy_ds=dy_ds,
                          distance_ref=ref)
    table.write(path)
    return table


def survey_dates() -> np.ndarray:
    first = np.datetime64(START.date().isoformat(), "s") + np.timedelta64(5, "D")
    last = np.datetime64(END.date().isoformat(), "s") - np.timedelta64(1, "D")
    return np.arange(first, last, np.timedelta64(16, "D")).astype("datetime64[s]")


def make_twin(folder, truth: dict, noise: float = 5.0, seed: int = 7, engine=None,
              evaluations: int = 120, population: int = 20, jobs: int = 2,
              ranges: dict | None = None, extra: tuple = (), log: tuple = (),
              method: str = "differential_evolution") -> Path:
    """Writes the beach (with the ``extra`` configuration lines), observations
    of it made with the ``truth`` values (plus Gaussian noise of ``noise``
    metres) and a calibration file of the parameters of ``ranges`` (by
    default K1 and THETADEL over RANGES; those named in ``log`` searched on a
    log scale); returns the calibration file."""
    from . import runner
    from .model_at_transects import model_at_transects, read_transects

    folder = Path(folder)
    cfg = write_beach(folder, extra=extra)
    dates = survey_dates()
    result = runner.run_batch(cfg, [("truth", truth)], folder / "truth-run",
                              engine or runner.Engine("local", 1))[0]
    if result.config is None:
        raise RuntimeError(f"the twin's truth run failed: {result.error}")
    transects = read_transects(folder / "transects.csv")
    model = model_at_transects(result.config, transects, dates).values
    rng = np.random.default_rng(seed)
    observed = model + rng.normal(0.0, noise, model.shape)
    write_series(folder / "shorelines.csv", dates, transects.ids, observed)
    runner.remove_batch(folder / "truth-run")
    calib = folder / "twin.toml"
    calib.write_text(
        'base = "twin.cfg"\n'
        'observations = "shorelines.csv"\n'
        'transects = "transects.csv"\n'
        f'train = ["{TRAIN[0]}", "{TRAIN[1]}"]\n'
        f'validate = ["{VALIDATE[0]}", "{VALIDATE[1]}"]\n'
        'objective = "loss"\n'
        "[parameters]\n"
        + "".join(f'"{k}" = {{range = [{lo!r}, {hi!r}], scale = "log"}}\n' if k in log
                  else f'"{k}" = [{lo!r}, {hi!r}]\n'
                  for k, (lo, hi) in (ranges or RANGES).items())
        + "[search]\n"
        f'method = "{method}"\n'
        "seed = 1\n"
        f"evaluations = {evaluations}\n"
        + (f"population = {population}\n" if method == "differential_evolution" else "")
        + "[engine]\n"
        f"jobs = {jobs}\n")
    return calib
