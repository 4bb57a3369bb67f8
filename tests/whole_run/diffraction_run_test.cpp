// Whole runs with diffracting structures: a field of diffracting groins under
// oblique waves, detached breakwaters whose salients grow with the ratio of
// their length to their distance offshore, and a breakwater buried in the
// beach. The coasts are closed at both ends by long impermeable groins, so
// that no sand enters or leaves: the volume of the beach is conserved exactly
// (to the rounding of the arithmetic).
#include <gtest/gtest.h>

#include <algorithm>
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

// The diffracted breaking heights of the last time step ("LAST TIME STEP.
// DIFFRACTED WAVES ALONGSHORE"), boundaries 1..N+1, and the undiffracted
// breaking height averaged over the run, as the print file shows them.
std::vector<double> diffracted_heights(const std::string& prt) {
  const auto at = prt.find("DIFFRACTED WAVES ALONGSHORE");
  if (at == std::string::npos) return {};
  const auto heading = prt.find("BREAKING WAVE HEIGHT", at);
  if (heading == std::string::npos) return {};
  // The table ends at the first line without numbers.
  const auto end = prt.find("\n\n", heading);
  return read_table_after(prt.substr(heading, end == std::string::npos ? end : end - heading + 1),
                          "BREAKING WAVE HEIGHT");
}
double undiffracted_height(const std::string& prt) {
  const auto v = read_table_after(prt, "AVERAGE UNDIFFRACTED BREAKING WAVE HEIGHTS (M).");
  return v.empty() ? 0.0 : v[0];
}

// One day in one step, under normal waves of 1.5 m and 8 s, on a straight
// beach 100 m from the x-axis: the run writes the diffracted waves of its
// first step, on the initial shoreline.
CoastCase one_step_case() {
  CoastCase c;
  c.shoreline = std::vector<double>(static_cast<std::size_t>(c.cells), 100.0);
  c.wave_height = 1.5;
  c.end = 20000102;
  c.dt = 24.0;
  c.dtsave = 24.0;
  return c;
}

TEST(DiffractionRun, BreakwaterWithAConnectedGroinReadsTheTipHeightAtEachBoundary) {
  // A breakwater 150 m off the beach over cells 90..109 (tips at boundaries
  // 90 and 110, 3 m deep), transmitting 90 %, with an impermeable diffracting
  // groin at boundary 110 reaching exactly its right tip. The pass of the
  // breakwater's own interval passes the groin once on the march of its left
  // tip; the march of its right tip (the groin tip) meets the groin again at
  // boundary 110 and clears the wave there, HBX(110) = 0, before it turns left.
  // The boundaries it then visits, 108 and below, take the tip's reference
  // height as it stands, 0: the breaking point lies on the shoreline, E =
  // YTIP - Ys = 150 m, and the coefficient of the first iteration is final:
  //   K_R(i) = sqrt((1 + tanh(r atan(|D| / 150))) / 2),  D = 20 (i - 110),
  // r = Smax/SPR = 100/31.28 = 3.197 for the tip depth (h/L0 = 3/99.88 =
  // 0.0300, Smax = 2.923 (h/L0)^-1.027 = 107, capped at 100). At boundary
  // 107, K_R = sqrt((1 + tanh(3.197 * 0.3805)) / 2) = 0.9588. With the height of
  // the undiffracted wave instead (the tip height fixed when the side
  // starts), E shrinks to 150 (1 - K Hb / 0.78 / 3) = 42 m and K_R = 0.999.
  // Both passes that reach these boundaries were formed by hand the same way
  // (in 32-bit arithmetic): the open water to the left, whose right tip
  // (boundary 90, its coefficient iterated with Hb = HB to 0.025 m) shades
  // them, and the breakwater pass, KT K_L K_R HB with K_L = sqrt(1 - K^2) of
  // that coefficient; the two add by energy and are smoothed over three
  // boundaries. Divided by the undiffracted height HB (1.83 m here) the
  // heights of boundaries 104..107 are 0.8936, 0.8887, 0.8787, 0.8581; with
  // the height fixed at the start of the side they would all be 0.8999
  // (1.65 m where these give 1.64, 1.63, 1.61, 1.57).
  ScratchDir dir;
  CoastCase c = one_step_case();
  c.extra =
      "DBI1: 90\nDBY1: 250.0\nDBDEP1: 3.0\nDBI2: 110\nDBY2: 250.0\nDBDEP2: 3.0\nTRANDB: 0.9\n"
      "IXDG: 110\nYDG: 250.0\nDDG: 3.0\nPDG: 0.0\n";
  const auto run = c.run(dir);
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string prt = dir.read("run.prt");
  const double hb = undiffracted_height(prt);
  const auto h = diffracted_heights(prt);
  ASSERT_EQ(h.size(), 201u);
  ASSERT_NEAR(hb, 1.83, 0.02);
  const std::pair<int, double> expected[] = {
      {104, 0.89363}, {105, 0.88870}, {106, 0.87874}, {107, 0.85815}};
  for (const auto& [i, ratio] : expected) {
    // The printed height to 0.005, HB to 0.005 (times the ratio).
    EXPECT_NEAR(h[static_cast<std::size_t>(i - 1)], ratio * hb, 0.0096) << "boundary " << i;
  }
}

