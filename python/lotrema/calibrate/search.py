"""The search for the parameters, over a cache of evaluations.

The search works on the parameters scaled to [0, 1] over their ranges; every
set it asks for is rounded to 6 significant digits in the keyword's own units
(the configuration line gets the same text every time) and looked up in the
cache before anything is run. A set not in the cache is run, as part of a
batch: differential evolution hands over a whole generation at once, Nelder-
Mead its first simplex and then one set at a time. The cache keeps, per set,
the model shoreline at the transects at every observation date (and at every
result record, for the report); scores are computed from it afresh, so they
follow the observation file and the periods of the calibration file, and a
calibration stopped at any point resumes by replaying the same seeded search
over the cache, which runs only what was never run.

Only the observations of the training period are scored during the search
(and fit the offsets); the validation period is scored once, for the report,
with the parameters and offsets found.
"""

from __future__ import annotations

import hashlib
import json
import math
import sys
import time
from dataclasses import dataclass, field
from pathlib import Path

import numpy as np

from .model_at_transects import ModelSeries
from .scores import PeriodScores, fit_offsets, period_scores

CACHE = "cache"
EVALUATIONS_LOG = "evaluations.jsonl"
STATE = "state.json"
FAILED_SCORE = 1.0e9  # what the search sees for a run that failed
SCREENED = "outside [bounds]"  # the start of the reason of a set never run
DIGITS = 6


class CalibrationStopped(RuntimeError):
    """The budget is spent."""


class CalibrationFailed(RuntimeError):
    """Nothing to calibrate: every run failed (a base that does not run,
    dates that the runs do not cover)."""


def _text(params: dict) -> str:
    return ", ".join(f"{k} = {v:g}" for k, v in params.items())


def rounded(value: float) -> float:
    """``value`` to DIGITS significant digits."""
    if value == 0.0 or not math.isfinite(value):
        return float(value)
    return float(f"{value:.{DIGITS - 1}e}")


@dataclass
class Problem:
    """The parameters and their ranges. The search sees each scaled to
    [0, 1]: linearly over its range, or over the logarithm of its range
    where ``log`` says so (a parameter whose range spans orders of magnitude
    is then searched as evenly in each decade)."""

    names: list
    low: np.ndarray
    high: np.ndarray
    log: np.ndarray | None = None  # one flag per parameter; None: all linear

    def _flags(self) -> np.ndarray:
        return (np.zeros(len(self.names), dtype=bool) if self.log is None
                else np.asarray(self.log, dtype=bool))

    def physical(self, u) -> dict:
        u = np.clip(np.asarray(u, dtype=float), 0.0, 1.0)
        log = self._flags()
        values = self.low + u * (self.high - self.low)
        if log.any():
            lo, hi = np.log(self.low[log]), np.log(self.high[log])
            values[log] = np.exp(lo + u[log] * (hi - lo))
        return {n: rounded(v) for n, v in zip(self.names, values)}

    def scaled(self, values: dict) -> np.ndarray:
        v = np.array([values[n] for n in self.names], dtype=float)
        log = self._flags()
        u = (v - self.low) / (self.high - self.low)
        if log.any():
            lo, hi = np.log(self.low[log]), np.log(self.high[log])
            u[log] = (np.log(v[log]) - lo) / (hi - lo)
        return u


@dataclass
class Entry:
    key: str
    params: dict
    status: str  # "done" or "failed"
    error: str
    seconds: float | None
    order: int  # evaluation number, from 1, in the order first run


