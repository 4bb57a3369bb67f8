#!/usr/bin/python3
"""Evaluations per hour of a calibration, and what each evaluation costs
outside the program.

    /usr/bin/python3 bench/calibration_bench.py [--evaluations 40] [--jobs 1,2]

Build the program first (cmake --build build --target lotrema). The case is
the calibration of the pocket beach example (examples/calibration: 20 cells,
two years in steps of one hour with the cross-shore response on, five
transects, observations made by make_observations.py). For each job count a
fresh calibration of EQSLOPE and EQEROSION by differential evolution
(generations of 10) runs through the local engine, with its time split into planning the generation's sweep folder
(writing the configurations; the base is checked once), running it (the
runner script, the program and its result files) and reading the model at the
transects. The search's scipy modules are imported before the clock starts (a
one-off cost of a calibration, not of an evaluation). The program alone is
timed by running the base configuration the same number of times in a plain
loop. The overhead per evaluation is everything but the program's own run:
(calibration wall time - program-alone time / jobs) per evaluation. The load
average is printed, since other work on the machine changes the figures.
"""

import argparse
import os
import runpy
import subprocess
import sys
import tempfile
import time
import types
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO / "python"))


from lotrema.calibrate.calibfile import read_calibration  # noqa: E402
from lotrema.calibrate import workflow  # noqa: E402
from lotrema.calibrate.search import (Cache, Objective, Progress,  # noqa: E402
                                      differential_evolution)

PROGRAM = REPO / "build" / "lotrema"
EXAMPLE = REPO / "examples" / "calibration" / "make_observations.py"


def _example():
    """The example's generator script, loaded as a module."""
    return types.SimpleNamespace(**runpy.run_path(str(EXAMPLE)))


def program_alone(cfg: Path, count: int) -> float:
    """The program on the example's configuration, in a copy of its folder."""
    import shutil

    with tempfile.TemporaryDirectory(prefix="calbench-alone-") as tmp:
        for f in cfg.parent.glob("pocket_beach*"):
            shutil.copy(f, tmp)
        (Path(tmp) / "out").mkdir()
        t0 = time.perf_counter()
        for _ in range(count):
            subprocess.run([str(PROGRAM), cfg.name], cwd=tmp, check=True,
                           stdout=subprocess.DEVNULL)
        return (time.perf_counter() - t0) / count


def calibration(folder: Path, evaluations: int, jobs: int) -> dict:
    example = _example()
    example.main(["--program", str(PROGRAM), "-o", str(folder)])
    cal = read_calibration(folder / "calib.toml")
    cal.evaluations, cal.population, cal.jobs = evaluations, 10, jobs
    out = folder / "calibration"
    out.mkdir()
    data, transects = workflow.prepare(cal)
    timings: dict = {}
    engine = workflow._engine(cal, PROGRAM)
    evaluate = workflow.real_evaluator(cal, out, transects, data, engine, timings)
    cache = Cache(out, "bench", data.ids)
    objective = Objective(workflow.problem_of(cal), data, cache, evaluate, evaluations,
                          Progress(evaluations, None))
    # The search's modules are loaded before the clock starts: their import
    # (most of a second) is paid once per calibration, not per evaluation.
    import scipy.optimize  # noqa: F401
    import scipy.stats  # noqa: F401

    t0 = time.perf_counter()
    differential_evolution(objective, 1, 10)
    wall = time.perf_counter() - t0
    runs = [e.seconds for e in cache.entries.values() if e.seconds]
    return {"wall": wall, "count": len(cache.entries), "timings": timings,
            "script_seconds": sum(runs) / max(1, len(runs)), "cfg": example.BASE}


def main() -> int:
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--evaluations", type=int, default=40)
    p.add_argument("--jobs", default="1,2")
    args = p.parse_args()
    if not PROGRAM.is_file():
        print(f"build the program first: no {PROGRAM}", file=sys.stderr)
        return 1
    print(f"pocket beach, {args.evaluations} evaluations per calibration; load average "
          f"{os.getloadavg()[0]:.1f}")
    print(f"{'jobs':>4} {'evals/hour':>10} {'s/eval':>7} {'plan':>6} {'run':>6} {'read':>6} "
          f"{'program':>8} {'overhead':>9} {'share':>6} {'load':>5}")
    for jobs in [int(j) for j in args.jobs.split(",")]:
        with tempfile.TemporaryDirectory(prefix="calbench-") as tmp:
            r = calibration(Path(tmp), args.evaluations, jobs)
            alone = program_alone(r["cfg"], min(20, r["count"]))
        n = r["count"]
        t = r["timings"]
        per_eval = r["wall"] / n
        overhead = per_eval - alone / jobs
        print(f"{jobs:>4} {3600.0 / per_eval:>10.0f} {per_eval:>7.3f} {t['plan'] / n:>6.3f} "
              f"{t['run'] / n:>6.3f} {t['read'] / n:>6.3f} {alone:>8.3f} "
              f"{overhead:>9.3f} {100.0 * overhead / per_eval:>5.0f}% "
              f"{os.getloadavg()[0]:>5.1f}")
    print("columns: seconds per evaluation in all; of it planning the folders, running "
          "(engine, runner script, program), reading the results; the program alone "
          "(plain loop); overhead per evaluation = all - program alone / jobs; share = "
          "overhead / all")
    return 0


if __name__ == "__main__":
    sys.exit(main())
