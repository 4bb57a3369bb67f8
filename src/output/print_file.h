// The print file: banner, title and units, input echo, initial shoreline.
#pragma once

#include "core/state.h"

namespace lotrema {

void write_banner(SimulationState& s);  // console box and the print-file banner
void write_title_and_units(SimulationState& s);
void write_input_echo(SimulationState& s);
// The cross-shore, sea-level and trend terms that are on, with their
// parameters (part of the input echo when any is on).
void write_cross_shore_echo(SimulationState& s);
void write_initial_shoreline(SimulationState& s);

}  // namespace lotrema
