"""A grid from map data: ``lotrema-prepare grid``.

From transects (straight lines drawn from land to sea) and/or a shoreline
line, all in one projected coordinate reference system in metres, this
module fits a straight baseline on the land side of the beach, lays cells of
a chosen width along it that cover the transects with a margin, and writes

- the initial shoreline file (positions at the cell centres),
- a configuration skeleton with the grid, its place on the map and the ends,
- the transect table (see lotrema.io.transects).

The baseline direction is the principal direction of the shoreline points
(the shoreline line's vertices, or the observed positions at the transects,
or the transects' landward ends); the sea lies on the side the transects
point to. The baseline passes through the most landward of those points and
of the transects' landward ends, so that every y is zero or positive.

Initial positions come from the shoreline line (where the normal through a
cell centre meets it) or from observed positions at the transects
(interpolated along the baseline). When positions at the transects are
known, the cell values are then nudged, by the smallest change, so that the
line through the cell centres passes exactly through them: the model
shoreline then meets every transect where the observation lies.

A closed end is a headland or a long terminal structure that passes no sand.
Its recipe: a gated end (type 2, the shoreline outside taken parallel to the
baseline) with an impermeable groin on the end boundary whose tip stands so
far seaward, on both sides, that the depth at the tip exceeds the active
depth of any breaking wave up to 20 m (``closed_end_distance``). Then no sand
passes through the groin (permeability 0) nor round its tip, and a non-zero
distance to the shoreline outside raises no warning.
"""

from __future__ import annotations

import csv
import json
import math
import warnings
from dataclasses import dataclass, field
from pathlib import Path

import numpy as np

from ..io.transects import Frame, TransectTable

MAX_CELLS = 4000
# Closed ends hold against breaking waves up to this height (metres).
CLOSED_END_WAVE = 20.0
BREAKER_INDEX = 0.78


class PrepareError(ValueError):
    """Input that cannot make a grid; the message says why."""


# ---------------------------------------------------------------------------
# Reading the map data
# ---------------------------------------------------------------------------


def _epsg_of_geojson(doc: dict, path: Path) -> int | None:
    """The EPSG code of the "crs" member ({"type": "name", "properties":
    {"name": "urn:ogc:def:crs:EPSG::32630"}}); None without one."""
    crs = doc.get("crs")
    if crs is None:
        return None
    props = crs.get("properties") if isinstance(crs, dict) else None
    name = props.get("name") if isinstance(props, dict) else None
    if not isinstance(name, str):
        raise PrepareError(f"{path}: the crs member is not a named CRS "
                           "({\"type\": \"name\", \"properties\": {\"name\": "
                           "\"EPSG:...\"}}): give --epsg, or remove it")
    digits = name.rsplit(":", 1)[-1]
    if not digits.isdigit():
        raise PrepareError(f"{path}: the crs member names {name!r}, not an EPSG code: give "
                           "--epsg")
    return int(digits)


def _features(doc, path: Path) -> list:
    if not isinstance(doc, dict):
        raise PrepareError(f"{path}: a GeoJSON object wanted (a FeatureCollection of "
                           f"LineStrings), not a {type(doc).__name__}")
    if doc.get("type") == "FeatureCollection":
        features = doc.get("features")
        if not isinstance(features, list):
            raise PrepareError(f"{path}: the features member of the FeatureCollection is not "
                               "a list")
        for k, feat in enumerate(features, start=1):
            if not isinstance(feat, dict) or feat.get("type") != "Feature":
                raise PrepareError(f"{path}: feature {k} is not a GeoJSON Feature")
        return features
    if doc.get("type") == "Feature":
        return [doc]
    return [{"type": "Feature", "geometry": doc, "properties": {}}]


def _point(c, path: Path, k: int, j: int) -> list:
    """The x and y of position j of feature k: two finite numbers."""
    if (not isinstance(c, list) or len(c) < 2
            or not all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in c[:2])):
        raise PrepareError(f"{path}: feature {k}, point {j}: {json.dumps(c)[:40]} is not a "
                           "pair of coordinates")
    if not all(math.isfinite(v) for v in c[:2]):
        raise PrepareError(f"{path}: feature {k}, point {j}: {json.dumps(c)[:40]} is not a "
                           "pair of finite numbers")
    return [float(c[0]), float(c[1])]


ID_PROPERTIES = ("id", "name", "transect_id", "TransectId", "transect", "Name", "ID")


