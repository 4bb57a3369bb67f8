"""Skill of a modelled shoreline series against an observed one.

Per transect and period, over the dates where both are known:

    bias     = mean(m - o)
    RMSE     = sqrt(mean((m - o)^2))
    r        = Pearson correlation of m and o
    STD      = std(m) / std(o)                 (population standard deviations)
    RMSE_n   = RMSE / std(o)
    loss     = sqrt(RMSE_n^2 + (1 - r)^2 + (1 - STD)^2)

The loss is 0 for a perfect model and grows with each of the three ways a
model can miss: the size of its errors, its timing and its amplitude.

With offsets, each transect's model series is first shifted by the constant
that best fits it to the observations of the training period (the mean of
o - m there); the same shift is kept for the validation period, so nothing of
the validation data enters it. Offsets absorb a datum difference between the
model's baseline and the survey's (a shoreline proxy, a tidal level).

A transect is scored in a period when it has at least two dates with both
values and its observations vary there (std(o) > 0). A model series that does
not vary has no correlation: r is taken as 0 (no skill), so that the loss stays
defined and large.
"""

from __future__ import annotations

from dataclasses import dataclass

import numpy as np

OBJECTIVES = ("loss", "rmse")
MIN_PAIRS = 2


@dataclass(frozen=True)
class Score:
    n: int
    rmse: float
    bias: float
    r: float
    std_ratio: float
    loss: float

    def value(self, objective: str) -> float:
        return self.loss if objective == "loss" else self.rmse


NO_SCORE = Score(0, np.nan, np.nan, np.nan, np.nan, np.nan)


def score(model, obs) -> Score:
    """The scores of a model series against observations (same dates; NaN
    where unknown). NO_SCORE when the pair cannot be scored."""
    m = np.asarray(model, dtype=float)
    o = np.asarray(obs, dtype=float)
    both = np.isfinite(m) & np.isfinite(o)
    m, o = m[both], o[both]
    n = int(m.size)
    if n < MIN_PAIRS:
        return Score(n, np.nan, np.nan, np.nan, np.nan, np.nan)
    so = float(np.std(o))
    if not so > 0.0:
        return Score(n, np.nan, np.nan, np.nan, np.nan, np.nan)
    err = m - o
    rmse = float(np.sqrt(np.mean(err * err)))
    bias = float(np.mean(err))
    sm = float(np.std(m))
    if sm > 0.0:
        r = float(np.mean((m - m.mean()) * (o - o.mean())) / (sm * so))
        r = min(1.0, max(-1.0, r))
    else:
        r = 0.0
    std_ratio = sm / so
    rmse_n = rmse / so
    loss = float(np.sqrt(rmse_n * rmse_n + (1.0 - r) ** 2 + (1.0 - std_ratio) ** 2))
    return Score(n, rmse, bias, r, std_ratio, loss)


def fit_offsets(model, obs, train_mask) -> np.ndarray:
    """Per transect (columns), the constant added to the model that fits the
    observations of the training dates (rows where ``train_mask``) best in the
    least-squares sense: mean(o - m) there; 0 where no training pair exists."""
    m = np.asarray(model, dtype=float)[train_mask]
    o = np.asarray(obs, dtype=float)[train_mask]
    d = o - m
    ok = np.isfinite(d)
    count = ok.sum(axis=0)
    total = np.where(ok, d, 0.0).sum(axis=0)
    return np.where(count > 0, total / np.maximum(count, 1), 0.0)


@dataclass
class PeriodScores:
    """Scores of one period: one Score per transect (NO_SCORE where it cannot
    be scored) and the mean objective over the transects scored."""

    scores: list
    objective: str

    @property
    def scored(self) -> list[int]:
        return [j for j, s in enumerate(self.scores) if np.isfinite(s.loss)]

    @property
    def value(self) -> float:
        idx = self.scored
        if not idx:
            return np.nan
        return float(np.mean([self.scores[j].value(self.objective) for j in idx]))


def period_scores(model, obs, mask, objective: str, offsets=None) -> PeriodScores:
    """Scores over the rows of ``mask`` of model and observation tables
    (dates x transects), the offsets added to the model first."""
    m = np.asarray(model, dtype=float)[mask]
    o = np.asarray(obs, dtype=float)[mask]
    if offsets is not None:
        m = m + np.asarray(offsets, dtype=float)[None, :]
    return PeriodScores([score(m[:, j], o[:, j]) for j in range(o.shape[1])], objective)
