"""A prediction from a configuration: the configuration of the period, its
run (or the runs of an ensemble's members, through the sweep engines), the
model at the transects at the target's dates, and the prediction in the
target's layout.

    period configuration   a copy of CFG with SIMDATS/SIMDATE set to the
                           period, its data files named relative to the
                           working folder, and the initial state of --initial
    spin-up (optional)     a run from --spin-up to --from with the initial
                           shoreline, saving its state at the end; the
                           prediction starts from that state with its
                           shoreline replaced by the initial one
"""

from __future__ import annotations

import csv
import io
import shutil
import sys
import tempfile
import warnings
from dataclasses import dataclass, field
from pathlib import Path

import numpy as np

from ..calibrate import runner
from ..calibrate.model_at_transects import model_at_transects, read_transects, select
from ..io.setup import SetupError
from ..sweeps import cfgedit
from . import initial as init
from .ensemble import calibration_observations, percentile_name, percentile_table, read_members
from .target import prediction_text, read_target, write_text_atomic


class PredictError(ValueError):
    pass


# Lines of the original configuration that a prediction sets itself.
STATE_KEYWORDS = ("STARTSTATE", "SAVESTATE", "SAVESTATEDATE")
END_STATE = "end.state"  # each run of a prediction saves its end state in its folder


@dataclass
class Request:
    config: Path
    start: np.datetime64
    end: np.datetime64
    initial: init.Initial
    transects: Path
    targets: Path
    output: Path
    spin_up: np.datetime64 | None = None
    program: Path | None = None
    keep: Path | None = None
    ensemble: Path | None = None
    members: int = 10
    tolerance: float | None = None
    percentiles: tuple = (5.0, 50.0, 95.0)
    observations: Path | None = None
    climates: int | None = None  # members of a wave-climate ensemble
    climate_seed: int = 1
    climate_years: tuple | None = None
    engine: str = "local"
    jobs: int = 1
    log: object = field(default=sys.stderr)


def _yyyymmdd(t) -> str:
    return str(np.datetime64(t, "D")).replace("-", "")


def _day(t) -> str:
    return str(np.datetime64(t, "D"))


def set_line(lines: list[str], keyword: str, value: str) -> list[str]:
    """Every line of ``keyword`` set to ``value`` (added when there is none)."""
    found = cfgedit.occurrences(lines, keyword)
    out = list(lines)
    for i in found:
        out[i] = f"{keyword}: {value}"
    if not found:
        out.append(f"{keyword}: {value}")
    return out


def without(lines: list[str], keywords) -> list[str]:
    drop = {i for k in keywords for i in cfgedit.occurrences(lines, k)}
    return [line for i, line in enumerate(lines) if i not in drop]


def _quoted(path: Path) -> str:
    return f'"{Path(path).resolve()}"'


def period_lines(config: Path, work: Path, start, end) -> list[str]:
    """CFG's lines for a run from ``start`` to ``end`` in ``work``: its data
    files named relative to there, its own state keywords dropped."""
    lines = runner.read_lines(config)
    try:
        lines = runner.relocated_lines(lines, config.parent, work, print_file="predict.prt")
    except cfgedit.EditError as e:
        raise PredictError(f"{config}: {e}") from None
    lines = without(lines, STATE_KEYWORDS)
    lines = set_line(lines, "SIMDATS", _yyyymmdd(start))
    return set_line(lines, "SIMDATE", _yyyymmdd(end))


def _check(req: Request):
    """Everything that can be refused before a run: returns the transect
    table (of the target's transects), the target and the grid."""
    cfg = req.config
    if not cfg.is_file():
        raise PredictError(f"{cfg}: no such configuration file")
    if req.end <= req.start:
        raise PredictError(f"--to {_day(req.end)}: not after --from {_day(req.start)}")
    if req.spin_up is not None:
        if req.spin_up >= req.start:
            raise PredictError(f"--spin-up {_day(req.spin_up)}: not before --from "
                               f"{_day(req.start)}")
        if req.initial.kind == "state":
            raise PredictError("--spin-up needs an initial shoreline (observations:... or "
                               "row:...): a saved state carries its cross-shore state already")
    try:
        table = read_transects(req.transects)
    except ValueError as e:
        raise PredictError(str(e)) from None
    target = read_target(req.targets, table.ids)
    first, last = req.start, req.end + np.timedelta64(1, "D")
    outside = (target.times < first) | (target.times > last)
    if outside.any():
        k = int(np.nonzero(outside)[0][0])
        raise PredictError(f"{req.targets}, line {target.records[k][0]}: "
                           f"{target.records[k][1][target.date_column].strip()} lies outside "
                           f"the prediction period {_day(req.start)} to {_day(req.end)}")
    if req.initial.kind == "state":
        date = init.state_date(req.initial.path)
        if date != req.start:
            raise PredictError(f"--initial: the state {req.initial.path.name} is dated "
                               f"{_day(date)}; a run from it starts on that date (--from "
                               f"{_day(date)}), not {_day(req.start)}")
    if req.output.exists() and req.output.is_dir():
        raise PredictError(f"-o {req.output}: a folder")
    try:
        setup = runner.check_base(cfg, program=req.program)
    except (runner.SweepError, SetupError) as e:
        raise PredictError(str(e)) from None
    if not req.climates:
        _warn_short_waves(req, setup)
    return table, select(table, target.transects), target, setup


