"""Command line of lotrema-prepare: ``grid``, ``waves`` and ``sealevel``."""

from __future__ import annotations

import argparse
import datetime as _dt
import math
import sys
import warnings

from .._version import __version__


def _pair(text: str, what: str) -> tuple[float, float]:
    parts = [p for p in text.replace(",", " ").split() if p]
    if len(parts) != 2:
        raise argparse.ArgumentTypeError(f"{what}: two numbers X,Y wanted, got {text!r}")
    try:
        return float(parts[0]), float(parts[1])
    except ValueError:
        raise argparse.ArgumentTypeError(f"{what}: {text!r} is not two numbers") from None


def _ends(text: str) -> tuple[str, str]:
    parts = [p.strip() for p in text.split(",") if p.strip()]
    if len(parts) == 1:
        parts = parts * 2
    if len(parts) != 2 or any(p not in ("pinned", "closed") for p in parts):
        raise argparse.ArgumentTypeError("--ends: pinned or closed, or LEFT,RIGHT of these")
    return parts[0], parts[1]


def _date(text: str) -> int:
    t = text.replace("-", "")
    if len(t) != 8 or not t.isdigit():
        raise argparse.ArgumentTypeError(f"{text!r} is not a date YYYYMMDD or YYYY-MM-DD")
    try:
        _dt.date(int(t[:4]), int(t[4:6]), int(t[6:]))
    except ValueError:
        raise argparse.ArgumentTypeError(f"{text!r} is not a day of the calendar") from None
    return int(t)


def unexpected(prog: str, e: BaseException) -> int:
    """The last guard of a command line: a failure no check foresaw is one
    line, not a traceback (and a fault to report)."""
    print(f"{prog}: error: unexpected failure ({type(e).__name__}: {e}); please report it "
          "with the input that caused it", file=sys.stderr)
    return 1


def guarded(prog: str, body, interrupted: str = "interrupted") -> int:
    """Runs a command's body under the guards of a command line: Ctrl-C
    (exit 130), a refused input (one line, exit 1) and, last, a failure no
    check foresaw."""
    try:
        return body()
    except KeyboardInterrupt:
        print(f"{prog}: {interrupted}", file=sys.stderr)
        return 130
    except (OSError, ValueError, RuntimeError) as e:
        print(f"{prog}: error: {e}", file=sys.stderr)
        return 1
    except Exception as e:  # noqa: BLE001 - the last guard: no traceback
        return unexpected(prog, e)


def warnings_as_lines(prog: str) -> None:
    """Python warnings of a command as one line each: 'PROG: warning: ...'."""
    import warnings

    def show(message, category, filename, lineno, file=None, line=None):
        print(f"{prog}: warning: {message}", file=sys.stderr)

    warnings.showwarning = show
    warnings.simplefilter("always", UserWarning)


def _check_grid_options(args) -> None:
    """Options that would write a configuration the program refuses, or
    files outside the output folder."""
    for option in ("dt", "dtsave"):
        value = getattr(args, option)
        if value is not None and not (math.isfinite(value) and value > 0):
            raise ValueError(f"--{option} {value:g}: a positive number of hours wanted")
    if args.start and args.end and args.end <= args.start:
        raise ValueError(f"--end {args.end} does not come after --start {args.start}")
    name = args.name
    if (not name or name in (".", "..") or any(c in name for c in "/\\")
            or any(ord(c) < 32 for c in name)):
        raise ValueError(f"--name {name!r}: a plain file name wanted (no folder: the output "
                         "folder is -o)")


