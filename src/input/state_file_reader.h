// Reading a state file (written by output/state_file) to start a run from it:
// the file's layout and version, the grid and structures it was made with
// against the run's own, and the restoring of every item the time loop
// carries. The layout is described in docs/state-file.md.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "core/state.h"

namespace lotrema {

// One item of a state file as read: every value exact (a 32-bit real, an
// integer or a 64-bit real each widen to a double without loss).
struct StateFileItem {
  std::string name;
  char kind = 'f';
  int line = 0;
  std::vector<double> values;
};

struct StartStateData {
  std::string file;
  int version = 0;
  std::vector<StateFileItem> items;
  const StateFileItem* find(const std::string& name) const;
};

// Parses a state file; a file that is not one, of another version, cut short
// or with a value that is not a number of its item's kind is fatal, with the
// file and line named.
StartStateData parse_state_file(SimulationState& s, std::istream& in, const std::string& name);

// Start-up, after the configuration checks: checks the saved-state keywords
// (SAVESTATEDATE needs SAVESTATE, dates within the run, in order) and, with
// STARTSTATE, reads the file, checks that it is dated at the run's start (at
// midnight) and takes the clock of the chain from it.
void load_start_state(SimulationState& s);

// With STARTSTATE: compares the grid and structures of the file with the
// run's own (refused with the item, both values and the file named) and
// restores every item the time loop carries. Called once the structures are
// prepared, and again after the set-up of the breakwaters and transmission,
// which would otherwise put their first states back.
void apply_start_state(SimulationState& s);

}  // namespace lotrema
