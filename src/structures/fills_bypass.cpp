// Placeholder: not built yet.
#include "structures/fills_bypass.h"

namespace lotrema {

void setup_fills_and_bypass(SimulationState&) {}
void apply_bypass_sources(SimulationState&) {}
void apply_fills(SimulationState&) {}

}  // namespace lotrema