def read_lines(path) -> tuple[list, int | None]:
    """LineStrings of a GeoJSON file: [(id, array of (x, y))], and the EPSG
    code of its "crs" member (None without one)."""
    path = Path(path)
    try:
        doc = json.loads(path.read_text(encoding="utf-8"))
    except (OSError, ValueError) as e:  # ValueError: not JSON, or not UTF-8
        raise PrepareError(f"{path}: cannot be read as GeoJSON ({e})") from None
    lines = []
    for k, feat in enumerate(_features(doc, path), start=1):
        geom = feat.get("geometry") or {}
        kind = geom.get("type") if isinstance(geom, dict) else type(geom).__name__
        if kind != "LineString":
            raise PrepareError(f"{path}: feature {k} is a {kind}, LineStrings wanted")
        raw = geom.get("coordinates")
        if not isinstance(raw, list):
            raise PrepareError(f"{path}: feature {k} has no list of coordinates")
        coords = np.asarray([_point(c, path, k, j) for j, c in enumerate(raw, start=1)],
                            dtype=float).reshape(-1, 2)
        if len(coords) < 2:
            raise PrepareError(f"{path}: feature {k} has fewer than two points")
        props = feat.get("properties")
        props = props if isinstance(props, dict) else {}
        name = next((props[p] for p in ID_PROPERTIES if p in props and props[p] is not None),
                    feat.get("id", k))
        lines.append((str(name), coords))
    if not lines:
        raise PrepareError(f"{path}: no LineString")
    return lines, _epsg_of_geojson(doc, path)


def _csv_rows(path) -> tuple[list, list]:
    path = Path(path)
    with open(path, encoding="utf-8-sig", newline="") as f:
        rows = [r for r in csv.reader(f) if r and any(c.strip() for c in r)]
    if len(rows) < 2:
        raise PrepareError(f"{path}: a header line and values wanted")
    return [h.strip().lower() for h in rows[0]], rows[1:]


def read_transects(path) -> tuple[list, int | None]:
    """Transects from GeoJSON (LineStrings from land to sea; the first and
    last points count) or CSV (id,land_x,land_y,sea_x,sea_y)."""
    path = Path(path)
    if path.suffix.lower() in (".geojson", ".json"):
        lines, epsg = read_lines(path)
        return [(i, c[0], c[-1]) for i, c in lines], epsg
    header, rows = _csv_rows(path)
    want = ["id", "land_x", "land_y", "sea_x", "sea_y"]
    if header[:5] != want:
        raise PrepareError(f"{path}: the header must read {','.join(want)}")
    out = []
    for line, r in enumerate(rows, start=2):
        try:
            lx, ly, sx, sy = (float(v) for v in r[1:5])
        except (ValueError, IndexError):
            raise PrepareError(f"{path}, line {line}: four coordinates wanted") from None
        if not all(math.isfinite(v) for v in (lx, ly, sx, sy)):
            raise PrepareError(f"{path}, line {line}: four finite coordinates wanted")
        out.append((r[0].strip(), np.array([lx, ly]), np.array([sx, sy])))
    return out, None


def read_shoreline(path) -> tuple[np.ndarray, int | None]:
    """A shoreline line from GeoJSON (one LineString) or CSV (x,y)."""
    path = Path(path)
    if path.suffix.lower() in (".geojson", ".json"):
        lines, epsg = read_lines(path)
        if len(lines) != 1:
            raise PrepareError(f"{path}: one LineString wanted, {len(lines)} found")
        return lines[0][1], epsg
    header, rows = _csv_rows(path)
    if header[:2] != ["x", "y"]:
        raise PrepareError(f"{path}: the header must read x,y")
    try:
        pts = np.array([[float(r[0]), float(r[1])] for r in rows])
    except (ValueError, IndexError):
        raise PrepareError(f"{path}: two numbers wanted on every line") from None
    if not np.all(np.isfinite(pts)):
        raise PrepareError(f"{path}: two finite numbers wanted on every line")
    return pts, None


def check_crs(epsg: int | None, points: np.ndarray) -> None:
    """Refuses a CRS in degrees (or coordinates that look like degrees when no
    CRS is known) and one whose unit is not the metre."""
    if epsg is None:
        if np.all(np.abs(points[:, 0]) <= 180.0) and np.all(np.abs(points[:, 1]) <= 90.0):
            raise PrepareError("the coordinates look like longitudes and latitudes in degrees: "
                               "give the data in a projected CRS in metres (and its --epsg)")
        return
    from ..io.transects import check_projected

    try:
        check_projected(epsg)
    except ValueError as e:
        raise PrepareError(f"{e}; reproject the data first") from None


