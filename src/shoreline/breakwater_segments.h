// The shoreline update behind detached breakwaters.
#pragma once

#include "core/state.h"

namespace lotrema {

// Inside the transport step, right after the provisional update and before
// the inlet boundaries are reset. The breakwater segments are treated in
// order: the sand bypassing into the lee is spread, the breakwater line caps
// the shoreline, and sand that does not fit is passed beyond the segment.
// Then every cell is recomputed from the final transport and held at the
// limit line YBWX.
void treat_breakwater_segments(SimulationState& s);

}  // namespace lotrema
