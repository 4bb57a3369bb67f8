// Fuzz target of the grid and shoreline reader: the input is used as the
// cell-width file, the initial shoreline file and the regional contour file
// at once. The number of cells and the contour and orientation modes follow
// from the input's length, so that mutations reach the layouts of every line.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "input/grid_reader.h"
#include "input/setting_checks.h"

using namespace lotrema;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name =
      fuzz::write_file("grid.dat", std::string_view(reinterpret_cast<const char*>(data), size));
  fuzz::FreshState fresh;
  SimulationState& s = *fresh;
  s.console = &fuzz::null_stream();
  s.N = 1 + static_cast<int>(size % 97);
  s.ISSTART = 1;
  s.length_factor = (size / 97) % 2 == 0 ? 1.0f : 0.3048f;
  s.IREG = static_cast<int>(size % 4);
  s.WAVREGANG = static_cast<int>(size % 3);
  s.IWAVREGSMOOTH = static_cast<int>(size % 13);
  s.NSTATIONS = 2;
  s.WCELL(1) = static_cast<int>(size % 7);
  s.WCELL(2) = static_cast<int>(size % 101);
  s.DX(1) = -1.0f;
  s.DXFILE = name;
  s.INIFILE = name;
  s.REGFILE = name;
  s.ini_stream.open(name);
  s.reg_stream.open(name);
  fuzz::run_reader([&] {
    read_cell_widths(s);
    check_positions(s);
    read_shorelines(s);
    compute_regional_angles(s);
    compute_cell_edges(s);
  });
  return 0;
}
