#!/usr/bin/python3
"""A mutation run over the cross-shore, sea-level, trend and map keywords.

Takes a small working case that uses every one of these keywords (and a
variant with a seawall, so that the seawall line and its "no seawall" cells
are both met), spoils it one way at a time as a careless or hostile user
would, runs the program (meant to be the sanitizer build) on each, and sorts
every outcome:

  refused   exit 1 before the first step, with an ERROR line
  stopped   exit 1 during the run (a diverged or runaway shoreline)
  warned    exit 0 with a WARNING on the console
  clean     exit 0 without a warning
  usage     exit 2 (the command line or the file name)

and looks for the faults that must never happen:

  - a sanitizer report, a crash or an exit status other than 0, 1 or 2;
  - exit 0 while a result file (or the print file) holds a NaN, an infinity
    or a field of asterisks, and the console does not warn about it;
  - exit 0 with a shoreline kilometres from where it started (every cell
    starts at 100 m), such as one held on the "no seawall" line.

Usage: bench/mutation_run.py [--program PATH] [--work DIR] [--keep]
The program defaults to build-asan/lotrema (build it with
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DLOTREMA_SANITIZE=ON).
Prints the figures and every fault; exit status 1 when there is a fault.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent.parent

BASE = """LOTREMA: mutation run
TITLE: straight coast with every new term
PRFILE: run.prt
INIFILE: shore.dat
WAVEID: 10, 10.0, 32, waves.dat
LOTUNITS: (m)
WAVUNITS: (m)
X0: 0.0
AZIMUTH: 180.0
NX: 20
DX: 50.0
SIMDATS: 20000101
SIMDATE: 20000104
DT: 3.0
DTSAVE: 24.0
K1: 0.5
K2: 0.25
GAMMA: 0.78
HAMP: 1.0
D50: 0.3
BERMHT: 1.0
DCLOS: 7.0
PRWARN: F
PRDATE: 8
CROSSSHORE: 1
EQSLOPE: -0.02
EQOFFSET: 1.0
EQACCRETION: 0.01
EQEROSION: 0.01
EQINITIAL: 0.0
EQCELLS: 3, 6, -0.03, 1.2, 0.02, 0.02, -1.0
SEALEVELFILE: sl.dat
BRUUNSLOPE: 0.02
TREND: -0.5
TRENDCELLS: 12, 15, 1.0
ORIGINX: 431016.5
ORIGINY: 4817683.9
EPSG: 32630
"""

SEAWALL = "ISWBEG: 8\nISWEND: 12\nSWY1: 80.0\nSWY2: 80.0\n"

SEA_LEVELS = ["20000101 0.000", "20000105 0.050"]

# Values a careless or hostile user may give to a keyword.
VALUES = ["0", "-0", "1", "-1", "0.5", "-0.5", "1e-30", "-1e-30", "1e30", "-1e30", "3.4e38",
          "-3.4e38", "1e39", "2147483647", "-2147483648", "99999", "-9999", "1e6", "-1e6",
          "nan", "inf", "-inf", "x", "1,2", "1 2", "1.2.3", "0x10", "1e", "*", "'5'", "1d3",
          "10000", "-10000", "0.0001", "500", "-500", "100", "-100", "25", "1000"]

KEYWORDS = ["CROSSSHORE", "EQSLOPE", "EQOFFSET", "EQACCRETION", "EQEROSION", "EQINITIAL",
            "SEALEVELRATE", "BRUUNSLOPE", "PROFILEWIDTH", "TREND", "ORIGINX", "ORIGINY", "EPSG"]

EQCELLS = ["1, 20, -0.02, 1, 0.01, 0.01", "0, 5, -0.02, 1, 0.01, 0.01",
           "5, 25, -0.02, 1, 0.01, 0.01", "8, 3, -0.02, 1, 0.01, 0.01",
           "3, 6, 0.02, 1, 0.01, 0.01", "3, 6, -0.02, 1, -0.01, 0.01",
           "3, 6, -1e-9, 0, 1e6, 1e6", "3, 6, -0.02, 1e30, 0.01, 0.01",
           "3, 6, -0.02, 1, 0.01, 0.01, 1e30", "3, 6, -0.02, 1, 0.01", "3, 6",
           "3, 6, -0.02, nan, 0.01, 0.01", "2147483647, -2147483648, -1, 1, 1, 1",
           "3, 6, -1e-30, 1, 1e30, 1e30", "3, 6, -3.4e38, 1, 1, 1", "3, 6, -0.02, 1, 0, 0"]

TRENDCELLS = ["1, 20, 100", "1, 20, -100", "1, 20, 101", "0, 5, 1", "5, 25, 1", "8, 3, 1",
              "3, 6, 1e30", "3, 6", "3, 6, nan", "2147483647, 2147483647, 1", "3, 6, -1e-30"]

# Sea-level files: each a list of lines.
SEA_FILES = [
    [], [""], ["20000101 0.0"], ["20000101 0.0", "20000101 0.1"],
    ["20000105 0.0", "20000101 0.1"], ["20000101 0000 0.0", "20000105 0000 0.1"],
    ["20000101 2,75", "20000105 2,80"], ["20000101 0.0", "20000105 30"],
    ["20000101 0.0", "20000105 -25.1"], ["20000101 0.0", "20000105 25"],
    ["19990101 0.0", "19991231 0.1"], ["20000201 0.0", "20000301 0.1"],
    ["20000102 0.0", "20000103 0.1"], ["20000101 0.0", "20000102 25"],
    ["20000101 nan", "20000105 0.1"], ["20000101 0.0", "20000105 inf"],
    ["20000231 0.0", "20000305 0.1"], ["20010229 0.0", "20010305 0.1"],
    ["0 0.0", "1 0.1"], ["-20000101 0.0", "20000105 0.1"],
    ["99991231 0.0", "100000101 0.1"], ["20000101 0.0", "", "20000105 0.1"],
    ["20000101, 0.0", "20000105, 0.1"], ["20000101 0.0 # start", "20000105 0.1"],
    ["date level", "20000101 0.0", "20000105 0.1"], ["\ufeff20000101 0.0", "20000105 0.1"],
    ["20000101 2*0.0", "20000105 0.1"], ["20000101 1e-40", "20000105 1e-40"],
    ["20000101 " + "9" * 400, "20000105 0.1"], ["\x00\x01\x02", "20000105 0.1"],
    ["19000101 -24.9", "21000101 24.9"], ["20000101 0.0", "20000101 0.0", "20000105 0.1"],
]

# Command lines (the configuration is always case.cfg).
COMMANDS = [["case.cfg", "--check"], ["--check"], ["--check", "--setup", "s.json"],
            ["--check", "case.cfg", "--setup"], ["--check", "case.cfg", "--setup", "case.cfg"],
            ["--check", "case.cfg", "--setup", "sl.dat"], ["--check", "case.cfg", "--setup",
                                                           "no/such/folder/s.json"],
            ["--setup", "s.json", "case.cfg"], ["case.cfg", "case.cfg"], ["--bogus"]]

RESULTS = ["run.prt", "run.slo", "run.qtr", "run.off", "run.mqn", "run.mqr", "run.mql", "run.xsh"]
NON_FINITE = re.compile(r"(^|[^A-Za-z])(nan|inf|infinity)([^A-Za-z]|$)", re.IGNORECASE)
ASTERISKS = re.compile(r"\*{3,}")
NUMBER = re.compile(r"\d\.\d")
SANITIZER = re.compile(r"runtime error|AddressSanitizer|LeakSanitizer|UndefinedBehavior"
                       r"|terminate called|Segmentation|bounds", re.IGNORECASE)


def shoreline():
    row = " ".join(["100.00"] * 10)
    return "h1\nh2\nh3\nh4\n" + row + "\n" + row + "\n"


def waves():
    lines = []
    for k in range(32):
        lines.append("200001%02d %02d00 1.20 8.0 10.0" % (1 + k // 8, (k % 8) * 3))
    return "\n".join(lines) + "\n"


def far_shoreline(text):
    """True when a position of the .slo file lies more than 5 km from 100 m."""
    for line in text.splitlines()[1:]:
        for field in line.split()[1:]:
            try:
                if abs(float(field) - 100.0) > 5000.0:
                    return True
            except ValueError:
                pass
    return False


def with_value(config, keyword, value):
    """The configuration with the keyword's line set to value (added when absent)."""
    out, done = [], False
    for line in config.splitlines():
        if line.startswith(keyword + ":") and not done:
            out.append(keyword + ": " + value)
            done = True
        else:
            out.append(line)
    if not done:
        out.append(keyword + ": " + value)
    return "\n".join(out) + "\n"


