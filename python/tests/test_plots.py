"""Plots: written, not blank, axes labelled in the run's units, structures drawn."""

import shutil
import warnings

import matplotlib.image
import numpy as np
import pytest

import lotrema
from conftest import add_to_setup
from lotrema import plots


def read(config):
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        return lotrema.read_run(config)


def assert_not_blank(png):
    pixels = matplotlib.image.imread(png)[..., :3]
    inked = (pixels < 0.9).any(axis=2).mean()
    assert inked > 0.02, f"{png.name} is nearly blank ({inked:.3f} of the pixels drawn)"


@pytest.mark.parametrize("run,length,rate", [("metric_run", "(m)", "(m³/yr)"),
                                             ("feet_run", "(ft)", "(yd³/yr)")])
def test_every_plot_is_written_with_units(run, length, rate, request, tmp_path):
    ds = read(request.getfixturevalue(run))
    written = plots.make_plots(ds, None, str(tmp_path / "fig_"))
    names = sorted(p.name for p in written)
    expected = [f"fig_{n}.{f}" for n in ("change", "shoreline", "timestack", "transport")
                for f in ("png", "svg")]
    assert names == expected
    for path in written:
        if path.suffix == ".png":
            assert_not_blank(path)
        else:
            assert path.read_text()[:200].find("<svg") >= 0
    figures = {"shoreline": plots.plot_shoreline(ds), "change": plots.plot_change(ds),
               "timestack": plots.plot_timestack(ds), "transport": plots.plot_transport(ds)}
    for name, fig in figures.items():
        ax = fig.axes[0] if name != "transport" else fig.axes[1]
        assert ax.get_xlabel() == f"Alongshore distance {length}", name
    assert figures["shoreline"].axes[0].get_ylabel() == f"Shoreline position {length}"
    assert figures["change"].axes[0].get_ylabel() == f"Shoreline change {length}"
    assert figures["timestack"].axes[1].get_ylabel() == f"Shoreline change {length}"  # colour bar
    assert figures["transport"].axes[0].get_ylabel() == f"Mean annual transport {rate}"
    assert figures["transport"].axes[1].get_ylabel() == f"Net transport rate {rate}"


def test_structures_dates_and_cells(metric_run, tmp_path):
    folder = tmp_path / "copy"
    shutil.copytree(metric_run.parent, folder)
    config = folder / metric_run.name
    # A detached breakwater, drawn from the run's setup file.
    add_to_setup(folder / "out" / "run.setup.json", "breakwaters", {
        "cell1": 6, "y1": 160.0, "depth1": 3.0, "cell2": 8, "y2": 160.0, "depth2": 3.0,
        "transmission": 0.3, "method": None, "crest_height": None, "crest_width": None,
        "seaward_slope": None, "shoreward_slope": None, "stone_size": None, "code": None})
    ds = read(config)
    fig = plots.plot_shoreline(ds)
    labels = fig.axes[0].get_legend_handles_labels()[1]
    assert {"groins", "breakwaters", "seawall"} <= set(labels)
    assert labels[0] == "initial, 2000-02-27"
    assert "2000-03-02" in labels
    # The groin line reaches its tip.
    assert fig.axes[0].get_ylim()[1] > 130.0

    fig = plots.plot_shoreline(ds, dates=["20000229", "2000-03-01T12:00"], cells="3:8")
    ax = fig.axes[0]
    assert ax.get_xlim() == (200.0, 800.0)
    labels = ax.get_legend_handles_labels()[1]
    assert "2000-02-29" in labels and "2000-03-01 12:00" in labels

    with pytest.raises(ValueError, match="not within"):
        plots.plot_change(ds, cells="0:30")
    with pytest.raises(ValueError, match="YYYYMMDD"):
        plots.plot_change(ds, dates=["next week"])
