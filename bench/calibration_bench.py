#!/usr/bin/python3
"""Evaluations per hour of a calibration, and what each evaluation costs
outside the program.

    /usr/bin/python3 bench/calibration_bench.py [--evaluations 40] [--jobs 1,2] [--repeats 3]

Build the program first (cmake --build build --target lotrema). The case is
the calibration of the pocket beach example (examples/calibration: 20 cells,
two years in steps of one hour with the cross-shore response on, five
transects, observations made by make_observations.py). For each job count a
fresh calibration of EQSLOPE and EQEROSION by differential evolution
(generations of 10) runs through the local engine, with its time split into
planning the generation's sweep folder (writing the configurations; the base
is checked once), running it (the engine and the program, while the
previous generation's folder is removed) and reading the model at the
transects (the last generation's folder is removed at the end, inside the
total time). The search's scipy modules are imported before the clock starts
(a one-off cost of a calibration, not of an evaluation).

The program alone runs the very parameter sets the calibration ran, their
configurations written beforehand, one after another from a plain loop in a
copy of the example's folder: only the program's runs are timed. It runs
after each generation, so that the calibration and the program alone see
the same spells of a shared machine; the time of these loops is taken out of
the calibration's wall time exactly. The overhead per evaluation is
everything but the program's own run: (calibration wall time - program-alone
time / jobs) per evaluation, and its share is that over the program-alone
time of a run. Every calibration is repeated (--repeats): the row is the one
of the shortest evaluations, with the median share of the repeats beside it.
The same in processor time, and the time outside the runs as the engine
timed them, are printed too, as is the load average.
"""

import argparse
import contextlib
import io
import os
import resource
import runpy
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import types
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO / "python"))


from lotrema.calibrate.calibfile import read_calibration  # noqa: E402
from lotrema.calibrate import runner  # noqa: E402
from lotrema.calibrate.runner import configured_lines, read_lines, write_lines  # noqa: E402
from lotrema.calibrate import workflow  # noqa: E402
from lotrema.calibrate.search import (Cache, Objective, Progress,  # noqa: E402
                                      differential_evolution)

PROGRAM = REPO / "build" / "lotrema"
EXAMPLE = REPO / "examples" / "calibration" / "make_observations.py"


def _example():
    """The example's generator script, loaded as a module."""
    return types.SimpleNamespace(**runpy.run_path(str(EXAMPLE)))


def _cpu(who) -> float:
    use = resource.getrusage(who)
    return use.ru_utime + use.ru_stime


def _cpu_all() -> float:
    """Processor time of this process (its threads) and of the processes it
    has waited for."""
    return _cpu(resource.RUSAGE_SELF) + _cpu(resource.RUSAGE_CHILDREN)


class Alone:
    """The program alone on the sets a generation ran, in a copy of the
    example's folder, each set with its own configuration and print and
    result files: wall and processor seconds of the runs alone."""

    def __init__(self, cfg: Path, where: Path):
        self.base = read_lines(cfg)
        self.where = where
        where.mkdir()
        for f in cfg.parent.glob("pocket_beach*"):
            shutil.copy(f, where)
        (where / "out").mkdir()
        self.count, self.wall, self.cpu = 0, 0.0, 0.0

    def run(self, sets: list) -> None:
        names = []
        for values in sets:  # written before the clock starts
            self.count += 1
            lines = [f"PRFILE: out/s{self.count:03d}.prt" if line.startswith("PRFILE:")
                     else line for line in configured_lines(self.base, values)]
            write_lines(self.where / f"s{self.count:03d}.cfg", lines)
            names.append(f"s{self.count:03d}.cfg")
        c0 = _cpu(resource.RUSAGE_CHILDREN)
        t0 = time.perf_counter()
        for name in names:
            subprocess.run([str(PROGRAM), name], cwd=self.where, check=True,
                           stdout=subprocess.DEVNULL)
        self.wall += time.perf_counter() - t0
        self.cpu += _cpu(resource.RUSAGE_CHILDREN) - c0


