// Beach fills and sand bypassing: sand placed on the beach on a schedule.
//
// A beach fill advances the shoreline of a range of cells by a given berm
// width, built up evenly over its window by raising the shoreline directly. A
// bypass operation places a volume rate evenly per metre of shoreline over a
// range of cells, as the source term QSRC of the shoreline update.
//
// Windows are given by dates (a start above 18000000, YYYYMMDD) or by time
// step numbers (1 for the first step of the run), both ends included.
#pragma once

#include "core/state.h"

namespace lotrema {

// A start value above this is a CalendarDate, any other a time step number.
inline constexpr int kFirstDateValue = 18000000;

// Set-up, once before the time loop: checks the fill and bypass tables (stops
// the run on a fault, with its lines in the print file), writes the bypass
// date warnings, and replaces every fill advance YADD by the advance per time
// step and every bypass rate QBP by m3 per hour per metre of shoreline.
void setup_fills_and_bypass(SimulationState& s);

// Duration of a fill given by dates, in days, both ends included. February
// always has 28 days here: leap days are not counted.
int fill_duration_days(const SimulationState& s, int start_date, int end_date);

// At the start of every step: clears QSRC(1..N+1), then adds the rate of every
// bypass operation whose window covers the step (CURDATE or IT, by the form of
// the first operation's start) to the cells it places sand on.
void apply_bypass_sources(SimulationState& s);

// Once per step: raises the shoreline of every cell of every fill whose window
// covers the step (CURDATE or IT, by the form of the first fill's start) by the
// fill's advance per step. Structures and seawalls do not limit a fill.
void apply_fills(SimulationState& s);

}  // namespace lotrema
