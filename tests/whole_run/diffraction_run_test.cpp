// Whole runs with diffracting structures: a field of diffracting groins under
// oblique waves, detached breakwaters whose salients grow with the ratio of
// their length to their distance offshore, and a breakwater buried in the
// beach. The coasts are closed at both ends by long impermeable groins, so
// that no sand enters or leaves: the volume of the beach is conserved exactly
// (to the rounding of the arithmetic).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "case_builder.h"

namespace lotrema::testing {
namespace {

// Long impermeable groins at both ends of a 200-cell grid: the gated ends pass
// no sand.
const std::string kClosedEnds =
    "LBCTYPE: 1\nRBCTYPE: 1\nLGROINY: 4900\nRGROINY: 4900\n"
    "IXNDG: 1\nYNDG: 5000\nPNDG: 0\nIXNDG: 201\nYNDG: 5000\nPNDG: 0\n";

std::string breakwater(int c1, int c2, double y, double kt) {
  char buf[200];
  std::snprintf(
      buf, sizeof buf,
      "DBI1: %d\nDBY1: %.1f\nDBDEP1: 3.5\nDBI2: %d\nDBY2: %.1f\nDBDEP2: 3.5\nTRANDB: %.2f\n", c1, y,
      c2, y, kt);
  return buf;
}

// The change of the beach volume over the run that the print file reports
// (m3 over the active profile height), and the volume moved (m2 of plan
// area times the profile height) by the last record of the shoreline file.
struct Balance {
  double total = 0.0;
  double moved = 0.0;
};

Balance balance(const ScratchDir& dir, const CoastCase& c) {
  Balance b;
  const std::string prt = dir.read("run.prt");
  const auto at = prt.find("CALCULATED TOTAL VOLUMETRIC CHANGE = ");
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) b.total = std::stod(prt.substr(at + 37, 14));
  const auto slo = read_records(dir.read("run.slo"));
  for (int i = 0; i < c.cells; ++i)
    b.moved += std::abs(slo.back().values[static_cast<std::size_t>(i)] -
                        c.shoreline[static_cast<std::size_t>(i)]) *
               c.dx * (c.closure + c.berm);
  return b;
}

TEST(DiffractionRun, GroinFieldTrapsSandUpdriftAndConservesTheVolume) {
  // Four diffracting groins reaching 120 m beyond a straight beach, 300 m
  // apart, under waves from the left: each holds a fillet on its updrift side
  // and leaves its lee, where its shadow lowers the waves, eroded.
  ScratchDir dir;
  CoastCase c;
  c.shoreline = std::vector<double>(static_cast<std::size_t>(c.cells), 100.0);
  c.wave_angle = 10.0;
  c.end = 20000401;
  c.dtsave = 24.0 * 7;
  const int groins[] = {70, 85, 100, 115};
  c.extra = kClosedEnds;
  for (int g : groins)
    c.extra += "IXDG: " + std::to_string(g) + "\nYDG: 220.0\nDDG: 2.5\nPDG: 0.1\n";
  const auto run = c.run(dir);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("unstable"), std::string::npos) << run.output;
  const auto y = read_records(dir.read("run.slo")).back().values;
  for (int g : groins) {
    // Cell g - 1 lies just updrift of the groin at boundary g, cell g just downdrift.
    EXPECT_GT(y[static_cast<std::size_t>(g - 2)], 101.0) << "groin " << g;
    EXPECT_LT(y[static_cast<std::size_t>(g - 1)], 99.0) << "groin " << g;
  }
  const Balance b = balance(dir, c);
  EXPECT_GT(b.moved, 2.0e4);
  EXPECT_LT(std::abs(b.total), 1e-6 * b.moved);
}

TEST(DiffractionRun, SalientGrowsWithTheRatioOfBreakwaterLengthToDistanceOffshore) {
  // Breakwaters 200 m off a straight beach under normal waves, 80, 200 and
  // 400 m long (ratios 0.4, 1 and 2), transmitting 20 % of the waves. The
  // empirical salient criteria expect a salient that reaches further out the
  // longer the breakwater is for its distance offshore (a tombolo only beyond
  // ratios of about 2 to 2.5, and here after longer than a year). The salient
  // is symmetric and the sand it holds comes from the rest of the beach.
  double last_salient = 0.0;
  for (int cells : {4, 10, 20}) {
    ScratchDir dir;
    CoastCase c;
    c.shoreline = std::vector<double>(static_cast<std::size_t>(c.cells), 100.0);
    c.wave_height = 1.5;
    c.end = 20010101;
    c.dtsave = 24.0 * 30;
    const int c1 = 101 - cells / 2;
    c.extra = kClosedEnds + breakwater(c1, c1 + cells, 300.0, 0.2);
    const auto run = c.run(dir);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("unstable"), std::string::npos) << run.output;
    const auto y = read_records(dir.read("run.slo")).back().values;
    double salient = 0.0;
    for (double v : y) salient = std::max(salient, v - 100.0);
    const double ratio = cells * c.dx / 200.0;
    EXPECT_GT(salient, last_salient + 5.0) << "ratio " << ratio;
    EXPECT_LT(salient, 200.0 - 0.02) << "ratio " << ratio;  // no tombolo yet
    // The breakwater stands in the middle of the grid: cell a and cell 201 - a
    // are mirror images.
    for (int a = 1; a <= c.cells / 2; ++a) {
      EXPECT_NEAR(y[static_cast<std::size_t>(a - 1)], y[static_cast<std::size_t>(c.cells - a)],
                  0.02)
          << "ratio " << ratio << " cell " << a;
    }
    const Balance b = balance(dir, c);
    EXPECT_LT(std::abs(b.total), 1e-6 * b.moved) << "ratio " << ratio;
    last_salient = salient;
  }
}

TEST(DiffractionRun, BuriedBreakwaterStaysStableAndSheltersNothing) {
  // A breakwater 40 m landward of the beach lies buried: it neither shelters
  // the coast nor diffracts, and the run gives the shoreline and transport of
  // the coast without it, to the last printed digit, while a bump of sand
  // travels along the beach under oblique waves.
  auto coast = [] {
    CoastCase c;
    c.shoreline = std::vector<double>(static_cast<std::size_t>(c.cells), 100.0);
    for (int i = 40; i <= 60; ++i)
      c.shoreline[static_cast<std::size_t>(i - 1)] = 100.0 + 6.0 * std::sin(M_PI * (i - 39) / 22.0);
    c.wave_angle = 8.0;
    c.end = 20000301;
    return c;
  };
  ScratchDir open_dir, buried_dir;
  CoastCase open = coast();
  CoastCase buried = coast();
  buried.extra = breakwater(110, 140, 60.0, 0.3);
  const auto a = open.run(open_dir);
  const auto b = buried.run(buried_dir);
  ASSERT_EQ(a.status, 0) << a.output;
  ASSERT_EQ(b.status, 0) << b.output;
  EXPECT_EQ(b.output.find("unstable"), std::string::npos) << b.output;
  EXPECT_EQ(buried_dir.read("run.slo"), open_dir.read("run.slo"));
  EXPECT_EQ(buried_dir.read("run.qtr"), open_dir.read("run.qtr"));
  const auto y = read_records(buried_dir.read("run.slo")).back().values;
  EXPECT_GT(y[69], 100.5);  // the bump has moved downdrift
}

}  // namespace
}  // namespace lotrema::testing
