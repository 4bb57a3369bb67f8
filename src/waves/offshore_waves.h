// Offshore wave preparation: station interpolation to every boundary, the
// offshore contour of the step and its orientation.
#pragma once

#include "driver/state.h"

namespace lotrema {

void WAVPRE(SimulationState& s);              // reads the due events and fills HRF..ZOFF
void save_reference_waves(SimulationState& s);
void restore_reference_waves(SimulationState& s);
void report_steepness_warning(SimulationState& s);  // the date line after a reduction
// Running mean of odd width W over v(1..n), two passes, placed 300 m seaward.
void RUNAVG(const CellArray<double>& v, int n, int& W, CellArray<float>& u);
void update_offshore_contour(SimulationState& s);  // YBRIDGE, YREG0, CONTANG

}  // namespace lotrema
