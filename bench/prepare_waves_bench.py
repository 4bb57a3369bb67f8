#!/usr/bin/python3
"""Time of lotrema-prepare waves on a wide table: nine stations over 30 000
days of daily records, one CSV per variable (a time column and one column per
station), all nine stations asked for in one call.

    /usr/bin/python3 bench/prepare_waves_bench.py [--days 30000] [--stations 9]
                                                  [--repeats 3] [--python-dir DIR]

The tables are made by this script (smooth seasonal waves with a little
noise, seeded). The times printed are of the whole command, Python start-up
included, with the rose plot off: the wall time and the processor time
(user and system) of the command.
"""

import argparse
import os
import resource
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import numpy as np

REPO = Path(__file__).resolve().parents[1]


def make_tables(folder: Path, days: int, stations: int) -> list:
    rng = np.random.default_rng(31)
    start = np.datetime64("1940-01-01")
    dates = np.datetime_as_string(start + np.arange(days), unit="D")
    season = np.sin(2 * np.pi * np.arange(days) / 365.25)
    names = [f"P{k + 1}" for k in range(stations)]
    values = {
        "hs": [1.2 + 0.5 * season + 0.2 * rng.random(days) for _ in names],
        "tp": [9.0 + 2.0 * season + rng.random(days) for _ in names],
        "dir": [(250.0 + 20.0 * season + 10.0 * rng.random(days)) % 360 for _ in names],
    }
    paths = []
    for what, columns in values.items():
        path = folder / f"{what}.csv"
        block = np.column_stack(columns)
        with open(path, "w", encoding="utf-8") as f:
            f.write("time," + ",".join(names) + "\n")
            for d, row in zip(dates, block):
                f.write(d + "," + ",".join(f"{v:.3f}" for v in row) + "\n")
        paths.append(path)
    return names, paths, str(dates[0]), str(dates[-1])


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--days", type=int, default=30000)
    ap.add_argument("--stations", type=int, default=9)
    ap.add_argument("--repeats", type=int, default=3)
    ap.add_argument("--python-dir", default=str(REPO / "python"),
                    help="the package to time (another checkout's python folder, to compare)")
    args = ap.parse_args()
    prepare = Path(args.python_dir) / "bin" / "lotrema-prepare"
    with tempfile.TemporaryDirectory() as tmp:
        work = Path(tmp)
        names, (hs, tp, dr), first, last = make_tables(work, args.days, args.stations)
        size = sum(p.stat().st_size for p in (hs, tp, dr)) / 1e6
        cmd = [sys.executable, str(prepare), "waves", "--hs", str(hs), "--tp", str(tp),
               "--dir", str(dr), "--start", first, "--end", last, "--dt", "24",
               "--azimuth", "0", "--no-rose", "-o", str(work / "out")]
        for k, name in enumerate(names):
            cmd += ["--station", f"{name}:{k + 2}:10"]
        times, cpu = [], []
        for _ in range(args.repeats):
            before = resource.getrusage(resource.RUSAGE_CHILDREN)
            t = time.perf_counter()
            subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL,
                           env=dict(os.environ, MPLBACKEND="Agg"))
            times.append(time.perf_counter() - t)
            after = resource.getrusage(resource.RUSAGE_CHILDREN)
            cpu.append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
        # The processor time is the figure to compare on a busy machine: the
        # wall time there also counts the waiting for a core.
        print(f"{args.stations} stations x {args.days} days ({size:.1f} MB of tables): "
              f"wall best {min(times):.2f} s, median {sorted(times)[len(times) // 2]:.2f} s; "
              f"processor best {min(cpu):.2f} s; load {os.getloadavg()[0]:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
