"""A calibration from its file to its output folder; status and report of a
folder."""

from __future__ import annotations

import datetime as _dt
import hashlib
import json
import math
import sys
import time
import warnings
from pathlib import Path

import numpy as np

from .calibfile import (Calibration, CalibrationError, bound_violation, default_population,
                        read_calibration)
from ..io.observations import read_observations
from ..io.transects import TransectTable
from .model_at_transects import model_at_transects, read_transects, select
from .search import (EVALUATIONS_LOG, STATE, Cache, CalibrationFailed, Data, Objective, Problem,
                     Progress, differential_evolution, nelder_mead)
from . import runner


def _in(dates, period) -> np.ndarray:
    return (dates >= period[0]) & (dates <= period[1])


def observed(path) -> tuple[np.ndarray, list, np.ndarray]:
    """Observed shorelines (the reader of the io layer): the dates
    (datetime64[s], increasing), the transect names and the distances
    (dates x transects, metres, NaN where unknown)."""
    ds = read_observations(path)
    dates = ds["time"].values.astype("datetime64[s]")
    if np.any(np.diff(dates) <= np.timedelta64(0, "s")):
        raise CalibrationError(f"{Path(path).name}: a date appears twice (one row per survey)")
    return dates, [str(i) for i in ds["transect"].values], ds["distance"].values.astype(float)


def prepare(cal: Calibration) -> tuple[Data, TransectTable]:
    """The observations and transects a calibration uses."""
    obs_dates, obs_ids, obs_values = observed(cal.observations)
    table = read_transects(cal.transects)
    where = cal.path.name
    if cal.score is not None:
        for name in cal.score:
            if name not in obs_ids:
                raise CalibrationError(f"{where}: score: {name} is not a column of "
                                       f"{cal.observations.name}")
            if name not in table.ids:
                raise CalibrationError(f"{where}: score: {name} is not in the transect table "
                                       f"{cal.transects.name}")
    ids = [i for i in obs_ids if i in table.ids]
    if not ids:
        raise CalibrationError(f"{where}: no transect of {cal.observations.name} is in the "
                               f"transect table {cal.transects.name}")
    obs_values = obs_values[:, [obs_ids.index(i) for i in ids]]
    keep = _in(obs_dates, cal.train)
    if cal.validate is not None:
        keep |= _in(obs_dates, cal.validate)
    dates, values = obs_dates[keep], obs_values[keep]
    train = _in(dates, cal.train)
    validate = _in(dates, cal.validate) if cal.validate is not None else None
    _warn_outside_run(cal, dates)
    if validate is not None and not np.isfinite(values[validate]).any():
        warnings.warn(f"{where}: validate: {cal.observations.name} has no observation in the "
                      f"validation period {_day(cal.validate[0])} to {_day(cal.validate[1])}: "
                      "the calibration is not checked on held-back data", UserWarning,
                      stacklevel=2)
    if cal.score is not None:
        scored = [ids.index(s) for s in cal.score]
    else:
        scored = []
        for j in range(len(ids)):
            v = values[train, j]
            v = v[np.isfinite(v)]
            if v.size >= 2 and np.std(v) > 0.0:
                scored.append(j)
        if not scored:
            raise CalibrationError(f"{where}: train: no transect has two differing "
                                   "observations in the training period")
    # Only the transects scored are computed.
    ids = [ids[j] for j in scored]
    values = values[:, scored]
    data = Data(ids, list(range(len(ids))), dates, values, train, validate, cal.objective,
                cal.offsets)
    return data, select(table, ids)


def _day(t) -> str:
    return str(np.datetime64(t, "D"))