# ---------------------------------------------------------------------------
# Geometry
# ---------------------------------------------------------------------------


def _bearing(de: float, dn: float) -> float:
    return math.degrees(math.atan2(de, dn)) % 360.0


def fit_direction(points: np.ndarray) -> np.ndarray:
    """Unit vector of the principal direction of a cloud of points."""
    c = points - points.mean(axis=0)
    _, _, vt = np.linalg.svd(c, full_matrices=False)
    return vt[0]


def closed_end_distance(d50_mm: float, unit_to_m: float, gamma: float = BREAKER_INDEX) -> float:
    """Seaward length (length unit) of the groin tip of a closed end, both
    beyond the shoreline inside and to the shoreline outside: the equilibrium
    profile depth there, A * L^(2/3), must exceed the active depth 1.27/gamma
    * H of breaking waves up to CLOSED_END_WAVE. Rounded up to 500 m."""
    if d50_mm < 0.4:
        a = 0.41 * d50_mm ** 0.94
    elif d50_mm < 10.0:
        a = 0.23 * d50_mm ** 0.32
    elif d50_mm < 40.0:
        a = 0.23 * d50_mm ** 0.28
    else:
        a = 0.46 * d50_mm ** 0.11
    depth = 1.27 / gamma * CLOSED_END_WAVE
    metres = (depth / a) ** (1.0 / 0.667)
    metres = math.ceil(metres / 500.0) * 500.0
    return math.ceil(metres / unit_to_m)


def _crossing(poly: np.ndarray, p: np.ndarray, d: np.ndarray) -> list:
    """Parameters t where the line p + t*d meets the polyline."""
    out = []
    for a, b in zip(poly[:-1], poly[1:]):
        e = b - a
        m = np.array([[d[0], -e[0]], [d[1], -e[1]]])
        det = np.linalg.det(m)
        if abs(det) < 1e-12:
            continue
        t, w = np.linalg.solve(m, a - p)
        if -1e-12 <= w <= 1 + 1e-12:
            out.append(t)
    return out


def _nearest_ahead(ts: list) -> float:
    """The first crossing ahead (smallest t >= 0), else the nearest behind."""
    ahead = [t for t in ts if t >= 0]
    return min(ahead) if ahead else max(ts)


def _fit_through(values: np.ndarray, xc: np.ndarray, xk: np.ndarray, yk: np.ndarray
                 ) -> np.ndarray:
    """The cell values nearest to ``values`` whose linear interpolation
    between cell centres passes through the points (xk, yk)."""
    n = len(xc)
    rows = []
    for x in xk:
        i = int(np.clip(np.searchsorted(xc, x) - 1, 0, n - 2))
        w = (x - xc[i]) / (xc[i + 1] - xc[i])
        r = np.zeros(n)
        if w <= 0:
            r[i] = 1.0
        elif w >= 1:
            r[i + 1] = 1.0
        else:
            r[i], r[i + 1] = 1.0 - w, w
        rows.append(r)
    a = np.array(rows)
    resid = yk - a @ values
    lam, *_ = np.linalg.lstsq(a @ a.T, resid, rcond=None)
    return values + a.T @ lam


# ---------------------------------------------------------------------------
# Making the grid
# ---------------------------------------------------------------------------


@dataclass
class GridPlan:
    """Everything lotrema-prepare grid writes."""

    frame: Frame
    epsg: int | None
    nx: int
    dx: float
    shoreline: np.ndarray  # initial positions at the cell centres (length unit)
    table: TransectTable | None
    ends: tuple
    unit: str
    d50: float
    notes: list = field(default_factory=list)

    @property
    def x_centre(self) -> np.ndarray:
        return self.frame.x0 + (np.arange(self.nx) + 0.5) * self.dx


