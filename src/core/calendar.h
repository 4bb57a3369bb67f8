// Calendar and time stepping: the run length, the step-compatibility checks
// and the advance of the running date at the top of every step.
//
// A CalendarDate is the integer year*10000 + month*100 + day. Every year
// divisible by 4 is a leap year (there is no century rule), so 1900 and 2100
// have a 29 February.
#pragma once

#include "core/state.h"

namespace lotrema {

// Splits a CalendarDate (year*10000 + month*100 + day, truncating division).
struct DateParts {
  int year, month, day;
};
DateParts split_date(int date);

// Days of a month in the running calendar: the configured month length, 29 for
// February of a year divisible by 4, and 0 for a month number outside 1..12
// (a start in month 0 thus moves to 1 January at the first step).
int days_in_month(const SimulationState& s, int year, int month);

// Fixes the step of the running calendar from DT (hours): whole days plus a
// part of a day counted in units of 1/day_units day. The part is the simplest
// fraction of a day within one millionth of the step, so that a DT of 1, 5, 0.1
// or 24/7 hours gives a step that adds up to whole days exactly.
void set_calendar_step(CalendarPosition& c, float dt_hours);

// STEPSDAY, the start position and NTS from SIMDATS, SIMDATE and DT, with the
// start-date and end-date errors; also run_days_steps (days x STEPSDAY before
// rounding) and ntsFromDays. Refuses a run of fewer than one step. Called by
// the input checks.
void compute_run_length(SimulationState& s);

// Step-compatibility checks of start-up (wave step, DTSAVE, water level step);
// fixes NSAVE.
void check_time_steps(SimulationState& s);

// Moves a position one step on by the calendar rules (the month-end rule, the
// year rollover with its latch and count); the day latch is left alone.
// Returns the whole day reached before the month-end rule.
long long step_position(const SimulationState& s, CalendarPosition& c);

// Advances the running position by one step, with both latches and the
// rollover count; sets CURDATE and NEXTDATE.
void advance_calendar(SimulationState& s);

// The yearly report is due on the first step whose CURDATE is the start date
// advanced by the number of year rollovers while the day latch is clear, and
// on the last step of the run.
bool anniversary_due(const SimulationState& s);
// The start date of the first run of a chain of runs continued from saved
// states (SIMDATS for a run that starts afresh): the yearly reports count
// their years from it.
int run_origin(const SimulationState& s);
// Called when the yearly report has been written: sets the day latch again so
// that the report does not fire twice on one calendar day.
void mark_anniversary(SimulationState& s);

}  // namespace lotrema
