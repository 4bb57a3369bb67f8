// Waves at the tips of the diffracting structures of a step.
#pragma once

#include "core/state.h"

namespace lotrema {

// For every tip of the step's lists (s.diffraction): the wave refracted and
// shoaled to the tip depth (direction, height, wave number and length), the
// spreading of the waves there, and at a diffracting groin the share of the
// transport that passes its tip.
void compute_tip_waves(SimulationState& s);

// Share of the longshore transport passing the tip of the diffracting groin at
// boundary j, for a wave of direction theta and height h at the tip: the
// updrift seaward length of the groin (chosen by the wave direction against
// the shoreline orientation) sets the depth at its tip on an equilibrium
// profile, which is compared with the depth of active transport of the wave.
// 0 where no groin stands or the groin is an inlet jetty on the updrift side.
float tip_bypass_fraction(const SimulationState& s, int j, float theta, float h);

}  // namespace lotrema