def make_grid(*, transects=None, shoreline=None, positions=None, dx: float,
              epsg: int | None = None, margin: float | None = None, origin=None,
              azimuth: float | None = None, seaward: float | None = None,
              ends=("pinned", "pinned"), unit: str = "m", d50: float = 0.25,
              x0: float = 0.0, nx: int | None = None) -> GridPlan:
    """Lays out the grid.

    ``transects``: [(id, land point, sea point)] in map coordinates;
    ``shoreline``: array of map points; ``positions``: {transect id: observed
    distance from the landward end in metres}; ``dx`` and ``margin`` in the
    length unit; ``origin`` (x, y) and ``azimuth`` place the baseline instead
    of fitting it; ``seaward`` is the rough compass bearing of the sea, needed
    when there are no transects to tell it. ``nx`` (with ``origin``,
    ``azimuth`` and ``x0``) keeps an existing grid of that many cells: the
    shoreline is then placed on it, and every transect must meet it inside.
    """
    f = 0.3048 if unit == "ft" else 1.0
    if not (math.isfinite(dx) and dx > 0):
        raise PrepareError(f"--dx {dx:g}: the cell width must be a positive number")
    if margin is not None and not (math.isfinite(margin) and margin >= 0):
        raise PrepareError(f"--margin {margin:g}: zero or a positive length wanted")
    if not (math.isfinite(d50) and d50 > 0):
        raise PrepareError(f"--d50 {d50:g}: the median grain size must be a positive number "
                           "of millimetres")
    for option, value in (("--azimuth", azimuth), ("--seaward", seaward)):
        if value is not None and not math.isfinite(value):
            raise PrepareError(f"{option} {value:g}: a compass bearing wanted")
    if origin is not None and not all(math.isfinite(v) for v in origin):
        raise PrepareError(f"--origin {origin[0]:g},{origin[1]:g}: two finite numbers wanted")
    nx_given = nx is not None
    if nx_given and (origin is None or azimuth is None):
        raise PrepareError("an existing grid of nx cells needs its origin and azimuth")
    transects = list(transects or [])
    positions = dict(positions or {})
    pts_all = [np.asarray(shoreline)] if shoreline is not None else []
    pts_all += [np.array([t[1], t[2]]) for t in transects]
    if not pts_all:
        raise PrepareError("give transects, a shoreline or both")
    check_crs(epsg, np.vstack(pts_all))
    ids = [t[0] for t in transects]
    if len(set(ids)) != len(ids):
        raise PrepareError("transect names are not unique")
    unknown = [k for k in positions if k not in ids]
    if unknown:
        raise PrepareError(f"positions given for unknown transects: {', '.join(unknown[:5])}")

    # Positions at the transects on the map.
    land = np.array([t[1] for t in transects]) if transects else np.zeros((0, 2))
    sea = np.array([t[2] for t in transects]) if transects else np.zeros((0, 2))
    lengths = np.hypot(*(sea - land).T) if transects else np.zeros(0)
    if np.any(lengths <= 0):
        raise PrepareError("a transect has its two ends at the same point")
    unit_dir = (sea - land) / lengths[:, None] if transects else np.zeros((0, 2))
    at_transect = np.full(len(transects), np.nan)
    if shoreline is not None:
        for k in range(len(transects)):
            ts = _crossing(np.asarray(shoreline), land[k], unit_dir[k])
            if ts:
                at_transect[k] = _nearest_ahead(ts)
    crossed = np.isfinite(at_transect)
    if seaward is None and crossed.sum() >= 2 and np.all(
            at_transect[crossed] > 0.5 * lengths[crossed]):
        # Transects start a little behind the beach and reach far out to sea:
        # a shoreline met in the seaward half of every one of them is odd.
        warnings.warn("the shoreline line meets every transect in the half away from its "
                      "first point: are the transects drawn from sea to land? Give "
                      "--seaward BEARING to check", UserWarning, stacklevel=2)
    for k, name in enumerate(ids):
        if name in positions and np.isfinite(positions[name]):
            at_transect[k] = float(positions[name])
    known = np.isfinite(at_transect)
    shore_pts = land[known] + at_transect[known, None] * unit_dir[known]

    # The baseline.
    if (origin is None) != (azimuth is None):
        raise PrepareError("give both --origin and --azimuth, or neither")
    if azimuth is None:
        if shoreline is not None:
            cloud = np.asarray(shoreline)
        elif known.sum() >= 2:
            cloud = shore_pts
        elif len(transects) >= 2:
            cloud = land
        else:
            raise PrepareError("two transects or a shoreline line are needed to fit a baseline")
        t = fit_direction(cloud)
        n = np.array([-t[1], t[0]])  # a normal; which way is the sea?
        if transects:
            s = float(np.sum(unit_dir @ n))
            if seaward is not None:
                # The transects tell the sea's side; --seaward guards against
                # transects all drawn from sea to land (they would turn the
                # grid to face the land).
                b = math.radians(seaward)
                towards = np.array([math.sin(b), math.cos(b)])
                if float(np.mean(unit_dir, axis=0) @ towards) < 0:
                    raise PrepareError(f"the transects point away from the sea (--seaward "
                                       f"{seaward:g}): they seem drawn from sea to land; "
                                       "reverse them (first point on land)")
        elif seaward is not None:
            b = math.radians(seaward)
            s = float(n @ np.array([math.sin(b), math.cos(b)]))
        else:
            raise PrepareError("without transects, say where the sea lies: --seaward BEARING")
        if s < 0:
            n = -n
        # +x is +y turned a quarter clockwise: looking out to sea, +x runs right.
        u = np.array([n[1], -n[0]])
        # The program keeps the azimuth as a 32-bit real: the grid is laid
        # with that very value, so the transect table and the program's map
        # agree to the last digit (and the configuration writes it in full).
        azimuth = float(np.float32(_bearing(u[0], u[1])))
        frame = Frame(0.0, 0.0, azimuth, 0.0, f)
        back = [land] if transects else []
        if shoreline is not None:
            back.append(np.asarray(shoreline))
        if len(shore_pts):
            back.append(shore_pts)
        y_min = float(np.min(frame.to_grid(*np.vstack(back).T)[1]))
        reach = [land, sea, shore_pts] if transects else [np.asarray(shoreline)]
        xs = frame.to_grid(*np.vstack(reach).T)[0]
        margin = 5 * dx if margin is None else margin
        x_left = float(np.min(xs)) - margin
        x_right = float(np.max(xs)) + margin
        nx = int(math.ceil((x_right - x_left) / dx - 1e-9))
        oe, on = frame.to_map(x_left, y_min)
        frame = Frame(round(float(oe), 3), round(float(on), 3), azimuth, x0, f)
    else:
        frame = Frame(float(origin[0]), float(origin[1]), float(azimuth), x0, f)
        if transects:
            xs = frame.to_grid(*np.vstack([land, sea]).T)[0]
        else:
            xs = frame.to_grid(*np.asarray(shoreline).T)[0]
        margin = 5 * dx if margin is None else margin
        fixed = nx is not None
        if not fixed:
            nx = int(math.ceil((float(np.max(xs)) + margin - x0) / dx - 1e-9))
        if not fixed and float(np.min(xs)) < x0:
            raise PrepareError(f"the given origin lies {x0 - float(np.min(xs)):.1f} (length unit) "
                               "right of the leftmost transect point: the grid starts at the "
                               "origin and would not cover it; move the origin left along "
                               "the baseline")
    if nx > MAX_CELLS:
        raise PrepareError(f"{nx} cells of {dx:g}: more than the {MAX_CELLS} a grid may hold; "
                           "choose wider cells or a smaller margin")
    if nx < 3:
        raise PrepareError(f"{nx} cells: the grid needs at least 3; choose narrower cells")
    xb = x0 + np.arange(nx + 1) * dx
    xc = xb[:-1] + dx / 2.0

    # Transects in the grid frame.
    notes = []
    table = None
    if transects:
        lx, ly = frame.to_grid(land[:, 0], land[:, 1])
        u_e, u_n = frame.u
        v_e, v_n = frame.v
        dxds = (unit_dir[:, 0] * u_e + unit_dir[:, 1] * u_n) / f
        dyds = (unit_dir[:, 0] * v_e + unit_dir[:, 1] * v_n) / f
        angle = np.degrees(np.arctan2(dxds, dyds))
        for k, name in enumerate(ids):
            if dyds[k] * f <= math.cos(math.radians(80.0)):
                hint = " (it seems drawn from sea to land: reverse it)" if dyds[k] < 0 else ""
                raise PrepareError(f"transect {name} does not run from land to sea across the "
                                   f"baseline: it turns {angle[k]:.0f} degrees from the "
                                   f"baseline's seaward normal{hint}")
        ref = np.where(known, at_transect, np.nan)
        xr_ = lx + np.where(known, at_transect, 0.0) * dxds
        yr_ = ly + np.where(known, at_transect, lengths) * dyds
        for k, name in enumerate(ids):
            if yr_[k] <= 0.0:
                raise PrepareError(f"transect {name} does not cross the baseline's land side: "
                                   f"the shoreline there lies {-yr_[k]:.1f} landward of the "
                                   "baseline; the baseline must run behind the beach (move the "
                                   "origin landward, or let it be fitted)")
        order = np.argsort(xr_)
        spacing = np.diff(xr_[order])
        if len(spacing):
            j = int(np.argmin(spacing))
            if spacing[j] < dx:
                a, b = ids[order[j]], ids[order[j + 1]]
                raise PrepareError(f"cells of {dx:g} are wider than the spacing of transects "
                                   f"{a} and {b} ({spacing[j]:.1f} along the baseline): two "
                                   "transects would share a cell; choose --dx below "
                                   f"{spacing[j]:.1f}")
        if nx_given:
            outside = [f"{ids[k]} ({xr_[k] - x0:.1f} from the left end)" for k in range(len(ids))
                       if not x0 <= xr_[k] <= x0 + nx * dx]
            if outside:
                raise PrepareError(f"transect(s) {', '.join(outside)} meet the shoreline outside "
                                   f"the grid of {nx} cells of {dx:g} ({nx * dx:g} long)")
        cell = np.clip(np.floor((xr_ - x0) / dx).astype(int) + 1, 1, nx)
        table = TransectTable(
            ids=ids, cell=cell, x=xr_, land_e=land[:, 0], land_n=land[:, 1],
            sea_e=sea[:, 0], sea_n=sea[:, 1],
            bearing=np.array([_bearing(*d) for d in unit_dir]), length=lengths,
            x_land=lx, y_land=ly, dx_ds=dxds, dy_ds=dyds, distance_ref=ref)
        if np.max(np.abs(angle)) > 30.0:
            k = int(np.argmax(np.abs(angle)))
            notes.append(f"transect {ids[k]} turns {angle[k]:.0f} degrees from the baseline's "
                         "normal: a baseline better aligned with the coast would keep the "
                         "model shoreline closer to the transects")

    # Initial shoreline at the cell centres.
    if shoreline is not None:
        sx, sy = frame.to_grid(*np.asarray(shoreline).T)
        line = np.column_stack([sx, sy])
        values = np.full(nx, np.nan)
        for i, x in enumerate(xc):
            ts = _crossing(line, np.array([x, 0.0]), np.array([0.0, 1.0]))
            if ts:
                values[i] = _nearest_ahead(ts)
        good = np.isfinite(values)
        if not good.any():
            raise PrepareError("the shoreline line does not reach any cell of the grid")
        values = np.interp(xc, xc[good], values[good])
    elif known.any():
        xk, yk = table.to_xy(np.where(known, at_transect, 0.0))
        xk, yk = xk[known], yk[known]
        o = np.argsort(xk)
        values = np.interp(xc, xk[o], yk[o])
    else:
        raise PrepareError("no shoreline positions: give a shoreline line or observed "
                           "positions at the transects")
    if table is not None and known.any():
        xk, yk = table.to_xy(np.where(known, at_transect, 0.0))
        values = _fit_through(values, xc, xk[known], yk[known])
        if np.any(xk[known] < xc[0]) or np.any(xk[known] > xc[-1]):
            notes.append("a transect meets the shoreline beyond the outermost cell centre")
    if np.min(values) < 0:
        notes.append(f"the initial shoreline reaches {np.min(values):.1f} landward of the "
                     "baseline")
    ends = tuple(ends)
    return GridPlan(frame=frame, epsg=epsg, nx=nx, dx=dx, shoreline=values, table=table,
                    ends=ends, unit=unit, d50=d50, notes=notes)