def _grid_parser(sub) -> None:
    p = sub.add_parser(
        "grid", help="grid, initial shoreline, configuration skeleton and transect table "
                     "from transects and/or a shoreline line",
        description="Fits a straight baseline on the land side of the beach (or takes "
                    "--origin and --azimuth), lays cells of width --dx over the transects "
                    "with a margin, and writes NAME.cfg, NAME_shoreline.dat and "
                    "NAME_transects.csv into the output folder.")
    p.add_argument("--transects", metavar="FILE",
                   help="transects drawn from land to sea: GeoJSON LineStrings, or CSV "
                        "id,land_x,land_y,sea_x,sea_y")
    p.add_argument("--shoreline", metavar="FILE",
                   help="a shoreline line: GeoJSON LineString, or CSV x,y")
    p.add_argument("--observations", metavar="CSV",
                   help="observed positions at the transects (a date column and one column "
                        "per transect, metres from the landward end) for the initial "
                        "shoreline; with --date or --window")
    p.add_argument("--date", metavar="DATE",
                   help="the observation date to start from (the record nearest to it)")
    p.add_argument("--window", metavar="FROM:TO",
                   help="average the observations between these dates instead")
    p.add_argument("--epsg", type=int, help="EPSG code of the projected CRS of the data "
                                            "(default: the GeoJSON's crs member)")
    p.add_argument("--like", metavar="SETUP_JSON",
                   help="keep the grid of an existing run (its origin, azimuth, X0, cell width "
                        "and number of cells, units and D50, from the run's setup file) and "
                        "place the new initial shoreline on it")
    p.add_argument("--dx", type=float, help="cell width (length unit); needed unless --like")
    p.add_argument("--margin", type=float,
                   help="length of grid beyond the outermost transects (default: 5 cells)")
    p.add_argument("--origin", type=lambda t: _pair(t, "--origin"), metavar="X,Y",
                   help="map coordinates of the left end of the baseline (with --azimuth)")
    p.add_argument("--azimuth", type=float, help="compass bearing of +x, degrees")
    p.add_argument("--seaward", type=float, metavar="BEARING",
                   help="rough compass bearing of the sea; needed without transects, and with "
                        "them a check that they are drawn from land to sea")
    p.add_argument("--ends", type=_ends, default=("pinned", "pinned"),
                   metavar="pinned|closed[,pinned|closed]",
                   help="the two ends: pinned beach or closed (a headland); default pinned")
    p.add_argument("--units", choices=("m", "ft"), default="m", help="length unit of the run")
    p.add_argument("--d50", type=float, default=0.25, help="median grain size, mm (0.25)")
    p.add_argument("--name", default="study", help="base name of the files (study)")
    p.add_argument("--title", default="", help="run title")
    p.add_argument("--start", type=_date, help="start date of the run")
    p.add_argument("--end", type=_date, help="end date of the run")
    p.add_argument("--dt", type=float, help="time step, hours")
    p.add_argument("--dtsave", type=float, help="result interval, hours")
    p.add_argument("-o", "--output-dir", default=".", metavar="DIR",
                   help="folder to write into (default: the current folder)")


def _observed_positions(args, table_ids) -> dict:
    import numpy as np

    from ..io.observations import parse_time, read_observations

    ds = read_observations(args.observations)
    ds = ds.sel(transect=[t for t in ds["transect"].values if t in table_ids])
    if args.window:
        a, _, b = args.window.partition(":")
        t0, t1 = parse_time(a), parse_time(b)
        part = ds.sel(time=slice(t0, t1))
        if part.sizes["time"] == 0:
            raise ValueError(f"no observation between {a} and {b}")
        values = part["distance"].mean("time", skipna=True).values
    else:
        if not args.date:
            raise ValueError("--observations needs --date or --window")
        when = parse_time(args.date)
        k = int(np.argmin(np.abs(ds["time"].values - np.datetime64(when, "ns"))))
        values = ds["distance"].values[k]
    found = {t: float(v) for t, v in zip(ds["transect"].values, values) if np.isfinite(v)}
    missing = [t for t in table_ids if t not in found]
    if missing:
        warnings.warn(f"{args.observations}: no observed position for transect(s) "
                      f"{', '.join(missing)} at the date chosen: the initial shoreline there "
                      "is interpolated along the baseline", UserWarning, stacklevel=2)
    return found


