// Lotrema: one-line model of shoreline change with a reservoir model of tidal
// inlets. Usage: lotrema CONFIGURATION-FILE
#include <exception>
#include <iostream>
#include <memory>

#include "core/messages.h"
#include "core/state.h"
#include "driver/run.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  auto state = lotrema::make_simulation_state();
  int status = lotrema::kExitFailure;
  try {
    status = lotrema::run_program(*state, argc, argv);
  } catch (const lotrema::FatalError& e) {
    std::cout << e.line() << '\n';
    status = lotrema::kExitFailure;
  } catch (const std::exception& e) {
    std::cout << lotrema::fatal_line(e.what()) << '\n';
    status = lotrema::kExitFailure;
  }
  std::cout.flush();
  return status;
}
