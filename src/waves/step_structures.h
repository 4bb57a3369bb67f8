// The diffracting structures of a time step: the configuration's tip and
// interval lists without the structures that are absent in the step, and the
// small look-ups of the structure codes that the diffraction shares.
#pragma once

#include "core/state.h"

namespace lotrema {

// A diffracting groin stands at the boundary (code 1, or 3 once its tip is
// buried in the beach).
inline bool diffracting_groin_code(int code) {
  return code == 1 || code == 3;
}

// The groin of the merged groin list standing at boundary i, or 0.
int groin_at_boundary(const SimulationState& s, int i);

// Kind of interval c of the configuration's interval list.
IntervalKind startup_interval_kind(const SimulationState& s, int c);

// Builds the step's lists into s.diffraction: the tips and intervals of the
// structures present in the step, in the order of the configuration's lists.
// A detached breakwater is absent when both tips of its interval are skipped
// (TIPSKIP, the breakwater lies buried in the beach); a diffracting groin with
// code 4 (inside such a breakwater) is absent too. The open water on either
// side of an absent structure becomes one interval; a structure at a grid end
// that is absent leaves the end marker. The intervals are ordered as at
// start-up: partially transmitting breakwaters (by their start-up
// coefficient) after all others. Returns false when only the two end markers
// remain.
bool build_step_structures(SimulationState& s);

}  // namespace lotrema
