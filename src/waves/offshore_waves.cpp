// Placeholder: not built yet.
#include "waves/offshore_waves.h"

namespace lotrema {

void WAVPRE(SimulationState&) {}
void save_reference_waves(SimulationState&) {}
void restore_reference_waves(SimulationState&) {}
void report_steepness_warning(SimulationState&) {}
void RUNAVG(const CellArray<double>&, int, int&, CellArray<float>&) {}
void update_offshore_contour(SimulationState&) {}

}  // namespace lotrema
