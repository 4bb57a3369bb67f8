// Whole runs with a water level file: computed transmission switched on
// without any detached breakwater, so that the level in force acts only on
// the groin rule (the depth at the groin tip is the equilibrium-profile depth
// plus the water level), and the start-up checks of the two water level steps.
#include <gtest/gtest.h>

#include <string>

#include "case_builder.h"

namespace lotrema::testing {
namespace {

constexpr double kSecondsPerYear = 3600.0 * 24.0 * 365.25;

// Eight three-hourly records of one day, all at `level`; the 30-day run
// cycles through them.
std::string level_file(const char* level) {
  std::string text;
  for (int h = 0; h < 24; h += 3) {
    text += "20000101 " + std::string(h < 10 ? "0" : "") + std::to_string(h) + "00 " + level + "\n";
  }
  return text;
}

struct GroinBalance {
  double accreted = 0.0, eroded = 0.0, supplied = 0.0;
};

// An impermeable groin reaching 20 m beyond a straight shoreline, waves at 5
// degrees from the left for 30 days: the sand held updrift and lost downdrift
// of the groin, against the sand the uniform transport brought.
GroinBalance groin_run(const char* level) {
  ScratchDir dir;
  CoastCase c;
  c.shoreline = std::vector<double>(c.cells, 100.0);
  c.wave_angle = 5.0;
  c.extra = "IXNDG: 100\nYNDG: 120.0\nPNDG: 0.0\nKTMETDB: 1\nWLFILE: 8, levels.wl\nDTWL: 3.0\n";
  dir.write("levels.wl", level_file(level));
  const auto run = c.run(dir);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find(" Reading WTRELFILE\n"), std::string::npos) << run.output;
  const auto slo = read_records(dir.read("run.slo"));
  const auto qtr = read_records(dir.read("run.qtr"));
  GroinBalance b;
  if (slo.empty() || qtr.empty()) {
    ADD_FAILURE() << "no result records";
    return b;
  }
  const auto& y = slo.back().values;
  for (int i = 1; i <= 99; ++i) b.accreted += (y[i - 1] - 100.0) * c.dx;
  for (int i = 100; i <= c.cells; ++i) b.eroded += (y[i - 1] - 100.0) * c.dx;
  const double q_far = qtr.back().values[10] / kSecondsPerYear;
  b.supplied = q_far * 30.0 * 86400.0 / (c.closure + c.berm);
  return b;
}

// At still water the tip stands in about 1 m of water on the equilibrium
// profile (A = 0.13 m^(1/3) for 0.3 mm sand, 20 m out), less than the 2.1 m
// depth of active transport of the 1.3 m breakers: most of the sand passes
// round it. Three metres of water put the tip deeper than the surf zone
// reaches, and the groin holds everything: the updrift side gains exactly what
// the transport brought and the downdrift side loses as much.
TEST(WaterLevels, HighWaterStopsTheSandPassingRoundAGroinTip) {
  const GroinBalance high = groin_run("3.0");
  ASSERT_GT(high.supplied, 0.0);
  EXPECT_NEAR(high.accreted, high.supplied, 0.01 * high.supplied);
  EXPECT_NEAR(high.eroded, -high.supplied, 0.01 * high.supplied);

  const GroinBalance still = groin_run("0.0");
  EXPECT_NEAR(still.accreted, -still.eroded, 1e-6 * still.supplied);  // sand is conserved
  EXPECT_LT(still.accreted, 0.2 * still.supplied);
  EXPECT_GT(still.accreted, 0.0);
}

TEST(WaterLevels, StartUpChecksOfTheWaterLevelSteps) {
  struct Case {
    const char* lines;
    const char* file;
    const char* fatal;
  } cases[] = {
      // The file's own step, checked when it is loaded.
      {"KTMETDB: 1\nWLFILE: 2, levels.wl\nDTWL: 7.0\n", "20000101 0000 0\n20000101 0700 0\n",
       "ERROR: ERROR. Water level time step exceeds 6 hours."},
      // DTWL, checked with the other time steps: absent, it is 0.
      {"KTMETDB: 1\nWLFILE: 2, levels.wl\n", "20000101 0000 0\n20000101 0100 0\n",
       "ERROR: ERROR. Simulation time step greater than water level time step"},
      {"KTMETDB: 1\nWLFILE: 2, levels.wl\nDTWL: 1.5\n", "20000101 0000 0\n20000101 0100 0\n",
       "ERROR: ERROR. Water level time step not a multiple of simulation time step"},
      {"KTMETDB: 1\n", "", "ERROR: Computed transmission (KTMETDB) needs a water level file"},
      // A later TRANDB line switches the computation off again: no file is needed.
      {"KTMETDB: 1\nTRANDB: 0.5\n", "", ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.lines);
    ScratchDir dir;
    CoastCase c;
    c.shoreline = std::vector<double>(c.cells, 100.0);
    c.end = 20000103;
    c.extra = k.lines;
    dir.write("levels.wl", k.file);
    const auto run = c.run(dir);
    const auto lines = lines_of(run.output);
    ASSERT_FALSE(lines.empty());
    if (*k.fatal == '\0') {
      EXPECT_EQ(run.status, 0) << run.output;
      EXPECT_EQ(run.output.find("WTRELFILE"), std::string::npos);
    } else {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(lines.back().rfind(k.fatal, 0), 0u) << run.output;
    }
  }
}

}  // namespace
}  // namespace lotrema::testing