# ---------------------------------------------------------------------------
# Writing
# ---------------------------------------------------------------------------


def real32_text(value: float) -> str:
    """The shortest text that reads back as the same 32-bit real: the way
    to write a value the program keeps in 32 bits (AZIMUTH, X0, DX) so that
    nothing is lost on the way."""
    return np.format_float_positional(np.float32(value), unique=True, trim="0")


def real64_text(value: float) -> str:
    """The shortest text that reads back as the same 64-bit real (ORIGINX,
    ORIGINY)."""
    return repr(float(value)).upper()  # 1E+16: the exponent as the program writes it


def shoreline_file_text(values, header: str) -> str:
    lines = [header[:80], "Initial shoreline: distance from the baseline, positive seaward",
             "cell 1 first, 10 values per line", "written by lotrema-prepare grid"]
    for i in range(0, len(values), 10):
        lines.append(" ".join(f"{v:.3f}" for v in values[i:i + 10]))
    return "\n".join(lines) + "\n"


def end_lines(plan: GridPlan) -> list:
    """Configuration lines of the two ends."""
    out = []
    closed = [e == "closed" for e in plan.ends]
    length = closed_end_distance(plan.d50, plan.frame.length_to_m) if any(closed) else 0.0
    top = float(np.max(plan.shoreline))
    for side, is_closed in zip(("L", "R"), closed):
        word = "left" if side == "L" else "right"
        if not is_closed:
            out += [f"# Pinned {word} end", f"{side}BCTYPE: 0"]
            continue
        cell = 1 if side == "L" else plan.nx + 1
        tip = math.ceil(top) + length
        out += [f"# Closed {word} end (a headland) as a gated end with an impermeable groin on",
                "# the end boundary whose tip stands far beyond the shoreline on both sides",
                f"{side}BCTYPE: 2",
                f"{side}GROINY: {length:.1f}",
                f"IXNDG: {cell}", f"YNDG: {tip:.1f}", "PNDG: 0.0"]
    return out


