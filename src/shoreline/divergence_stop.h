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

}  // namespace lotrema
