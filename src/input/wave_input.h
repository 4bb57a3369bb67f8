// Wave files: the start-up scan, the wave time step and its checks, the first
// event, and the reading of the due events of all stations.
#pragma once

#include <vector>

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
// Start-up, for a process that must know the whole wave record before the run:
// the NWE records of station i's series from the first record of its file,
// heights and periods after the validity limits of the events (a rejected
// record is calm: height 0, period 0.1 s), and their dates. The file is
// rewound afterwards and the run reads it as if it had not been touched.
void read_station_series(SimulationState& s, int i, std::vector<float>& height,
                         std::vector<float>& period, std::vector<int>& date);

}  // namespace lotrema
