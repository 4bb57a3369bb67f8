// Input checks of the spatial domain, run right after the configuration file is
// read: unit conversion, run length, limits, groins, breakwaters, boundary
// conditions, fills, and the tip lists of the diffracting structures.
#pragma once

#include <string>

#include "core/state.h"

namespace lotrema {

// Runs the configuration reader, then the checks. Returns false when the reader
// reported failure; a failed check stops the run through fatal().
bool check_input(SimulationState& s, const std::string& file_name);

// The checks alone, on a state that holds the configuration as read (values
// in the units of the file, groin tables sorted by cell). Converts the values
// to metres, derives the run length, the merged groin list, the breakwater tip
// list, the tip list of the diffracting structures and the boundary movements
// per step. A failed check writes its message lines to the console and stops
// the run through fatal(); warnings go to the console and the run goes on.
void run_input_checks(SimulationState& s);

}  // namespace lotrema
