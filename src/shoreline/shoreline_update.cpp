// Placeholder: not built yet.
#include "shoreline/shoreline_update.h"

namespace lotrema {

void groin_transmission(SimulationState&) {}
void check_stability(SimulationState&) {}
void set_end_boundaries(SimulationState&) {}
void update_shoreline(SimulationState&) {}
void calm_update(SimulationState&) {}
void transport_step(SimulationState&) {}

}  // namespace lotrema
