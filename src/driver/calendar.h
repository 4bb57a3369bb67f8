// Calendar and time stepping: the run length, the step-compatibility checks
// and the advance of the running date at the top of every step.
#pragma once

#include "driver/state.h"

namespace lotrema {

// Splits a CalendarDate (year*10000 + month*100 + day).
struct DateParts {
  int year, month, day;
};
DateParts split_date(int date);

// STEPSDAY, the start position and NTS from SIMDATS, SIMDATE and DT, with the
// start-date and end-date errors. Called by the input checks.
void compute_run_length(SimulationState& s);

// Step-compatibility checks of start-up (wave step, DTSAVE, water level step);
// fixes NSAVE.
void check_time_steps(SimulationState& s);

// Advances the running position by one step; sets CURDATE and NEXTDATE.
void advance_calendar(SimulationState& s);

}  // namespace lotrema