def config_text(plan: GridPlan, name: str, shoreline_name: str, title: str = "",
                start: int | None = None, end: int | None = None, dt: float | None = None,
                dtsave: float | None = None) -> str:
    fr = plan.frame
    lines = ["LOTREMA: prepared by lotrema-prepare grid",
             f"TITLE: {title or name}",
             f"PRFILE: out/{name}.prt",
             f"INIFILE: {shoreline_name}",
             f"LOTUNITS: ({plan.unit})",
             "WAVUNITS: (m)",
             "# Grid on the map (baseline from the left end, the sea to the left of +x)",
             f"X0: {real32_text(fr.x0)}",
             f"AZIMUTH: {real32_text(fr.azimuth)}"]
    ox, oy = real64_text(fr.origin_x), real64_text(fr.origin_y)
    if plan.epsg is not None:
        lines += [f"ORIGINX: {ox}", f"ORIGINY: {oy}", f"EPSG: {plan.epsg}"]
    else:
        lines += [f"# Origin of the baseline on the map {ox} {oy}"
                  " (no EPSG code given, so no ORIGINX, ORIGINY and EPSG lines)"]
    lines += [f"NX: {plan.nx}", f"DX: {real32_text(plan.dx)}"]
    lines += ["# Time (fill in where blank)",
              f"SIMDATS: {start}" if start else "# SIMDATS start date YYYYMMDD",
              f"SIMDATE: {end}" if end else "# SIMDATE end date YYYYMMDD",
              f"DT: {dt:g}" if dt else "# DT time step in hours",
              f"DTSAVE: {dtsave:g}" if dtsave else "# DTSAVE result interval in hours",
              "# Waves, the WAVEID and NUMWAVES lines printed by lotrema-prepare waves",
              "# Sediment and profile (check these)",
              f"D50: {plan.d50:g}", "BERMHT: 1.0", "DCLOS: 8.0"]
    lines += end_lines(plan)
    return "\n".join(lines) + "\n"