def _like(args) -> dict:
    """The grid of an existing run from its setup file, as keywords of
    make_grid. Options that would lay another grid are refused."""
    from ..io.setup import read_setup

    given = [o for o, v in (("--dx", args.dx), ("--origin", args.origin),
                            ("--azimuth", args.azimuth), ("--margin", args.margin),
                            ("--epsg", args.epsg)) if v is not None]
    if given:
        raise ValueError(f"--like keeps the run's grid: {', '.join(given)} cannot be given "
                         "with it")
    if not args.transects and not args.shoreline:
        raise ValueError("--like places a shoreline from --observations (with --transects) "
                         "or from --shoreline")
    setup = read_setup(args.like)
    grid = setup.grid
    if grid.get("variable"):
        raise ValueError(f"{args.like}: the run's cells have different widths (a cell-width "
                         "file); --like keeps grids of one cell width only")
    if not grid.get("map"):
        raise ValueError(f"{args.like}: the run is not placed on a map (its configuration has "
                         "no ORIGINX, ORIGINY and EPSG)")
    m = grid["map"]
    return dict(origin=(float(m["origin_x"]), float(m["origin_y"])),
                azimuth=float(grid["azimuth"]), x0=float(grid["x0"]), nx=int(grid["nx"]),
                dx=float(grid["dx"][0]), epsg=int(m["epsg"]), unit=setup.length_unit,
                d50=float(setup.value("D50")))


def grid_command(args) -> int:
    from ..prepare import grid as g

    _check_grid_options(args)
    like = _like(args) if args.like else None
    if like is None and args.dx is None:
        raise ValueError("--dx is needed (the cell width), or --like SETUP_JSON to keep the "
                         "grid of an existing run")
    transects, epsg = (g.read_transects(args.transects) if args.transects else (None, None))
    shoreline, epsg2 = (g.read_shoreline(args.shoreline) if args.shoreline else (None, None))
    epsg = args.epsg or epsg or epsg2
    if like is not None:
        if epsg is not None and epsg != like["epsg"]:
            raise ValueError(f"the map data are in EPSG {epsg}, the run of {args.like} in "
                             f"EPSG {like['epsg']}: reproject the data first")
        epsg = like.pop("epsg")
    positions = None
    if args.observations:
        positions = _observed_positions(args, [t[0] for t in transects or []])
    options = dict(dx=args.dx, origin=args.origin, azimuth=args.azimuth, unit=args.units,
                   d50=args.d50, margin=args.margin)
    options.update(like or {})
    plan = g.make_grid(transects=transects, shoreline=shoreline, positions=positions,
                       epsg=epsg, seaward=args.seaward, ends=args.ends, **options)
    written = g.write_plan(plan, args.output_dir, args.name, title=args.title,
                           start=args.start, end=args.end, dt=args.dt, dtsave=args.dtsave)
    fr = plan.frame
    # The azimuth and origin in full: the values the configuration holds.
    print(f"grid: {plan.nx} cells of {g.real32_text(plan.dx)} {plan.unit}, azimuth "
          f"{g.real32_text(fr.azimuth)} degrees (the sea at {(fr.azimuth - 90) % 360:.1f}), "
          f"origin {g.real64_text(fr.origin_x)} {g.real64_text(fr.origin_y)}"
          + (f" (EPSG {epsg})" if epsg else "")
          + (f", the grid of {args.like}" if like is not None else ""))
    print(f"ends: left {plan.ends[0]}, right {plan.ends[1]}")
    for note in plan.notes:
        print(f"note: {note}")
    for path in written:
        print(path)
    return 0


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(
        prog="lotrema-prepare",
        description="Prepare a Lotrema run from map data, hindcast waves and sea levels.")
    parser.add_argument("--version", action="version", version=f"%(prog)s {__version__}")
    sub = parser.add_subparsers(dest="command", required=True)
    _grid_parser(sub)
    from ..prepare.sealevel import add_parser as add_sealevel
    from ..prepare.waves import add_parser as add_waves

    add_waves(sub)
    add_sealevel(sub)
    args = parser.parse_args(argv)

    def show(message, category, filename, lineno, file=None, line=None):
        print(f"{parser.prog}: warning: {message}", file=sys.stderr)

    warnings.showwarning = show
    try:
        if args.command == "grid":
            return grid_command(args)
        if args.command == "sealevel":
            from ..prepare.sealevel import sealevel_command

            return sealevel_command(args)
        from ..prepare.waves import waves_command

        return waves_command(args)
    except (OSError, ValueError) as e:
        print(f"{parser.prog} {args.command}: error: {e}", file=sys.stderr)
        return 1
    except Exception as e:  # noqa: BLE001 - the last guard: no traceback
        return unexpected(f"{parser.prog} {args.command}", e)


if __name__ == "__main__":  # pragma: no cover
    sys.exit(main())
