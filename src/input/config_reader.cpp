// Placeholder: not built yet.
#include "input/config_reader.h"

namespace lotrema {

bool read_configuration(SimulationState&, const std::string&) { return true; }

}  // namespace lotrema
