// Breaking waves: the step gate, the closure depth check and the breaking loop.
#pragma once

#include "core/state.h"

namespace lotrema {

struct BrkdirResult {
  float hb, HB, ZB, KB, CGB;
};
// Direct (non-iterative) breaking formula: from the reference wave (wave number
// k, height H, period T, direction theta, n = Cg/C) to incipient breaking on
// straight contours of orientation thetac.
BrkdirResult BRKDIR(const SimulationState& s, float k, float H, float T, float theta, float n,
                    float thetac);

// The reference wave at its own depth, LINWAV(TRF(i), DRF(i)) -> CGRF, NRF,
// KRF, with its phase celerity CRF and breaker parameter ALPHARF, for
// boundaries 1..N+1. They depend only on the wave event, so they are formed
// when the event is prepared (WAVPRE) and reused on the steps that follow;
// call it again whenever TRF or DRF change (a changed HRF is noticed by the
// breaking loop itself).
void prepare_reference_waves(SimulationState& s);

// Calm check and offshore-angle gate; sets step_calm / step_skipped and, when the
// step goes on, THETA0, OMEGA and OMEGA2G. Returns true when the step has physics.
bool step_gate(SimulationState& s);
void check_closure_depth(SimulationState& s);
void compute_breaking_waves(SimulationState& s);

}  // namespace lotrema