class Cache:
    """Evaluations on disk: one JSON line per evaluation in
    ``evaluations.jsonl`` and the model series in ``cache/KEY.npz``. A line
    is appended only after its series is written, so a calibration stopped at
    any moment leaves a consistent cache."""

    def __init__(self, folder: Path, tag: str, ids: list):
        self.folder = Path(folder)
        self.tag = tag  # the inputs the evaluations depend on
        self.ids = list(ids)
        (self.folder / CACHE).mkdir(parents=True, exist_ok=True)
        self.entries: dict = {}
        self._series: dict = {}  # read once per session
        log = self.folder / EVALUATIONS_LOG
        if log.is_file():
            for line in log.read_text().splitlines():
                try:
                    d = json.loads(line)
                except json.JSONDecodeError:
                    continue  # a line cut short by a stop
                if d.get("tag") != tag:
                    continue
                if d["status"] == "done" and not (self.folder / CACHE / f"{d['key']}.npz").is_file():
                    continue
                # A set kept out by the bounds and run later keeps its number.
                old = self.entries.get(d["key"])
                self.entries[d["key"]] = Entry(d["key"], d["params"], d["status"], d["error"],
                                               d["seconds"], old.order if old else
                                               len(self.entries) + 1)

    def key(self, params: dict) -> str:
        text = json.dumps([self.tag, sorted((k, repr(float(v))) for k, v in params.items())])
        return hashlib.sha256(text.encode()).hexdigest()[:20]

    def add(self, params: dict, series: ModelSeries | None, error: str,
            seconds: float | None, batch: int) -> Entry:
        key = self.key(params)
        if series is not None:
            part = self.folder / CACHE / f"{key}.part.npz"
            np.savez(part, values=series.values, record_times=series.record_times.astype(
                "datetime64[s]").astype(np.int64), record_values=series.record_values,
                ids=np.array(self.ids))
            part.replace(self.folder / CACHE / f"{key}.npz")
            self._series[key] = series
        old = self.entries.get(key)
        entry = Entry(key, dict(params), "done" if series is not None else "failed", error,
                      seconds, old.order if old else len(self.entries) + 1)
        with open(self.folder / EVALUATIONS_LOG, "a") as f:
            f.write(json.dumps({"key": key, "tag": self.tag, "params": entry.params,
                                "status": entry.status, "error": error, "seconds": seconds,
                                "batch": batch}) + "\n")
        self.entries[key] = entry
        return entry

    def series(self, key: str) -> ModelSeries:
        if key not in self._series:
            with np.load(self.folder / CACHE / f"{key}.npz") as z:
                self._series[key] = ModelSeries(z["values"],
                                                z["record_times"].astype("datetime64[s]"),
                                                z["record_values"])
        return self._series[key]


@dataclass
class Data:
    """The observations the calibration uses: the transects it computes the
    model at (``ids``), the dates (every observation inside the training or
    validation period), and which of them are scored."""

    ids: list
    scored: list  # indexes into ids
    dates: np.ndarray
    values: np.ndarray  # dates x ids
    train: np.ndarray  # mask over dates
    validate: np.ndarray | None
    objective: str
    offsets: bool

    def _cols(self, table):
        return np.asarray(table)[:, self.scored]

    def fitted_offsets(self, model) -> np.ndarray | None:
        if not self.offsets:
            return None
        return fit_offsets(self._cols(model), self._cols(self.values), self.train)

    def training(self, model) -> PeriodScores:
        return period_scores(self._cols(model), self._cols(self.values), self.train,
                             self.objective, self.fitted_offsets(model))

    def validation(self, model) -> PeriodScores | None:
        if self.validate is None or not self.validate.any():
            return None
        return period_scores(self._cols(model), self._cols(self.values), self.validate,
                             self.objective, self.fitted_offsets(model))


def _duration(seconds: float) -> str:
    seconds = int(round(seconds))
    if seconds < 60:
        return f"{seconds} s"
    if seconds < 3600:
        return f"{seconds // 60} min {seconds % 60:02d} s"
    return f"{seconds // 3600} h {seconds % 3600 // 60:02d} min"


@dataclass
class Progress:
    budget: int
    out: object = sys.stderr
    started: float = field(default_factory=time.monotonic)
    run_seconds: float = 0.0  # wall time spent running sets not in the cache
    run_count: int = 0

    def line(self, done: int, best: float, cached: int) -> str:
        left = ""
        if self.run_count:
            rate = self.run_seconds / self.run_count
            left = f", about {_duration(rate * max(0, self.budget - done))} left"
        text = (f"evaluations {done}/{self.budget}"
                + (f" ({cached} from the cache)" if cached else "")
                + f", best {best:.5g}, {_duration(time.monotonic() - self.started)} elapsed"
                + left)
        return text

    last: tuple = ()

    def show(self, done, best, cached):
        if self.out is not None and (done, best, cached) != self.last:
            self.last = (done, best, cached)
            print(self.line(done, best, cached), file=self.out, flush=True)


