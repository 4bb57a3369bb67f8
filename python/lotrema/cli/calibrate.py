"""Command line of lotrema-calibrate.

    lotrema-calibrate CALIB.toml [-o DIR] [--program PATH]
    lotrema-calibrate status DIR
    lotrema-calibrate report DIR

Exit status: 0 done, 1 an error (the message says which file and key), 2 a
bad option, 3 (status) a calibration not finished.
"""

from __future__ import annotations

import argparse
import sys
from pathlib import Path

from .._version import __version__

PROG = "lotrema-calibrate"


def _parser(command: str | None) -> argparse.ArgumentParser:
    if command in ("status", "report"):
        p = argparse.ArgumentParser(prog=f"{PROG} {command}")
        p.add_argument("folder", metavar="DIR", help="the calibration's output folder")
        return p
    p = argparse.ArgumentParser(
        prog=PROG,
        description="Calibrates a configuration against observed shorelines at transects, "
                    "checks it on a validation period held back from the fit, and writes "
                    "best.cfg, scores.csv, evaluations.csv and report.md. Running it again "
                    "resumes a stopped calibration. Also: 'status DIR' and 'report DIR'. See "
                    "docs/calibration.md.")
    p.add_argument("--version", action="version", version=f"%(prog)s {__version__}")
    p.add_argument("calibration", metavar="CALIB.toml")
    p.add_argument("-o", "--output", metavar="DIR",
                   help="output folder (default: beside the calibration file, named after it "
                        "without .toml)")
    p.add_argument("--program", metavar="PATH",
                   help="the lotrema program (default: [engine] program, else "
                        "$LOTREMA_PROGRAM, else lotrema on the PATH, else build/lotrema of "
                        "the clone these commands run from)")
    p.add_argument("-q", "--quiet", action="store_true", help="no progress lines")
    return p


def main(argv=None) -> int:
    argv = list(sys.argv[1:] if argv is None else argv)
    command = argv[0] if argv and argv[0] in ("status", "report") else None
    args = _parser(command).parse_args(argv[1:] if command else argv)
    from .prepare import guarded, warnings_as_lines

    warnings_as_lines(PROG)
    from ..calibrate.calibfile import read_calibration
    from ..calibrate import workflow
    from ..io.setup import named_program

    def run() -> int:
        if command == "status":
            return workflow.status(Path(args.folder))
        if command == "report":
            for path in workflow.report(Path(args.folder)):
                print(path)
            return 0
        cal = read_calibration(args.calibration)
        path = Path(args.calibration)
        out = Path(args.output) if args.output else path.parent / path.stem
        # The checks of the base configuration use the same program as the runs.
        with named_program(args.program or cal.program):
            state = workflow.calibrate(cal, out, program=args.program,
                                       log=None if args.quiet else sys.stderr)
        print(f"calibrated in {state['evaluations']} evaluations: "
              + ", ".join(f"{k} = {v:g}" for k, v in (state["best"] or {}).items()))
        print(out / "report.md")
        return 0
    return guarded(PROG, run, "interrupted; run it again to resume")
