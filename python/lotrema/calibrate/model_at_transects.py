"""The model shoreline at the transects, at given dates: the one place where a
calibration reads a run's results.

The transects are those of the transect table ``lotrema-prepare grid`` writes
(lotrema.io.transects): each a straight line from land to sea, possibly
oblique to the baseline, with its landward end and direction in the grid
frame. The model's distance along a transect is where the transect meets the
model shoreline (the line through the cell centres), exactly as
``lotrema-export --transects`` writes it: the shoreline is first taken at the
wanted instant (linear in time between result records, NaN outside them) and
then intersected with the transects. A calibration therefore scores the very
numbers an engineer gets from the export of the same run.

Distances are in metres from the transect's landward end, as the
observations.
"""

from __future__ import annotations

import warnings
from dataclasses import dataclass, fields

import numpy as np

from ..export.transects import records_at
from ..io.results import open_run, shoreline_records
from ..io.transects import TransectTable, model_distance, read_table


class TransectError(ValueError):
    pass


def read_transects(path) -> TransectTable:
    """The transect table of ``lotrema-prepare grid``."""
    try:
        return read_table(path)
    except OSError as e:
        raise TransectError(f"{path}: cannot be read ({e.strerror})") from None


def select(table: TransectTable, ids: list) -> TransectTable:
    """The table's rows of the transects ``ids``, in that order."""
    idx = [table.index(i) for i in ids]
    kw = {}
    for f in fields(table):
        v = getattr(table, f.name)
        kw[f.name] = [v[i] for i in idx] if isinstance(v, list) else np.asarray(v)[idx]
    return TransectTable(**kw)


@dataclass
class ModelSeries:
    """The model at the transects: at the asked dates (dates x transects) and
    at every result record (for plotting), metres along the transects."""

    values: np.ndarray
    record_times: np.ndarray
    record_values: np.ndarray


def model_at_transects(run_config, table: TransectTable, dates,
                       memo: dict | None = None) -> ModelSeries:
    """The model shoreline of the run of ``run_config`` (its configuration,
    in the folder it ran in) at the transects of ``table`` and ``dates``.
    ``memo``: a dict kept over the runs of a calibration, for the record
    instants they share (lotrema.io.results.shoreline_records)."""
    # The setup file is taken as the program wrote it: the calibration has
    # checked the base's against the documented layout, with the same program.
    run = open_run(run_config, validate=False)
    # The shoreline file alone: the other result files and the inputs' hash,
    # which the full dataset reads too, are not needed here.
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        record_times, y = shoreline_records(run, memo)
    grid = run.config.grid
    if int(grid["nx"]) != y.shape[1]:
        raise TransectError(f"the grid has {grid['nx']} cells, the results {y.shape[1]}")
    xc, xb = grid["x_centre"], grid["x_boundary"]
    times = record_times.astype("datetime64[s]")
    y = y.astype(float)
    # A record written twice at the last step: keep one of each instant.
    keep = np.concatenate([[True], np.diff(times) > np.timedelta64(0, "s")])
    at_dates = records_at(record_times, y, np.asarray(dates, dtype="datetime64[s]"))
    values = np.atleast_2d(model_distance(table, xc, xb, at_dates)) if len(at_dates) else \
        np.zeros((0, len(table)))
    records = np.atleast_2d(model_distance(table, xc, xb, y[keep]))
    return ModelSeries(values, times[keep], records)
