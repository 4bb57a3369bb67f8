// Structure list preparation at start-up: structure codes, the groin and
// breakwater connection check, the working shoreline, the seawall line and the
// interval list of the diffracting structures.
#pragma once

#include "core/state.h"

namespace lotrema {

void assign_structure_codes(SimulationState& s);
void check_groin_breakwater_connection(SimulationState& s);
void build_working_shoreline(SimulationState& s);
void build_seawall_line(SimulationState& s);
void build_interval_list(SimulationState& s);

}  // namespace lotrema
