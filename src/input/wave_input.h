// Wave files: the start-up scan, the wave time step and its checks, the first
// event, and the reading of the due events of all stations.
#pragma once

#include "core/state.h"

namespace lotrema {

// Start-up: scans the time series, fixes the wave time step, chooses the first
// event and checks the wave step against DT.
void scan_wave_files(SimulationState& s);
// The checks of the wave step against DT (also run with the time-step checks).
void check_wave_steps(SimulationState& s);
// True when a wave event is due on step it.
bool wave_event_due(const SimulationState& s, int it);
// Reads the next event of every station into HZS, TS, ZZS, with the validity limits.
void read_wave_events(SimulationState& s);
// Advances the event counter, with its cycling warning.
void advance_event_counter(SimulationState& s);

}  // namespace lotrema