def calibration(folder: Path, evaluations: int, jobs: int) -> dict:
    example = _example()
    with contextlib.redirect_stdout(io.StringIO()):  # the names of the files it writes
        example.main(["--program", str(PROGRAM), "-o", str(folder)])
    cal = read_calibration(folder / "calib.toml")
    cal.evaluations, cal.population, cal.jobs = evaluations, 10, jobs
    out = folder / "calibration"
    out.mkdir()
    data, transects = workflow.prepare(cal)
    timings: dict = {}
    engine = workflow._engine(cal, PROGRAM)
    evaluate = workflow.real_evaluator(cal, out, transects, data, engine, timings)
    alone = Alone(example.BASE, folder / "alone")
    # The calibration's runs stop soon after the last date scored: the
    # program alone runs the same length.
    stop = workflow.scored_end(runner.check_base(cal.base, program=PROGRAM), data.dates)
    end = {} if stop is None else {"SIMDATE": stop}
    aside = {"wall": 0.0, "cpu": 0.0}

    def evaluate_then_alone(params):
        """A generation, then the program alone on its sets: the two see the
        same spell of the machine. The time of the second is taken out of the
        calibration's, exactly."""
        results = evaluate(params)
        c0, t0 = _cpu_all(), time.perf_counter()
        alone.run([{**p, **end} for p in params])
        aside["wall"] += time.perf_counter() - t0
        aside["cpu"] += _cpu_all() - c0
        return results

    cache = Cache(out, "bench", data.ids)
    objective = Objective(workflow.problem_of(cal), data, cache, evaluate_then_alone,
                          evaluations, Progress(evaluations, None))
    # The search's modules are loaded before the clock starts: their import
    # (most of a second) is paid once per calibration, not per evaluation.
    import scipy.optimize  # noqa: F401
    import scipy.stats  # noqa: F401

    c0 = _cpu_all()
    t0 = time.perf_counter()
    differential_evolution(objective, 1, 10)
    evaluate.finish()  # the last batch's folder removed
    wall = time.perf_counter() - t0 - aside["wall"]
    cpu = _cpu_all() - c0 - aside["cpu"]
    failed = sum(e.status != "done" for e in cache.entries.values())
    if failed:
        raise SystemExit(f"{failed} runs of the calibration failed: the figures would mean "
                         "nothing")
    if alone.count != len(cache.entries):
        raise SystemExit("the program alone did not run the calibration's sets")
    n = len(cache.entries)
    runs = sum(e.seconds for e in cache.entries.values())  # as the engine timed them
    per_eval, by_itself = wall / n, alone.wall / n
    return {"per_eval": per_eval, "alone": by_itself, "count": n, "timings": timings,
            "share": (per_eval - by_itself / jobs) / by_itself,
            "cpu": cpu / n, "cpu_alone": alone.cpu / n, "outside": per_eval - runs / n / jobs}


def main() -> int:
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--evaluations", type=int, default=40)
    p.add_argument("--jobs", default="1,2")
    p.add_argument("--repeats", type=int, default=3)
    args = p.parse_args()
    if not PROGRAM.is_file():
        print(f"build the program first: no {PROGRAM}", file=sys.stderr)
        return 1
    print(f"pocket beach, {args.evaluations} evaluations per calibration, shortest of "
          f"{args.repeats}; load average {os.getloadavg()[0]:.1f}")
    print(f"{'jobs':>4} {'evals/hour':>10} {'s/eval':>7} {'plan':>6} {'run':>6} {'read':>6} "
          f"{'program':>8} {'overhead':>9} {'share':>6} {'median':>7} {'cpu/eval':>9} "
          f"{'cpu prog':>9} {'cpu ovh':>8} {'share':>6} {'outside':>8} {'load':>5}")
    for jobs in [int(j) for j in args.jobs.split(",")]:
        rows = []
        for _ in range(args.repeats):
            with tempfile.TemporaryDirectory(prefix="calbench-") as tmp:
                rows.append(calibration(Path(tmp), args.evaluations, jobs))
        r = min(rows, key=lambda r: r["per_eval"])
        median = statistics.median(x["share"] for x in rows)
        n, t = r["count"], r["timings"]
        print(f"{jobs:>4} {3600.0 / r['per_eval']:>10.0f} {r['per_eval']:>7.3f} "
              f"{t['plan'] / n:>6.3f} {t['run'] / n:>6.3f} {t['read'] / n:>6.3f} "
              f"{r['alone']:>8.3f} {r['per_eval'] - r['alone'] / jobs:>9.3f} "
              f"{100.0 * r['share']:>5.0f}% {100.0 * median:>6.0f}% "
              f"{r['cpu']:>9.4f} {r['cpu_alone']:>9.4f} {r['cpu'] - r['cpu_alone']:>8.4f} "
              f"{100.0 * (r['cpu'] - r['cpu_alone']) / r['cpu_alone']:>5.1f}% "
              f"{r['outside']:>8.4f} {os.getloadavg()[0]:>5.1f}")
    print("columns: seconds per evaluation in all; of it planning the folders, running "
          "(engine and program), reading the results; the program alone on the same sets "
          "(plain loop after each generation); overhead per evaluation = all - program "
          "alone / jobs; share = overhead / program alone, in the calibration of the "
          "shortest evaluations, and the median share over the repeats. Then processor time (user and system, the calibration's "
          "threads and every process it started) per evaluation, per run of the program "
          "alone, their difference and its share: the same overhead, far less moved by other "
          "work on the machine. Outside: seconds per evaluation outside the runs as the "
          "engine timed them (start to end of each program), in the same calibration")
    return 0


if __name__ == "__main__":
    sys.exit(main())
