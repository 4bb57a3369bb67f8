// Georeferencing of the grid: ORIGINX and ORIGINY, the map coordinates of the
// grid origin (the left end of the baseline, grid x = X0, y = 0), and EPSG,
// the projected coordinate reference system they are given in. They only
// describe where the grid lies on a map (print file and setup file); no
// computation uses them.
#pragma once

#include "core/state.h"

namespace lotrema {

// All three keywords or none; the coordinates finite, EPSG a positive code.
// A failed check writes its lines to the console and stops the run.
void check_georeference(SimulationState& s);

// True when the configuration places the grid on a map.
inline bool georeferenced(const SimulationState& s) {
  return s.georef_lines == 7;
}

}  // namespace lotrema
