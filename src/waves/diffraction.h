// Waves behind structures: the passes over the intervals between structure tips,
// their combination into HBD and ZBD, and the final smoothing.
#pragma once

#include "core/state.h"

namespace lotrema {

void diffract_waves(SimulationState& s);

}  // namespace lotrema
