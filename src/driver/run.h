// The run driver: start-up phases, the time loop and the end of the run, each a
// call on the one simulation state.
#pragma once

#include "core/state.h"

namespace lotrema {

// Exit statuses of the program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // fatal error, failed input stage, run ended early
inline constexpr int kExitUsage = 2;    // command line refused or configuration file missing

// Runs the whole program on the state; returns the exit status. Fatal errors
// propagate as FatalError (the entry point reports them).
int run_program(SimulationState& s, int argc, const char* const* argv);

// The phases, callable on their own by tests.
bool start_up(SimulationState& s, const std::string& config_file);  // false: end silently
void check_run_length(const SimulationState& s);  // at least one step, else fatal
void time_loop(SimulationState& s);
void time_step(SimulationState& s);  // one pass of the loop, IT already advanced
int end_of_run(SimulationState& s);

}  // namespace lotrema
