// Placeholder: not built yet.
#include "waves/transmission.h"

namespace lotrema {

void compute_transmission(SimulationState&) {}

}  // namespace lotrema
