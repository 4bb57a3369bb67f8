// Detached breakwaters in the shoreline update.
#pragma once

#include "core/state.h"

namespace lotrema {

void setup_breakwaters(SimulationState& s);
void update_breakwater_states(SimulationState& s);
void treat_breakwater_segments(SimulationState& s);

}  // namespace lotrema
