// Positions in 32-bit reals: the cell edges from X0 and the widths must stay
// apart, and a structure's distance from the x-axis must lie where a position
// one cell width away is still a different 32-bit real.
#include "input/setting_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "core/messages.h"
#include "support/test_support.h"

namespace lotrema {
namespace {

using testing::fatal_of;

// A uniform grid: N cells starting at X0, with widths DX(1) to DX(N+1) all set.
struct Grid {
  std::ostringstream console;
  std::unique_ptr<SimulationState> state = std::make_unique<SimulationState>();
  SimulationState& s = *state;
  explicit Grid(float x0, float width = 50.0f, int cells = 100) {
    s.console = &console;
    s.N = cells;
    s.X0 = x0;
    for (int i = 1; i <= cells + 1; ++i) s.DX(i) = width;
  }
};

// A 32-bit real has 24 significant bits. Near 5.4e6 the step is 0.5, so 10 m edges differ. Near
// 2.1e9 the step is 256, above 50, and near 3e8 it is 32, above 10. 3e38 plus five widths of 1e37
// passes the float maximum of about 3.4e38.
TEST(Positions, CellEdgesMustStayApart) {
  struct Case {
    const char* what;
    float x0, width;
    std::string fatal;  // "" when accepted
  } cases[] = {
      {"a grid near the origin", 0.0f, 50.0f, ""},
      {"map coordinates of a national grid", 5.4e6f, 10.0f, ""},
      {"the end of the 32-bit integers", -2147483648.0f, 50.0f,
       "X0 -2.14748e+09 is too far from 0 for the cell widths: cell edges coincide."},
      {"ten-metre cells 300000 km out", 3.0e8f, 10.0f,
       "X0 3e+08 is too far from 0 for the cell widths: cell edges coincide."},
      {"beyond the 32-bit reals", 3.0e38f, 1.0e37f,
       "The cell edges X0 + DX(1) + ... pass the range of 32-bit reals at cell 5."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Grid g(c.x0, c.width);
    // fatal_of returns an empty string when the call raises no fatal error, which the empty
    // expectation relies on.
    const std::string fatal = fatal_of([&] { check_positions(g.s); });
    EXPECT_EQ(fatal, c.fatal.empty() ? "" : fatal_line(c.fatal));
  }
  // The second line names the cells whose edges meet.
  Grid far(-2147483648.0f);
  fatal_of([&] { check_positions(far.s); });
  EXPECT_NE(far.console.str().find("X0 and the edge of cell 1 are the same."), std::string::npos);
}

// When the widths come from DXFILE, a bad width is reported with its cell and the file name.
TEST(Positions, CellWidthsOfTheFileMustBePositive) {
  Grid g(0.0f);
  g.s.DXFILE = "widths.dat";
  g.s.DX(7) = 0.0f;
  EXPECT_EQ(
      fatal_of([&] { check_positions(g.s); }),
      fatal_line("The width of cell 7 in the cell-width file widths.dat must be > 0: it is 0."));
}

// Near 1e8 the float step is 8, so 50 m still makes a difference; near 1e30 it does not. Values
// are reported as given, including the seawall distance given in feet.
TEST(Positions, StructuresMustLieWhereACellWidthStillCounts) {
  struct Case {
    const char* what;
    std::function<void(SimulationState&)> place;
    std::string fatal;
  } cases[] = {
      {"a groin 150 m out",
       [](SimulationState& s) {
         s.NNDG = 1;
         s.YNDG(1) = 150.0f;
       },
       ""},
      {"a groin 1e8 m out, where 50 m is still resolved",
       [](SimulationState& s) {
         s.NNDG = 1;
         s.YNDG(1) = 1.0e8f;
       },
       ""},
      {"a groin 1e30 m out",
       [](SimulationState& s) {
         s.NNDG = 1;
         s.YNDG(1) = 1.0e30f;
       },
       "YNDG of non-diffracting groin 1 is too far from the x-axis: it is 1e+30."},
      {"a seawall given in feet",
       [](SimulationState& s) {
         s.length_factor = 0.3048f;
         s.NSW = 2;
         s.SWY1(2) = -2.0e12f;
       },
       "SWY1 of seawall segment 2 is too far from the x-axis: it is -2e+12."},
      {"a breakwater tip",
       [](SimulationState& s) {
         s.NDB = 1;
         s.DBY1(1) = 200.0f;
         s.DBY2(1) = 5.0e9f;
       },
       "DBY2 of detached breakwater 1 is too far from the x-axis: it is 5e+09."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Grid g(0.0f);
    c.place(g.s);
    const std::string fatal = fatal_of([&] { check_positions(g.s); });
    EXPECT_EQ(fatal, c.fatal.empty() ? "" : fatal_line(c.fatal));
  }
}

}  // namespace
}  // namespace lotrema
