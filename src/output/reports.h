// Print-file reports during and after the time loop.
#pragma once

#include "driver/state.h"

namespace lotrema {

void accumulate_transport(SimulationState& s);      // volumes after a transport step
void accumulate_wave_statistics(SimulationState& s);  // undiffracted breaking wave sums
void write_due_reports(SimulationState& s);         // print-date and anniversary reports
void write_last_step_wave_report(SimulationState& s);
void write_final_reports(SimulationState& s);

}  // namespace lotrema
