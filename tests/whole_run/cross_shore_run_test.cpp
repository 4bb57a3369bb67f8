// Whole runs with the cross-shore terms, checked against closed-form values:
// the exponential approach of the equilibrium response under constant waves,
// the linear retreat of the Bruun rule under a constant rate of sea-level
// rise and under a sea-level file, the trend r t, and the sand balance of a
// closed beach where the longshore transport and the cross-shore exchange
// act together. Under normal waves on a straight coast the longshore
// transport is zero, so the shoreline moves by the cross-shore terms alone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "case_builder.h"

namespace lotrema::testing {
namespace {

constexpr double kHoursPerYear = 24.0 * 365.25;

// The hours after the start of each record: the first is written in the
// first step before the shoreline moves, then one every DTSAVE hours; the last
// record (end of run) repeats the last save.
double record_hour(std::size_t r, double dtsave) {
  return static_cast<double>(r) * dtsave;
}

CoastCase straight_coast(const std::string& extra) {
  CoastCase c;
  c.cells = 20;
  c.dx = 50.0;
  c.shoreline = std::vector<double>(20, 100.0);
  c.extra = extra;
  return c;
}

TEST(CrossShoreRun, EquilibriumResponseFollowsTheExponentialFromEitherSide) {
  // H = 1 m at the station: E = 1 m2. S_eq = (E - b)/a; rate C E^0.5 |a|.
  struct Case {
    double b, c_plus, c_minus, c_used;
  } cases[] = {{0.2, 0.9, 0.1, 0.1}, {2.0, 0.08, 0.9, 0.08}};
  for (const Case& k : cases) {
    ScratchDir dir;
    char extra[200];
    std::snprintf(extra, sizeof extra,
                  "CROSSSHORE: 1\nEQSLOPE: -0.02\nEQOFFSET: %g\nEQACCRETION: %g\nEQEROSION: %g\n",
                  k.b, k.c_plus, k.c_minus);
    const CoastCase c = straight_coast(extra);
    const auto run = c.run(dir);
    ASSERT_EQ(run.status, 0) << run.output;
    const double seq = (1.0 - k.b) / -0.02;
    const double rate = k.c_used * 1.0 * 0.02;
    const auto xsh = read_records(dir.read("run.xsh"));
    const auto slo = read_records(dir.read("run.slo"));
    ASSERT_EQ(xsh.size(), 32u);  // first step, 30 days, end of run
    for (std::size_t r = 0; r + 1 < xsh.size(); ++r) {
      const double expected = seq * (1.0 - std::exp(-rate * record_hour(r, 24.0)));
      ASSERT_EQ(xsh[r].values.size(), 20u);
      for (int j = 0; j < 20; ++j) {
        EXPECT_NEAR(xsh[r].values[j], expected, std::max(1e-3 * std::fabs(expected), 0.006))
            << "b " << k.b << " record " << r;
        EXPECT_NEAR(slo[r].values[j] - 100.0, xsh[r].values[j], 0.011);
      }
    }
    EXPECT_NE(dir.read("run.prt").find("CROSS-SHORE EQUILIBRIUM RESPONSE: ON"), std::string::npos);
  }
}

TEST(CrossShoreRun, WithEveryTermOffThereIsNoCrossShoreFile) {
  ScratchDir dir;
  const auto run = straight_coast("").run(dir);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "run.xsh"));
  EXPECT_EQ(dir.read("run.prt").find("VOLUME CHANGE BY TERM"), std::string::npos);
}

// A rise of the sea at a constant rate moves the shoreline back at
// rate / tan(beta): with tan(beta) given, from the active height over a given
// width, and from the equilibrium profile h = A y^(2/3) down to the closure
// depth (A = 0.41 D50^0.94 for D50 = 0.3 mm).
TEST(CrossShoreRun, BruunRuleRetreatsLinearlyAtRateOverSlope) {
  const double dean_width = std::pow(7.0 / (0.41 * std::pow(0.3, 0.94)), 1.5);
  struct Case {
    const char* lines;
    double tan_beta;
  } cases[] = {{"BRUUNSLOPE: 0.01\n", 0.01},
               {"PROFILEWIDTH: 400.0\n", (1.0 + 7.0) / 400.0},
               {"", (1.0 + 7.0) / dean_width}};
  for (const Case& k : cases) {
    ScratchDir dir;
    const auto run = straight_coast(std::string("SEALEVELRATE: 1.0\n") + k.lines).run(dir);
    ASSERT_EQ(run.status, 0) << run.output;
    const auto slo = read_records(dir.read("run.slo"));
    for (std::size_t r = 0; r < slo.size(); ++r) {
      const double t = r + 1 == slo.size() ? 720.0 : record_hour(r, 24.0);
      const double expected = 100.0 - 1.0 * (t / kHoursPerYear) / k.tan_beta;
      for (double y : slo[r].values) EXPECT_NEAR(y, expected, 0.006) << k.lines << r;
    }
    const auto xsh = read_records(dir.read("run.xsh"));
    EXPECT_EQ(xsh.back().values[0], 0.0);  // S is the equilibrium response alone
  }
}

