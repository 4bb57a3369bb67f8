"""Wave roses of the stations made by lotrema-prepare waves.

Per station two roses: the offshore directions the waves come from
(compass, north up) with the coast's seaward normal marked, and the grid
angles of the records the run takes (0 straight offshore, positive from the
left of the normal looking out to sea), with the land side shaded.
"""

from __future__ import annotations

import numpy as np
from matplotlib.figure import Figure

HEIGHT_BINS = (0.0, 0.5, 1.0, 2.0, 3.0, np.inf)
SECTORS = 36


def _rose(ax, directions_deg, heights, title):
    edges = np.linspace(0.0, 360.0, SECTORS + 1)
    width = np.radians(360.0 / SECTORS)
    centres = np.radians(edges[:-1]) + width / 2.0
    good = np.isfinite(directions_deg) & np.isfinite(heights)
    d, h = np.asarray(directions_deg)[good] % 360.0, np.asarray(heights)[good]
    total = max(len(d), 1)
    bottom = np.zeros(SECTORS)
    colours = ["#c6dbef", "#6baed6", "#3182bd", "#08519c", "#08306b"]
    for k in range(len(HEIGHT_BINS) - 1):
        sel = (h >= HEIGHT_BINS[k]) & (h < HEIGHT_BINS[k + 1])
        counts, _ = np.histogram(d[sel], bins=edges)
        share = 100.0 * counts / total
        hi = HEIGHT_BINS[k + 1]
        label = f"{HEIGHT_BINS[k]:g}-{hi:g} m" if np.isfinite(hi) else f"> {HEIGHT_BINS[k]:g} m"
        ax.bar(centres, share, width=width, bottom=bottom, color=colours[k], edgecolor="white",
               linewidth=0.3, label=label)
        bottom += share
    ax.set_theta_zero_location("N")
    ax.set_theta_direction(-1)
    ax.set_title(title, fontsize=9)
    ax.tick_params(labelsize=7)


def plot_roses(results, azimuth: float) -> Figure:
    """Figure of the roses of every station (results of prepare_waves)."""
    n = len(results)
    fig = Figure(figsize=(8.0, 3.8 * n))
    normal = (azimuth - 90.0) % 360.0
    for row, r in enumerate(results):
        ax = fig.add_subplot(n, 2, 2 * row + 1, projection="polar")
        _rose(ax, r.offshore_dir, r.height, f"{r.label}: waves from (compass)")
        top = ax.get_ylim()[1]
        ax.plot([np.radians(normal)] * 2, [0, top], color="tab:red", lw=1.5,
                label=f"seaward normal {normal:.0f}°")
        ax.plot(np.radians([azimuth, azimuth]), [0, top], color="tab:green", lw=1.0, ls="--",
                label=f"+x (azimuth {azimuth % 360:.0f}°)")
        if row == 0:
            handles, labels = ax.get_legend_handles_labels()
        ax2 = fig.add_subplot(n, 2, 2 * row + 2, projection="polar")
        angle = np.where(np.abs(r.angle) < 90.0, r.angle, np.nan)
        # Drawn so that 0 points up (offshore) and +x to the right.
        _rose(ax2, -angle, r.height, f"{r.label}: grid angle of the run\n"
                                      f"mean {r.mean_angle:+.1f}°, {r.landward} from land: calm")
        top = ax2.get_ylim()[1]
        ax2.fill_between(np.linspace(np.pi / 2, 3 * np.pi / 2, 50), 0, top, color="0.85",
                         zorder=0)
        ax2.set_xticks(np.radians([0, 45, 90, 135, 180, 225, 270, 315]))
        ax2.set_xticklabels(["0", "-45", "-90\n(+x)", "", "land", "", "+90\n(-x)", "+45"])
    fig.legend(handles, labels, loc="lower center", ncol=4, fontsize=7,
               title="offshore wave height; bars: percent of the records", title_fontsize=7)
    fig.tight_layout(rect=(0.0, 0.09 / n, 1.0, 1.0))
    return fig
