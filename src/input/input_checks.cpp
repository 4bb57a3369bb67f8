// Placeholder: not built yet.
#include "input/input_checks.h"
#include "input/config_reader.h"

namespace lotrema {

bool check_input(SimulationState& s, const std::string& f) { return read_configuration(s, f); }

}  // namespace lotrema
