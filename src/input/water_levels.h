// Water level file: read at start-up when breakwater transmission is computed,
// advanced every step.
#pragma once

#include "core/state.h"

namespace lotrema {

// Returns false when the run is to end silently.
bool read_water_levels(SimulationState& s);
void advance_water_level(SimulationState& s);

}  // namespace lotrema
