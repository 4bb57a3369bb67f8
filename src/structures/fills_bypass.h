// Beach fills and sand bypassing.
#pragma once

#include "core/state.h"

namespace lotrema {

void setup_fills_and_bypass(SimulationState& s);
void apply_bypass_sources(SimulationState& s);  // clears QSRC, then adds the active operations
void apply_fills(SimulationState& s);

}  // namespace lotrema
