// Input checks of the spatial domain, run right after the configuration file is
// read: unit conversion, run length, limits, groins, breakwaters, boundary
// conditions, fills, and the tip lists of the diffracting structures.
#pragma once

#include <string>

#include "driver/state.h"

namespace lotrema {

// Runs the configuration reader, then the checks. Returns false when the reader
// reported failure; a failed check stops the run through fatal().
bool check_input(SimulationState& s, const std::string& file_name);

}  // namespace lotrema
