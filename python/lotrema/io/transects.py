"""Transects on the model grid: the transect table, the grid of a finished
run, and the conversion between distances along a transect and model
positions.

A transect is a straight line drawn from land to sea. A point at distance s
(metres, from the transect's landward end) lies at

    x = x_land + s * dx_ds,    y = y_land + s * dy_ds

in the grid frame (x along the baseline, y from the baseline towards the sea,
both in the run's length unit). The transect table written by
``lotrema-prepare grid`` holds these numbers for every transect, with its map
coordinates, its bearing and the cell it crosses the shoreline in.

The grid frame and the map are tied by the origin (the left end of the
baseline, grid x = X0, y = 0) and the azimuth (compass bearing of +x): with f
the metres per length unit,

    E = origin_x + f*(x - X0)*sin(AZ) + f*y*sin(AZ - 90)
    N = origin_y + f*(x - X0)*cos(AZ) + f*y*cos(AZ - 90)
"""

from __future__ import annotations

import json
import math
from dataclasses import dataclass
from pathlib import Path

import numpy as np

# Columns of the transect table, in order.
TABLE_COLUMNS = ("id", "cell", "x", "land_e", "land_n", "sea_e", "sea_n", "bearing", "length",
                 "x_land", "y_land", "dx_ds", "dy_ds", "distance_ref")


@dataclass(frozen=True)
class Frame:
    """The grid frame on the map."""

    origin_x: float
    origin_y: float
    azimuth: float  # degrees, compass bearing of +x
    x0: float = 0.0
    length_to_m: float = 1.0

    @property
    def u(self) -> tuple[float, float]:
        """Unit vector of +x in (east, north)."""
        a = math.radians(self.azimuth)
        return math.sin(a), math.cos(a)

    @property
    def v(self) -> tuple[float, float]:
        """Unit vector of +y (seaward) in (east, north): bearing AZIMUTH - 90."""
        a = math.radians(self.azimuth - 90.0)
        return math.sin(a), math.cos(a)

    def to_grid(self, e, n):
        """Grid (x, y) in the length unit of map points (east, north)."""
        de = np.asarray(e, dtype=float) - self.origin_x
        dn = np.asarray(n, dtype=float) - self.origin_y
        (ue, un), (ve, vn) = self.u, self.v
        f = self.length_to_m
        return self.x0 + (de * ue + dn * un) / f, (de * ve + dn * vn) / f

    def to_map(self, x, y):
        """Map (east, north) of grid points (x, y) in the length unit."""
        f = self.length_to_m
        x = (np.asarray(x, dtype=float) - self.x0) * f
        y = np.asarray(y, dtype=float) * f
        (ue, un), (ve, vn) = self.u, self.v
        return self.origin_x + x * ue + y * ve, self.origin_y + x * un + y * vn


# ---------------------------------------------------------------------------
# The grid of a run
# ---------------------------------------------------------------------------


def run_grid(config_path, run_dir=None) -> dict:
    """The grid of a run, as the "grid" member of the run's setup file:
    nx, x0, azimuth, dx, x_centre, x_boundary (length unit of the run), map
    (None, or origin_x, origin_y, epsg and the map coordinates of the cell
    centres and boundaries on the baseline), with length_to_m added.

    Read from the run's setup file (or, for a run made before the program
    wrote them, from ``lotrema --check`` of its configuration)."""
    from .results import open_run  # noqa: PLC0415 (the reader pulls in xarray)

    setup = open_run(config_path, run_dir).config
    grid = dict(setup.grid)
    grid["length_to_m"] = float(setup.length_factor)
    return grid


