"""Command lines of lotrema-plot and lotrema-export."""

from __future__ import annotations

import argparse
import sys
import warnings
from pathlib import Path

from .._version import __version__
from .prepare import unexpected
from ..plots import ENVELOPE_PLOTS as ENVELOPE_NAMES
from ..plots import PLOTS as PLOT_NAMES


def _warnings_to_stderr(program: str) -> None:
    def show(message, category, filename, lineno, file=None, line=None):
        print(f"{program}: warning: {message}", file=sys.stderr)

    warnings.showwarning = show
    warnings.simplefilter("always", UserWarning)


def _common(parser: argparse.ArgumentParser) -> None:
    parser.add_argument("run", help="the run's configuration file (or its print file)")
    parser.add_argument("--run-dir", metavar="DIR",
                        help="directory the program was started from (default: the "
                             "configuration file's directory)")
    parser.add_argument("-o", "--output", metavar="PREFIX",
                        help="prefix of the files written (default: the result files' name "
                             "and an underscore, e.g. out/study_)")
    parser.add_argument("--program", metavar="PATH",
                        help="the lotrema program, for a run without its setup file, whose "
                             "configuration the program checks (default: $LOTREMA_PROGRAM, "
                             "else lotrema on the PATH, else build/lotrema of the clone these "
                             "commands run from)")
    parser.add_argument("--version", action="version", version=f"%(prog)s {__version__}")


def _default_prefix(run) -> str:
    base = run.base[:-1] if run.base.endswith(".") else run.base
    return str(run.run_dir / base) + "_"


def _split(text: str | None) -> list[str] | None:
    if text is None:
        return None
    return [t for t in (p.strip() for p in text.replace(",", " ").split()) if t]


def _is_sweep(path: str) -> bool:
    p = Path(path)
    return (p.is_dir() and (p / "manifest.json").is_file()) or p.suffix == ".nc"


def plot_main(argv=None) -> int:
    parser = argparse.ArgumentParser(
        prog="lotrema-plot",
        description="Pictures of a Lotrema run: shoreline positions, shoreline change, a time "
                    "stack of the change, transport along the coast and inlet volumes. Given "
                    "a sweep folder (or its summary.nc), the envelope of its ensemble: the "
                    "median and 5 to 95 percent range of the shoreline over the members.")
    _common(parser)
    parser.add_argument("--dates", metavar="DATES",
                        help="records to draw, nearest to these dates (YYYYMMDD or YYYY-MM-DD, "
                             "separated by commas); default: the start, the end and three "
                             "records between (envelope: the end)")
    parser.add_argument("--cells", metavar="FIRST:LAST",
                        help="cell range to draw, both included (default: all cells); for "
                             "envelope_time one cell, or the range to take the cell of the "
                             "widest envelope from")
    parser.add_argument("--plots", metavar="NAMES",
                        help=f"plots to make (default: {','.join(PLOT_NAMES)}; inlets only "
                             f"when the run has inlets; for a sweep: {','.join(ENVELOPE_NAMES)})")
    parser.add_argument("--format", metavar="FORMATS", default="png,svg",
                        help="file formats (default: png,svg)")
    # Map data: the model against observed shorelines at transects.
    parser.add_argument("--transects", metavar="TABLE",
                        help="transect table (lotrema-prepare grid): draw the model shoreline "
                             "at the transects over time (the plot 'transects')")
    parser.add_argument("--observations", metavar="CSV",
                        help="observed shorelines at the transects, drawn with --transects")
    args = parser.parse_args(argv)
    from ..io.setup import named_program

    with named_program(args.program):
        return _plot(parser, args)


def _plot(parser, args) -> int:
    _warnings_to_stderr(parser.prog)
    if args.transects:
        return _plot_transects(parser.prog, args)
    sweep = _is_sweep(args.run)
    names = ENVELOPE_NAMES if sweep else PLOT_NAMES
    which = _split(args.plots) if args.plots is not None else list(names)
    unknown = [w for w in which if w not in names]
    if unknown:
        parser.error(f"unknown plot {', '.join(unknown)} (choose from {', '.join(names)})")
    formats = _split(args.format)
    bad = [f for f in formats if f not in ("png", "svg", "pdf")]
    if bad:
        parser.error(f"unknown format {', '.join(bad)} (choose from png, svg, pdf)")
    try:
        from .. import plots

        if sweep:
            summary = plots.read_summary(args.run)
            where = Path(args.run) if Path(args.run).is_dir() else Path(args.run).parent
            prefix = args.output if args.output is not None else str(where / "summary_")
            written = plots.make_envelope_plots(summary, prefix, which, formats,
                                                _split(args.dates), args.cells)
        else:
            from ..io.inlets import read_inlets
            from ..io.results import dataset, open_run

            run = open_run(args.run, args.run_dir)
            ds = dataset(run)
            inlets = read_inlets(args.run, args.run_dir) if "inlets" in which else None
            if "inlets" in which and inlets is None and args.plots is not None:
                print(f"{parser.prog}: note: the run has no inlet volume files; no inlet plot",
                      file=sys.stderr)
            prefix = args.output if args.output is not None else _default_prefix(run)
            written = plots.make_plots(ds, inlets, prefix, which, formats, _split(args.dates),
                                       args.cells)
    except (OSError, ValueError) as e:
        print(f"{parser.prog}: error: {e}", file=sys.stderr)
        return 1
    except Exception as e:  # noqa: BLE001 - the last guard: no traceback
        return unexpected(parser.prog, e)
    for path in written:
        print(path)
    return 0


