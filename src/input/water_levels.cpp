// Placeholder: not built yet.
#include "input/water_levels.h"

namespace lotrema {

bool read_water_levels(SimulationState&) {
  return true;
}
void advance_water_level(SimulationState&) {}

}  // namespace lotrema
