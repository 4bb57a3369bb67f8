// Settings of the cross-shore equilibrium response, the sea-level term and the
// residual trend: their checks, their conversion to metres, the parameters of
// every cell, and the sea-level file.
#pragma once

#include "core/state.h"

namespace lotrema {

// Run with the input checks, once N, DT and the length factor are known.
// Checks the method, the whole-grid values and every EQCELLS and TRENDCELLS
// line (cells inside the grid, a < 0, C+ and C- not negative, every value
// finite), converts the lengths to metres, and fills the per-cell tables:
// a, b, C+, C- and the starting S of each cell, and the trend per time step.
// Sets profile_terms_on when any of the three terms is on.
void check_cross_shore_settings(SimulationState& s);

// Reads the sea-level file named by SEALEVELFILE: one record per line, a date
// YYYYMMDD and a level in the length unit of the run, dates strictly
// increasing, at least two records. Read errors name the file and the line.
// A record with a third value, a level beyond +-25 m, and a file whose records
// all lie before the start or after the end of the run are refused. Notes
// whether the records cover the whole run (the level is held at the first or
// last record outside them) for warn_sea_level_cover.
void read_sea_level_file(SimulationState& s);

// After the banner, on the console and in the print file: settings that are
// read but move nothing (CROSSSHORE 1 without any rate coefficient, EQCELLS
// lines without CROSSSHORE 1).
void warn_idle_cross_shore_settings(SimulationState& s);

// After the banner: the warning, on the console and in the print file, that
// the sea-level records do not cover the whole run.
void warn_sea_level_cover(SimulationState& s);

// Days from the start date's midnight to the midnight of `date`, by the
// calendar of the model (every year divisible by 4 a leap year).
double days_after_start(const SimulationState& s, int date);

}  // namespace lotrema