TEST(DiffractionRun, ShorelineCentimetresBehindTheTipLine) {
  // The beach lies 3 cm landward of the tip line of a breakwater over cells
  // 90..109, 400 m long, tips 3 m deep, transmitting 50 %. It is not attached
  // (3 cm >= 2 cm), and every tip stands less than half its wave length
  // (L/2 = 20.8 m at 3 m depth and 8 s) seaward of every cell. Each
  // coefficient K is therefore first drawn towards 1 with the root weight
  // d / (L/2) = 0.03 / 20.8:  K = (1 - 0.00144) + K 0.00144 >= 0.99856.
  // The breaking points lie within centimetres of the tip line (E = 0.03 m
  // times the share of the profile, at least 0.01 m), so the ray of a tip
  // meets the breaker line at the offset o = -D of boundary i from the tip
  // (right tip of the open water on the left) or o = D (left tip of the
  // open water on the right), and the finite-length correction with
  // q = o / 400 m (limited to -1..1) gives
  //   q > 0: g = 1 - 2q + q^0.33, K = max(K, sqrt(1 - g^2 (1 - K^2)));
  //   q < 0: g = 1 + 2q + (-q)^0.33, K = K g where g < 1,
  // so the open water on one side reaches no further than the breakwater's
  // length beyond its tip. The breakwater pass keeps 0.5 K_L K_R = 0.5. On
  // the first step the height at boundary i is HB sqrt(K1^2 + 0.25 + K3^2),
  // smoothed over three boundaries: 1.118 HB far from the breakwater, up to
  // 1.24 HB behind it.
  ScratchDir dir;
  CoastCase c = one_step_case();
  c.shoreline = std::vector<double>(static_cast<std::size_t>(c.cells), 249.97);
  c.extra = breakwater(90, 110, 250.0, 0.5);
  // Tips 3 m deep instead of 3.5.
  for (std::size_t at; (at = c.extra.find("3.5")) != std::string::npos;)
    c.extra.replace(at, 3, "3.0");
  const auto run = c.run(dir);
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string prt = dir.read("run.prt");
  const double hb = undiffracted_height(prt);
  const auto h = diffracted_heights(prt);
  ASSERT_EQ(h.size(), 201u);
  ASSERT_GT(hb, 1.0);

  const double pulled = 1.0 - 0.03 / 20.8;
  auto corrected = [&](double q) {
    q = std::clamp(q, -1.0, 1.0);
    if (q > 0.0) {
      const double g = 1.0 - 2.0 * q + std::pow(q, 0.33);
      return std::max(pulled, std::sqrt(std::max(0.0, 1.0 - g * g * (1.0 - pulled * pulled))));
    }
    const double g = 1.0 + 2.0 * q + std::pow(-q, 0.33);
    return q < 0.0 && g < 1.0 ? pulled * g : pulled;
  };
  std::vector<double> ratio(202, 0.0);
  for (int i = 1; i <= 201; ++i) {
    const double k1 = corrected(-20.0 * (i - 90) / 400.0);  // open water left, tip at 90
    const double k3 = corrected(20.0 * (i - 110) / 400.0);  // open water right, tip at 110
    ratio[static_cast<std::size_t>(i)] = std::sqrt(k1 * k1 + 0.25 + k3 * k3);
  }
  for (int i = 2; i <= 200; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const double expected = (2.0 * ratio[k] + ratio[k - 1] + ratio[k + 1]) / 4.0;
    // The printed height to 0.005, HB to 0.005 (times the ratio).
    EXPECT_NEAR(h[k - 1], expected * hb, 0.005 + 0.005 * 1.25) << "boundary " << i;
  }
}

}  // namespace
}  // namespace lotrema::testing
