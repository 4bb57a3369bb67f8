// The passes of a coast with diffracting structures: one per interval between
// consecutive tips whose transmission coefficient exceeds 0.01, each giving a
// wave field over the compartment of the interval (HBX, ZBX), combined by
// energy into the sums of HBD and SBD.
#pragma once

#include "core/state.h"

namespace lotrema {

// Runs the passes of the step's lists (s.diffraction, with the tip waves
// computed) in the interval order and adds each pass to HBD (sum of squared
// heights) and SBD (sum of H^2 sin 2Z), which start at zero. Returns false when
// a diffraction coefficient did not converge: the print file then has its two
// lines, ERRFLAG is set and nothing more is computed.
bool run_structure_passes(SimulationState& s);

// Beside a detached breakwater of the given length, whether the offset
// between the ray of a tip (the line to a breaking point at alongshore
// distance d and cross-shore distance e > 0, of direction atan(d/e)) and the
// wave direction (tan_theta) at the breaker line exceeds the length: +1 or -1
// when it surely does, on the side it does (its share q of the length is then
// held at +1 or -1, whatever the rounding of the tangent), 0 when the tangent
// must be formed to tell.
int offset_beyond_breakwater(int side, float d, float e, float tan_theta, float length);

// Allocates the coefficients kept per tip and boundary, once at start-up for
// the run's grid and tip list, and refuses tips without a positive depth.
void setup_diffraction(SimulationState& s);

}  // namespace lotrema
