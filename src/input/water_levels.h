// Water level file: read at start-up when breakwater transmission is computed,
// advanced every step.
#pragma once

#include "core/state.h"

namespace lotrema {

// Returns false when the run is to end silently.
bool read_water_levels(SimulationState& s);
void advance_water_level(SimulationState& s);
// Start-up, after the input echo: the print-file line of the water level and
// sea-level series that start after their first record (records dated before
// the run's start); nothing for a series that starts at its first.
void write_series_starts(SimulationState& s);

}  // namespace lotrema
