// The state file: everything the time loop carries from one step to the next,
// written so that a later run (STARTSTATE) continues exactly where this one
// stopped. The layout is described in docs/state-file.md.
#pragma once

#include <string>

#include "core/state.h"

namespace lotrema {

inline constexpr int kStateFileVersion = 1;
inline constexpr const char* kStateFileTitle = "LOTREMA STATE";

// The name of the state saved at `date`: the date inserted before the
// extension of the SAVESTATE name ("end.state" gives "end.20050101.state"),
// or appended when the name has none.
std::string dated_state_name(const std::string& name, int date);

// Writes the state of the run as it stands to `file`; fatal when the file
// cannot be written.
void write_state_file(SimulationState& s, const std::string& file);

// After the reports of a step: saves the state when the running position has
// reached the next SAVESTATEDATE (midnight of that day).
void save_due_states(SimulationState& s);

// At the end of a run that completed: the SAVESTATE file.
void save_final_state(SimulationState& s);

}  // namespace lotrema
