// Placeholder: not built yet.
#include "shoreline/transport.h"

namespace lotrema {

void init_transport_constants(SimulationState&) {}
float dean_shape_factor(float) { return 0.0f; }
void compute_slope_and_orientation(SimulationState&) {}
void compute_breaking_celerity(SimulationState&) {}
void compute_transport(SimulationState&) {}
void split_transport(SimulationState&) {}

}  // namespace lotrema