def check_projected(epsg, where: str = "EPSG") -> None:
    """Refuses an EPSG code that pyproj's table does not hold, or that is
    not a projected CRS in metres: map distances and the grid's angles are
    taken in metres on a plane, so degrees (4326, 4258, ...) or feet would
    put the grid in the wrong place without a word."""
    try:
        from pyproj import CRS
        from pyproj.exceptions import CRSError
    except ImportError:  # pragma: no cover - pyproj is a listed dependency
        return
    try:
        crs = CRS.from_epsg(int(epsg))
    except (CRSError, ValueError, TypeError, OverflowError):
        raise ValueError(f"{where} {epsg}: not a coordinate reference system known to the EPSG "
                         "table") from None
    if crs.is_geographic or not crs.is_projected:
        raise ValueError(f"{where} {epsg} ({crs.name}) is not a projected CRS in metres: "
                         "distances and angles on the grid need one (a UTM zone, say)")
    units = {a.unit_name for a in crs.axis_info}
    if units and not units <= {"metre", "meter"}:
        raise ValueError(f"{where} {epsg} ({crs.name}) is in {', '.join(sorted(units))}: "
                         "a projected CRS in metres is wanted")


def grid_frame(grid: dict) -> Frame:
    """The map frame of a grid description; ValueError when it has no map
    or its EPSG code is not a projected CRS in metres."""
    if not grid.get("map"):
        raise ValueError("the run is not placed on a map: its configuration has no ORIGINX, "
                         "ORIGINY and EPSG (lotrema-prepare grid writes them)")
    m = grid["map"]
    check_projected(m.get("epsg"), "the run's EPSG")
    return Frame(float(m["origin_x"]), float(m["origin_y"]), float(grid["azimuth"]),
                 float(grid["x0"]), float(grid.get("length_to_m", 1.0)))


# ---------------------------------------------------------------------------
# The transect table
# ---------------------------------------------------------------------------


@dataclass
class TransectTable:
    """Transects in the grid frame; one array entry per transect."""

    ids: list
    cell: np.ndarray
    x: np.ndarray  # where the transect meets the reference shoreline
    land_e: np.ndarray
    land_n: np.ndarray
    sea_e: np.ndarray
    sea_n: np.ndarray
    bearing: np.ndarray  # compass bearing from land to sea, degrees
    length: np.ndarray  # metres
    x_land: np.ndarray
    y_land: np.ndarray
    dx_ds: np.ndarray  # length unit per metre along the transect
    dy_ds: np.ndarray
    distance_ref: np.ndarray  # distance of the reference shoreline (NaN when unknown)

    def __len__(self) -> int:
        return len(self.ids)

    def index(self, transect_id) -> int:
        return self.ids.index(str(transect_id))

    def to_xy(self, distance):
        """Grid (x, y) of distances along the transects (last axis: transect)."""
        s = np.asarray(distance, dtype=float)
        return self.x_land + s * self.dx_ds, self.y_land + s * self.dy_ds

    def distance_of_y(self, y):
        """Distance along each transect of the point at grid position y."""
        return (np.asarray(y, dtype=float) - self.y_land) / self.dy_ds

    def y_of_distance(self, distance):
        return self.to_xy(distance)[1]

    def write(self, path) -> Path:
        path = Path(path)
        path.parent.mkdir(parents=True, exist_ok=True)
        digits = {"cell": None, "bearing": 6, "dx_ds": 9, "dy_ds": 9}
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(",".join(TABLE_COLUMNS) + "\n")
            for k in range(len(self)):
                row = [self.ids[k]]
                for name in TABLE_COLUMNS[1:]:
                    v = getattr(self, name)[k]
                    if name == "cell":
                        row.append(str(int(v)))
                    elif not np.isfinite(v):
                        row.append("")
                    else:
                        row.append(f"{v:.{digits.get(name, 4)}f}")
                f.write(",".join(row) + "\n")
        return path