def _warn_outside_run(cal: Calibration, dates: np.ndarray) -> None:
    """Observation dates of the periods that the base's run does not reach
    cannot be scored: said once, with the first of them."""
    lines = runner.read_lines(cal.base)
    start, end = (runner.base_value(lines, k) for k in ("SIMDATS", "SIMDATE"))
    if start is None or end is None or min(start, end) < 18000000:
        return  # a run given in steps: its dates are known only to the program
    try:
        first, last = (np.datetime64(_dt.date(int(v) // 10000, int(v) // 100 % 100,
                                              int(v) % 100).isoformat(), "s")
                       for v in (start, end))
    except ValueError:
        return  # the program refuses the base with its own message
    outside = (dates < first) | (dates > last + np.timedelta64(1, "D"))
    if outside.any():
        warnings.warn(f"{cal.path.name}: {int(outside.sum())} observation date(s) of "
                      f"{cal.observations.name} in the training or validation period lie "
                      f"outside the run of {cal.base.name} ({_day(first)} to {_day(last)}), "
                      f"the first {_day(dates[outside][0])}: they cannot be scored",
                      UserWarning, stacklevel=3)


def _tag(cal: Calibration, data: Data) -> str:
    """What the cached model series depend on: the base and its data files,
    the transect table, the transects and dates computed, the program."""
    h = hashlib.sha256()
    h.update(runner.file_hash(runner.input_files(cal.base)).encode())
    h.update(runner.file_hash([cal.transects]).encode())
    h.update(json.dumps(data.ids).encode())
    h.update(data.dates.astype(np.int64).tobytes())
    return h.hexdigest()[:16]


def _engine(cal: Calibration, program=None) -> runner.Engine:
    return runner.Engine(cal.engine, cal.jobs, Path(program) if program else cal.program,
                         cal.slurm or None, cal.keep_runs)


def _program(cal: Calibration, program=None):
    """The program of the runs, which also checks the base: --program, else
    [engine] program, else the one found by default."""
    return Path(program) if program else cal.program


READ_MARK = ".read"  # a kept batch folder whose results are in the cache


def remove_stale_batches(out: Path) -> None:
    """Batch folders of a calibration that stopped while they ran: their
    results never reached the cache, and the sets run again."""
    folder = out / "batches"
    if not folder.is_dir():
        return
    for batch in folder.iterdir():
        if batch.is_dir() and not (batch / READ_MARK).exists():
            runner.remove_batch(batch)


def scored_end(setup, dates) -> int | None:
    """The end date (SIMDATE) of runs that stop soon after the last date a
    calibration scores, or None when they would not be shorter than the
    base's (or the base counts its run in steps).

    The model at a date is taken linearly in time between the result
    records around it. A run that stops early writes a record at its end,
    and that record must not stand between the last scored date and the
    regular record after it, or the interpolation would change: the run
    goes on at least one save interval and one step past the last date,
    to the next midnight. Everything before is the same run, step for step,
    so the scored values are the same to the last digit."""
    run = setup.data["run"]
    start, end = int(run["start_date"]), int(run["end_date"])
    if start < 18000000 or end < 18000000 or len(dates) == 0:
        return None
    dt = float(run["dt_hours"])
    every = max(int(run["save_every_steps"]), 1)
    reach = np.max(np.asarray(dates, dtype="datetime64[s]")) + np.timedelta64(
        int(math.ceil((every + 1) * dt * 3600.0)), "s")
    day = np.datetime64(reach, "D")
    if reach > day:
        day += np.timedelta64(1, "D")
    stop = int(str(day).replace("-", ""))
    return stop if stop < end else None


