// Placeholder: not built yet.
#include "output/reports.h"

namespace lotrema {

void accumulate_transport(SimulationState&) {}
void accumulate_wave_statistics(SimulationState&) {}
void write_due_reports(SimulationState&) {}
void write_last_step_wave_report(SimulationState&) {}
void write_final_reports(SimulationState&) {}

}  // namespace lotrema
