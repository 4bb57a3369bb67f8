// Fuzz target of the wave file reader: the input is the wave file of two
// stations. The number of events (0 for constant waves), the time step and
// the start date follow from the input's length; after the start-up scan the
// events of up to 64 due steps are read, through the wrap at the end of the
// file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "input/wave_input.h"

using namespace lotrema;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name =
      fuzz::write_file("waves.dat", std::string_view(reinterpret_cast<const char*>(data), size));
  fuzz::FreshState fresh;
  SimulationState& s = *fresh;
  s.console = &fuzz::null_stream();
  s.NWE = size % 5 == 0 ? 0 : 1 + static_cast<int>(size % 50);
  s.DT = size % 2 == 0 ? 1.0f : 3.0f;
  s.SIMDATS = size % 3 == 0 ? 20000101 : 20000102;
  s.NSTATIONS = 2;
  for (int i = 1; i <= 2; ++i) {
    s.WCELL(i) = i;
    s.WMDEP(i) = 10.0f;
    s.wave_file_name.push_back(name);
    s.wave_stream.push_back(std::make_unique<std::ifstream>(name));
    s.wave_line.push_back(0);
  }
  fuzz::run_reader([&] {
    scan_wave_files(s);
    for (int it = 1; it <= 64; ++it) {
      if (!wave_event_due(s, it)) continue;
      read_wave_events(s);
      advance_event_counter(s);
    }
  });
  return 0;
}
