// Waves behind structures: the passes over the intervals between structure tips,
// their combination into HBD and ZBD, and the final smoothing.
#pragma once

#include "core/state.h"

namespace lotrema {

void diffract_waves(SimulationState& s);

// Inlet rules shared by every pass.
//
// A boundary inside an inlet (both neighbouring cells inlet cells) carries no
// waves along the coast.
inline bool inside_inlet(const SimulationState& s, int i) {
  return i >= 2 && i <= s.N && s.INLCELL(i - 1) != 0 && s.INLCELL(i) != 0;
}
// The starting field of a pass: HBX, ZBX, CGX are the undiffracted breaking
// waves HB, ZB, CGB, with HBX = CGX = 0 inside an inlet (ZBX keeps ZB).
void start_pass_field(SimulationState& s);
// The inlet rule of the final smoothing, on the smoothed arrays HBSM, ZBSM
// before they replace HBD, ZBD: 0 inside every inlet, and the edge boundaries
// IINLS and IINLE+1 take the values of boundaries IINLS-1 and IINLE+2.
void apply_inlet_smoothing_rule(SimulationState& s);

}  // namespace lotrema
