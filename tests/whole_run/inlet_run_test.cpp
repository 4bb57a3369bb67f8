// Whole runs with tidal inlets, checked by the sand balance: every cubic metre
// that enters the grid at its ends is on the beach, in an inlet's shoals and
// bars, or was dredged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "case_builder.h"

namespace lotrema::testing {
namespace {

constexpr int kCells = 60;
constexpr double kDx = 20.0;
constexpr double kDepth = 8.0;  // BERMHT + DCLOS
constexpr int kSteps = 720;     // 1 to 31 January 2000 in hourly steps

// Six-hourly waves from 1 January 2000: 1 m, 8 s, turning between 10 degrees
// (12 hours) and -6 degrees (12 hours), so that sand reaches both inlets from
// both sides. The record of 10 January 18:00 is calm (height 0), so the steps
// of hours 235..240 (among them the save step 240) have no transport.
std::string wave_file() {
  std::ostringstream f;
  char line[64];
  for (int r = 0; r < 125; ++r) {
    // The last record, after 31 January 18:00, is 1 February 00:00.
    const int day = 1 + r / 4;
    const int month = day > 31 ? 2 : 1;
    const int hour = 6 * (r % 4);
    const double angle = (r / 2) % 2 == 0 ? 10.0 : -6.0;
    const double height = r == 39 ? 0.0 : 1.0;
    std::snprintf(line, sizeof line, "2000%02d%02d %04d %.2f 8.0 %.1f\n", month,
                  day > 31 ? day - 31 : day, hour * 100, height, angle);
    f << line;
  }
  return f.str();
}

std::string config() {
  std::ostringstream c;
  c << "LOTREMA:\nTITLE: two inlets\nPRFILE: run.prt\nINIFILE: shore.dat\n"
    << "REGFILE: contour.dat\nIREG: 3\n"
    << "WAVEID: 30, 10.0, 125, waves.dat\n"
    << "LOTUNITS: (m)\nWAVUNITS: (m)\nNX: " << kCells << "\nDX: " << kDx << "\n"
    << "SIMDATS: 20000101\nSIMDATE: 20000131\nDT: 1.0\nDTSAVE: 24.0\n"
    << "K1: 0.5\nK2: 0.25\nD50: 0.3\nBERMHT: 1.0\nDCLOS: 7.0\nPRWARN: F\n"
    // Inlet 1 on cells 15..17 between two jetties 12 m beyond the shoreline.
    << "IXNDG: 15\nYNDG: 112.0\nPNDG: 0.2\nIXNDG: 18\nYNDG: 112.0\nPNDG: 0.2\n"
    << "IINLS: 15\nIINLE: 17\nINLNAME: Jettied Pass\n"
    << "IBYPL1: 8\nIBYPL2: 10\nIBYPR1: 21\nIBYPR2: 24\nJBCL: 0.5\nJBCR: 0.5\n"
    << "VVSE: 15000\nVVSF: 8000\nVVSBL: 4000\nVVSBR: 4000\nVVSAL: 1800\nVVSAR: 1800\n"
    << "VVSEQ: 20000\nVVSFQ: 10000\nVVSBQL: 5000\nVVSBQR: 5000\nVVSAQL: 2000\nVVSAQR: 2000\n"
    // 2000 m3 over 10 days from the flood shoal, acting on the 120 steps
    // dated 5 to 9 January: 1000 m3.
    << "IMOR: 4\nIDREDS: 20000105\nIDREDE: 20000109\nDRDAY: 10\nDREDV: 2000\n"
    // Inlet 2 on cells 40..41, open, with its default name.
    << "IINLS: 40\nIINLE: 41\n"
    << "IBYPL1: 34\nIBYPL2: 36\nIBYPR1: 45\nIBYPR2: 49\n"
    << "VVSE: 9000\nVVSF: 3000\nVVSBL: 2500\nVVSBR: 2000\nVVSAL: 900\nVVSAR: 1000\n"
    << "VVSEQ: 10000\nVVSFQ: 5000\nVVSBQL: 3000\nVVSBQR: 3000\nVVSAQL: 1000\nVVSAQR: 1200\n"
    // 800 m3 over 4 days from the ebb shoal, from before the run to 3 January:
    // the steps dated 1 to 3 January, 71 of them (the first step ends at 01:00
    // on 1 January, the 72nd at midnight, dated 4 January): 591.67 m3.
    << "IMOR: 3\nIDREDS: 19991220\nIDREDE: 20000103\nDRDAY: 4\nDREDV: 800\n"
    // After the run: nothing.
    << "IMOR: 6\nIDREDS: 20000301\nIDREDE: 20000310\nDRDAY: 10\nDREDV: 500\n";
  return c.str();
}

// The six reservoir volumes of a volume-file record (columns L_Attach,
// L_Bypass, Ebb, Flood, R_Bypass, R_Attach), summed.
double stored(const Record& r) {
  const auto& v = r.values;  // 16 values and the date after the step number
  return v[2] + v[4] + v[6] + v[8] + v[11] + v[13];
}

TEST(InletRun, SandBalanceWithTwoInletsAndDredging) {
  ScratchDir dir;
  dir.write("case.cfg", config());
  dir.write("shore.dat", CoastCase::profile(std::vector<double>(kCells, 100.0)));
  dir.write("contour.dat", CoastCase::profile(std::vector<double>(kCells, 0.0)));
  dir.write("waves.dat", wave_file());
  const auto run = run_lotrema(dir.path(), {"case.cfg"});
  ASSERT_EQ(run.status, 0) << run.output;

  // Each volume file: two header lines, then a record at every save step that
  // had transport: the calm save step 240 has none.
  const auto first = read_records(dir.read("Jettied Pass.irv"));
  const auto second = read_records(dir.read("Inlet2.irv"));
  ASSERT_EQ(first.size(), 30u);  // the column header and 29 records
  ASSERT_EQ(second.size(), 30u);
  EXPECT_EQ(first[1].date, 24);  // the step number opens each record
  EXPECT_EQ(first[9].date, 216);
  EXPECT_EQ(first[10].date, 264);
  EXPECT_EQ(first.back().date, kSteps);
  EXPECT_EQ(first.back().values.back(), 20000131);  // NEXTDATE of the last step

  const double initial =
      (15000 + 8000 + 4000 + 4000 + 1800 + 1800) + (9000 + 3000 + 2500 + 2000 + 900 + 1000);
  const double change = stored(first.back()) + stored(second.back()) - initial;
  const double dredged = 120 * (2000.0 / 10 / 24) + 71 * (800.0 / 4 / 24);

  // Net inflow at the grid ends, from the mean annual net transport of the
  // whole run (a volume per year of 365.25 days).
  const auto mqn = read_records(dir.read("run.mqn"));
  const double years = kSteps / (365.25 * 24.0);
  const double inflow = (mqn.back().values.front() - mqn.back().values.back()) * years;

  // Change of the cells' volume over the active profile height (the print
  // file's unrounded total).
  const std::string prt = dir.read("run.prt");
  const auto at = prt.find("CALCULATED TOTAL VOLUMETRIC CHANGE = ");
  ASSERT_NE(at, std::string::npos);
  const double cells = std::stod(prt.substr(at + 37, 14));

  // The inlets took in and released a good deal of sand both ways.
  EXPECT_GT(std::abs(change) + dredged, 1500.0);
  double released = 0.0;
  for (const auto* file : {&first, &second})
    for (std::size_t r = 1; r < file->size(); ++r)
      released += (*file)[r].values[0] + (*file)[r].values[15];  // L_Qout, R_Qout
  EXPECT_GT(released, 0.0);

  // Rounding: the total to 5 digits, twelve volumes to 0.5 m3 each.
  EXPECT_NEAR(cells, inflow - (change + dredged), 6.5)
      << "cells " << cells << " inflow " << inflow << " inlets " << change << " dredged "
      << dredged;
}

// A run in feet: the shoal volumes are given and printed in cubic yards, the
// dredged volume is taken in cubic metres as given. Normal waves on a straight
// coast carry no sand into the inlet, so only the dredging changes the flood
// shoal, and only on the steps with transport: the calm record of 5 January
// 06:00 takes six of the 48 steps of the window.
TEST(InletRun, FeetRunDredgesCubicMetresAndReportsCubicYards) {
  std::ostringstream waves;
  char line[64];
  for (int r = 0; r < 33; ++r) {
    std::snprintf(line, sizeof line, "200001%02d %04d %.2f 8.0 0.0\n", 1 + r / 4, 600 * (r % 4),
                  r == 17 ? 0.0 : 1.0);
    waves << line;
  }
  std::ostringstream c;
  c << "LOTREMA:\nTITLE: feet\nPRFILE: run.prt\nINIFILE: shore.dat\n"
    << "REGFILE: contour.dat\nIREG: 3\nWAVEID: 20, 10.0, 33, waves.dat\n"
    << "LOTUNITS: (ft)\nWAVUNITS: (m)\nNX: 40\nDX: 60.0\n"
    << "SIMDATS: 20000101\nSIMDATE: 20000108\nDT: 1.0\nDTSAVE: 24.0\n"
    << "D50: 0.3\nBERMHT: 3.0\nDCLOS: 24.0\nPRWARN: F\n"
    << "IINLS: 20\nIINLE: 21\nIBYPL1: 15\nIBYPL2: 16\nIBYPR1: 24\nIBYPR2: 25\n"
    << "VVSE: 5000\nVVSF: 10000\nVVSBL: 0\nVVSBR: 0\nVVSAL: 0\nVVSAR: 0\n"
    << "VVSEQ: 20000\nVVSFQ: 20000\nVVSBQL: 1000\nVVSBQR: 1000\nVVSAQL: 1000\n"
    << "VVSAQR: 1000\n"
    << "IMOR: 4\nIDREDS: 20000105\nIDREDE: 20000106\nDRDAY: 2\nDREDV: 1000\n";
  ScratchDir dir;
  dir.write("case.cfg", c.str());
  dir.write("shore.dat", CoastCase::profile(std::vector<double>(40, 300.0)));
  dir.write("contour.dat", CoastCase::profile(std::vector<double>(40, 0.0)));
  dir.write("waves.dat", waves.str());
  const auto run = run_lotrema(dir.path(), {"case.cfg"});
  ASSERT_EQ(run.status, 0) << run.output;

  const auto records = read_records(dir.read("Inlet1.irv"));
  ASSERT_EQ(records.size(), 8u);  // the column header and a record each day
  const double cubic_yard = 0.9144 * 0.9144 * 0.9144;
  const double dredged = 1000.0 * 42.0 / 48.0 / cubic_yard;  // 1144.5 yd3
  // Flood at step 72, before the window, and at the end.
  EXPECT_EQ(records[3].values[8], 10000.0);
  EXPECT_EQ(records.back().values[8], std::round(10000.0 - dredged));
  EXPECT_EQ(records.back().values[6], 5000.0);  // Ebb untouched
  // No sand reached the inlet: the beach did not move.
  for (const auto& r : read_records(dir.read("run.slo"))) {
    for (std::size_t i = 0; i < r.values.size(); ++i) {
      if (i + 1 >= 20 && i + 1 <= 21) continue;  // the inlet's virtual shoreline
      EXPECT_EQ(r.values[i], 300.0) << "cell " << i + 1;
    }
  }
}

}  // namespace
}  // namespace lotrema::testing
