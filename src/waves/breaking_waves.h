// Breaking waves: the step gate, the closure depth check and the breaking loop.
#pragma once

#include "driver/state.h"

namespace lotrema {

struct BrkdirResult {
  float hb, HB, ZB, KB, CGB;
};
BrkdirResult BRKDIR(const SimulationState& s, float k, float H, float T, float theta, float n,
                    float thetac);

// Calm check and offshore-angle gate; sets step_calm / step_skipped and, when the
// step goes on, THETA0, OMEGA and OMEGA2G. Returns true when the step has physics.
bool step_gate(SimulationState& s);
void check_closure_depth(SimulationState& s);
void compute_breaking_waves(SimulationState& s);

}  // namespace lotrema