class Objective:
    """What the search minimises: the training score of a parameter set,
    from the cache or from a batch of runs. ``evaluate`` maps a list of
    parameter dicts to a list of (ModelSeries or None, error, seconds)."""

    def __init__(self, problem: Problem, data: Data, cache: Cache, evaluate, budget: int,
                 progress: Progress | None = None, screen=None):
        # ``screen`` maps a parameter set to the reason it is not to be run
        # (outside the bounds on derived quantities), or "".
        self.screen = screen
        self.problem = problem
        self.data = data
        self.cache = cache
        self.evaluate = evaluate
        self.budget = budget
        self.progress = progress
        self.seen: list = []  # keys asked for in this search, in order
        self._seen = set()
        self.cached_hits = 0
        self.batches = 0
        self.best = math.inf
        self.best_key = None
        self._scores: dict = {}  # training score of each key, worked out once

    def score_of(self, key: str) -> float:
        if key not in self._scores:
            entry = self.cache.entries[key]
            value = (self.data.training(self.cache.series(key).values).value
                     if entry.status == "done" else FAILED_SCORE)
            self._scores[key] = value if math.isfinite(value) else FAILED_SCORE
        return self._scores[key]

    def batch(self, points) -> np.ndarray:
        """Scores of the scaled points (rows)."""
        params = [self.problem.physical(u) for u in np.atleast_2d(points)]
        keys = [self.cache.key(p) for p in params]
        new = []
        for k, p in zip(keys, params):
            if k not in self._seen:
                if len(self.seen) >= self.budget:
                    raise CalibrationStopped("budget spent")
                self._seen.add(k)
                self.seen.append(k)
                reason = self.screen(p) if self.screen is not None else ""
                entry = self.cache.entries.get(k)
                if reason:
                    # Failed without a run; its reason in the evaluations.
                    if entry is None or entry.error != reason:
                        self.cache.add(p, None, reason, None, self.batches)
                        self._scores[k] = FAILED_SCORE
                    else:
                        self.cached_hits += 1
                elif entry is not None and not entry.error.startswith(SCREENED):
                    self.cached_hits += 1
                else:  # new, or kept out by bounds since widened
                    self._scores.pop(k, None)
                    new.append(p)
        if new:
            self.batches += 1
            t0 = time.monotonic()
            results = self.evaluate(new)
            if self.progress is not None:
                self.progress.run_seconds += time.monotonic() - t0
                self.progress.run_count += len(new)
            for p, (series, error, seconds) in zip(new, results):
                value = FAILED_SCORE
                if series is not None:
                    value = self.data.training(series.values).value
                    if not np.isfinite(value):
                        value = FAILED_SCORE
                        series, error = None, ("no scored transect has two model values at "
                                               "its training dates (do the run's dates "
                                               "cover the training period?)")
                self._scores[self.cache.add(p, series, error, seconds, self.batches).key] = value
        if new:
            # Sets kept out by the bounds say nothing of the runs.
            ran = [e for e in self.cache.entries.values() if not e.error.startswith(SCREENED)]
            if all(e.status != "done" for e in ran):
                first = ran[0]
                raise CalibrationFailed(
                    f"every run so far failed ({len(ran)}); the first with "
                    f"{_text(first.params)}: {first.error}")
        scores = np.array([self.score_of(k) for k in keys])
        for k, s in zip(keys, scores):
            if s < self.best:
                self.best, self.best_key = float(s), k
        if self.progress is not None and (new or len(self.seen) == self.budget):
            self.progress.show(len(self.seen), self.best, self.cached_hits)
        return scores


def differential_evolution(objective: Objective, seed: int, population: int) -> None:
    from scipy.optimize import differential_evolution as de
    from scipy.stats import qmc

    n = len(objective.problem.names)
    init = qmc.LatinHypercube(d=n, seed=seed).random(population)
    generations = objective.budget // population - 1

    failed: list = []

    def func(x):  # x: parameters x population (scipy's vectorized form)
        try:
            return objective.batch(np.asarray(x).T)
        except CalibrationStopped:
            raise
        except Exception as e:
            # scipy replaces an error raised in here by one of its own about
            # the map-like callable: keep ours and stop the search.
            failed.append(e)
            raise CalibrationStopped("failed") from None

    try:
        de(func, [(0.0, 1.0)] * n, init=init, maxiter=max(0, generations), seed=seed,
           vectorized=True, updating="deferred", polish=False, tol=0.0, atol=0.0)
    except CalibrationStopped:
        pass
    if failed:
        raise failed[0]


def nelder_mead(objective: Objective, start: np.ndarray) -> None:
    from scipy.optimize import minimize

    n = len(start)
    x0 = np.clip(np.asarray(start, dtype=float), 0.0, 1.0)
    simplex = [x0]
    for i in range(n):
        step = np.zeros(n)
        step[i] = 0.25 if x0[i] + 0.25 <= 1.0 else -0.25
        simplex.append(x0 + step)
    simplex = np.array(simplex)
    try:
        objective.batch(simplex)  # the first simplex as one batch
        minimize(lambda u: float(objective.batch(u[None, :])[0]), x0, method="Nelder-Mead",
                 bounds=[(0.0, 1.0)] * n,
                 options={"initial_simplex": simplex, "maxfev": objective.budget,
                          "xatol": 1e-4, "fatol": 1e-9})
    except CalibrationStopped:
        pass