def read_table(path) -> TransectTable:
    """Reads a transect table written by lotrema-prepare grid."""
    from .observations import read_table_rows  # noqa: PLC0415 (that module imports this)

    path = Path(path)
    records = read_table_rows(path)
    if not records or records[0][0] != 1 or [c.strip() for c in records[0][1]] != list(
            TABLE_COLUMNS):
        raise ValueError(f"{path}: not a transect table (the first line must read "
                         f"{','.join(TABLE_COLUMNS)})")
    values = {name: [] for name in TABLE_COLUMNS}
    for line, r in records[1:]:
        if len(r) != len(TABLE_COLUMNS):
            raise ValueError(f"{path}, line {line}: {len(r)} values, {len(TABLE_COLUMNS)} wanted")
        name = r[0].strip()
        if not name or name in values["id"]:
            raise ValueError(f"{path}, line {line}: transect name {name!r} is empty or given "
                             "twice")
        values["id"].append(name)
        for column, (key, text) in enumerate(zip(TABLE_COLUMNS[1:], r[1:]), start=2):
            if not text.strip() and key == "distance_ref":
                values[key].append(math.nan)  # unknown
                continue
            try:
                v = float(text)
            except ValueError:
                v = math.nan
            if (not math.isfinite(v) or (key == "cell" and (v < 1 or v != int(v)))
                    or (key == "length" and v <= 0)):
                raise ValueError(f"{path}, line {line}, column {column} ({key}): {text!r} is "
                                 "not " + {"cell": "a cell number", "length": "a positive "
                                           "length"}.get(key, "a finite number"))
            values[key].append(v)
    arrays = {name: np.asarray(values[name], dtype=float) for name in TABLE_COLUMNS[1:]}
    arrays["cell"] = arrays["cell"].astype(int)
    if np.any(arrays["dy_ds"] <= 0):
        raise ValueError(f"{path}: a transect does not run seaward (dy_ds must be positive)")
    return TransectTable(ids=values["id"], **arrays)


# ---------------------------------------------------------------------------
# Model shoreline at the transects
# ---------------------------------------------------------------------------


def model_distance(table: TransectTable, x_centre, x_boundary, y) -> np.ndarray:
    """Distance along every transect to where it meets the model shoreline.

    The model shoreline is the line through the cell centres (x_centre, y),
    held level from the outermost centres to the grid ends. ``y`` is one
    shoreline (N values) or several (records x N); the result has one value
    per transect (records x transects). Where a transect meets the line more
    than once, the crossing nearest its reference distance counts; NaN where
    it does not meet it.
    """
    xc = np.asarray(x_centre, dtype=float)
    xb = np.asarray(x_boundary, dtype=float)
    y = np.asarray(y, dtype=float)
    single = y.ndim == 1
    y2 = np.atleast_2d(y)
    # Vertices: the left end, the centres, the right end.
    xv = np.concatenate([[xb[0]], xc, [xb[-1]]])
    yv = np.concatenate([y2[:, :1], y2, y2[:, -1:]], axis=1)
    x1, x2 = xv[:-1], xv[1:]
    y1, y2_ = yv[:, :-1], yv[:, 1:]
    slope = (y2_ - y1) / np.where(x2 > x1, x2 - x1, 1.0)
    out = np.full((y2.shape[0], len(table)), np.nan)
    for k in range(len(table)):
        a, b = table.dx_ds[k], table.dy_ds[k]
        xl, yl = table.x_land[k], table.y_land[k]
        ref = table.distance_ref[k] if np.isfinite(table.distance_ref[k]) else 0.0
        denom = b - a * slope
        with np.errstate(divide="ignore", invalid="ignore"):
            s = (y1 + (xl - x1) * slope - yl) / denom
        xs = xl + s * a
        tol = 1e-9 * max(1.0, abs(xv[-1] - xv[0]))
        ok = (np.abs(denom) > 1e-12) & (xs >= x1 - tol) & (xs <= x2 + tol) & np.isfinite(s)
        cand = np.where(ok, np.abs(s - ref), np.inf)
        best = np.argmin(cand, axis=1)
        rows = np.arange(y2.shape[0])
        found = np.isfinite(cand[rows, best])
        out[found, k] = s[rows[found], best[found]]
    return out[0] if single else out
