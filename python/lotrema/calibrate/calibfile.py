"""The calibration file: what to fit, against what, and how.

    base = "beach.cfg"                      # a configuration that runs
    observations = "shorelines.csv"         # date column + one column per transect
    transects = "transects.csv"             # the transect table
    train = ["1999-01-01", "2018-12-31"]
    validate = ["2019-01-01", "2023-12-31"] # optional; never used for fitting
    score = ["T2", "T5", "T8"]              # optional; default every transect with data
    objective = "loss"                      # or "rmse"
    offsets = "fit"                         # optional ("none" by default)
    [parameters]                            # a real keyword, or one table entry
    K1 = [0.05, 1.0]
    THETADEL = [-15.0, 15.0]
    EQEROSION = {range = [1e-4, 1.0], scale = "log"}
    "EQCELLS[2].EQACCRETION" = [0.002, 0.05] # one column of one table line
    "EQCELLS.EQSLOPE@1" = [-0.08, -0.01]     # a profile along the shore: its
    "EQCELLS.EQSLOPE@40" = [-0.08, -0.01]    # knots at cells 1 and 40
    [search]
    method = "differential_evolution"       # or "nelder_mead"
    seed = 1
    evaluations = 400
    # population = 20                       # differential evolution: sets per generation
    [engine]
    jobs = 2                                # runs at once
    # engine = "local"                      # or "parallel", "slurm"
    # program = "../build/lotrema"
    # keep_runs = false
    # [engine.slurm] time = "00:30:00", memory = "256M", partition = "..."

File names are taken relative to the calibration file's folder. Every problem
is reported as ``FILE: key: what is wrong`` (CalibrationError).
"""

from __future__ import annotations

import datetime as _dt
import math
import tomllib
from dataclasses import dataclass, field
from pathlib import Path

from . import runner
from .scores import OBJECTIVES

SCALES = ("linear", "log")
METHODS = ("differential_evolution", "nelder_mead")
ENGINES = ("local", "parallel", "slurm")
DEFAULT_EVALUATIONS = 200

_TOP = ("base", "observations", "transects", "train", "validate", "score", "objective",
        "offsets", "parameters", "bounds", "search", "engine")
_BOUNDS = ("energy", "erosion_days", "accretion_days")
_SEARCH = ("method", "seed", "evaluations", "population")
_ENGINE = ("engine", "jobs", "program", "keep_runs", "slurm")
_SLURM = ("time", "memory", "partition", "account", "options")


class CalibrationError(ValueError):
    """A calibration file that cannot be used; the message names the file and
    the key."""


@dataclass(frozen=True)
class Parameter:
    target: str  # "K1", "XSA[2]", "EQCELLS[2].EQEROSION", "EQCELLS.EQEROSION@1"
    low: float
    high: float
    scale: str = "linear"  # or "log": searched in the logarithm


@dataclass
class Calibration:
    path: Path
    base: Path
    observations: Path
    transects: Path
    train: tuple  # (numpy datetime64 first day, last day) both included
    validate: tuple | None
    score: list | None
    objective: str
    offsets: bool
    parameters: list
    method: str
    seed: int
    evaluations: int
    population: int | None
    engine: str
    jobs: int | None
    program: Path | None
    keep_runs: bool
    slurm: dict = field(default_factory=dict)
    # Limits on the cross-shore response times ([bounds]): {"energy": E,
    # "erosion_days": (low, high), "accretion_days": (low, high)}, or empty.
    bounds: dict = field(default_factory=dict)

    @property
    def names(self) -> list[str]:
        return [p.target for p in self.parameters]


SEED_MAX = 2**32 - 1  # seeds of the random generator of the search


def _error(path: Path, key: str, text: str) -> CalibrationError:
    return CalibrationError(f"{path.name}: {key}: {text}")


def _file(doc, key, path: Path, required=True) -> Path | None:
    if key not in doc:
        if required:
            raise _error(path, key, f'missing; name the file: {key} = "..."')
        return None
    value = doc[key]
    if not isinstance(value, str) or not value.strip():
        raise _error(path, key, "must be a file name in quotes")
    file = path.parent / value
    if not file.is_file():
        raise _error(path, key, f"{value} does not exist (looked for {file})")
    return file