def cases():
    """(name, configuration, sea-level lines, command) of every mutation."""
    for base_name, base in (("plain", BASE), ("seawall", BASE + SEAWALL)):
        yield base_name + ": unspoilt", base, SEA_LEVELS, None
        for keyword in KEYWORDS:
            for value in VALUES:
                yield f"{base_name}: {keyword} {value}", with_value(base, keyword, value), \
                    SEA_LEVELS, None
        for line in EQCELLS:
            yield f"{base_name}: EQCELLS {line}", base + "EQCELLS: " + line + "\n", \
                SEA_LEVELS, None
            yield f"{base_name}: EQCELLS {line} (response off)", \
                with_value(base, "CROSSSHORE", "0") + "EQCELLS: " + line + "\n", SEA_LEVELS, None
        for line in TRENDCELLS:
            yield f"{base_name}: TRENDCELLS {line}", base + "TRENDCELLS: " + line + "\n", \
                SEA_LEVELS, None
        for k, lines in enumerate(SEA_FILES):
            yield f"{base_name}: sea-level file {k} {lines[:2]!r}", base, lines, None
        # The sea-level rate instead of the file, with a width instead of a slope.
        rate = base.replace("SEALEVELFILE: sl.dat\n", "SEALEVELRATE: 0.01\n")
        for value in VALUES:
            yield f"{base_name}: rate and PROFILEWIDTH {value}", \
                with_value(rate.replace("BRUUNSLOPE: 0.02\n", ""), "PROFILEWIDTH", value), \
                SEA_LEVELS, None
        for word in ["CROSS-SHORE", "SEA-LEVELRATE", "EQ-SLOPE", "TREND-CELLS", "PROFILE-WIDTH"]:
            yield f"{base_name}: hyphenated {word}", base + word + ": 1\n", SEA_LEVELS, None
    for command in COMMANDS:
        yield f"command line {' '.join(command)}", BASE, SEA_LEVELS, command


