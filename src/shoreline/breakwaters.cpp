// Placeholder: not built yet.
#include "shoreline/breakwaters.h"

namespace lotrema {

void setup_breakwaters(SimulationState&) {}
void update_breakwater_states(SimulationState&) {}
void treat_breakwater_segments(SimulationState&) {}

}  // namespace lotrema
