// Fuzz target of the state file reader: the input is the state file, read
// and then restored into a small run of three cells (the run of the seed in
// tests/fuzz/seeds/state), so that the checks of the grid and the restoring
// of every item are exercised as well as the parsing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "input/state_file_reader.h"

using namespace lotrema;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name =
      fuzz::write_file("run.state", std::string_view(reinterpret_cast<const char*>(data), size));
  fuzz::FreshState fresh;
  SimulationState& s = *fresh;
  s.console = &fuzz::null_stream();
  s.prt = &fuzz::null_stream();
  s.N = 3;
  s.DT = 3.0f;
  s.unit_system = 1;
  s.SIMDATS = 20000102;
  s.SIMDATE = 20000201;
  for (int i = 1; i <= 4; ++i) s.DX(i) = 50.0f;
  s.STARTSTATE = name;
  fuzz::run_reader([&] {
    load_start_state(s);
    apply_start_state(s);
  });
  return 0;
}
