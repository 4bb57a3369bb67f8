// Placeholder: not built yet.
#include "structures/structure_lists.h"

namespace lotrema {

void assign_structure_codes(SimulationState&) {}
void check_groin_breakwater_connection(SimulationState&) {}
void build_working_shoreline(SimulationState&) {}
void build_seawall_line(SimulationState&) {}
void build_interval_list(SimulationState&) {}

}  // namespace lotrema
