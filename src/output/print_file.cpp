// Placeholder: not built yet.
#include "output/print_file.h"

namespace lotrema {

void write_banner(SimulationState&) {}
void write_title_and_units(SimulationState&) {}
void write_input_echo(SimulationState&) {}
void write_initial_shoreline(SimulationState&) {}

}  // namespace lotrema