def real_evaluator(cal: Calibration, out: Path, transects: TransectTable, data: Data,
                   engine: runner.Engine, timings: dict | None = None, program=None,
                   base_config=None, shorten: bool = True):
    """Runs parameter sets through the sweep engines and reads the model at
    the transects. ``timings`` (the benchmark) gets the seconds spent
    planning, running (with the local engine, the reading of each run's
    results too) and reading. The base is checked by the program once,
    at the first batch (its files are those of the calibration's tag, which
    stay as they were for the calibration's length). With ``shorten`` the
    runs stop soon after the last date scored (training and validation
    alike) instead of at the base's end (see :func:`scored_end`)."""
    checked: list = [] if base_config is None else [base_config]
    stop: list = []  # the SIMDATE of the runs, None for the base's own
    memo: dict = {}  # record instants, the same for every run of the calibration
    # The last batch's folder, once read: removing it (a dozen files per run,
    # and removing a file or folder is dear on some file systems) goes on
    # while the next batch runs.
    read_batches: list = []

    def finish() -> None:
        """Removes the folder of the batch read last."""
        while read_batches:
            runner.remove_batch(read_batches.pop())

    def evaluate(params: list) -> list:
        stamp = f"b{int(time.time() * 1000) % 10**10:010d}"
        batch_dir = out / "batches" / stamp
        if not checked:
            t0 = time.perf_counter()
            checked.append(runner.check_base(cal.base, program=_program(cal, program)))
            if timings is not None:
                timings["plan"] = timings.get("plan", 0.0) + time.perf_counter() - t0
        if not stop:
            stop.append(scored_end(checked[0], data.dates) if shorten else None)
        end = {} if stop[0] is None else {"SIMDATE": stop[0]}
        designs = [(f"e{k + 1:04d}", {**p, **end}) for k, p in enumerate(params)]
        if batch_dir in read_batches:  # two batches within a millisecond
            finish()
        read: dict = {}  # name: (series, error)

        def read_run(name, config):
            try:
                read[name] = (model_at_transects(config, transects, data.dates, memo), "")
            except Exception as e:  # a result that cannot be read is a failed evaluation
                read[name] = (None, f"results cannot be read: {e}")

        # The local engine hands over each run as it ends: its results are
        # read while the next run goes on. The other engines' after the batch.
        results = runner.run_batch(cal.base, designs, batch_dir, engine, timings,
                                   base_config=checked[0],
                                   alongside=finish if read_batches else None,
                                   on_done=read_run)
        t0 = time.perf_counter()
        out_list = []
        for r in results:
            if r.config is None:
                out_list.append((None, r.error, r.seconds))
                continue
            if r.name not in read:
                read_run(r.name, r.config)
            series, error = read[r.name]
            out_list.append((series, error, r.seconds))
        if engine.keep_runs:
            (batch_dir / READ_MARK).write_text("")
        else:
            read_batches.append(batch_dir)
        if timings is not None:
            timings["read"] = timings.get("read", 0.0) + time.perf_counter() - t0
        return out_list

    evaluate.finish = finish
    return evaluate


def screen_of(cal: Calibration):
    """The check of a parameter set against the bounds on derived quantities
    ([bounds]), or None when the calibration sets none."""
    if not cal.bounds:
        return None
    lines = runner.read_lines(cal.base)
    return lambda params: bound_violation(cal.bounds, lines, params)


def problem_of(cal: Calibration) -> Problem:
    return Problem(cal.names, np.array([p.low for p in cal.parameters]),
                   np.array([p.high for p in cal.parameters]),
                   np.array([p.scale == "log" for p in cal.parameters]))


def _start(cal: Calibration, problem: Problem) -> np.ndarray:
    """Nelder-Mead starts from the base's values (the middle of a range the
    base's value lies outside of)."""
    lines = runner.read_lines(cal.base)
    start = []
    for k, p in enumerate(cal.parameters):
        v = None if runner.parse_table_target(p.target) else runner.base_value(lines, p.target)
        start.append(0.5 if v is None or not p.low <= v <= p.high else
                     problem.scaled({n: v if n == p.target else low for n, low in
                                     zip(problem.names, problem.low)})[k])
    return np.array(start)


