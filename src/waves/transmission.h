// Wave transmission through detached breakwaters.
#pragma once

#include "core/state.h"

namespace lotrema {

void compute_transmission(SimulationState& s);

}  // namespace lotrema
