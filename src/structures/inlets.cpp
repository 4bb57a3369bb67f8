// Placeholder: not built yet.
#include "structures/inlets.h"

namespace lotrema {

void setup_inlets(SimulationState&) {}
void set_inlet_cells(SimulationState&) {}
void inlet_step(SimulationState&) {}
void reset_inlet_boundaries(SimulationState&) {}
void write_inlet_records(SimulationState&) {}

}  // namespace lotrema
