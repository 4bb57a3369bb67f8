// The setup file <base>.setup.json: the run describing itself, written once
// at start-up beside the result files (and by --check). It holds the program
// version, the input files with their digests, units, run dates and steps,
// the grid with the map coordinates of its cells where the configuration
// places it on a map, the ends, every structure and source as the run holds
// it, the wave stations, the water level file and every numeric keyword's
// value. The layout is documented in docs/setup-file.md; its number
// (kSetupLayout) is raised whenever a member is renamed or removed.
#pragma once

#include <string>
#include <string_view>

#include "core/state.h"

namespace lotrema {

inline constexpr int kSetupLayout = 1;

// Where the setup file goes: the path given with --setup, else the result
// base name (from the print file, as the result files are named) + "setup.json".
std::string setup_file_name(const SimulationState& s);

// The setup file's text. `error` is the message the run stopped with ("" when
// the input was accepted).
std::string setup_text(const SimulationState& s, std::string_view error);

// Writes the setup file once. A file that cannot be written draws a console
// warning; the run goes on. A path given with --setup is the user's own
// request, so there it is an error: the setup file is not written over one of
// the run's input files (the configuration, a data file), and a path that
// cannot be written is said. Returns false, with the reason on the console,
// when the given path was refused or could not be written.
bool write_setup_file(SimulationState& s, std::string_view error = {});

}  // namespace lotrema
