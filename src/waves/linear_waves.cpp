// Placeholder: not built yet.
#include "waves/linear_waves.h"

namespace lotrema {

LinwavResult LINWAV(float, float) { return {}; }
RefshoResult REFSHO(const SimulationState&, float, float, float, float, float, float) { return {}; }

}  // namespace lotrema
