#!/usr/bin/python3
"""Writes a calibration of the pocket beach example whose truth is known.

The pocket beach (../pocket_beach.cfg) is run with known values of the
cross-shore response (EQSLOPE -0.05 m2/m, EQEROSION 0.012) instead of the
example's own (-0.04 and 0.008); its shoreline at five transects (two of them
oblique to the baseline) on a survey every ten days, plus Gaussian noise of
5 m, becomes the "observed" shorelines. The calibration file calib.toml then
asks for both values back from the example as it stands: trained on the first
fifteen months, validated on the last nine.

Written here (deterministic, seed 5):
    transects.csv   the transect table, in the layout of lotrema-prepare grid
                    (the beach on a local map: grid origin at (0, 0))
    shorelines.csv  the observations, in the layout of observed shorelines
    calib.toml      the calibration: two local jobs, 30 evaluations of
                    differential evolution (small enough for a test)

Run from anywhere:
    /usr/bin/python3 examples/calibration/make_observations.py [--program build/lotrema]
    python/bin/lotrema-calibrate examples/calibration/calib.toml
"""

import argparse
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
REPO = HERE.parents[1]
sys.path.insert(0, str(REPO / "python"))

import numpy as np  # noqa: E402

from lotrema.calibrate import runner  # noqa: E402
from lotrema.calibrate.model_at_transects import model_at_transects, read_transects  # noqa: E402
from lotrema.calibrate.twin import write_transect_table  # noqa: E402
from lotrema.io.observations import write_series  # noqa: E402
from lotrema.io.transects import Frame  # noqa: E402

BASE = HERE.parent / "pocket_beach.cfg"
TRUTH = {"EQSLOPE": -0.05, "EQEROSION": 0.012}
RANGES = {"EQSLOPE": (-0.08, -0.02), "EQEROSION": (0.002, 0.03)}
AZIMUTH = 180.0  # as in the example: +x runs south, the sea lies to the east
CELLS, DX = 20, 50.0
SHORELINE = 60.0  # the example's initial shoreline, metres from the baseline
# Name: (grid x of the landward end, compass bearing land to sea); 90 is normal.
TRANSECTS = {"P1": (125.0, 95.0), "P2": (325.0, 90.0), "P3": (525.0, 90.0),
             "P4": (725.0, 90.0), "P5": (925.0, 85.0)}
NOISE = 5.0
SEED = 5


def survey_dates() -> np.ndarray:
    return np.arange(np.datetime64("2000-01-06"), np.datetime64("2001-12-31"),
                     np.timedelta64(10, "D")).astype("datetime64[s]")


CALIB = f"""# Calibration of the pocket beach against observations made by
# make_observations.py (truth: EQSLOPE {TRUTH['EQSLOPE']}, EQEROSION {TRUTH['EQEROSION']}).
base = "../pocket_beach.cfg"
observations = "shorelines.csv"
transects = "transects.csv"
train = ["2000-01-01", "2001-03-31"]
validate = ["2001-04-01", "2001-12-31"]
objective = "loss"
[parameters]
EQSLOPE = [{RANGES['EQSLOPE'][0]}, {RANGES['EQSLOPE'][1]}]
EQEROSION = [{RANGES['EQEROSION'][0]}, {RANGES['EQEROSION'][1]}]
[search]
method = "differential_evolution"
seed = 1
evaluations = 30
population = 10
[engine]
jobs = 2
"""


def main(argv=None) -> int:
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--program", help="the lotrema program (default: build/lotrema of this "
                                     "checkout, else lotrema on the PATH)")
    p.add_argument("-o", "--output", default=str(HERE),
                   help="folder to write into (default: this folder)")
    args = p.parse_args(argv)
    out = Path(args.output).resolve()
    out.mkdir(parents=True, exist_ok=True)
    write_transect_table(out / "transects.csv", Frame(0.0, 0.0, AZIMUTH), TRANSECTS,
                         reference=SHORELINE, cells=(CELLS, DX))
    engine = runner.Engine("local", 1, Path(args.program) if args.program else None)
    truth = runner.run_batch(BASE, [("truth", TRUTH)], out / "truth-run", engine)[0]
    if truth.config is None:
        print(f"the run with the known values failed: {truth.error}", file=sys.stderr)
        return 1
    dates = survey_dates()
    table = read_transects(out / "transects.csv")
    model = model_at_transects(truth.config, table, dates).values
    rng = np.random.default_rng(SEED)
    write_series(out / "shorelines.csv", dates, table.ids,
                 model + rng.normal(0.0, NOISE, model.shape))
    runner.remove_batch(out / "truth-run")
    base = Path(__import__("os").path.relpath(BASE, out))
    (out / "calib.toml").write_text(CALIB.replace('"../pocket_beach.cfg"', f'"{base}"'))
    for name in ("transects.csv", "shorelines.csv", "calib.toml"):
        print(out / name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
