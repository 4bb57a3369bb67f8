// Georeferencing of the grid: ORIGINX and ORIGINY, the map coordinates of the
// grid origin (the left end of the baseline, grid x = X0, y = 0), and EPSG,
// the projected coordinate reference system they are given in. They only
// describe where the grid lies on a map (print file and setup file); no
// computation uses them.
#pragma once

#include "core/state.h"

namespace lotrema {

// The bounds of the map placement: coordinates in metres, and the codes of
// the EPSG registry.
inline constexpr double kLargestMapCoordinate = 1.0e8;
inline constexpr int kLargestEpsgCode = 32767;

// All three keywords or none; the coordinates finite and within
// +-kLargestMapCoordinate, EPSG a code from 1 to kLargestEpsgCode. A failed
// check writes its lines to the console and stops the run.
void check_georeference(SimulationState& s);

// True for the common geographic (degree) systems, which are not a projected
// system in metres: the program has no table of every code, only these.
bool geographic_epsg(int code);

// After the banner, on the console and in the print file: the warning for a
// common geographic code (4326 and the like).
void warn_geographic_epsg(SimulationState& s);

// True when the configuration places the grid on a map.
inline bool georeferenced(const SimulationState& s) {
  return s.georef_lines == 7;
}

}  // namespace lotrema