def _warn_short_waves(req: Request, setup) -> None:
    """A wave file that ends before the period does is taken again from its
    first record by the program: said, since a forecast past the end of the
    wave record wants a wave-climate ensemble (--climates) instead."""
    from ..sweeps.ensemble import EnsembleError, read_wave_series

    end = int(_yyyymmdd(req.end))
    for station in setup.stations:
        if station.events == 0:
            continue  # a constant wave condition
        try:
            series = read_wave_series(req.config.parent / station.file)
        except (EnsembleError, OSError):
            continue  # the program reads it with its own checks
        if series.dates and series.dates[-1] < end:
            warnings.warn(f"{Path(station.file).name} ends on {series.dates[-1]}, before --to "
                          f"{_day(req.end)}: the program takes its records again from the "
                          "first; for waves beyond the record use --climates", UserWarning,
                          stacklevel=3)


def _run(config: Path, designs: list, folder: Path, req: Request, what: str) -> list:
    engine = runner.Engine(req.engine, req.jobs, req.program)
    try:
        results = runner.run_batch(config, designs, folder, engine)
    except (runner.SweepError, runner.EngineError, runner.EditError) as e:
        raise PredictError(f"{what}: {e}") from None
    failed = [r for r in results if r.config is None]
    if failed:
        raise PredictError(f"{what}: the run {failed[0].name} failed: {failed[0].error}")
    return results


def _climate_section(req: Request) -> str:
    lines = ["[ensemble]", f"members = {int(req.climates)}", f"seed = {int(req.climate_seed)}"]
    if req.climate_years is not None:
        lines.append(f"years = [{int(req.climate_years[0])}, {int(req.climate_years[1])}]")
    return "\n".join(lines) + "\n"


@dataclass
class Ran:
    name: str  # the scenario: the parameter set, and its climate member
    config: Path
    seed: int | None = None  # the climate member's seed


def _run_climates(config: Path, designs: list, folder: Path, req: Request) -> list:
    """The designs, each over the members of a wave-climate ensemble drawn
    from the configuration's wave files by whole years (the sweeps'
    ``[ensemble]``), through the sweep engines."""
    from ..sweeps.engines import run_local, run_parallel, run_slurm
    from ..sweeps.plan import DONE, load_manifest, plan, scenario_state
    from ..sweeps.sweepfile import read_sweep

    sweep_file = folder.parent / f"{folder.name}.toml"
    if folder.exists():  # the runs of an earlier prediction kept in the same folder
        shutil.rmtree(folder)
    folder.parent.mkdir(parents=True, exist_ok=True)
    text = runner._sweep_text(config.resolve(), folder.parent.resolve(), designs, None)
    sweep_file.write_text(text + "\n" + _climate_section(req))
    program = runner.Engine(req.engine, req.jobs, req.program).resolved_program()
    try:
        planned = plan(read_sweep(sweep_file), folder, log=lambda m: None,
                       check_scenarios=False)
        with open(folder / "runs.log", "a") as out:
            if req.engine == "local":
                run_local(folder, program, req.jobs, out=out)
            elif req.engine == "parallel":
                run_parallel(folder, program, req.jobs, out=out)
            else:
                run_slurm(folder, program, req.jobs, wait=True, log=lambda m: None)
    except (runner.SweepError, runner.EngineError, runner.EditError) as e:
        raise PredictError(f"the prediction: {e}") from None
    manifest = load_manifest(folder)
    out = []
    for sc in manifest["scenarios"]:
        state = scenario_state(folder, sc)
        if state.state != DONE:
            raise PredictError(f"the prediction: the run {sc['name']} failed: "
                               f"{state.error or state.state}")
        out.append(Ran(sc["name"], folder / sc["folder"] / planned["config"], sc.get("seed")))
    return out


def predict(req: Request) -> list[Path]:
    """Runs the prediction; returns the files written."""
    full, table, target, setup = _check(req)
    members = None
    if req.ensemble is not None:
        members = read_members(req.ensemble, req.members, req.tolerance)
    shoreline = None
    if req.initial.kind != "state":
        ids, dist = init.observed_positions(req.initial, full)
        shoreline = init.shoreline_on_grid(setup.grid, full, ids, dist)

    keep = req.keep
    if keep is not None:
        keep.mkdir(parents=True, exist_ok=True)
        work = keep.resolve()
    else:
        work = Path(tempfile.mkdtemp(prefix="lotrema-predict-"))
    try:
        return _predict_in(req, work, table, target, setup, members, shoreline)
    finally:
        if keep is None:
            shutil.rmtree(work, ignore_errors=True)


def _say(req: Request, text: str) -> None:
    if req.log is not None:
        print(text, file=req.log)


