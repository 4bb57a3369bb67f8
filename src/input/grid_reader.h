// Cell widths, initial shoreline and regional contour files, and the regional
// contour orientation.
#pragma once

#include "core/state.h"

namespace lotrema {

void read_cell_widths(SimulationState& s);         // when DX(1) is -1
void read_shorelines(SimulationState& s);          // INIFILE, and REGFILE when IREG is 1 or 3
void compute_regional_angles(SimulationState& s);  // REGANG
void compute_cell_edges(SimulationState& s);       // XB

}  // namespace lotrema