def calibrate(cal: Calibration, out: Path, program=None, evaluate=None, log=sys.stderr,
              write=True, pictures=True) -> dict:
    """Runs (or resumes) the calibration into ``out``; returns the state.
    ``evaluate`` replaces the runs of the program (tests)."""
    out = Path(out)
    data, transects = prepare(cal)  # a refusal here leaves no folder behind
    base_config = None
    if evaluate is None:  # the base, checked once by the program of the runs
        base_config = runner.check_base(cal.base, program=_program(cal, program))
    out.mkdir(parents=True, exist_ok=True)
    tag = _tag(cal, data)
    with runner.calibration_lock(out):
        state = {"calibration_file": str(cal.path.resolve()), "tag": tag,
                 "method": cal.method, "seed": cal.seed, "budget": cal.evaluations,
                 "parameters": cal.names, "transects": data.ids, "finished": False,
                 "started": _dt.datetime.now(_dt.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")}
        _write_state(out, state)
        cache = Cache(out, tag, data.ids)
        remove_stale_batches(out)
        if evaluate is None:
            evaluate = real_evaluator(cal, out, transects, data, _engine(cal, program),
                                      program=program, base_config=base_config)
        problem = problem_of(cal)
        progress = Progress(cal.evaluations, log)
        objective = Objective(problem, data, cache, evaluate, cal.evaluations, progress,
                              screen=screen_of(cal))
        try:
            if cal.method == "differential_evolution":
                differential_evolution(objective, cal.seed,
                                       cal.population or default_population(len(problem.names)))
            else:
                nelder_mead(objective, _start(cal, problem))
        finally:
            getattr(evaluate, "finish", lambda: None)()
        progress.show(len(objective.seen), objective.best, objective.cached_hits)
        if objective.best_key is None or cache.entries[objective.best_key].status != "done":
            raise CalibrationFailed(f"{cal.path.name}: no parameter set of the search could be "
                                    "scored (every one outside the [bounds], or failed)")
        state.update(finished=True, evaluations=len(objective.seen), best_key=objective.best_key,
                     best=cache.entries[objective.best_key].params
                     if objective.best_key else None, best_score=objective.best
                     if math.isfinite(objective.best) else None)
        _write_state(out, state)
        if write:
            from .report import write_outputs

            write_outputs(out, cal, data, cache, objective.seen, objective.best_key,
                          pictures=pictures)
    return state


def _write_state(out: Path, state: dict) -> None:
    part = out / (STATE + ".part")
    part.write_text(json.dumps(state, indent=1) + "\n")
    part.replace(out / STATE)


def read_state(out: Path) -> dict:
    path = Path(out) / STATE
    if not path.is_file():
        raise FileNotFoundError(f"{out}: not a calibration folder (no {STATE})")
    return json.loads(path.read_text())


def status(out: Path, file=sys.stdout) -> int:
    """Prints how far the calibration in ``out`` has come. 0 when finished,
    3 when not (yet)."""
    out = Path(out)
    state = read_state(out)
    entries = []
    log = out / EVALUATIONS_LOG
    if log.is_file():
        for line in log.read_text().splitlines():
            try:
                d = json.loads(line)
            except json.JSONDecodeError:
                continue
            if d.get("tag") == state["tag"]:
                entries.append(d)
    failed = sum(d["status"] != "done" for d in entries)
    print(f"{len(entries)} of {state['budget']} evaluations run"
          + (f", {failed} failed" if failed else ""), file=file)
    try:
        cal = read_calibration(state["calibration_file"])
        data, _ = prepare(cal)
        cache = Cache(out, state["tag"], data.ids)
        scores = {k: Objective(problem_of(cal), data, cache, None, 0).score_of(k)
                  for k in cache.entries}
        if scores:
            best = min(scores, key=scores.get)
            print(f"best training {cal.objective} {scores[best]:.5g} at "
                  + ", ".join(f"{k} = {v:g}" for k, v in cache.entries[best].params.items()),
                  file=file)
    except (OSError, ValueError) as e:
        print(f"(the scores need the calibration file: {e})", file=file)
    print("finished" if state.get("finished") else
          "not finished: run lotrema-calibrate on the calibration file again to resume",
          file=file)
    return 0 if state.get("finished") else 3


def report(out: Path) -> list[Path]:
    """Writes the outputs again from the cache (after changing the
    observations, the periods or the objective, say)."""
    from .report import write_outputs

    out = Path(out)
    state = read_state(out)
    cal = read_calibration(state["calibration_file"])
    data, _ = prepare(cal)
    tag = _tag(cal, data)
    cache = Cache(out, tag, data.ids)
    if not cache.entries:
        raise CalibrationError(f"{out}: no evaluation in the cache matches the calibration "
                               "file and its inputs as they are now")
    objective = Objective(problem_of(cal), data, cache, None, 0)
    keys = sorted(cache.entries, key=lambda k: cache.entries[k].order)
    best = min(keys, key=objective.score_of)
    return write_outputs(out, cal, data, cache, keys, best)
