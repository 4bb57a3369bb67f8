"""Exports of a run: CF-conventions NetCDF and CSV tables."""

from .tables import CSV_VARIABLES, cf_dataset, to_csv, to_netcdf  # noqa: F401