def _predict_in(req, work, table, target, setup, members, shoreline) -> list[Path]:
    cfg = req.config
    lines = period_lines(cfg, work, req.start, req.end)
    if shoreline is not None:
        (work / "initial_shoreline.dat").write_text(
            init.shoreline_text(shoreline, req.initial.describe()))
        lines = set_line(lines, "INIFILE", "initial_shoreline.dat")
    start_state = req.initial.path if req.initial.kind == "state" else None

    if req.spin_up is not None:
        spin = set_line(lines, "SIMDATS", _yyyymmdd(req.spin_up))
        spin = set_line(spin, "SIMDATE", _yyyymmdd(req.start))
        spin = set_line(spin, "SAVESTATE", _quoted(work / "spinup.state"))
        spin_cfg = work / "spinup.cfg"
        runner.write_lines(spin_cfg, spin)
        _say(req, f"spin-up from {_day(req.spin_up)} to {_day(req.start)}")
        _run(spin_cfg, [("spinup", {})], work / "spinup", req, "the spin-up")
        state = init.read_state_lines(work / "spinup.state")
        state = init.with_shoreline(state, shoreline * float(setup.length_factor))
        (work / "start.state").write_text("\n".join(state) + "\n")
        start_state = work / "start.state"

    if start_state is not None:
        lines = lines + [f"STARTSTATE: {_quoted(start_state)}"]
    lines = lines + [f"SAVESTATE: {END_STATE}"]
    period_cfg = work / "predict.cfg"
    runner.write_lines(period_cfg, lines)

    designs = [("prediction", {})] if members is None else [(m.name, m.params) for m in members]
    count = len(designs) * (req.climates or 1)
    _say(req, f"running {count} run(s) from {_day(req.start)} to {_day(req.end)}")
    if req.climates:
        results = _run_climates(period_cfg, designs, work / "runs", req)
    else:
        results = _run(period_cfg, designs, work / "runs", req, "the prediction")
    values = []
    for r in results:
        try:
            values.append(model_at_transects(r.config, table, target.times).values)
        except (OSError, ValueError) as e:
            raise PredictError(f"the results of the run {r.name} cannot be read: {e}") from None
    values = np.asarray(values)
    spread = members is not None or bool(req.climates)
    central = np.nanmedian(values, axis=0) if spread else values[0]
    if not np.isfinite(central).all():
        k, j = np.argwhere(~np.isfinite(central))[0]
        warnings.warn(f"{req.targets.name}, line {target.records[k][0]}: the model shoreline "
                      f"does not meet transect {target.transects[j]}; left empty", UserWarning,
                      stacklevel=2)

    req.output.parent.mkdir(parents=True, exist_ok=True)
    text = prediction_text(target, central)
    # The ensemble's files first: the prediction itself is written last, so
    # that a failure on the way leaves no output that looks complete.
    written = write_ensemble(req, target, members, results, values) if spread else []
    return [write_text_atomic(req.output, text)] + written


def _sibling(output: Path, suffix: str) -> Path:
    return output.with_name(output.stem + suffix)


def write_ensemble(req: Request, target, members, runs, values) -> list[Path]:
    """The percentiles per transect and date, the members, and the picture."""
    pct = percentile_table(values, req.percentiles)
    names = [percentile_name(p) for p in req.percentiles]
    dates = [r[target.date_column].strip() for _, r in target.records]
    out = io.StringIO()
    w = csv.writer(out, lineterminator="\n")
    w.writerow(["date", "transect", *names, "members"])
    for k, d in enumerate(dates):
        for j, t in enumerate(target.transects):
            n = int(np.isfinite(values[:, k, j]).sum())
            w.writerow([d, t, *[f"{pct[i, k, j]:.3f}" if np.isfinite(pct[i, k, j]) else ""
                                for i in range(len(names))], n])
    percentiles = out.getvalue()
    out = io.StringIO()
    w = csv.writer(out, lineterminator="\n")
    # One row per run: the parameter set (its name begins the run's name) and
    # the climate member (the run's name ends in _mNN with climates).
    by_name = {m.name: m for m in members or []}
    params = list(members[0].params) if members else []
    w.writerow(["run", *params, "train_score"] + (["climate_seed"] if req.climates else []))
    for r in runs:
        m = by_name.get(r.name.rsplit("_m", 1)[0] if req.climates else r.name)
        w.writerow([r.name, *([repr(v) for v in m.params.values()] if m else []),
                    f"{m.score:.6g}" if m else ""] + ([r.seed] if req.climates else []))
    files = []
    obs = req.observations or (calibration_observations(req.ensemble) if req.ensemble
                               else None)
    try:
        from .picture import band_picture
    except ImportError as e:  # matplotlib missing: the tables stand
        warnings.warn(f"no picture ({e})", UserWarning, stacklevel=2)
    else:
        files.append(band_picture(_sibling(req.output, "_band.png"), target, req.percentiles,
                                  pct, obs))
    files.insert(0, write_text_atomic(_sibling(req.output, "_percentiles.csv"), percentiles))
    files.insert(1, write_text_atomic(_sibling(req.output, "_members.csv"), out.getvalue()))
    return files
