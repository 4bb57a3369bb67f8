// What reaches past the tip of a groin: the seaward length of the tip beyond
// the shoreline on either side, and the share of the active longshore
// transport that passes around the tip. The groin rule of the transport and
// the tip waves of the diffraction both stand on these.
#pragma once

#include "core/state.h"

namespace lotrema {

struct GroinSeawardLengths {
  float left = 0.0f;   // beyond the shoreline of the cell left of the groin
  float right = 0.0f;  // beyond the shoreline of the cell right of it
};

// Seaward length of the tip `tip` of the groin at boundary `boundary` on each
// side, the shoreline extrapolated half a cell towards the groin (never
// negative; the grid ends take the lengths of the ends' groins).
GroinSeawardLengths groin_seaward_lengths(const SimulationState& s, int boundary, float tip);

// Share of the active transport that passes the tip, from the depth at the tip
// on an equilibrium profile `tip_depth` and the depth of active transport
// `active_depth`: 0 when the tip reaches beyond the active depth, at most 1.
float tip_bypass_share(float tip_depth, float active_depth);

}  // namespace lotrema