def _plot_transects(prog: str, args) -> int:
    """lotrema-plot --transects: the model (daily) against the observations."""
    try:
        from ..export.transects import choose_times, shoreline_at
        from ..io.observations import read_observations
        from ..io.transects import model_distance, read_table, run_grid
        from ..io.results import dataset, open_run
        from ..plots import save
        from ..plots.transects import plot_transects

        import numpy as np
        import xarray as xr

        run = open_run(args.run, args.run_dir)
        ds = dataset(run)
        table = read_table(args.transects)
        grid = run_grid(args.run, args.run_dir)
        times = choose_times(ds, "daily")
        dist = model_distance(table, grid["x_centre"], grid["x_boundary"],
                              shoreline_at(ds, times))
        model = xr.Dataset({"distance": (("time", "transect"), dist)},
                           coords={"time": times, "transect": table.ids})
        observed = read_observations(args.observations, table) if args.observations else None
        if observed is not None:  # the run and the year before it
            observed = observed.sel(time=slice(times[0] - np.timedelta64(365, "D"), times[-1]))
        prefix = args.output if args.output is not None else _default_prefix(run)
        written = save(plot_transects(model, observed, title=ds.attrs.get("title", "")),
                       prefix, "transects", _split(args.format))
    except (OSError, ValueError) as e:
        print(f"{prog}: error: {e}", file=sys.stderr)
        return 1
    except Exception as e:  # noqa: BLE001 - the last guard: no traceback
        return unexpected(prog, e)
    for path in written:
        print(path)
    return 0


def export_main(argv=None) -> int:
    parser = argparse.ArgumentParser(
        prog="lotrema-export",
        description="Export a Lotrema run to NetCDF (CF conventions) and to long-form CSV for "
                    "spreadsheets and GIS.")
    _common(parser)
    parser.add_argument("--format", metavar="FORMATS", default="netcdf,csv",
                        help="what to write: netcdf, csv or both (default: netcdf,csv; "
                             "an empty value writes neither)")
    # Map data: results at transects and on the map.
    parser.add_argument("--transects", metavar="TABLE",
                        help="also write the shoreline at the transects of this table "
                             "(lotrema-prepare grid), as distances from their landward ends")
    parser.add_argument("--geojson", action="store_true",
                        help="also write shorelines as GeoJSON LineStrings in map coordinates")
    parser.add_argument("--wgs84", action="store_true",
                        help="GeoJSON in longitude and latitude instead of the run's CRS")
    parser.add_argument("--dates", metavar="DATES",
                        help="instants for --transects and --geojson: records, daily, a list "
                             "of dates (start and end allowed), or a CSV file whose dates "
                             "are taken (default: records for transects, start,end for GeoJSON)")
    args = parser.parse_args(argv)
    from ..io.setup import named_program

    with named_program(args.program):
        return _export(parser, args)


def _export(parser, args) -> int:
    _warnings_to_stderr(parser.prog)
    formats = _split(args.format) if args.format else []
    bad = [f for f in formats if f not in ("netcdf", "csv")]
    if bad:
        parser.error(f"unknown format {', '.join(bad)} (choose from netcdf, csv)")
    try:
        from .. import export
        from ..io.inlets import read_inlets
        from ..io.results import dataset, open_run

        run = open_run(args.run, args.run_dir)
        ds = dataset(run)
        inlets = read_inlets(args.run, args.run_dir)
        prefix = args.output if args.output is not None else _default_prefix(run)
        # Map data first: everything that can be refused is refused before
        # any file is written.
        at_transects = geo = None
        if args.transects or args.geojson:
            from ..export.transects import choose_times, transect_series
            from ..io.transects import read_table, run_grid

            grid = run_grid(args.run, args.run_dir)
            if args.transects:
                table = read_table(args.transects)
                at_transects = (table.ids, *transect_series(ds, grid, table, args.dates))
            if args.geojson:
                from ..export.geojson import shoreline_features

                geo = shoreline_features(ds, grid, choose_times(ds, args.dates, "start,end"),
                                         args.wgs84)
        written = []
        if "netcdf" in formats:
            written.append(export.to_netcdf(ds, f"{prefix}results.nc", inlets))
        if "csv" in formats:
            written += export.to_csv(ds, prefix, inlets=inlets)
        if at_transects is not None:
            from ..io.observations import write_series

            ids, times, dist = at_transects
            written.append(write_series(f"{prefix}transects.csv", times, ids, dist))
        if geo is not None:
            from ..export.geojson import write_geojson

            written.append(write_geojson(geo, f"{prefix}shorelines.geojson"))
    except (OSError, ValueError) as e:
        print(f"{parser.prog}: error: {e}", file=sys.stderr)
        return 1
    except Exception as e:  # noqa: BLE001 - the last guard: no traceback
        return unexpected(parser.prog, e)
    for path in written:
        print(path)
    return 0
