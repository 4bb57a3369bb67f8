// Fuzz target of the water level reader: the input is the water level file.
// The number of records and the time step follow from the input's length;
// after loading, the series is advanced over 64 steps, through its wrap.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "input/water_levels.h"

using namespace lotrema;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name =
      fuzz::write_file("levels.dat", std::string_view(reinterpret_cast<const char*>(data), size));
  fuzz::FreshState fresh;
  SimulationState& s = *fresh;
  s.console = &fuzz::null_stream();
  s.KTRANS = 1;
  s.NWL = 1 + static_cast<int>(size % 40);
  s.DT = size % 2 == 0 ? 1.0f : 0.5f;
  s.length_factor = size % 3 == 0 ? 0.3048f : 1.0f;
  s.WLFILE = name;
  s.wl_stream.open(name);
  fuzz::run_reader([&] {
    if (!read_water_levels(s)) return;
    for (s.IT = 1; s.IT <= 64; ++s.IT) advance_water_level(s);
  });
  return 0;
}
