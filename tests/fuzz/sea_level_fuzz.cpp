// Fuzz target of the sea-level reader: the input is the sea-level file. The
// start date, the length of the run and the length unit follow from the
// input's length; after loading, the level is taken at 64 moments from before
// the first record to after the last, as the time loop asks for it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "input/cross_shore_settings.h"
#include "shoreline/cross_shore.h"

using namespace lotrema;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name =
      fuzz::write_file("sea.dat", std::string_view(reinterpret_cast<const char*>(data), size));
  fuzz::FreshState fresh;
  SimulationState& s = *fresh;
  s.console = &fuzz::null_stream();
  s.prt = &fuzz::null_stream();
  s.sea_level_file = true;
  s.SIMDATS = size % 2 == 0 ? 20000101 : 19991231;
  s.DT = 3.0f;
  s.NTS = 1 + static_cast<int>(size % 5000);
  s.length_factor = size % 3 == 0 ? 0.3048f : 1.0f;
  s.SEALEVELFILE = name;
  s.sl_stream.open(name);
  fuzz::run_reader([&] {
    read_sea_level_file(s);
    warn_sea_level_cover(s);
    s.sl_segment = 1;
    const double hours = static_cast<double>(s.NTS) * s.DT;
    for (int k = 0; k < 64; ++k) {
      const double level = sea_level_at(s, hours * (k - 8) / 48.0);
      if (!(level == level)) __builtin_trap();  // a level read must never turn into a NaN
    }
  });
  return 0;
}
