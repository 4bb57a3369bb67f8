// Detached breakwaters: their lines on the grid and their states.
#pragma once

#include "core/state.h"

namespace lotrema {

// A line value above this marks a cell without a breakwater line (99999).
inline constexpr float kNoBreakwaterLine = 99999.0f;
inline constexpr float kBreakwaterLineLimit = 99998.0f;

// Once at start-up, after the structure positions are in the frame of the
// working shoreline: the breakwater line YBW and its copy YBW0, the states
// BWFLAG, the segment records, the groin connections GCONN and the limit line
// YBWX of the final clamp.
void setup_breakwaters(SimulationState& s);

// Once per step with waves, before the breaking waves: free (1) or attached
// (-1) by the 0.02 m test; inactive breakwaters (-2) stay buried or are
// re-activated, and TIPSKIP tells the diffraction which tips to skip.
void update_breakwater_states(SimulationState& s);

}  // namespace lotrema
