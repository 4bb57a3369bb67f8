// Shoreline update: the seawall floor and the order of the update, end
// boundaries, groin codes and transmission, the stability check and the calm
// update.
#include "shoreline/shoreline_update.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include "shoreline/transport.h"
#include "support/test_support.h"

namespace lotrema {
namespace {

constexpr double kDeg = 3.14159265358979 / 180.0;

// n cells of 20 m, active height 10 m, DT 1 h: F = 360 s/m.
std::unique_ptr<SimulationState> coast(int n) {
  auto s = std::make_unique<SimulationState>();
  s->N = n;
  s->DT = 1.0f;
  s->DCLOS = 8.0f;
  s->BERMHT = 2.0f;
  for (int i = 1; i <= n + 1; ++i) s->DX(i) = 20.0f;
  for (int i = 1; i <= n; ++i) {
    s->Y(i) = 0.0;
    s->YSW(i) = -9999.0f;
  }
  return s;
}

constexpr double kF = 360.0;
constexpr double kDx = 20.0;

// Transport that moves a cell by `metres` when it is the whole divergence.
float rate_for(double metres) {
  return static_cast<float>(metres * kDx / kF);
}

void set_q(SimulationState& s, const std::vector<float>& q) {
  for (std::size_t i = 0; i < q.size(); ++i) s.Q(static_cast<int>(i) + 1) = q[i];
}

// Sand volume gained by the cells equals what entered through the two ends.
void expect_volume_conserved(const SimulationState& s, const std::vector<double>& y0) {
  double gained = 0.0;
  double moved = 0.0;
  for (int i = 1; i <= s.N; ++i) {
    const double change = (s.Y(i) - y0[static_cast<std::size_t>(i - 1)]) * kDx;
    gained += change;
    moved += std::abs(change);
  }
  const double entered = kF * (static_cast<double>(s.Q(1)) - s.Q(s.N + 1));
  // The transport is 32-bit: allow its rounding, relative to the sand moved.
  EXPECT_NEAR(gained, entered, 1e-6 * moved);
}

std::vector<double> shoreline(const SimulationState& s) {
  std::vector<double> y;
  for (int i = 1; i <= s.N; ++i) y.push_back(s.Y(i));
  return y;
}

TEST(ShorelineFactor, IsStepSecondsOverActiveHeight) {
  auto s = coast(3);
  EXPECT_FLOAT_EQ(shoreline_factor(*s), 360.0f);
}

TEST(SeawallFloor, CellLosingTwoMetresStopsAtItsSeawall) {
  auto s = coast(5);
  s->Y(3) = 10.5;
  s->YSW(3) = 10.0f;
  set_q(*s, {0, 0, 0, rate_for(2.0), 0, 0});
  const auto y0 = shoreline(*s);
  update_shoreline(*s);
  EXPECT_DOUBLE_EQ(s->Y(3), 10.0);
  EXPECT_NEAR(s->Q(4), 0.5 * kDx / kF, 1e-7);
  EXPECT_NEAR(s->Y(4), 0.5, 1e-5);  // the reduced transport reaches the next cell
  EXPECT_EQ(s->Y(5), 0.0);
  expect_volume_conserved(*s, y0);
}

TEST(SeawallFloor, CellLosingOnBothSidesScalesBothOutflows) {
  auto s = coast(6);
  s->Y(3) = 10.5;
  s->YSW(3) = 10.0f;
  set_q(*s, {0, 0, -rate_for(2.0), rate_for(2.0), 0, 0, 0});
  const auto y0 = shoreline(*s);
  update_shoreline(*s);
  EXPECT_DOUBLE_EQ(s->Y(3), 10.0);
  EXPECT_NEAR(s->Q(3), -0.25 * kDx / kF, 1e-7);
  EXPECT_NEAR(s->Q(4), 0.25 * kDx / kF, 1e-7);
  EXPECT_NEAR(s->Y(2), 0.25, 1e-5);
  EXPECT_NEAR(s->Y(4), 0.25, 1e-5);
  expect_volume_conserved(*s, y0);
}

// A run of leftward transport over boundaries 5..9 with a seawall at cell 7
// inside it. Cell 7 can give only 0.5 m of the 2 m it would lose, so the
// transport at its left boundary is cut; cell 6, downstream, must see the cut
// transport, and cell 4, where the run meets the beach to its left, takes the
// full inflow. Any other order loses or creates sand.
TEST(UpdateOrder, LeftwardRunPassesASeawallCutDownstream) {
  auto s = coast(12);
  s->Y(7) = 10.5;
  s->YSW(7) = 10.0f;
  const float q = rate_for(2.0);
  set_q(*s, {0, 0, 0, 0, -2 * q, -2 * q, -2 * q, -q, -q, 0, 0, 0, 0});
  const auto y0 = shoreline(*s);
  update_shoreline(*s);
  EXPECT_NEAR(s->Y(9), -2.0, 1e-5);
  EXPECT_NEAR(s->Y(8), 0.0, 1e-5);
  EXPECT_DOUBLE_EQ(s->Y(7), 10.0);
  EXPECT_NEAR(s->Q(7), -1.25 * q, 1e-7);
  EXPECT_NEAR(s->Y(6), -1.5, 1e-5);
  EXPECT_NEAR(s->Y(5), 0.0, 1e-5);
  EXPECT_NEAR(s->Y(4), 4.0, 1e-5);
  for (int i : {1, 2, 3, 10, 11, 12}) EXPECT_EQ(s->Y(i), 0.0) << i;
  expect_volume_conserved(*s, y0);
}

TEST(UpdateOrder, RunStartingAtTheLeftEndIsSweptDownToCellOne) {
  auto s = coast(6);
  s->Y(2) = 10.5;
  s->YSW(2) = 10.0f;
  const float q = rate_for(2.0);
  set_q(*s, {-2 * q, -2 * q, -q, 0, 0, 0, 0});
  const auto y0 = shoreline(*s);
  update_shoreline(*s);
  EXPECT_NEAR(s->Y(3), -2.0, 1e-5);
  EXPECT_DOUBLE_EQ(s->Y(2), 10.0);
  EXPECT_NEAR(s->Y(1), -1.5, 1e-5);
  expect_volume_conserved(*s, y0);
}

TEST(ShorelineUpdate, UniformTransportMovesNothingAndSourcesAndInletsAreHonoured) {
  auto s = coast(10);
  for (int i = 1; i <= 11; ++i) s->Q(i) = 0.03f;
  update_shoreline(*s);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(s->Y(i), 0.0) << i;

  s->QSRC(4) = 1e-3;
  s->Q(8) = 0.0f;  // cell 7 gains, cell 8 loses, but cell 8 is an inlet cell
  s->INLCELL(8) = 1;
  update_shoreline(*s);
  EXPECT_NEAR(s->Y(4), 0.36, 1e-9);
  EXPECT_NEAR(s->Y(7), 0.03 * 18.0, 1e-6);
  EXPECT_EQ(s->Y(8), 0.0);
  EXPECT_EQ(s->YOLD(4), 0.0);
}

TEST(EndBoundaries, OpenEndsMoveByTheirRateAndGroinsKeepTheirTransport) {
  auto s = coast(8);
  for (int i = 1; i <= 9; ++i) s->Q(i) = 0.01f;
  s->YL = 0.0f;
  s->YR = 0.0f;
  set_end_boundaries(*s);
  EXPECT_EQ(s->Q(1), s->Q(2));
  EXPECT_EQ(s->Q(9), s->Q(8));

  s->YL = 0.1f;
  s->YR = -0.2f;
  set_end_boundaries(*s);
  update_shoreline(*s);
  EXPECT_NEAR(s->Y(1), 0.1, 1e-6);
  EXPECT_NEAR(s->Y(8), -0.2, 1e-6);

  // A groin at each end: the computed, transmitted rates stay.
  s->NGROIN = 2;
  s->IG(1) = 1;
  s->IG(2) = 9;
  s->Q(1) = 0.5f;
  s->Q(9) = -0.5f;
  set_end_boundaries(*s);
  EXPECT_EQ(s->Q(1), 0.5f);
  EXPECT_EQ(s->Q(9), -0.5f);
}

TEST(CalmUpdate, OnlySourcesAndEndMovementsAct) {
  auto s = coast(30);
  for (int i = 10; i <= 20; ++i) s->QSRC(i) = 2e-4;
  for (int i = 1; i <= 31; ++i) s->Q(i) = 0.7f;  // the previous step's rates stay
  s->YL = 0.05f;
  s->YR = -0.05f;
  calm_update(*s);
  for (int i = 1; i <= 30; ++i) {
    double expected = (i >= 10 && i <= 20) ? 360.0 * 2e-4 : 0.0;
    if (i == 1) expected += 0.05;
    if (i == 30) expected -= 0.05;
    EXPECT_NEAR(s->Y(i), expected, 1e-7) << i;
  }
  EXPECT_EQ(s->Q(15), 0.7f);
}

TEST(SourceUpdate, StepWithoutTransportPlacesOnlyTheSources) {
  auto s = coast(30);
  for (int i = 10; i <= 20; ++i) s->QSRC(i) = 2e-4;
  for (int i = 1; i <= 31; ++i) s->Q(i) = 0.7f;
  s->YL = 0.05f;  // the ends are not moved by a step whose waves move no sand
  s->YR = -0.05f;
  source_update(*s);
  for (int i = 1; i <= 30; ++i)
    EXPECT_NEAR(s->Y(i), (i >= 10 && i <= 20) ? 360.0 * 2e-4 : 0.0, 1e-12) << i;
  EXPECT_EQ(s->Q(15), 0.7f);
}

// ---------------------------------------------------------------------------
// Groins

// A coast with one groin at boundary 10 and waves normal to the shoreline, so
// that the groin rule gives its permeability as transmission.
std::unique_ptr<SimulationState> groin_coast(int code, float tip) {
  auto s = coast(20);
  s->D50 = 0.2f;
  init_transport_constants(*s);
  s->NGROIN = 1;
  s->IG(1) = 10;
  s->YG(1) = tip;
  s->PG(1) = 0.25f;
  s->ISTRUCT(10) = code;
  for (int i = 1; i <= 21; ++i) {
    s->HBD(i) = 1.0f;
    s->CGBD(i) = 3.0f;
  }
  return s;
}

void set_level(SimulationState& s, double y) {
  for (int i = 1; i <= s.N; ++i) s.Y(i) = y;
}

TEST(GroinCodes, NonDiffractingGroinBuriedBelowOneMetreUntilTwoMetresOut) {
  auto s = groin_coast(-1, 100.0f);
  struct Step {
    double seaward;  // groin length beyond the shoreline on both sides
    int code;
    float gbyp;
  };
  const Step steps[] = {{3.0, -1, 0.25f}, {0.8, -2, 1.0f},  {1.5, -2, 1.0f},
                        {2.0, -1, 0.25f}, {1.5, -1, 0.25f}, {0.8, -2, 1.0f}};
  for (const Step& st : steps) {
    set_level(*s, 100.0 - st.seaward);
    groin_transmission(*s);
    EXPECT_EQ(s->ISTRUCT(10), st.code) << "seaward length " << st.seaward;
    EXPECT_EQ(s->GBYP(1), st.gbyp) << "seaward length " << st.seaward;
  }
}

TEST(GroinCodes, GroinsOnTheGridEndsAreNeverBuried) {
  auto s = groin_coast(-1, 100.0f);
  s->NGROIN = 2;
  s->IG(1) = 1;
  s->IG(2) = 21;
  s->YG(2) = 100.0f;
  s->PG(2) = 0.25f;
  s->ISTRUCT(10) = 0;
  s->ISTRUCT(1) = -1;
  s->ISTRUCT(21) = 1;
  s->LGROINY = 0.1f;
  s->RGROINY = 0.1f;
  set_level(*s, 100.0);
  groin_transmission(*s);
  EXPECT_EQ(s->ISTRUCT(1), -1);
  EXPECT_EQ(s->ISTRUCT(21), 1);
}

TEST(GroinCodes, DiffractingGroinOnceBuriedStaysBypassed) {
  auto s = groin_coast(1, 100.0f);
  set_level(*s, 99.9);
  groin_transmission(*s);
  EXPECT_EQ(s->ISTRUCT(10), 3);
  EXPECT_EQ(s->GBYP(1), 1.0f);
  EXPECT_EQ(s->QG(1), 1.0f);
  set_level(*s, 90.0);
  groin_transmission(*s);
  EXPECT_EQ(s->ISTRUCT(10), 3);
  EXPECT_EQ(s->GBYP(1), 1.0f);
}

// Oblique waves from the left: the updrift (left) seaward length sets the depth
// at the tip, compared with the depth of active transport.
TEST(GroinRule, TipBypassPermeabilityInletAndConnection) {
  struct Case {
    const char* name;
    bool inlet_left;
    int gconn;
  };
  for (const Case c : {Case{"open", false, 0}, Case{"inlet updrift", true, 0},
                       Case{"connected to a breakwater", false, 2}}) {
    SCOPED_TRACE(c.name);
    auto s = groin_coast(-1, 104.0f);
    s->WLEVEL = 0.5f;
    s->A2 = 0.02f;
    s->HBD(10) = 2.0f;
    s->HBD(9) = 1.9f;
    s->ZBD(10) = 1.0f;
    s->SHORANG(10) = 0.9f;  // limited to 45 degrees
    s->INLCELL(9) = c.inlet_left ? 1 : 0;
    s->GCONN(1) = c.gconn;
    set_level(*s, 100.0);
    groin_transmission(*s);

    const double quarter_pi = 3.141593 / 4.0;
    EXPECT_NEAR(s->SHORANG(10), quarter_pi, 1e-6);
    const double delta = 1.0 - quarter_pi;
    const double dlt = 1.27 / 0.78 * 2.0;
    const double dg = s->ADEAN * std::pow(4.0, 0.667) + 0.5;
    double b = 1.0 - dg / dlt;
    double gbyp = 0.25 - 0.25 * b + b;
    if (c.inlet_left) gbyp = 0.0;
    if (c.gconn == 2) gbyp -= b;
    EXPECT_NEAR(s->GBYP(1), gbyp, 1e-5);
    const double dh = 2.0 * (2.0 - 1.9);
    const double qg =
        4.0 * 3.0 * (s->A1 * std::sin(2.0 * delta) - (0.02 / 40.0) * dh * std::cos(delta));
    EXPECT_NEAR(s->QG(1), qg, 1e-6);
  }
}

// ---------------------------------------------------------------------------
// Stability

TEST(Stability, ParameterOfTheExplicitScheme) {
  auto s = coast(20);
  s->A1 = 0.0016f;
  s->A2 = 0.0f;
  for (int i = 1; i <= 21; ++i) {
    s->HBD(i) = 2.0f;
    s->CGBD(i) = 4.0f;
  }
  // 2 A1 HB^2 Cg Ts / ((DCLOS + BERMHT) DX^2) = 2 * 0.0016 * 16 * 3600 / (10 * 400)
  EXPECT_NEAR(stability_parameter(*s), 0.04608, 1e-5);

  // Gradient term: the largest positive (HB(i+1) - HB(i-1)) sin ZB is at 10.
  s->A2 = 0.01f;
  s->HBD(11) = 2.2f;
  for (int i = 1; i <= 21; ++i) s->ZBD(i) = static_cast<float>(30.0 * kDeg);
  const double r1 = 2.0 * 0.0016 * (2.2 * 2.2) * 4.0 * 3600.0 / (10.0 * 400.0);
  const double r2 = 0.01 * 4.0 * 4.0 * 0.1 * (3600.0 / (10.0 * 400.0)) / 40.0;
  EXPECT_NEAR(stability_parameter(*s), r1 + r2, 1e-5);
}

TEST(Stability, UnstableStepsWarnOnConsoleAndOncePerRunInThePrintFile) {
  for (const bool prwarn : {false, true}) {
    auto s = coast(20);
    std::ostringstream console, prt;
    s->console = &console;
    s->prt = &prt;
    s->PRWARN = prwarn;
    s->A1 = 0.0016f;
    s->DT = 12.0f;  // 12 times the stable example: about 0.55
    for (int i = 1; i <= 21; ++i) {
      s->HBD(i) = 2.0f;
      s->CGBD(i) = 4.0f;
    }
    s->CURDATE = 20010315;
    s->NWE = 2;
    s->event_date = {0, 20000101, 20000102};
    s->event_time = {0, 0, 300};
    s->event_counter = 2;
    s->HZ = 1.5f;
    s->ZZ = 10.0f;
    s->T = 8.0f;
    check_stability(*s);
    check_stability(*s);
    EXPECT_EQ(console.str(),
              " WARNING!  Solution is unstable.\n"
              " Check printable output file for details.\n"
              " WARNING!  Solution is unstable.\n"
              " Check printable output file for details.\n");
    const auto lines = testing::lines_of(prt.str());
    ASSERT_EQ(lines.size(), prwarn ? 10u : 5u);
    EXPECT_EQ(lines[0], "  WARNING!  CALCULATION SCHEME UNSTABLE.");
    EXPECT_EQ(lines[1].rfind("  STABILITY PARAMETER = 0.55", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "  PLEASE CONSULT YOUR MANUAL.");
    EXPECT_NE(lines[3].find("date is"), std::string::npos);
    EXPECT_NE(lines[3].find("20010315"), std::string::npos);
    EXPECT_NE(lines[3].find("wave date is"), std::string::npos);
    EXPECT_NE(lines[3].find("20000102"), std::string::npos);
    EXPECT_NE(lines[3].find("hours is 300"), std::string::npos);
    EXPECT_NE(lines[4].find("hz is 1.5"), std::string::npos);
    EXPECT_NE(lines[4].find("zzdeg is 10.0"), std::string::npos);
    EXPECT_NE(lines[4].find("t is 8.0"), std::string::npos);
  }
}

TEST(Stability, StableStepIsSilent) {
  auto s = coast(20);
  std::ostringstream console, prt;
  s->console = &console;
  s->prt = &prt;
  s->A1 = 0.0016f;
  for (int i = 1; i <= 21; ++i) {
    s->HBD(i) = 2.0f;
    s->CGBD(i) = 4.0f;
  }
  check_stability(*s);
  EXPECT_EQ(console.str(), "");
  EXPECT_EQ(prt.str(), "");
  EXPECT_FALSE(s->unstable_reported);
}

// ---------------------------------------------------------------------------
// The whole transport step on a straight coast under uniform oblique waves:
// the same rate everywhere, open ends passing it on, nothing moves.

TEST(TransportStep, UniformObliqueWavesMoveNoCell) {
  auto s = coast(25);
  s->D50 = 0.3f;
  init_transport_constants(*s);
  s->DLTZ(1) = 5.0f;
  compute_slope_and_orientation(*s);
  for (int i = 1; i <= 26; ++i) {
    s->HBD(i) = 1.2f;
    s->ZBD(i) = static_cast<float>(12.0 * kDeg);
    s->CGBD(i) = 3.5f;
  }
  transport_step(*s);
  for (int i = 1; i <= 25; ++i) EXPECT_EQ(s->Y(i), 0.0) << i;
  EXPECT_GT(s->Q(1), 0.0f);
  for (int i = 1; i <= 26; ++i) {
    EXPECT_EQ(s->Q(i), s->Q(13)) << i;
    EXPECT_EQ(s->QRIGHT(i), s->Q(i));
    EXPECT_EQ(s->QLEFT(i), 0.0f);
    EXPECT_EQ(s->QGROSS(i), s->Q(i));
  }
}

}  // namespace
}  // namespace lotrema
