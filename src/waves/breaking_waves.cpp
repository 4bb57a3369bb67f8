// Placeholder: not built yet.
#include "waves/breaking_waves.h"

namespace lotrema {

BrkdirResult BRKDIR(const SimulationState&, float, float, float, float, float, float) { return {}; }
bool step_gate(SimulationState&) { return false; }
void check_closure_depth(SimulationState&) {}
void compute_breaking_waves(SimulationState&) {}

}  // namespace lotrema
