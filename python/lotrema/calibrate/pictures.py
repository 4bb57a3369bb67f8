"""Pictures of a calibration report (matplotlib, no screen needed)."""

from __future__ import annotations

import math
from pathlib import Path

import numpy as np

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

from .search import FAILED_SCORE  # noqa: E402


def transects(path: Path, cal, data, series, offsets) -> Path:
    n = len(data.ids)
    fig, axes = plt.subplots(n, 1, figsize=(9, 2.2 * n + 0.6), sharex=True, squeeze=False)
    rt = series.record_times.astype("datetime64[s]")
    first = min(cal.train[0], cal.validate[0] if cal.validate else cal.train[0])
    last = max(cal.train[1], cal.validate[1] if cal.validate else cal.train[1])
    inside = (rt >= first) & (rt <= last)
    for j, ax in enumerate(axes[:, 0]):
        shift = offsets[j] if offsets is not None else 0.0
        ax.plot(rt[inside], series.record_values[inside, j] + shift, color="C0", lw=1.2,
                label="model")
        for mask, colour, label in ((data.train, "k", "observed (training)"),
                                    (data.validate, "C3", "observed (validation)")):
            if mask is None:
                continue
            ax.plot(data.dates[mask], data.values[mask, j], ".", color=colour, ms=3,
                    label=label)
        if cal.validate is not None:
            ax.axvspan(cal.validate[0], cal.validate[1], color="0.85", zorder=0)
        ax.set_ylabel(f"{data.ids[j]} (m)")
        ax.grid(alpha=0.3)
    axes[0, 0].legend(loc="upper left", fontsize=8, ncol=3)
    axes[0, 0].set_title("Shoreline position along each transect")
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)
    return path


def taylor(path: Path, data, train, val) -> Path:
    fig = plt.figure(figsize=(6, 5.4))
    ax = fig.add_subplot(projection="polar")
    rs = [s.r for p in (train, val) if p is not None for s in p.scores if np.isfinite(s.r)]
    sd = [s.std_ratio for p in (train, val) if p is not None for s in p.scores
          if np.isfinite(s.std_ratio)]
    negative = any(r < 0 for r in rs)
    ax.set_thetamin(0)
    ax.set_thetamax(180 if negative else 90)
    rmax = max([1.5] + [1.1 * v for v in sd])
    ax.set_rlim(0, rmax)
    # Lines of equal centred RMSE (normalised) about the reference point.
    t = np.linspace(0, math.pi, 200)
    for e in (0.25, 0.5, 0.75, 1.0):
        x, y = 1 + e * np.cos(t), e * np.sin(t)
        ax.plot(np.arctan2(y, x), np.hypot(x, y), color="0.7", lw=0.6, ls="--")
    ax.plot([0], [1], "k*", ms=12, label="observations")
    for p, marker, label in ((train, "o", "training"), (val, "s", "validation")):
        if p is None:
            continue
        for j, s in enumerate(p.scores):
            if not (np.isfinite(s.r) and np.isfinite(s.std_ratio)):
                continue
            ax.plot(math.acos(s.r), s.std_ratio, marker, color=f"C{j % 10}",
                    mfc="none" if marker == "s" else None, ms=7)
            ax.annotate(data.ids[j], (math.acos(s.r), s.std_ratio), fontsize=7,
                        xytext=(3, 3), textcoords="offset points")
        ax.plot([], [], marker, color="0.3", mfc="none" if marker == "s" else None,
                label=label)
    ticks = [1.0, 0.99, 0.95, 0.9, 0.8, 0.6, 0.4, 0.2, 0.0] + (
        [-0.2, -0.4, -0.6, -0.8, -0.9, -1.0] if negative else [])
    ax.set_thetagrids([math.degrees(math.acos(c)) for c in ticks], [f"{c:g}" for c in ticks])
    ax.set_xlabel("standard deviation ratio (model / observations)", labelpad=18)
    ax.set_title("Taylor diagram (angle: correlation)", pad=14)
    ax.legend(loc="upper right", fontsize=8, bbox_to_anchor=(1.15, 1.05))
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)
    return path


def score_limits(scores) -> tuple[float, float] | None:
    """The score axis of the parameter pictures: from the best score to the
    worst of the best quarter of the evaluations (at least two of them),
    with a margin. A few wild sets would otherwise squash the valley around
    the best value into a line at the bottom."""
    y = np.sort(np.asarray([s for s in scores if np.isfinite(s)], dtype=float))
    if y.size == 0:
        return None
    top = y[min(y.size - 1, max(1, int(math.ceil(0.25 * y.size)) - 1))]
    low = y[0]
    pad = 0.08 * (top - low) if top > low else max(abs(low) * 0.05, 1e-9)
    return low - pad, top + pad


def parameters(path: Path, cal, rows, best) -> Path:
    n = len(cal.names)
    fig, axes = plt.subplots(1, n, figsize=(4.2 * n, 3.6), squeeze=False, sharey=True)
    done = [(e, s) for e, s in rows if e.status == "done" and s < FAILED_SCORE]
    limits = score_limits([s for _, s in done])
    for k, (ax, name) in enumerate(zip(axes[0], cal.names)):
        p = cal.parameters[k]
        log = getattr(p, "scale", "linear") == "log"
        if log:
            ax.set_xscale("log")
        if done:
            x = np.array([e.params[name] for e, _ in done])
            y = np.array([s for _, s in done])
            order = np.array([e.order for e, _ in done])
            inside = y <= limits[1]
            sc = ax.scatter(x[inside], y[inside], c=order[inside], cmap="viridis", s=12,
                            vmin=order.min(), vmax=order.max())
            if (~inside).any():  # off the axis: at its top
                ax.scatter(x[~inside], np.full((~inside).sum(), limits[1]), marker="^",
                           color="0.6", s=10, clip_on=False)
            ax.axvline(best.params[name], color="C3", lw=1)
        for bound in (p.low, p.high):
            ax.axvline(bound, color="0.3", lw=1, ls="--")
        if log:
            span = (p.high / p.low) ** 0.04
            ax.set_xlim(p.low / span, p.high * span)
        else:
            span = 0.04 * (p.high - p.low)
            ax.set_xlim(p.low - span, p.high + span)
        ax.set_xlabel(name + (" (log scale)" if log else ""))
        ax.grid(alpha=0.3)
    if limits is not None:
        axes[0, 0].set_ylim(*limits)
    axes[0, 0].set_ylabel(f"training {cal.objective}")
    if done:
        fig.colorbar(sc, ax=axes[0, -1], label="evaluation")
    fig.suptitle("Score of every evaluation against each parameter")
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)
    return path
