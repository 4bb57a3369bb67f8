// Placeholder: not built yet.
#include "driver/calendar.h"

namespace lotrema {

// Takes the parts by integer division: the year from the ten-thousands, the month from the
// hundreds, and the day from what remains.
DateParts split_date(int date) { const int y = date / 10000; const int m = date / 100 - y * 100; return {y, m, date - m * 100 - y * 10000}; }
void compute_run_length(SimulationState&) {}
// With NSAVE at 1, the time step's IT % NSAVE test writes the state records on every step.
void check_time_steps(SimulationState& s) { s.NSAVE = 1; }
void advance_calendar(SimulationState&) {}

}  // namespace lotrema
