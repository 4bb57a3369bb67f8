// Offshore wave preparation: station interpolation to every boundary, the
// offshore contour of the step and its orientation.
#pragma once

#include "core/state.h"

namespace lotrema {

// Reads the due events of all stations and fills HRF, TRF, ZRF, DRF, ZOFF for
// boundaries 1..N+1, the event scalars HZ, T, ZZ, ZZA and the reference-wave
// celerities KRF, CGRF, NRF; limits unphysical steepness with its warning.
void WAVPRE(SimulationState& s);
// WAVPRE once the station events HZS, TS, ZZS are in place.
void prepare_offshore_waves(SimulationState& s);
// The first stage of it: HRF, TRF, ZRF, DRF of every boundary interpolated
// between the stations' events (HRF with HAMP and the unit factor), up to the
// first boundary without a positive period; returns that boundary (N+1 when
// all have one).
int interpolate_station_waves(SimulationState& s);
// The copy of HRF, ZOFF and the event scalars kept for steps without a due event.
void save_reference_waves(SimulationState& s);
void restore_reference_waves(SimulationState& s);
void report_steepness_warning(SimulationState& s);  // the date line after a reduction
// Running mean of odd width W over v(1..n), two passes, placed 300 m seaward.
// An even W above 2 is made odd and stored back.
void RUNAVG(const CellArray<double>& v, int n, int& W, CellArray<float>& u);
void update_offshore_contour(SimulationState& s);  // YBRIDGE, YREG0, CONTANG

}  // namespace lotrema
