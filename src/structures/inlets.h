// Inlets: set-up, cell flags, the reservoir step and the inlet volume files.
#pragma once

#include "core/state.h"

namespace lotrema {

void setup_inlets(SimulationState& s);
void set_inlet_cells(SimulationState& s);
void inlet_step(SimulationState& s);
void reset_inlet_boundaries(SimulationState& s);
void write_inlet_records(SimulationState& s);

}  // namespace lotrema
