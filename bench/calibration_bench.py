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
copy of the example's folder: only the program's runs are timed. The
overhead per evaluation is everything but the program's own run:
(calibration wall time - program-alone time / jobs) per evaluation, and its
share is that over the program-alone time of a run. The machine is shared,
so every timing is repeated (--repeats, the calibration and the program
alone taking turns) and the shortest kept; the load average is printed.
"""

import argparse
import contextlib
import io
import os
import resource
import runpy
import shutil
import subprocess
import sys
import tempfile
import time
import types
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO / "python"))


from lotrema.calibrate.calibfile import read_calibration  # noqa: E402
from lotrema.calibrate.runner import configured_lines, read_lines, write_lines  # noqa: E402
from lotrema.calibrate import workflow  # noqa: E402
from lotrema.calibrate.search import (Cache, Objective, Progress,  # noqa: E402
                                      differential_evolution)

PROGRAM = REPO / "build" / "lotrema"
EXAMPLE = REPO / "examples" / "calibration" / "make_observations.py"


def _example():
    """The example's generator script, loaded as a module."""
    return types.SimpleNamespace(**runpy.run_path(str(EXAMPLE)))


def alone_folder(cfg: Path, sets: list, where: Path) -> list:
    """A copy of the example's folder with a configuration per parameter set
    (each its own print and result files); their names."""
    base = read_lines(cfg)
    for f in cfg.parent.glob("pocket_beach*"):
        shutil.copy(f, where)
    (where / "out").mkdir()
    names = []
    for k, values in enumerate(sets, start=1):
        lines = [f"PRFILE: out/s{k:03d}.prt" if line.startswith("PRFILE:") else line
                 for line in configured_lines(base, values)]
        write_lines(where / f"s{k:03d}.cfg", lines)
        names.append(f"s{k:03d}.cfg")
    return names


def _cpu(who) -> float:
    use = resource.getrusage(who)
    return use.ru_utime + use.ru_stime


def program_alone(where: Path, names: list) -> tuple:
    """Seconds per run of the program on the configurations, one after the
    other: wall time and processor time."""
    c0 = _cpu(resource.RUSAGE_CHILDREN)
    t0 = time.perf_counter()
    for name in names:
        subprocess.run([str(PROGRAM), name], cwd=where, check=True,
                       stdout=subprocess.DEVNULL)
    wall = (time.perf_counter() - t0) / len(names)
    return wall, (_cpu(resource.RUSAGE_CHILDREN) - c0) / len(names)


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
    cache = Cache(out, "bench", data.ids)
    objective = Objective(workflow.problem_of(cal), data, cache, evaluate, evaluations,
                          Progress(evaluations, None))
    # The search's modules are loaded before the clock starts: their import
    # (most of a second) is paid once per calibration, not per evaluation.
    import scipy.optimize  # noqa: F401
    import scipy.stats  # noqa: F401

    c0 = _cpu(resource.RUSAGE_SELF) + _cpu(resource.RUSAGE_CHILDREN)
    t0 = time.perf_counter()
    differential_evolution(objective, 1, 10)
    evaluate.finish()  # the last batch's folder removed
    wall = time.perf_counter() - t0
    cpu = _cpu(resource.RUSAGE_SELF) + _cpu(resource.RUSAGE_CHILDREN) - c0
    failed = sum(e.status != "done" for e in cache.entries.values())
    if failed:
        raise SystemExit(f"{failed} runs of the calibration failed: the figures would mean "
                         "nothing")
    runs = sum(e.seconds for e in cache.entries.values())  # as the engine timed them
    return {"wall": wall, "cpu": cpu, "runs": runs, "count": len(cache.entries),
            "timings": timings,
            "sets": [e.params for e in cache.entries.values()], "cfg": example.BASE}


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
          f"{'program':>8} {'overhead':>9} {'share':>6} {'cpu/eval':>9} {'cpu prog':>9} "
          f"{'cpu ovh':>8} {'share':>6} {'outside':>8} {'load':>5}")
    for jobs in [int(j) for j in args.jobs.split(",")]:
        best, alone, cpu, cpu_alone = None, None, None, None
        for _ in range(args.repeats):
            with tempfile.TemporaryDirectory(prefix="calbench-") as tmp:
                r = calibration(Path(tmp), args.evaluations, jobs)
                if best is None or r["wall"] / r["count"] < best["wall"] / best["count"]:
                    best = r
                cpu = min(cpu or r["cpu"] / r["count"], r["cpu"] / r["count"])
                where = Path(tmp) / "alone"
                where.mkdir()
                names = alone_folder(r["cfg"], r["sets"], where)
                seconds, processor = program_alone(where, names)
                alone = min(alone or seconds, seconds)
                cpu_alone = min(cpu_alone or processor, processor)
        n = best["count"]
        t = best["timings"]
        per_eval = best["wall"] / n
        overhead = per_eval - alone / jobs
        print(f"{jobs:>4} {3600.0 / per_eval:>10.0f} {per_eval:>7.3f} {t['plan'] / n:>6.3f} "
              f"{t['run'] / n:>6.3f} {t['read'] / n:>6.3f} {alone:>8.3f} "
              f"{overhead:>9.3f} {100.0 * overhead / alone:>5.0f}% "
              f"{cpu:>9.4f} {cpu_alone:>9.4f} {cpu - cpu_alone:>8.4f} "
              f"{100.0 * (cpu - cpu_alone) / cpu_alone:>5.1f}% "
              f"{per_eval - best['runs'] / n / jobs:>8.4f} {os.getloadavg()[0]:>5.1f}")
    print("columns: seconds per evaluation in all; of it planning the folders, running "
          "(engine and program), reading the results; the program alone on the same sets "
          "(plain loop); overhead per evaluation = all - program alone / jobs; share = "
          "overhead / program alone. Then processor time (user and system, the calibration's "
          "threads and every process it started) per evaluation, per run of the program "
          "alone, their difference and its share: the same overhead, far less moved by other "
          "work on the machine. Outside: seconds per evaluation outside the runs as the "
          "engine timed them (start to end of each program), in the same calibration")
    return 0


if __name__ == "__main__":
    sys.exit(main())
