"""Preparing a run from map data: the grid from transects and shorelines
(grid.py) and the wave files from hindcast time series (waves.py)."""
