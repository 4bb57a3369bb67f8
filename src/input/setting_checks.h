// General checks of the configured values, beside the checks of the spatial
// domain (input_checks.h): tables whose columns do not pair up, settings out
// of their physical range, values that are not finite numbers, and positions
// beyond the range where 32-bit reals still tell neighbouring cells apart.
// Every failed check writes its lines to the console and stops the run with
// the first of them (input_error of core/messages.h); the lines name the
// keyword, the value and, for a table, the entry.
#pragma once

#include "core/state.h"

namespace lotrema {

// Tables whose lines pair up by position (groins, breakwaters, seawall
// segments, fills, bypass operations, inlets): every column must be given for
// every entry, or, where its values may default, for none; more lines of a
// column than the table has entries are refused as well. A table beyond its
// capacity is left to its limit check. Run on the configuration as read.
void check_table_columns(SimulationState& s);

// Settings in their physical range (DX, GAMMA, K1, K2, DCLOS, the station
// depths, the groin permeabilities), every real setting and table value a
// finite number after its conversion to metres, the values whose results
// would overflow the output fields within a plausible range (K1, K2,
// BERMHT, YADD, QBP, the inlet volumes, DREDV and DRDAY), and the dredging
// windows (refused when they end before they start, a warning when they lie
// outside the run). Run after the conversions of the input checks.
void check_settings(SimulationState& s);

// The cell positions X0 + DX(1) + ... + DX(i), formed in 32-bit reals as the
// model forms them, must be finite and strictly increasing, and the distances
// of the structures from the x-axis must lie where a 32-bit real still tells
// a position from one a cell width away. Run once the cell widths are known
// (after the cell-width file, when there is one).
void check_positions(SimulationState& s);

}  // namespace lotrema
