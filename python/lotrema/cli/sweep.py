"""Command line of lotrema-sweep: plan, run, status, collect."""

from __future__ import annotations

import argparse
import sys
from pathlib import Path

from .._version import __version__

PROG = "lotrema-sweep"
PROGRAM_HELP = ("the lotrema program (default: $LOTREMA_PROGRAM, else lotrema on the PATH, "
                "else build/lotrema of the clone these commands run from)")


def _numbers(text: str) -> list[int]:
    try:
        values = [int(t) for t in text.replace(",", " ").split()]
    except ValueError:
        raise argparse.ArgumentTypeError(f"not a list of whole numbers: {text}") from None
    if any(v < 1 for v in values):
        raise argparse.ArgumentTypeError("cells and boundaries are numbered from 1")
    return values


def _positive(text: str) -> int:
    try:
        value = int(text)
    except ValueError:
        raise argparse.ArgumentTypeError(f"not a whole number: {text}") from None
    if value < 1:
        raise argparse.ArgumentTypeError("must be at least 1")
    return value


def _parser() -> argparse.ArgumentParser:
    parser = argparse.ArgumentParser(
        prog=PROG,
        description="Scenario sweeps and wave-climate ensembles of Lotrema runs: plan the "
                    "scenario folders from a sweep file, run them through GNU parallel or "
                    "Slurm, see what ran, and collect one summary table. See docs/sweeps.md.")
    parser.add_argument("--version", action="version", version=f"%(prog)s {__version__}")
    sub = parser.add_subparsers(dest="command", required=True, metavar="COMMAND")

    p = sub.add_parser("plan", help="write one folder per scenario and the manifest",
                       description="Writes the sweep folder: one folder per scenario with its "
                                   "configuration and data, ensemble wave files, and the "
                                   "manifest.")
    p.add_argument("sweep_file", metavar="SWEEP.toml")
    p.add_argument("-o", "--output", metavar="DIR",
                   help="sweep folder to write (default: beside the sweep file, named after "
                        "it without .toml)")
    p.add_argument("--copy", action="store_true",
                   help="copy the data files into every scenario folder instead of linking "
                        "them")
    p.add_argument("--replace", action="store_true",
                   help="plan again over an existing sweep folder (removes its scenario "
                        "folders and their results)")
    p.add_argument("--program", metavar="PATH",
                   help="the lotrema program that checks the configurations; " + PROGRAM_HELP)

    r = sub.add_parser("run", help="run every scenario not done yet",
                       description="Runs every scenario that has not finished yet (never run, "
                                   "failed or interrupted) on GNU parallel, as Slurm job "
                                   "arrays, or as processes on this machine.")
    r.add_argument("sweep_dir", metavar="DIR")
    r.add_argument("--engine", choices=("parallel", "slurm", "local"), default="parallel",
                   help="GNU parallel on this machine or over ssh hosts (default), Slurm, or "
                        "local: the program started directly on this machine, without "
                        "GNU parallel")
    r.add_argument("-j", "--jobs", type=_positive, metavar="N",
                   help="runs at once: parallel's job slots or local processes (default: one "
                        "per core), or the job array's concurrency limit for Slurm (default: "
                        "100)")
    r.add_argument("--sshlogin", action="append", default=[], metavar="LOGIN",
                   help="GNU parallel: run on these hosts (as parallel's --sshlogin; repeat "
                        "it for several; ':' is this machine). The sweep folder and the "
                        "program must be at the same path on every host")
    r.add_argument("--program", metavar="PATH", help=PROGRAM_HELP)
    r.add_argument("--timeout", type=_positive, metavar="SECONDS",
                   help="GNU parallel: stop a run that takes longer (it counts as failed)")
    r.add_argument("--wait", nargs="?", const=0, type=int, metavar="SECONDS",
                   help="Slurm: wait until the jobs have ended (at most SECONDS, if given; "
                        "write it after DIR, or as --wait=SECONDS)")

    s = sub.add_parser("status", help="what ran, what failed, what is left",
                       description="Reads back what ran: per scenario its state, exit status "
                                   "and error line. Exit status 0 when every scenario is "
                                   "done, 1 when one failed, 3 when some are not done yet.")
    s.add_argument("sweep_dir", metavar="DIR")
    s.add_argument("--list", action="store_true", help="one line per scenario")

    c = sub.add_parser("collect", help="write the summary table (CSV and NetCDF)",
                       description="Writes summary.csv and summary.nc (and, for an ensemble, "
                                   "envelope.csv) in the sweep folder.")
    c.add_argument("sweep_dir", metavar="DIR")
    c.add_argument("--cells", type=_numbers, metavar="LIST",
                   help="cells to report the shoreline change at (default: [collect] cells "
                        "of the sweep file)")
    c.add_argument("--boundaries", type=_numbers, metavar="LIST",
                   help="boundaries to report the transport at (default: [collect] "
                        "boundaries, else both ends)")
    return parser


