"""The band of an ensemble at each transect, with the observations."""

from __future__ import annotations

import warnings
from pathlib import Path

import numpy as np


def band_picture(path, target, percentiles, pct, observations=None) -> Path:
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    from ..io.observations import read_observations

    path = Path(path)
    names = target.transects
    n = len(names)
    cols = 1 if n <= 3 else 2
    rows = (n + cols - 1) // cols
    fig, axes = plt.subplots(rows, cols, figsize=(8.0 * cols / max(cols, 1) + 2 * (cols - 1),
                                                  2.4 * rows + 0.6), sharex=True, squeeze=False)
    t = target.times.astype("datetime64[s]").astype("O")
    order = np.argsort(target.times)
    t = np.asarray(t)[order]
    lo, hi = int(np.argmin(percentiles)), int(np.argmax(percentiles))
    mid = int(np.argmin(np.abs(np.asarray(percentiles) - 50.0)))
    obs = None
    if observations is not None:
        try:
            with warnings.catch_warnings():
                warnings.simplefilter("ignore")
                obs = read_observations(observations)
        except (OSError, ValueError):
            obs = None
    for j, name in enumerate(names):
        ax = axes[j // cols][j % cols]
        ax.fill_between(t, pct[lo, order, j], pct[hi, order, j], color="tab:blue", alpha=0.3,
                        lw=0, label=f"{percentiles[lo]:g} to {percentiles[hi]:g} %")
        ax.plot(t, pct[mid, order, j], color="tab:blue", lw=1.2,
                label=f"{percentiles[mid]:g} %")
        if obs is not None and name in [str(i) for i in obs["transect"].values]:
            ot = obs["time"].values.astype("datetime64[s]")
            keep = (ot >= target.times.min()) & (ot <= target.times.max())
            ov = obs["distance"].sel(transect=name).values
            ax.plot(ot[keep].astype("O"), ov[keep], "k.", ms=3, label="observed")
        ax.set_title(name, fontsize=9, loc="left")
        ax.set_ylabel("distance (m)")
        ax.grid(alpha=0.3)
    fig.autofmt_xdate()
    for j in range(n, rows * cols):
        axes[j // cols][j % cols].set_visible(False)
        # The panel above an empty place carries the dates.
        above = axes[j // cols - 1][j % cols]
        above.xaxis.set_tick_params(labelbottom=True, rotation=30)
        for label in above.get_xticklabels():
            label.set_ha("right")
    axes[0][0].legend(fontsize=7, loc="best")
    fig.suptitle("Ensemble prediction at the transects", fontsize=10)
    fig.tight_layout()
    part = path.with_name(path.stem + ".part.png")
    fig.savefig(part, dpi=110)
    plt.close(fig)
    part.replace(path)
    return path
