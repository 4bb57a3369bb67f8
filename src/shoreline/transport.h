// Longshore transport rate at the cell boundaries.
#pragma once

#include "core/state.h"

namespace lotrema {

void init_transport_constants(SimulationState& s);  // ADEAN (and A1)
float dean_shape_factor(float d50_mm);
void compute_slope_and_orientation(SimulationState& s);  // TANB, A2, SHORANG
void compute_breaking_celerity(SimulationState& s);      // CGBD, KBD
void compute_transport(SimulationState& s);              // Q, QBW
void split_transport(SimulationState& s);                // QRIGHT, QLEFT, QGROSS

}  // namespace lotrema
