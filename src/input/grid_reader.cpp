// Placeholder: not built yet.
#include "input/grid_reader.h"

namespace lotrema {

void read_cell_widths(SimulationState&) {}
void read_shorelines(SimulationState&) {}
void compute_regional_angles(SimulationState&) {}
void compute_cell_edges(SimulationState&) {}

}  // namespace lotrema
