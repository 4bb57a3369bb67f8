// Tidal inlets: set-up on the grid, the reservoir step and the inlet volume files.
//
// An inlet occupies cells IINLS..IINLE. Sand that the longshore transport
// carries into it is stored in a chain of reservoirs (flood shoal, ebb shoal,
// bypass bar and attachment bar of the down-drift side) and released onto the
// down-drift beach; scheduled dredging removes sand from the shoals and bars.
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/record_layout.h"
#include "core/state.h"

namespace lotrema {

// The inlet volume files and the reused buffers of their records, so that a
// record of the time loop allocates nothing.
struct InletWork {
  InletWork();
  std::vector<std::unique_ptr<std::ofstream>> file;  // 1-based: entry 0 unused
  RecordLayout record;                               // (I8,1X,16F14.0,4X,I8)
  RecordValues values;
  std::string buffer;
};

// Start-up: names, input checks, equilibrium caps, volume files, virtual
// shoreline across every inlet and the file headers. Runs on the initial
// shoreline as read (from the x-axis, metres), before the working shoreline.
void setup_inlets(SimulationState& s);
// INLCELL = 1 on the cells of every inlet.
void set_inlet_cells(SimulationState& s);

// The inlet step of the transport step: dredging, then the left and right
// sides of every inlet; sets Q at the inlet boundaries and places the released
// sand on the down-drift beaches.
void inlet_step(SimulationState& s);
// After the shoreline update: the transport that outputs and sums see at an inlet.
void reset_inlet_boundaries(SimulationState& s);

// One record per inlet at the save steps.
void write_inlet_records(SimulationState& s);
void close_inlet_files(SimulationState& s);

// Triangular placement weights over cells a1..a2 (a2 >= a1), normalised to sum
// 1: w[c - a1] for c = a1..a2.
void placement_weights(int a1, int a2, float* w);

// Default name of inlet k: "Inlet" and its number.
std::string default_inlet_name(int k);

}  // namespace lotrema
