"""Model shorelines on the map: ``lotrema-export --geojson``.

One LineString per chosen instant through the cell centres, in the map
coordinates of the run's projected CRS (named in the file's "crs" member, as
GIS programs read it), or in longitude and latitude (WGS 84, as the GeoJSON
standard has it) with --wgs84.
"""

from __future__ import annotations

import json
from pathlib import Path

import numpy as np
import xarray as xr

from ..io.observations import format_time
from ..io.transects import grid_frame
from .transects import choose_times, shoreline_at


def shoreline_features(ds: xr.Dataset, grid: dict, times, wgs84: bool = False) -> dict:
    frame = grid_frame(grid)
    epsg = int(grid["map"]["epsg"])
    y = shoreline_at(ds, times)
    xc = np.asarray(grid["x_centre"], dtype=float)
    transform = None
    if wgs84:
        from pyproj import Transformer

        transform = Transformer.from_crs(epsg, 4326, always_xy=True)
    features = []
    for t, row in zip(times, y):
        good = np.isfinite(row)
        if good.sum() < 2:
            continue
        e, n = frame.to_map(xc[good], row[good])
        if transform is not None:
            e, n = transform.transform(e, n)
            bad = ~(np.isfinite(e) & np.isfinite(n))
            if bad.any():
                k = int(np.flatnonzero(bad)[0])
                raise ValueError(f"the shoreline of {format_time(t)} cannot be turned into "
                                 f"longitude and latitude: the point of cell "
                                 f"{int(np.flatnonzero(good)[k]) + 1} lies outside the area "
                                 f"where EPSG {epsg} is defined")
            coords = [[round(float(a), 8), round(float(b), 8)] for a, b in zip(e, n)]
        else:
            coords = [[round(float(a), 3), round(float(b), 3)] for a, b in zip(e, n)]
        features.append({"type": "Feature",
                         "properties": {"date": format_time(t), "title": ds.attrs.get("title", "")},
                         "geometry": {"type": "LineString", "coordinates": coords}})
    doc = {"type": "FeatureCollection", "name": "lotrema shorelines", "features": features}
    if not wgs84:
        doc["crs"] = {"type": "name", "properties": {"name": f"urn:ogc:def:crs:EPSG::{epsg}"}}
    return doc


def export_geojson(ds: xr.Dataset, grid: dict, path, dates=None, wgs84: bool = False) -> Path:
    """Writes the shorelines at the chosen instants (default: the first and
    the last record) to ``path``."""
    times = choose_times(ds, dates, default="start,end")
    return write_geojson(shoreline_features(ds, grid, times, wgs84), path)


def write_geojson(doc: dict, path) -> Path:
    path = Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    # GeoJSON is JSON: NaN and Infinity have no place in it.
    text = json.dumps(doc, allow_nan=False) + "\n"
    part = path.with_name(path.name + ".part")
    part.write_text(text, encoding="utf-8")
    part.replace(path)
    return path
