"""Command line of lotrema-predict.

    lotrema-predict CFG --from D --to D --initial SOURCE [--spin-up D]
                    --transects T --targets TARGET -o OUT [--program P] [--keep DIR]
                    [--ensemble CALIB_DIR [--members N] [--tolerance X]
                     [--percentiles 5,50,95] [--observations CSV]]

Exit status: 0 done, 1 an error (one line naming the file, line or option),
2 a bad option.
"""

from __future__ import annotations

import argparse
import math
import sys
from pathlib import Path

from .._version import __version__

PROG = "lotrema-predict"


def _parser() -> argparse.ArgumentParser:
    p = argparse.ArgumentParser(
        prog=PROG,
        description="Runs a configuration over a forecast or hindcast period from a saved "
                    "state or an observed shoreline, and writes the model shoreline at the "
                    "transects at the dates of a target table, in that table's own layout. "
                    "With --ensemble, the best parameter sets of a calibration, and their "
                    "percentiles. See docs/python.md and the guide's chapter 'Forecasts and "
                    "hindcasts'.")
    p.add_argument("--version", action="version", version=f"%(prog)s {__version__}")
    p.add_argument("config", metavar="CFG", help="the configuration (a calibration's best.cfg)")
    p.add_argument("--from", dest="start", required=True, metavar="D",
                   help="first day of the prediction (YYYY-MM-DD)")
    p.add_argument("--to", dest="end", required=True, metavar="D",
                   help="last day of the prediction (the run's SIMDATE)")
    p.add_argument("--initial", required=True, metavar="SOURCE",
                   help="state:FILE (a saved state dated --from), observations:FILE@D1:D2 (the "
                        "observed shorelines of that window, averaged per transect) or "
                        "row:FILE@DATE (one row of a table at the transects)")
    p.add_argument("--spin-up", dest="spin_up", metavar="D",
                   help="run the cross-shore response from this day to --from first")
    p.add_argument("--transects", required=True, metavar="T", help="the transect table")
    p.add_argument("--targets", required=True, metavar="TARGET",
                   help="the table of dates and transects asked for")
    p.add_argument("-o", "--output", required=True, metavar="OUT",
                   help="the prediction, in the target's layout")
    p.add_argument("--program", metavar="P", help="the lotrema program (default: "
                   "build/lotrema of this checkout, else lotrema on the PATH)")
    p.add_argument("--keep", metavar="DIR", help="run in this folder and keep it (default: a "
                   "temporary folder, removed afterwards)")
    p.add_argument("--ensemble", metavar="CALIB_DIR",
                   help="run the best parameter sets of this calibration's output folder")
    p.add_argument("--members", type=int, default=10, metavar="N",
                   help="the number of best distinct sets (default 10)")
    p.add_argument("--tolerance", type=float, metavar="X",
                   help="only sets whose training score is at most the best times (1 + X)")
    p.add_argument("--percentiles", default="5,50,95", metavar="P,P,...",
                   help="percentiles of the ensemble (default 5,50,95)")
    p.add_argument("--observations", metavar="CSV", help="observations for the ensemble's "
                   "picture (default: those of the calibration)")
    p.add_argument("--climates", type=int, metavar="M",
                   help="also run M members of a wave-climate ensemble: whole years drawn "
                        "from CFG's wave files, as a sweep's [ensemble] draws them")
    p.add_argument("--climate-seed", dest="climate_seed", type=int, default=1, metavar="S",
                   help="seed of the first climate member (member k takes S + k - 1; "
                        "default 1)")
    p.add_argument("--climate-years", dest="climate_years", metavar="A:B",
                   help="the source years to draw from (default: every whole year)")
    p.add_argument("--engine", choices=("local", "parallel", "slurm"), default="local",
                   help="the sweep engine of the runs (default local)")
    p.add_argument("--jobs", type=int, default=1, metavar="N", help="runs at once (default 1)")
    p.add_argument("-q", "--quiet", action="store_true", help="no progress lines")
    return p


def _percentiles(text: str) -> tuple:
    try:
        values = tuple(float(w) for w in text.split(",") if w.strip())
    except ValueError:
        raise ValueError(f"--percentiles {text!r}: numbers between 0 and 100, separated by "
                         "commas") from None
    if not values or any(not (0.0 <= v <= 100.0) or math.isnan(v) for v in values):
        raise ValueError(f"--percentiles {text!r}: numbers between 0 and 100, separated by "
                         "commas")
    return values


def main(argv=None) -> int:
    args = _parser().parse_args(argv)
    from .prepare import guarded, warnings_as_lines

    warnings_as_lines(PROG)
    from ..predict import initial as init
    from ..predict.workflow import Request, predict

    def run() -> int:
        if args.members < 1:
            raise ValueError(f"--members {args.members}: at least 1")
        if args.jobs < 1:
            raise ValueError(f"--jobs {args.jobs}: at least 1")
        if args.tolerance is not None and not (args.tolerance >= 0.0 and
                                               math.isfinite(args.tolerance)):
            raise ValueError(f"--tolerance {args.tolerance}: a number of 0 or more")
        if args.tolerance is not None and args.ensemble is None:
            raise ValueError("--tolerance needs --ensemble")
        if args.observations and args.ensemble is None and args.climates is None:
            raise ValueError("--observations needs --ensemble or --climates")
        if args.climates is not None and args.climates < 1:
            raise ValueError(f"--climates {args.climates}: at least 1")
        if args.climate_seed < 0:
            raise ValueError(f"--climate-seed {args.climate_seed}: 0 or more")
        years = None
        if args.climate_years is not None:
            try:
                years = tuple(int(w) for w in args.climate_years.split(":"))
            except ValueError:
                years = ()
            if len(years) != 2 or years[0] > years[1]:
                raise ValueError(f"--climate-years {args.climate_years!r}: FIRST:LAST, two "
                                 "years in order")
        req = Request(
            config=Path(args.config),
            start=init.parse_day(args.start, "--from"),
            end=init.parse_day(args.end, "--to"),
            initial=init.parse_initial(args.initial),
            transects=Path(args.transects),
            targets=Path(args.targets),
            output=Path(args.output),
            spin_up=init.parse_day(args.spin_up, "--spin-up") if args.spin_up else None,
            program=Path(args.program).resolve() if args.program else None,
            keep=Path(args.keep) if args.keep else None,
            ensemble=Path(args.ensemble) if args.ensemble else None,
            members=args.members, tolerance=args.tolerance,
            percentiles=_percentiles(args.percentiles),
            observations=Path(args.observations) if args.observations else None,
            climates=args.climates, climate_seed=args.climate_seed, climate_years=years,
            engine=args.engine, jobs=args.jobs, log=None if args.quiet else sys.stderr)
        if req.program is not None and not req.program.is_file():
            raise ValueError(f"--program {args.program}: no such file")
        for path in predict(req):
            print(path)
        return 0
    return guarded(PROG, run)
