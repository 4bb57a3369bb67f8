#!/usr/bin/python3
"""Runs per hour of a sweep of the bundled example: one run after another,
against GNU parallel with 1, 2 and 4 job slots.

    /usr/bin/python3 bench/sweep_bench.py [--scenarios 24] [--repeats 3] [--jobs 1,2,4]
                                          [--dt HOURS]

Build the program first (cmake --build build --target lotrema). The sweep
varies the length of the example's groins over as many values as scenarios
are asked for. "One after another" runs the program in each scenario folder
from a plain loop, as a user would without any engine; "by hand, 2 at once"
runs two such loops side by side (what the machine itself gives, without an
engine); the parallel rows go through lotrema-sweep run, job log, console
files and all. Every timing starts
from a freshly planned sweep. The load average of the machine is printed with
each timing, since other work on it changes the figures.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
PROGRAM = REPO / "build" / "lotrema"
SWEEP = REPO / "python" / "bin" / "lotrema-sweep"


def plan(work: Path, scenarios: int, dt: float | None) -> Path:
    lengths = ", ".join(f"{90.0 + 30.0 * k / max(scenarios - 1, 1):.2f}"
                        for k in range(scenarios))
    sweep = work / "bench.toml"
    text = (f'base = "{REPO / "examples" / "example.cfg"}"\n'
            f'[vary]\n"YNDG[*]" = [{lengths}]\n')
    if dt is not None:
        # Shorter time steps: longer runs of the same case.
        text += f"[product]\nDT = [{dt}]\n"
    sweep.write_text(text)
    subprocess.run([str(SWEEP), "plan", str(sweep), "--replace"], check=True,
                   capture_output=True)
    return work / "bench"


def _loop(runs) -> None:
    for run in runs:
        with open(run / "console.txt", "w") as out:
            done = subprocess.run([str(PROGRAM), "example.cfg"], cwd=run, stdout=out,
                                  stderr=subprocess.STDOUT)
        if done.returncode != 0:
            sys.exit(f"{run.name}: exit status {done.returncode}")


def by_hand(folder: Path, loops: int) -> float:
    """``loops`` plain loops side by side, each over its share of the runs."""
    runs = sorted((folder / "runs").iterdir())
    threads = [threading.Thread(target=_loop, args=(runs[k::loops],)) for k in range(loops)]
    start = time.monotonic()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return time.monotonic() - start


def through_parallel(folder: Path, jobs: int) -> float:
    start = time.monotonic()
    done = subprocess.run([str(SWEEP), "run", str(folder), "-j", str(jobs)],
                          capture_output=True, text=True)
    elapsed = time.monotonic() - start
    if done.returncode != 0:
        sys.exit(done.stdout + done.stderr)
    return elapsed


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--scenarios", type=int, default=24)
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("--jobs", default="1,2,4")
    parser.add_argument("--dt", type=float,
                        help="time step of every run in hours (the example's is 1; 0.25 "
                             "makes each run about four times longer)")
    args = parser.parse_args()
    if not PROGRAM.is_file():
        sys.exit("build the program first: cmake --build build --target lotrema")
    if shutil.which("parallel") is None:
        sys.exit("GNU parallel is not installed")
    jobs = [int(j) for j in args.jobs.split(",")]
    work = Path(tempfile.mkdtemp(prefix="lotrema-sweep-bench-"))
    results = {}
    try:
        for repeat in range(args.repeats):
            for how in (["one after another", "by hand, 2 at once"]
                        + [f"parallel -j {j}" for j in jobs]):
                folder = plan(work, args.scenarios, args.dt)
                load = os.getloadavg()[0]
                if how == "one after another":
                    seconds = by_hand(folder, 1)
                elif how.startswith("by hand"):
                    seconds = by_hand(folder, 2)
                else:
                    seconds = through_parallel(folder, int(how.rsplit(" ", 1)[1]))
                rate = args.scenarios / seconds * 3600.0
                results.setdefault(how, []).append(rate)
                print(f"repeat {repeat + 1}  {how:18s} {seconds:7.2f} s  {rate:8.0f} runs/h  "
                      f"(load {load:.2f})", flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    what = "" if args.dt is None else f" with DT {args.dt} h"
    print(f"\n{args.scenarios} runs of examples/example.cfg{what}, {os.cpu_count()} cores; "
          "runs per hour, best and median of the repeats:")
    base = max(results["one after another"])
    for how, rates in results.items():
        rates = sorted(rates)
        print(f"  {how:18s} best {rates[-1]:8.0f}  median {rates[len(rates) // 2]:8.0f}  "
              f"({rates[-1] / base:.2f} x one after another)")


if __name__ == "__main__":
    main()