def write_plan(plan: GridPlan, out_dir, name: str, **config_kw) -> list:
    """Writes the shoreline file, the configuration skeleton and the transect
    table into ``out_dir``; returns their paths. Each is written under a
    temporary name first and renamed when all are written: a failure leaves
    no file of a half-made grid."""
    out_dir = Path(out_dir)
    out_dir.mkdir(parents=True, exist_ok=True)
    shore = out_dir / f"{name}_shoreline.dat"
    cfg = out_dir / f"{name}.cfg"
    texts = [(cfg, config_text(plan, name, shore.name, **config_kw)),
             (shore, shoreline_file_text(plan.shoreline, f"{name}: initial shoreline"))]
    parts = []
    try:
        for path, text in texts:
            part = path.with_name(path.name + ".part")
            parts.append(part)
            part.write_text(text, encoding="utf-8")
        table = None
        if plan.table is not None:
            table = out_dir / f"{name}_transects.csv"
            parts.append(plan.table.write(table.with_name(table.name + ".part")))
    except BaseException:
        for part in parts:
            part.unlink(missing_ok=True)
        raise
    written = [cfg, shore] + ([table] if table is not None else [])
    for part, path in zip(parts, written):
        part.replace(path)
    (out_dir / "out").mkdir(exist_ok=True)
    return written