def run_case(program, folder, name, config, sea, command):
    folder.mkdir(parents=True)
    (folder / "case.cfg").write_text(config, encoding="utf-8", errors="surrogateescape")
    (folder / "shore.dat").write_text(shoreline())
    (folder / "waves.dat").write_text(waves())
    (folder / "sl.dat").write_text("\n".join(sea) + ("\n" if sea else ""), encoding="utf-8")
    args = [str(program)] + (command if command is not None else ["case.cfg"])
    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1")
    try:
        p = subprocess.run(args, cwd=folder, capture_output=True, timeout=120, env=env)
    except subprocess.TimeoutExpired:
        return "fault", ["hung (more than 120 s)"]
    out = p.stdout.decode("utf-8", "replace")
    err = p.stderr.decode("utf-8", "replace")
    faults = []
    if SANITIZER.search(err):
        faults.append("sanitizer or crash report: " + err[:300])
    if p.returncode not in (0, 1, 2):
        faults.append(f"exit status {p.returncode}")
    if p.returncode == 0:
        warned_fields = "numbers too large for their fields" in out
        for result in RESULTS:
            path = folder / result
            if not path.exists():
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            if NON_FINITE.search(text):
                faults.append(f"exit 0 with a NaN or an infinity in {result}")
            # The print file draws its banner and frames with asterisks: there
            # only a line that also holds a number counts.
            lines = text.splitlines() if result == "run.prt" else [text]
            overflow = any(ASTERISKS.search(l) and (result != "run.prt" or NUMBER.search(l))
                           for l in lines)
            if overflow and not warned_fields:
                faults.append(f"exit 0 with asterisks in {result} and no warning")
            # Every cell starts at 100 m: a shoreline kilometres away (resting
            # on the -9999 line of "no seawall", say) is no result.
            if result == "run.slo" and far_shoreline(text):
                faults.append("exit 0 with a shoreline more than 5 km from its start in run.slo")
    if faults:
        return "fault", faults
    if p.returncode == 2:
        return "usage", []
    if p.returncode == 1:
        stopped = "EXECUTION STOPPED" in (folder / "run.prt").read_text(errors="replace") \
            if (folder / "run.prt").exists() else False
        return ("stopped" if stopped else "refused"), []
    return ("warned" if "WARNING" in out else "clean"), []


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default=str(HERE / "build-asan" / "lotrema"))
    parser.add_argument("--work", default=None, help="work folder (default: a temporary one)")
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    a = parser.parse_args()
    program = Path(a.program).resolve()
    if not program.is_file():
        print(f"{program}: no such program (build the sanitizer build first)", file=sys.stderr)
        return 2
    work = Path(a.work) if a.work else Path(tempfile.mkdtemp(prefix="lotrema-mutation-"))
    counts, faults = {}, []
    for k, (name, config, sea, command) in enumerate(cases()):
        outcome, why = run_case(program, work / f"case{k:04d}", name, config, sea, command)
        counts[outcome] = counts.get(outcome, 0) + 1
        faults += [f"{name}: {w}" for w in why]
    total = sum(counts.values())
    print(f"{total} inputs: " + ", ".join(f"{counts.get(o, 0)} {o}" for o in
                                         ("refused", "stopped", "warned", "clean", "usage",
                                          "fault")))
    for f in faults:
        print("FAULT " + f)
    if not a.keep and not a.work:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