// A sea-level file: the level runs linearly between its records; the run
// starts between the first two.
TEST(CrossShoreRun, BruunRuleFollowsTheSeaLevelFile) {
  ScratchDir dir;
  dir.write("sea.dat", "19991222 -0.1\n20000111, 0.1\n20000310 0.4\n");
  const auto run = straight_coast("SEALEVELFILE: sea.dat\nBRUUNSLOPE: 0.02\n").run(dir);
  ASSERT_EQ(run.status, 0) << run.output;
  auto level = [](double hours) {
    const double day = hours / 24.0;  // after 2000-01-01 00:00
    if (day <= 10.0) return -0.1 + 0.2 * (day + 10.0) / 20.0;
    return 0.1 + 0.3 * (day - 10.0) / 59.0;
  };
  const auto slo = read_records(dir.read("run.slo"));
  for (std::size_t r = 0; r + 1 < slo.size(); ++r) {
    const double expected = 100.0 - (level(record_hour(r, 24.0)) - level(0.0)) / 0.02;
    EXPECT_NEAR(slo[r].values[7], expected, 0.006) << r;
  }
  EXPECT_EQ(dir.read("run.prt").find("WARNING"), std::string::npos);
}

// The trend moves every cell by r t; a TRENDCELLS line gives its cells their
// own rate.
TEST(CrossShoreRun, TrendMovesEveryCellByRateTimesTime) {
  ScratchDir dir;
  const auto run = straight_coast("TREND: 20.0\nTRENDCELLS: 5, 8, -30.0\n").run(dir);
  ASSERT_EQ(run.status, 0) << run.output;
  const auto slo = read_records(dir.read("run.slo"));
  // Cells 4 and 5, 8 and 9 differ by 50 m/yr x t: the shoreline is no longer
  // straight there and some transport follows; the cells far from the range
  // ends see none of it within the month.
  for (std::size_t r = 0; r + 1 < slo.size(); ++r) {
    const double t = record_hour(r, 24.0) / kHoursPerYear;
    EXPECT_NEAR(slo[r].values[0], 100.0 + 20.0 * t, 0.006) << r;
    EXPECT_NEAR(slo[r].values[19], 100.0 + 20.0 * t, 0.006) << r;
  }
  const double t = 720.0 / kHoursPerYear;
  const auto prt = dir.read("run.prt");
  // The volume of the trend alone: (16 cells x 20 - 4 cells x 30) m/yr x t x 50 m x 8 m.
  const std::size_t at = prt.find("RESIDUAL TREND =");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NEAR(std::stod(prt.substr(at + 16)), (16 * 20.0 - 4 * 30.0) * t * 50.0 * 8.0, 0.5);
}

// A closed pocket beach (impermeable headlands reaching far out at both
// ends) under oblique waves, with the cross-shore response: the longshore
// transport only moves sand along the beach, so the change of the volume
// of the beach is the cross-shore exchange alone.
TEST(CrossShoreRun, ClosedBeachConservesSandWithTheCrossShoreExchangeCounted) {
  ScratchDir dir;
  CoastCase c;
  c.cells = 40;
  c.dx = 50.0;
  c.wave_angle = 8.0;
  c.wave_height = 1.5;
  c.end = 20000301;
  for (int j = 0; j < 40; ++j) c.shoreline.push_back(100.0 + 10.0 * std::sin(j * 0.3));
  c.extra =
      "LBCTYPE: 1\nRBCTYPE: 1\nLGROINY: 5000\nRGROINY: 5000\n"
      "IXNDG: 1\nYNDG: 5000\nPNDG: 0\nIXNDG: 41\nYNDG: 5000\nPNDG: 0\n"
      "CROSSSHORE: 1\nEQSLOPE: -0.03\nEQOFFSET: 1.0\nEQACCRETION: 0.02\nEQEROSION: 0.02\n"
      "EQCELLS: 10, 20, -0.05, 1.5, 0.03, 0.01, -2.0\n";
  const auto run = c.run(dir);
  ASSERT_EQ(run.status, 0) << run.output;
  const auto slo = read_records(dir.read("run.slo"));
  const auto xsh = read_records(dir.read("run.xsh"));
  double beach = 0.0, cross = 0.0, moved = 0.0;
  for (int j = 0; j < 40; ++j) {
    beach += 50.0 * (slo.back().values[j] - slo.front().values[j]);
    cross += 50.0 * (xsh.back().values[j] - xsh.front().values[j]);
    moved += 50.0 * std::fabs(slo.back().values[j] - slo.front().values[j] -
                              (xsh.back().values[j] - xsh.front().values[j]));
  }
  EXPECT_GT(std::fabs(cross), 1000.0);  // the cross-shore exchange is large
  EXPECT_GT(moved, 1000.0);             // and so is the longshore movement
  // Printed to 2 decimals: 40 cells x 50 m x 2 x 0.005 m.
  EXPECT_NEAR(beach, cross, 20.0);
  // The print file's balance, in the program's own precision.
  const auto prt = dir.read("run.prt");
  const std::size_t at = prt.find("LONGSHORE TRANSPORT, STRUCTURES AND SOURCES =");
  ASSERT_NE(at, std::string::npos);
  EXPECT_LT(std::fabs(std::stod(prt.substr(at + 46))), 1e-6 * std::fabs(cross) * 8.0);
}