def parse_date(text, path: Path, key: str):
    """A day (YYYY-MM-DD, or a TOML date) as numpy datetime64[s] at 00:00."""
    import numpy as np

    if isinstance(text, _dt.datetime):
        text = text.date()
    if isinstance(text, _dt.date):
        return np.datetime64(text.isoformat(), "s")
    if isinstance(text, str):
        try:
            day = _dt.date.fromisoformat(text.strip())
        except ValueError:
            pass
        else:
            return np.datetime64(day.isoformat(), "s")
    raise _error(path, key, f"{text!r} is not a date (YYYY-MM-DD)")


def _period(doc, key, path: Path, required: bool):
    import numpy as np

    if key not in doc:
        if required:
            raise _error(path, key, f'missing; give the period: {key} = ["YYYY-MM-DD", '
                                    '"YYYY-MM-DD"]')
        return None
    value = doc[key]
    if not isinstance(value, list) or len(value) != 2:
        raise _error(path, key, 'must be two dates: ["YYYY-MM-DD", "YYYY-MM-DD"]')
    first, last = (parse_date(v, path, key) for v in value)
    if last < first:
        raise _error(path, key, f"ends ({value[1]}) before it starts ({value[0]})")
    # The last day is included: the period runs to the end of it.
    return first, last + np.timedelta64(1, "D") - np.timedelta64(1, "s")


def _whole(value, path: Path, key: str, low: int) -> int:
    if isinstance(value, bool) or not isinstance(value, int) or value < low:
        raise _error(path, key, f"must be a whole number of at least {low}, not {value!r}")
    return value


def _unknown(table: dict, allowed: tuple, path: Path, where: str) -> None:
    extra = [k for k in table if k not in allowed]
    if extra:
        raise _error(path, where + ", ".join(extra),
                     f"unknown key (known: {', '.join(allowed)})")


def _parameters(doc, path: Path, base_lines: list[str]) -> list[Parameter]:
    table = doc.get("parameters")
    if not isinstance(table, dict) or not table:
        raise _error(path, "[parameters]", 'missing or empty; give each parameter its range, '
                                           'e.g. K1 = [0.05, 1.0]')
    out = []
    for target, value in table.items():
        key = f"[parameters] {target}"
        try:
            entry = runner.parse_table_target(target)
            t = runner.parse_target(target) if entry is None else entry
        except runner.EditError as e:
            raise _error(path, key, str(e)) from None
        if entry is None and t.which == "*":
            raise _error(path, key, "one line at a time: name the entry, e.g. "
                                    f"{t.keyword}[2]")
        if entry is None and t.keyword in runner.TABLE_COLUMNS:
            raise _error(path, key, f"each {t.keyword} line holds several values: name one, e.g. "
                                    f"{t.keyword}[{t.which or 1}]."
                                    f"{runner.TABLE_COLUMNS[t.keyword][-1]}, or a profile "
                                    f"along the shore, e.g. {t.keyword}."
                                    f"{runner.TABLE_COLUMNS[t.keyword][-1]}@1")
        scale = "linear"
        if isinstance(value, dict):
            extra = [k for k in value if k not in ("range", "scale")]
            if extra:
                raise _error(path, key, f"unknown key {', '.join(extra)} (known: range, scale)")
            scale = value.get("scale", "linear")
            if scale not in SCALES:
                raise _error(path, key, f'scale {scale!r}: must be "linear" or "log"')
            if "range" not in value:
                raise _error(path, key, "missing range = [low, high]")
            value = value["range"]
        if (not isinstance(value, list) or len(value) != 2
                or not all(isinstance(v, (int, float)) and not isinstance(v, bool)
                           for v in value)):
            raise _error(path, key, "must be a range of two numbers: [low, high], or "
                                    '{range = [low, high], scale = "log"}')
        low, high = float(value[0]), float(value[1])
        if not (math.isfinite(low) and math.isfinite(high)):
            raise _error(path, key, "the range must be finite")
        if not low < high:
            raise _error(path, key, f"the range [{value[0]}, {value[1]}] is empty: low must "
                                    "be below high")
        if scale == "log" and low <= 0.0:
            raise _error(path, key, f"a log scale needs a range above 0, not [{value[0]}, "
                                    f"{value[1]}]")
        out.append(Parameter(target.strip() if entry is not None else t.text, low, high, scale))
    middle = {p.target: (math.sqrt(p.low * p.high) if p.scale == "log"
                         else 0.5 * (p.low + p.high)) for p in out}
    for p in out:
        try:
            runner.configured_lines(base_lines, {p.target: middle[p.target]})
        except runner.EditError as e:
            raise _error(path, f"[parameters] {p.target}",
                         f"{e} (only keywords and table entries that take a real number can "
                         "be calibrated)") from None
    try:
        runner.configured_lines(base_lines, middle)
    except runner.EditError as e:
        raise _error(path, "[parameters]", str(e)) from None
    cells = runner.base_value(base_lines, "NX")
    for p in out:
        t = runner.parse_table_target(p.target)
        if t is not None and t.cell is not None and cells is not None and t.cell > cells:
            raise _error(path, f"[parameters] {p.target}", f"cell {t.cell} is beyond the grid "
                                                           f"of {cells:g} cells (NX)")
    return out


