// Placeholder: not built yet.
#include "input/wave_input.h"

namespace lotrema {

void scan_wave_files(SimulationState&) {}
void check_wave_steps(SimulationState&) {}
bool wave_event_due(const SimulationState&, int) { return false; }
void read_wave_events(SimulationState&) {}
void advance_event_counter(SimulationState&) {}

}  // namespace lotrema