// The response to the fall velocity under daily waves that change every day,
// on a straight coast under normal waves (no longshore transport): S follows
// the series worked out from the formulas, with the memory as the explicit
// weighted mean of the past Omega (the six records before the start form it),
// sigma and the fitted ratio over the file's sixteen records.
TEST(CrossShoreRun, FallVelocityResponseFollowsTheSeriesOfTheFormulas) {
  const double height[] = {1.0, 1.25, 0.75, 1.5, 2.5,  3.0,  2.0, 1.25,
                           1.0, 0.75, 0.5,  1.0, 2.25, 2.75, 1.5, 1.0};
  const double period[] = {8.0, 9.0, 7.5, 10.0, 11.0, 12.0, 10.0, 9.0,
                           8.5, 8.0, 7.0, 8.0,  10.5, 11.5, 9.0,  8.0};
  constexpr int kRecords = 16;
  constexpr int kFirst = 6;  // records 19991226 to 19991231 precede the start
  std::string waves;
  for (int k = 0; k < kRecords; ++k) {
    const int date = k < kFirst ? 19991226 + k : 20000101 + (k - kFirst);
    char line[80];
    std::snprintf(line, sizeof line, "%d 0000 %.2f %.2f 0.0\n", date, height[k], period[k]);
    waves += line;
  }
  // Settling velocity of 0.3 mm sand (Soulsby), the wave power, the memory
  // factor of daily records with phi = 3 days.
  const double d = 0.3e-3;
  const double dstar = d * std::cbrt(9.81 * 1.65 / 1e-12);
  const double w = 1e-6 / d * (std::sqrt(10.36 * 10.36 + 1.049 * std::pow(dstar, 3)) - 10.36);
  const double f = std::pow(10.0, -1.0 / 3.0);
  double omega[kRecords], power[kRecords], diff[kRecords];
  for (int k = 0; k < kRecords; ++k) {
    omega[k] = height[k] / (w * period[k]);
    power[k] = 1025.0 * 9.81 * 9.81 * height[k] * height[k] * period[k] / (64.0 * 3.14159265358979);
  }
  // Omega_eq of record k: weight (1 - f) f^(i-1) on the Omega i records back,
  // the rest, f^k, on the first record (the past before the file).
  for (int k = 0; k < kRecords; ++k) {
    double eq = std::pow(f, k) * omega[0];
    for (int i = 1; i <= k; ++i) eq += (1.0 - f) * std::pow(f, i - 1) * omega[k - i];
    diff[k] = eq - omega[k];
  }
  double mean = 0.0, var = 0.0, up = 0.0, down = 0.0;
  for (double x : diff) mean += x / kRecords;
  for (double x : diff) var += (x - mean) * (x - mean) / kRecords;
  const double sigma = std::sqrt(var);
  for (int k = 0; k < kRecords; ++k)
    (diff[k] >= 0.0 ? up : down) += std::sqrt(power[k]) * diff[k] / sigma;

  struct Case {
    const char* ratio_line;
    double ratio;
  } cases[] = {{"", up / -down}, {"SFRATIO: 1.5\n", 1.5}};
  for (const Case& k : cases) {
    ScratchDir dir;
    CoastCase c =
        straight_coast(std::string("CROSSSHORE: 2\nSFRATE: 2.0E-7\nSFMEMORY: 3\n") + k.ratio_line);
    c.dt = 24.0;
    c.end = 20000110;
    std::string cfg = c.config();
    const std::string station = "WAVEID: 10, 10, 0, waves.dat";
    ASSERT_NE(cfg.find(station), std::string::npos);
    cfg.replace(cfg.find(station), station.size(), "WAVEID: 10, 10, 16, waves.dat");
    dir.write("case.cfg", cfg);
    dir.write("shore.dat", CoastCase::profile(c.shoreline));
    dir.write("contour.dat", CoastCase::profile(std::vector<double>(20, 0.0)));
    dir.write("waves.dat", waves);
    const auto run = run_lotrema(dir.path(), {"case.cfg"});
    ASSERT_EQ(run.status, 0) << run.output;
    const auto xsh = read_records(dir.read("run.xsh"));
    const auto slo = read_records(dir.read("run.slo"));
    ASSERT_GE(xsh.size(), 10u);
    double s = 0.0;
    for (std::size_t r = 0; r + 1 < xsh.size(); ++r) {
      for (int j = 0; j < 20; ++j) {
        EXPECT_NEAR(xsh[r].values[j], s, 0.006) << k.ratio_line << " record " << r;
        EXPECT_NEAR(slo[r].values[j] - 100.0, s, 0.011);
      }
      const int rec = kFirst + static_cast<int>(r);
      const double cr = diff[rec] >= 0.0 ? 2.0e-7 : k.ratio * 2.0e-7;
      s += cr * std::sqrt(power[rec]) * diff[rec] / sigma * 86400.0;
    }
    EXPECT_NE(dir.read("run.prt").find("CROSS-SHORE RESPONSE TO THE FALL VELOCITY: ON"),
              std::string::npos);
  }
}

