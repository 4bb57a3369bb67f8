// Shoreline change: groin transmission, the stability check, the end
// boundaries, the update by the transport divergence with the seawall floor,
// and the calm update.
#pragma once

#include "driver/state.h"

namespace lotrema {

void groin_transmission(SimulationState& s);
void check_stability(SimulationState& s);
void set_end_boundaries(SimulationState& s);
void update_shoreline(SimulationState& s);
void calm_update(SimulationState& s);
// The whole transport step: Q, ends, inlets, update, breakwaters, inlet reset, split.
void transport_step(SimulationState& s);

}  // namespace lotrema
