// The stop of a run whose solution has diverged. The explicit scheme of the
// shoreline update is only conditionally stable: past its limit (see the
// stability warning) an oscillation grows from step to step until the
// shoreline or the transport overflows to an infinity or a NaN. From there on
// every result would be meaningless, so the run ends at that step as an early
// stop (ERRFLAG), with a message that names the step and the first cell.
#pragma once

#include "core/state.h"

namespace lotrema {

// Checks the shoreline Y of cells 1..N and the transport Q of boundaries
// 1..N+1. When one of them is not a finite number, writes the message to the
// console and the print file, sets ERRFLAG and returns true.
bool stop_if_diverged(SimulationState& s);

// The largest distance, in metres, that a cell may move from where it started
// while the cross-shore, sea-level or trend terms are on. No beach moves
// kilometres in a study; a shoreline that does has been pushed there by
// settings far outside their calibrated range (a nearly flat equilibrium
// slope, an extreme sea-level record), and every position after it would be
// meaningless.
inline constexpr double kLargestShorelineMove = 10000.0;

// With the cross-shore, sea-level or trend terms on: a shoreline that has
// moved more than kLargestShorelineMove from its start ends the run as a
// diverged one does (the message on the console and in the print file,
// ERRFLAG set, true returned). Also stops on a value that is not finite.
bool stop_if_implausible(SimulationState& s);

}  // namespace lotrema