TEST(CrossShoreRun, BadSettingsAreRefusedNamingTheKeyword) {
  struct Case {
    const char* lines;
    const char* message;
  } cases[] = {
      {"CROSSSHORE: 3\n", "CROSSSHORE must be 0 (off), 1 (equilibrium response to the wave"},
      // The response to the fall velocity: its memory, its rate, its ratio,
      // and the wave series its memory counts records of.
      {"CROSSSHORE: 2\nSFRATE: 1.0E-7\n", "SFMEMORY is 0 days: it must lie in 1..2000 days."},
      {"CROSSSHORE: 2\nSFRATE: -1.0E-8\nSFMEMORY: 30\n", "SFRATE is -1e-08 m/s per (W/m)^0.5"},
      {"CROSSSHORE: 2\nSFRATE: 0.01\nSFMEMORY: 30\n", "SFRATE is 0.01 m/s per (W/m)^0.5: it"},
      {"CROSSSHORE: 2\nSFRATE: 1.0E-7\nSFMEMORY: 30\nSFRATIO: -2\n",
       "SFRATIO is -2: it must lie in 0..100."},
      {"CROSSSHORE: 2\nSFRATE: 1.0E-7\nSFMEMORY: 30\n",
       "CROSSSHORE 2 needs a time series of waves"},
      {"CROSSSHORE: 1\nEQSLOPE: 0.01\nEQOFFSET: 1\nEQACCRETION: 0.1\nEQEROSION: 0.1\n",
       "the slope a (EQSLOPE) must be < 0"},
      {"CROSSSHORE: 1\nEQSLOPE: -0.01\nEQOFFSET: 1\nEQACCRETION: 0.1\nEQEROSION: -0.1\n",
       "C- (EQEROSION) must be >= 0"},
      {"CROSSSHORE: 1\nEQCELLS: 1, 20, -0.01, 1, -0.1, 0.1\n", "EQCELLS line 1: C+ (EQACCRETION)"},
      {"CROSSSHORE: 1\nEQCELLS: 15, 25, -0.01, 1, 0.1, 0.1\n",
       "EQCELLS line 1: cells 15 to 25 must lie within 1 to 20"},
      {"CROSSSHORE: 1\nEQCELLS: 1, 20, -0.01, 1, 0.1\n", "Incomplete EQCELLS line"},
      {"TRENDCELLS: 8, 3, 1.0\n", "TRENDCELLS line 1: cells 8 to 3"},
      {"SEALEVELRATE: 0.003\nSEALEVELFILE: sea.dat\n", "Give either SEALEVELFILE or SEALEVELRATE"},
      {"SEALEVELRATE: 0.003\nBRUUNSLOPE: -0.02\n", "BRUUNSLOPE, the slope of the active profile"},
      {"SEALEVELFILE: absent.dat\n", "Cannot open sea level file absent.dat"},
      {"SEALEVELFILE: bad.dat\n", "Read error in file bad.dat, line 2: the date 20000101 does"},
      {"SEALEVELFILE: one.dat\n", "at least two records"},
  };
  for (const Case& k : cases) {
    ScratchDir dir;
    dir.write("sea.dat", "20000101 0.0\n20010101 0.1\n");
    dir.write("bad.dat", "20000102 0.0\n20000101 0.1\n");
    dir.write("one.dat", "20000102 0.0\n");
    const auto run = straight_coast(k.lines).run(dir);
    EXPECT_EQ(run.status, 1) << k.lines;
    EXPECT_NE(run.output.find(k.message), std::string::npos) << k.lines << run.output;
  }
}

}  // namespace
}  // namespace lotrema::testing