def _bounds(doc, path: Path) -> dict:
    table = doc.get("bounds")
    if table is None:
        return {}
    if not isinstance(table, dict):
        raise _error(path, "bounds", "must be a table ([bounds])")
    _unknown(table, _BOUNDS, path, "[bounds] ")
    out = {}
    energy = table.get("energy")
    if (isinstance(energy, bool) or not isinstance(energy, (int, float))
            or not math.isfinite(energy) or energy <= 0.0):
        raise _error(path, "[bounds] energy", "give the typical wave energy H² (m²) at which "
                                              f"the response times are taken, above 0, not "
                                              f"{energy!r}")
    out["energy"] = float(energy)
    for key in _BOUNDS[1:]:
        if key not in table:
            continue
        value = table[key]
        if (not isinstance(value, list) or len(value) != 2
                or not all(isinstance(v, (int, float)) and not isinstance(v, bool)
                           and math.isfinite(v) for v in value)
                or not 0.0 <= value[0] < value[1]):
            raise _error(path, f"[bounds] {key}", "must be a range of days [low, high] with "
                                                  f"0 <= low < high, not {value!r}")
        out[key] = (float(value[0]), float(value[1]))
    if len(out) == 1:
        raise _error(path, "[bounds]", "give erosion_days or accretion_days (or both)")
    return out


def response_days(c: float, a: float, energy: float) -> float:
    """The time scale in days of the cross-shore response of rate
    coefficient ``c`` (1/(m² h)) and equilibrium slope ``a`` (m²/m) under
    the wave energy ``energy`` (m²): 1 / (c E^0.5 |a|) hours; infinite when
    it does not move."""
    rate = c * math.sqrt(energy) * abs(a)
    return math.inf if rate <= 0.0 else 1.0 / rate / 24.0


def bound_violation(bounds: dict, base_lines: list[str], params: dict) -> str:
    """Why a parameter set lies outside the bounds on the response times, or
    "" when it does not (or there are no bounds). The response is taken for
    every EQCELLS line of the set's configuration, and for the whole-grid
    values (EQSLOPE, EQACCRETION, EQEROSION) when there is no EQCELLS line."""
    if not bounds:
        return ""
    lines = runner.configured_lines(base_lines, params)
    where = []  # (name, a, C+, C-)
    for n, values in enumerate(runner.table_values(lines, "EQCELLS"), 1):
        where.append((f"EQCELLS[{n}]", values[2], values[4], values[5]))
    if not where:
        got = {k: runner.base_value(lines, k) or 0.0
               for k in ("EQSLOPE", "EQACCRETION", "EQEROSION")}
        where.append(("", got["EQSLOPE"], got["EQACCRETION"], got["EQEROSION"]))
    energy = bounds["energy"]
    for name, a, c_plus, c_minus in where:
        for key, c in (("erosion_days", c_minus), ("accretion_days", c_plus)):
            if key not in bounds:
                continue
            days = response_days(c, a, energy)
            low, high = bounds[key]
            if not low <= days <= high:
                what = key.replace("_days", "")
                return (f"outside [bounds]: the {what} response time" +
                        (f" of {name}" if name else "") + f" is {days:.4g} days at H² = "
                        f"{energy:g} m², not within {low:g} to {high:g}")
    return ""


