// Print-file reports during and after the time loop.
#pragma once

#include "core/state.h"

namespace lotrema {

void accumulate_transport(SimulationState& s);        // volumes after a transport step
void accumulate_wave_statistics(SimulationState& s);  // undiffracted breaking wave sums
void write_due_reports(SimulationState& s);           // print-date and anniversary reports
void write_last_step_wave_report(SimulationState& s);
void write_final_reports(SimulationState& s);
// The volume change split by term (longshore, cross-shore, sea level, trend),
// written after the total when any of the cross-shore terms is on.
void write_volume_by_term(SimulationState& s);

// The triggers of the reports, for the step IT that has just been completed.
bool print_moment_due(const SimulationState& s);   // the next print moment is this step or date
bool yearly_report_due(const SimulationState& s);  // an anniversary of the start, or the last step

// The pieces of the reports, callable on their own by tests.
void write_print_date_report(SimulationState& s);
void write_anniversary_report(SimulationState& s);  // also sets `thousands`
void add_wave_statistics(SimulationState& s);       // one step's undiffracted breaking waves

}  // namespace lotrema
