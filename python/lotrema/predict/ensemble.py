"""The members of an ensemble of a calibration, and their spread.

A calibration folder lists every parameter set it ran in
``evaluations.csv`` (written by lotrema-calibrate: evaluation, status, the
parameters, the training score, ...). The members are the distinct sets that
ran well, best training score first: the ``members`` best, or those whose
score lies within ``tolerance`` of the best (score <= best x (1 +
tolerance)), at most ``members`` of them.
"""

from __future__ import annotations

import csv
import json
from dataclasses import dataclass
from pathlib import Path

import numpy as np


class EnsembleError(ValueError):
    pass


@dataclass
class Member:
    name: str
    params: dict
    score: float


def read_members(calib_dir, members: int = 10, tolerance: float | None = None) -> list:
    folder = Path(calib_dir)
    path = folder / "evaluations.csv"
    if not folder.is_dir():
        raise EnsembleError(f"--ensemble {calib_dir}: not a folder")
    if not path.is_file():
        raise EnsembleError(f"--ensemble {calib_dir}: no evaluations.csv (not a calibration's "
                            "output folder, or the calibration has not finished)")
    try:
        with open(path, encoding="utf-8", newline="") as f:
            rows = list(csv.reader(f))
    except (OSError, UnicodeDecodeError, csv.Error) as e:
        raise EnsembleError(f"{path}: cannot be read ({e})") from None
    if not rows:
        raise EnsembleError(f"{path}: empty")
    header = rows[0]
    score_col = next((i for i, h in enumerate(header) if h.startswith("train_")), None)
    if len(header) < 4 or header[:2] != ["evaluation", "status"] or score_col is None:
        raise EnsembleError(f"{path}, line 1: not the evaluations of a calibration (evaluation,"
                            " status, the parameters, train_...)")
    names = header[2:score_col]
    sets, seen = [], set()
    for line, r in enumerate(rows[1:], start=2):
        if len(r) != len(header):
            raise EnsembleError(f"{path}, line {line}: {len(r)} values, but the header has "
                                f"{len(header)} columns")
        if r[1] != "done" or not r[score_col].strip():
            continue
        try:
            params = {n: float(v) for n, v in zip(names, r[2:score_col])}
            score = float(r[score_col])
        except ValueError:
            raise EnsembleError(f"{path}, line {line}: a parameter or score is not a "
                                "number") from None
        key = tuple(params[n] for n in names)
        if key in seen or not np.isfinite(score):
            continue
        seen.add(key)
        sets.append((score, line, params))
    if not sets:
        raise EnsembleError(f"{path}: no evaluation ran well")
    sets.sort(key=lambda s: (s[0], s[1]))
    best = sets[0][0]
    if tolerance is not None:
        sets = [s for s in sets if s[0] <= best * (1.0 + tolerance) + 1e-12]
    sets = sets[:members]
    return [Member(f"m{k + 1:03d}", p, score) for k, (score, _, p) in enumerate(sets)]


def calibration_observations(calib_dir):
    """The observations file of the calibration of a folder, when it can be
    found (for the picture), else None."""
    try:
        state = json.loads((Path(calib_dir) / "state.json").read_text())
        from ..calibrate.calibfile import read_calibration

        return read_calibration(state["calibration_file"]).observations
    except Exception:  # noqa: BLE001 - only the picture goes without observations
        return None


def percentile_table(values, percentiles) -> np.ndarray:
    """``values`` (members x dates x transects) to percentiles x dates x
    transects; a member without a value at a point is left out there."""
    v = np.asarray(values, dtype=float)
    return np.nanpercentile(v, list(percentiles), axis=0)


def percentile_name(p: float) -> str:
    return f"p{p:g}".replace(".", "_")
