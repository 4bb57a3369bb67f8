// The configuration file: keyword lines, their value forms, the files they
// open, and the end-of-file checks.
#pragma once

#include <string>

#include "core/state.h"

namespace lotrema {

// Reads the configuration file into the state. Returns false only for the one
// failure that ends the run without a fatal error (a missing diffracting groin
// depth); every other problem stops the run through fatal().
bool read_configuration(SimulationState& s, const std::string& file_name);

}  // namespace lotrema
