// Placeholder: not built yet.
#include "waves/diffraction.h"

namespace lotrema {

void diffract_waves(SimulationState&) {}

}  // namespace lotrema
