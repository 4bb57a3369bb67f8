// Whole runs with beach fills and bypass operations, checked by the sand
// balance: the change of the cells' volume, sum of dY DX (DCLOS + BERMHT),
// equals the net inflow at the grid ends plus the volume the fills and the
// operations were ordered to place. A fill places its advance times its
// length times the active profile height; an operation its rate times the
// hours of its window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "case_builder.h"

namespace lotrema::testing {
namespace {

struct Placement {
  int first, last;  // cells
  double amount;    // fill: advance in metres; operation: m3 per hour
  int steps;        // steps of the window (DT 1 hour: its hours)
};

// Two overlapping fills and two overlapping operations, all by dates inside a
// January run of hourly steps (each date of the window is 24 steps).
const Placement kFills[] = {{170, 190, 5.0, 5 * 24}, {185, 200, 2.0, 2 * 24}};
const Placement kOperations[] = {{210, 220, 50.0, 5 * 24}, {215, 230, 30.0, 9 * 24}};
const char* kSchedule =
    "BFDATS: 20000105\nBFDATE: 20000109\nIBFS: 170\nIBFE: 190\nYADD: 5.0\n"
    "BFDATS: 20000107\nBFDATE: 20000108\nIBFS: 185\nIBFE: 200\nYADD: 2.0\n"
    "BPDATS: 20000110\nBPDATE: 20000114\nIBPS: 210\nIBPE: 220\nQBP: 50.0\n"
    "BPDATS: 20000112\nBPDATE: 20000120\nIBPS: 215\nIBPE: 230\nQBP: 30.0\n";

double printed_total_change(const std::string& prt) {
  const auto at = prt.find("CALCULATED TOTAL VOLUMETRIC CHANGE = ");
  if (at == std::string::npos) return NAN;
  return std::stod(prt.substr(at + 37, 14));
}

TEST(FillsAndBypassRun, SandBalanceOfTheCellsHoldsWhateverTheWaves) {
  struct Case {
    const char* name;
    double height, angle;
    const char* lines;  // further configuration
    double yl, yr;      // end movements per step (moving-shoreline ends)
    bool transport;     // waves move sand along the coast
  } cases[] = {
      // Oblique waves carry sand through the whole grid; pinned ends pass the
      // same uniform rate in and out, so only the placed sand stays.
      {"oblique waves", 1.0, 8.0, "", 0.0, 0.0, true},
      // A calm sea: the shoreline moves by the sources, the fills and the
      // prescribed end movements only (0.24 m a day in at the left, 0.12 m a
      // day out at the right: 0.01 and -0.005 m per hourly step).
      {"calm sea", 0.0, 0.0,
       "LBCTYPE: 3\nLMOVY: 0.24\nLMOVPER: 2\nRBCTYPE: 3\nRMOVY: -0.12\nRMOVPER: 2\n", 0.01, -0.005,
       false},
      // Waves at 95 degrees to the grid normal move no sand; the operations'
      // sand still arrives.
      {"waves away from the coast", 1.0, 80.0, "THETADEL: 15.0\n", 0.0, 0.0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    CoastCase coast;
    coast.cells = 400;
    coast.shoreline = std::vector<double>(coast.cells, 100.0);
    coast.wave_height = c.height;
    coast.wave_angle = c.angle;
    coast.extra = std::string(kSchedule) + c.lines;
    const auto run = coast.run(dir);
    ASSERT_EQ(run.status, 0) << run.output;
    const double depth = coast.closure + coast.berm;
    const int steps = 30 * 24;

    // Expected change of every cell's shoreline, and of the cells' volume.
    std::vector<double> dy(coast.cells, 0.0);
    for (const auto& f : kFills)
      for (int i = f.first; i <= f.last; ++i) dy[i - 1] += f.amount;
    for (const auto& p : kOperations) {
      const double length = (p.last - p.first + 1) * coast.dx;
      for (int i = p.first; i <= p.last; ++i) dy[i - 1] += p.amount * p.steps / (length * depth);
    }
    dy.front() += c.yl * steps;
    dy.back() += c.yr * steps;
    double placed = 0.0;
    for (const auto& f : kFills) placed += f.amount * (f.last - f.first + 1) * coast.dx * depth;
    for (const auto& p : kOperations) placed += p.amount * p.steps;
    const double inflow = (c.yl + c.yr) * steps * coast.dx * depth;
    EXPECT_NEAR(placed, 16800.0 + 5120.0 + 6000.0 + 6480.0, 1e-9);

    // The print file's total, five significant digits.
    const std::string prt = dir.read("run.prt");
    EXPECT_NEAR(printed_total_change(prt), placed + inflow, 1e-4 * (placed + inflow));

    const auto slo = read_records(dir.read("run.slo"));
    ASSERT_FALSE(slo.empty());
    ASSERT_EQ(slo.back().values.size(), static_cast<std::size_t>(coast.cells));
    double volume = 0.0, spread = 0.0;
    for (int i = 1; i <= coast.cells; ++i) {
      const double change = slo.back().values[i - 1] - 100.0;
      volume += change * coast.dx * depth;
      spread = std::max(spread, std::abs(change - dy[i - 1]));
      // Without transport every cell holds exactly what was put there.
      if (!c.transport) {
        EXPECT_NEAR(change, dy[i - 1], 0.0051) << "cell " << i;
      }
    }
    // Each printed position is rounded to 0.005 m at most.
    EXPECT_NEAR(volume, placed + inflow, 0.005 * coast.cells * coast.dx * depth);
    if (c.transport) {
      // The waves have reshaped the placed sand, but it has not reached the ends.
      EXPECT_GT(spread, 0.5);
      EXPECT_EQ(slo.back().values[0], 100.0);
      EXPECT_EQ(slo.back().values[coast.cells - 1], 100.0);
    }
  }
}

// A fill given by time steps builds its whole advance over its steps, and the
// echo of the print file lists it.
TEST(FillsAndBypassRun, FillByStepsIsEchoedAndBuiltInFull) {
  ScratchDir dir;
  CoastCase coast;
  coast.shoreline = std::vector<double>(coast.cells, 100.0);
  coast.wave_height = 0.0;  // calm: nothing but the fill moves the shoreline
  coast.extra = "BFDATS: 5\nBFDATE: 8\nIBFS: 40\nIBFE: 60\nYADD: 3.0\n";
  const auto run = coast.run(dir);
  ASSERT_EQ(run.status, 0) << run.output;
  const auto slo = read_records(dir.read("run.slo"));
  for (int i = 1; i <= coast.cells; ++i)
    EXPECT_EQ(slo.back().values[i - 1], (i >= 40 && i <= 60) ? 103.0 : 100.0) << i;
  const auto prt = dir.read("run.prt");
  EXPECT_EQ(read_table_after(prt, " DATES OR TIME STEPS WHEN FILLS START"),
            std::vector<double>{5.0});
  EXPECT_EQ(read_table_after(prt, " CELL INDEX WHERE FILLS END"), std::vector<double>{60.0});
}

// Faults of the schedule stop the run before the first step, with the fault's
// lines in the print file.
TEST(FillsAndBypassRun, FaultyScheduleStopsBeforeTheFirstStep) {
  struct Case {
    const char* lines;
    const char* fatal;
    const char* print_line;
  } cases[] = {
      {"BFDATS: 20000110\nBFDATE: 20000105\nIBFS: 40\nIBFE: 60\nYADD: 3.0\n",
       "ERROR: ERROR. Beach fill 1 ends before it starts.",
       "  ERROR. BEACH FILL 1 ENDS BEFORE IT STARTS."},
      {"BFDATS: 20000110\nBFDATE: 20000230\nIBFS: 40\nIBFE: 60\nYADD: 3.0\n",
       "ERROR: ERROR. Incorrect format on beach fill dates.",
       "  ERROR. INCORRECT FORMAT ON BEACH FILL DATES."},
      {"BPDATS: 20000110\nBPDATE: 20000120\nIBPS: 195\nIBPE: 201\nQBP: 3.0\n",
       "ERROR: ERROR. Bypassed material placed outside calculation grid.",
       "  ERROR. BYPASSED MATERIAL IS PLACED OUTSIDE "},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    CoastCase coast;
    coast.shoreline = std::vector<double>(coast.cells, 100.0);
    coast.extra = c.lines;
    const auto run = coast.run(dir);
    EXPECT_EQ(run.status, 1) << c.fatal;
    EXPECT_NE(run.output.find(c.fatal), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Time Simulation begins"), std::string::npos);
    EXPECT_NE(dir.read("run.prt").find(std::string(c.print_line) + "\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace lotrema::testing