def main(argv=None) -> int:
    args = _parser().parse_args(argv)
    from .prepare import guarded

    command = {"plan": _plan, "run": _run, "status": _status, "collect": _collect}[args.command]
    return guarded(PROG, lambda: command(args))


def _plan(args) -> int:
    from ..io.setup import named_program
    from ..sweeps.plan import plan

    from ..sweeps.sweepfile import read_sweep

    sweep = read_sweep(args.sweep_file)
    path = Path(args.sweep_file)
    out = Path(args.output) if args.output else path.parent / path.stem
    with named_program(args.program):
        plan(sweep, out, copy=args.copy, replace=args.replace,
             log=lambda m: print(m, file=sys.stderr))
    print(out)
    return 0


def _run(args) -> int:
    from ..sweeps import engines

    from ..io.setup import NO_PROGRAM, find_program

    program = find_program(args.program)
    if program is None:
        raise engines.EngineError(NO_PROGRAM)
    if args.engine in ("parallel", "local"):
        if args.wait is not None:
            print(f"{PROG}: note: --wait is for Slurm; the {args.engine} engine always waits",
                  file=sys.stderr)
        if args.engine == "parallel":
            started, failed = engines.run_parallel(args.sweep_dir, program, args.jobs,
                                                   args.sshlogin, args.timeout)
        elif args.sshlogin or args.timeout:
            raise ValueError("--sshlogin and --timeout are for GNU parallel")
        else:
            started, failed = engines.run_local(args.sweep_dir, program, args.jobs)
        if not started:
            print("every scenario is done already")
            return 0
        print(f"{started - failed} of {started} run{'s' if started != 1 else ''} done"
              + (f", {failed} failed (run again to retry them)" if failed else ""))
        return 1 if failed else 0
    if args.sshlogin or args.timeout:
        raise ValueError("--sshlogin and --timeout are for GNU parallel; Slurm takes its "
                         "hosts and time limit from the cluster and the [slurm] section")
    limit = args.jobs if args.jobs is not None else 100
    wait = args.wait is not None
    count, jobs = engines.run_slurm(args.sweep_dir, program, limit, wait=wait,
                                    timeout=(args.wait or None) if wait else None)
    if not count:
        print("every scenario is done already")
        return 0
    if not wait:
        print(f"{count} scenario{'s' if count != 1 else ''} submitted; follow them with "
              f"{PROG} status {args.sweep_dir}")
        return 0
    return _status(argparse.Namespace(sweep_dir=args.sweep_dir, list=False))


def _status(args) -> int:
    from ..sweeps import engines
    from ..sweeps.plan import DONE, FAILED, NOT_RUN, STARTED, load_manifest, scenario_state

    sweep_dir = Path(args.sweep_dir)
    manifest = load_manifest(sweep_dir)
    states = [scenario_state(sweep_dir, s) for s in manifest["scenarios"]]
    counts = {k: sum(s.state == k for s in states) for k in (DONE, FAILED, STARTED, NOT_RUN)}
    print(f"{len(states)} scenarios: " + ", ".join(f"{v} {k}" for k, v in counts.items() if v))
    if engines.submitted_jobs(sweep_dir):
        active = engines.active_slurm_jobs(sweep_dir)
        if active is None:
            print("Slurm: cannot ask squeue about the submitted jobs")
        elif active:
            print(f"Slurm: job{'s' if len(active) > 1 else ''} {', '.join(active)} still "
                  "queued or running")
    if counts[STARTED]:
        print(f"{counts[STARTED]} started without an exit status yet: running now, or "
              "interrupted (these run again on the next run)")
    for st in states:
        if args.list or st.state == FAILED:
            extra = ""
            if st.state == FAILED:
                extra = f" exit status {st.exit_status}: {st.error}"
            elif st.state == DONE and st.info.get("seconds"):
                extra = f" {st.info['seconds']} s on {st.info.get('host', '?')}"
            print(f"  {st.name}: {st.state}{extra}")
    if counts[FAILED]:
        return 1
    return 0 if counts[DONE] == len(states) else 3


def _collect(args) -> int:
    from ..sweeps.collect import collect

    written = collect(args.sweep_dir, args.cells, args.boundaries,
                      log=lambda m: print(m, file=sys.stderr))
    for path in written.values():
        print(path)
    return 0
