// Placeholder: not built yet.
#include "output/progress.h"

namespace lotrema {

Progress::Progress(const SimulationState&) {}
void Progress::update(const SimulationState&) {}
void Progress::finish() {}

}  // namespace lotrema