def read_calibration(path) -> Calibration:
    path = Path(path)
    try:
        with open(path, "rb") as f:
            doc = tomllib.load(f)
    except OSError as e:
        raise CalibrationError(f"{path}: cannot be read ({e.strerror})") from None
    except tomllib.TOMLDecodeError as e:
        raise CalibrationError(f"{path.name}: not a valid TOML file: {e}") from None
    except UnicodeDecodeError as e:
        raise CalibrationError(f"{path.name}: not UTF-8 text (byte 0x{e.object[e.start]:02x} "
                               f"at offset {e.start}); save it as UTF-8") from None
    _unknown(doc, _TOP, path, "")
    base = _file(doc, "base", path)
    observations = _file(doc, "observations", path)
    transects = _file(doc, "transects", path)
    train = _period(doc, "train", path, True)
    validate = _period(doc, "validate", path, False)
    if validate is not None and validate[0] <= train[1] and train[0] <= validate[1]:
        raise _error(path, "validate", "overlaps the training period; the data held back "
                                       "for validation must lie outside it")

    score = doc.get("score")
    if score is not None:
        if (not isinstance(score, list) or not score
                or not all(isinstance(s, str) and s.strip() for s in score)):
            raise _error(path, "score", 'must be a list of transect names, e.g. ["T2", "T5"]')
        if len(set(score)) != len(score):
            raise _error(path, "score", "names a transect twice")
    objective = doc.get("objective", "loss")
    if objective not in OBJECTIVES:
        raise _error(path, "objective", f'{objective!r}: must be "loss" or "rmse"')
    offsets = doc.get("offsets", "none")
    if offsets not in ("fit", "none"):
        raise _error(path, "offsets", f'{offsets!r}: must be "fit" or "none"')

    parameters = _parameters(doc, path, runner.read_lines(base))

    bounds = _bounds(doc, path)

    search = doc.get("search", {})
    if not isinstance(search, dict):
        raise _error(path, "search", "must be a table ([search])")
    _unknown(search, _SEARCH, path, "[search] ")
    method = search.get("method", "differential_evolution")
    if method not in METHODS:
        raise _error(path, "[search] method", f'{method!r}: must be "differential_evolution" '
                                              'or "nelder_mead"')
    seed = _whole(search.get("seed", 1), path, "[search] seed", 0)
    if seed > SEED_MAX:
        raise _error(path, "[search] seed", f"must be at most {SEED_MAX} (the random "
                                            f"generator's range), not {seed}")
    evaluations = _whole(search.get("evaluations", DEFAULT_EVALUATIONS), path,
                         "[search] evaluations", 1)
    population = search.get("population")
    if population is not None:
        population = _whole(population, path, "[search] population", 5)
        if method != "differential_evolution":
            raise _error(path, "[search] population", "is for differential_evolution")
    if method == "differential_evolution":
        pop = population or default_population(len(parameters))
        if evaluations < pop:
            raise _error(path, "[search] evaluations", f"{evaluations} is less than one "
                                                       f"generation ({pop} sets)")
    elif evaluations < len(parameters) + 1:
        raise _error(path, "[search] evaluations", f"{evaluations} is less than the first "
                                                   f"simplex ({len(parameters) + 1} sets)")

    engine_table = doc.get("engine", {})
    if not isinstance(engine_table, dict):
        raise _error(path, "engine", "must be a table ([engine])")
    _unknown(engine_table, _ENGINE, path, "[engine] ")
    engine = engine_table.get("engine", "local")
    if engine not in ENGINES:
        raise _error(path, "[engine] engine", f'{engine!r}: must be "local", "parallel" or '
                                              '"slurm"')
    # Unset: one run at a time locally, one per core on GNU parallel, no
    # limit on a Slurm job array.
    jobs = engine_table.get("jobs")
    if jobs is not None:
        jobs = _whole(jobs, path, "[engine] jobs", 1)
    program = engine_table.get("program")
    if program is not None:
        if not isinstance(program, str) or not program.strip():
            raise _error(path, "[engine] program", "must be a file name in quotes")
        program = path.parent / program
        if not program.is_file():
            raise _error(path, "[engine] program", f"{engine_table['program']} does not "
                                                   f"exist (looked for {program})")
    keep_runs = engine_table.get("keep_runs", False)
    if not isinstance(keep_runs, bool):
        raise _error(path, "[engine] keep_runs", "must be true or false")
    slurm = engine_table.get("slurm", {})
    if not isinstance(slurm, dict):
        raise _error(path, "[engine] slurm", "must be a table ([engine.slurm])")
    _unknown(slurm, _SLURM, path, "[engine.slurm] ")

    return Calibration(path=path, base=base, observations=observations, transects=transects,
                       train=train, validate=validate, score=score, objective=objective,
                       offsets=offsets == "fit", parameters=parameters, method=method,
                       seed=seed, evaluations=evaluations, population=population,
                       engine=engine, jobs=jobs, program=program, keep_runs=keep_runs,
                       slurm=dict(slurm), bounds=bounds)


def default_population(count: int) -> int:
    """Parameter sets per generation of differential evolution: ten per
    parameter (at least 10)."""
    return max(10, 10 * count)
