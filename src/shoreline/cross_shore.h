// The shoreline terms beside the longshore transport: the equilibrium
// cross-shore response to the wave energy, the retreat by sea-level rise
// (Bruun rule) and a residual linear trend. Each moves Y of every cell after
// the longshore update of the step and is kept per cell for the sand balance.
#pragma once

#include "core/state.h"

namespace lotrema {

// Start-up, before the input echo: the slope tan(beta) of the
// Bruun rule (BRUUNSLOPE, or the active profile height over its width, the
// width PROFILEWIDTH or that of the equilibrium profile down to the closure
// depth) and the sea level at the start.
void setup_profile_terms(SimulationState& s);

// On steps with waves, after the longshore update: every cell's S moves
// towards S_eq = (E - b)/a by the exact solution of
//   dS/dt = -C E^0.5 (E - (a S + b))
// over the step for the step's wave energy E = H^2 (H the wave height at the
// station depth, averaged from the cell's two boundaries), C = C- when E is
// above the equilibrium energy a S + b (erosion) and C+ below it (accretion).
// The shoreline moves with S.
void equilibrium_step(SimulationState& s);

// Every step, whatever the waves: the shoreline moves by minus the rise of the
// sea level over the step divided by tan(beta), and by the trend of the cell.
void shift_step(SimulationState& s);

// Sea level at `hours` after the start of the run, m: the constant rate, or
// the records of the sea-level file, linear in between and held beyond them.
// Moves the record pointer on; times must not decrease from call to call.
double sea_level_at(SimulationState& s, double hours);

// Moves cell j by ds, as far as the seawall (retreat) and a detached
// breakwater line (advance) let it; returns the movement made.
double move_cell(SimulationState& s, int j, double ds);

}  // namespace lotrema
