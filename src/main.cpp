// Lotrema: one-line model of shoreline change with a reservoir model of tidal
// inlets. Usage: lotrema CONFIGURATION-FILE
#include <exception>
#include <iostream>
#include <memory>

#ifdef LOTREMA_AVX2
#include <unistd.h>
#endif

#include "core/messages.h"
#include "core/state.h"
#include "driver/run.h"

#ifdef LOTREMA_AVX2
// A program built for AVX2 stops with a message on a processor without it,
// before any other code (static initialisers included) could reach an AVX
// instruction. This file is compiled for any x86-64 processor.
__attribute__((constructor(101))) static void require_avx2() {
  __builtin_cpu_init();
  if (!__builtin_cpu_supports("avx2")) {
    static const char message[] =
        "lotrema: this program was built for processors with AVX2, which this one lacks; "
        "build it again with -DLOTREMA_AVX2=OFF\n";
    [[maybe_unused]] const ssize_t written = write(2, message, sizeof message - 1);
    _exit(1);
  }
}
#endif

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
