// The inlet step: placement weights, the reservoir chain on each side, the
// transports at the inlet boundaries, dredging by event windows and the reset
// of the inlet boundaries.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "structures/inlets.h"

namespace lotrema {
namespace {

TEST(PlacementWeights, TriangularAndNormalised) {
  struct Case {
    int a1, a2;
    std::vector<double> w;
  };
  const Case cases[] = {
      {7, 7, {1.0}},
      {7, 8, {0.5, 0.5}},
      {7, 9, {0.2, 0.6, 0.2}},
      {7, 10, {0.125, 0.375, 0.375, 0.125}},
      {6, 10, {1.0 / 13, 3.0 / 13, 5.0 / 13, 3.0 / 13, 1.0 / 13}},
  };
  for (const Case& c : cases) {
    float w[8];
    placement_weights(c.a1, c.a2, w);
    for (std::size_t k = 0; k < c.w.size(); ++k)
      EXPECT_NEAR(w[k], c.w[k], 1e-7) << c.w.size() << " cells, cell " << k + 1;
  }
}

constexpr float kDt = 3600.0f;      // DT of 1 hour, in seconds
constexpr double kF = 3600.0 / 10;  // DT over the active profile height of 10 m
constexpr double kWidth = 10.0;

// A coast of 30 cells of 10 m with one inlet on cells 10..12 (boundaries 10
// and 13 at its edges). Sand from the left beach lands on cells 16..18 and 13,
// sand from the right beach on cells 4..6 and 9. Every shoal and bar is empty;
// equilibrium volumes 1000 (shoals), 500 (bypass bars), 200 (attachment bars).
std::unique_ptr<SimulationState> inlet_coast() {
  auto s = std::make_unique<SimulationState>();
  s->N = 30;
  for (int i = 1; i <= 31; ++i) s->DX(i) = static_cast<float>(kWidth);
  for (int i = 1; i <= 30; ++i) s->Y(i) = 100.0;
  s->DT = 1.0f;
  s->BERMHT = 1.0f;
  s->DCLOS = 9.0f;
  s->CURDATE = 20000315;
  s->NINL = 1;
  s->inlets_present = true;
  s->IINLS(1) = 10;
  s->IINLE(1) = 12;
  s->IBYPL1(1) = 4;
  s->IBYPL2(1) = 6;
  s->IBYPR1(1) = 16;
  s->IBYPR2(1) = 18;
  s->VVSEQ(1) = 1000.0f;
  s->VVSFQ(1) = 1000.0f;
  s->VVSBQL(1) = 500.0f;
  s->VVSBQR(1) = 500.0f;
  s->VVSAQL(1) = 200.0f;
  s->VVSAQR(1) = 200.0f;
  s->NDRED(1) = 1;
  return s;
}

// Sum of all six reservoir volumes of inlet 1.
double stored(const SimulationState& s) {
  return static_cast<double>(s.VVSE(1)) + s.VVSF(1) + s.VVSBL(1) + s.VVSBR(1) + s.VVSAL(1) +
         s.VVSAR(1);
}

// Sand placed on the beach, as a volume over the active profile height (m2).
double placed(const SimulationState& s) {
  double sum = 0.0;
  for (int i = 1; i <= s.N; ++i) sum += (s.Y(i) - 100.0) * kWidth;
  return sum;
}

TEST(InletStep, EmptyShoalsSplitTheSandAndPassNothingOn) {
  auto s = inlet_coast();
  const float q = 0.01f;
  s->Q(9) = q;  // transport just up-drift of the inlet, into it
  inlet_step(*s);
  EXPECT_EQ(s->Q(10), q);  // no structure at the edge: all of it enters
  // alpha = re = rf = 0: half to the flood shoal, half through the channel to
  // the ebb shoal, which passes nothing on while it is empty.
  EXPECT_NEAR(s->VVSF(1), 0.5 * q * kDt, 1e-4);
  EXPECT_NEAR(s->VVSE(1), 0.5 * q * kDt, 1e-4);
  EXPECT_NEAR(s->Qce(1), 0.5 * q, 1e-9);
  EXPECT_EQ(s->R_Qie(1), 0.0f);
  EXPECT_EQ(s->R_Qeb(1), 0.0f);
  EXPECT_EQ(s->R_Qba(1), 0.0f);
  EXPECT_EQ(s->R_Qout(1), 0.0f);
  EXPECT_EQ(s->Qfe(1), 0.0f);
  // The bars of the side that ran are held at their floor; nothing is placed.
  EXPECT_EQ(s->VVSBR(1), 0.00001f);
  EXPECT_EQ(s->VVSAR(1), 0.00001f);
  EXPECT_EQ(s->VVSBL(1), 0.0f);
  for (int i = 1; i <= 30; ++i) EXPECT_EQ(s->Y(i), 100.0) << i;
}

TEST(InletStep, FullShoalsAndBarsPassEverythingInOneStep) {
  auto s = inlet_coast();
  s->VVSE(1) = 1000.0f;
  s->VVSF(1) = 1000.0f;
  s->VVSBR(1) = 500.0f;
  s->VVSAR(1) = 200.0f;
  const float q = 0.01f;
  s->Q(9) = q;
  inlet_step(*s);
  // alpha = beta = 1: everything goes to the ebb shoal, on to the bypass bar
  // and the attachment bar, and onto the beach.
  EXPECT_NEAR(s->R_Qie(1), q, 1e-9);
  EXPECT_NEAR(s->R_Qeb(1), q, 1e-9);
  EXPECT_NEAR(s->R_Qba(1), q, 1e-9);
  EXPECT_NEAR(s->R_Qout(1), q, 1e-9);
  EXPECT_EQ(s->Qce(1), 0.0f);
  EXPECT_FLOAT_EQ(s->VVSE(1), 1000.0f);
  EXPECT_FLOAT_EQ(s->VVSF(1), 1000.0f);
  EXPECT_FLOAT_EQ(s->VVSBR(1), 500.0f);
  EXPECT_FLOAT_EQ(s->VVSAR(1), 200.0f);
  // 90 % on cells 16..18 by the weights 0.2, 0.6, 0.2; 10 % on cell 13.
  const double advance = q * kF / kWidth;
  EXPECT_NEAR(s->Y(16) - 100.0, 0.9 * advance * 0.2, 1e-6);
  EXPECT_NEAR(s->Y(17) - 100.0, 0.9 * advance * 0.6, 1e-6);
  EXPECT_NEAR(s->Y(18) - 100.0, 0.9 * advance * 0.2, 1e-6);
  EXPECT_NEAR(s->Y(13) - 100.0, 0.1 * advance, 1e-6);
  EXPECT_NEAR(placed(*s), q * kF, 1e-6);
}

TEST(InletStep, FloodOverflowFeedsTheEbbShoalButNotItsOutflow) {
  auto s = inlet_coast();
  s->VVSEQ(1) = 100000.0f;
  s->VVSE(1) = 50000.0f;  // re = 0.5
  s->VVSF(1) = 990.0f;    // rf = 0.99
  s->VVSBR(1) = 250.0f;
  s->VVSAR(1) = 100.0f;
  const double q = 1.0;
  s->Q(9) = static_cast<float>(q);
  inlet_step(*s);

  const double alpha = 50990.0 / 101000.0;
  const double beta = 0.5 / 0.51;
  const double qcf = q * (1 - beta) * (1 - alpha);
  const double qfe = (990.0 + kDt * qcf - 1000.0) / kDt;
  const double qie = q * alpha;
  const double qce = q * beta * (1 - alpha);
  ASSERT_GT(qfe, 0.0);
  EXPECT_FLOAT_EQ(s->VVSF(1), 1000.0f);
  EXPECT_NEAR(s->Qfe(1), qfe, 1e-6);
  EXPECT_NEAR(s->R_Qie(1), qie, 1e-6);
  EXPECT_NEAR(s->Qce(1), qce, 1e-6);
  // The ebb shoal passes on its fullness times its own inflow, without the
  // overflow; the overflow stays in it.
  const double qeb = (qie + qce) * 0.5;
  EXPECT_NEAR(s->R_Qeb(1), qeb, 1e-6);
  EXPECT_NEAR(s->VVSE(1), 50000.0 + kDt * (qie + qce + qfe - qeb), 0.01);
  // The sand is conserved: what entered is stored or placed.
  EXPECT_NEAR(stored(*s) - (50000.0 + 990.0 + 250.0 + 100.0) + placed(*s) / kF * kDt, q * kDt,
              0.02);
}

TEST(InletStep, BothSidesInOneCallTheRightSeesTheShoalsTheLeftLeft) {
  auto s = inlet_coast();
  const float q_left = 0.01f;    // from the left beach, lands on the right
  const float q_right = -0.02f;  // from the right beach, lands on the left
  s->Q(9) = q_left;
  s->Q(14) = q_right;
  inlet_step(*s);
  EXPECT_EQ(s->Q(10), q_left);
  EXPECT_EQ(s->Q(13), q_right);
  // First the left-beach sand on empty shoals: 18 m3 to each shoal. Then the
  // right-beach sand on shoals of 18 m3: re = rf = alpha = 0.018, beta = 0.5.
  const double r = 0.018;
  const double qin = 0.02;
  const double qcf = qin * 0.5 * (1 - r);
  const double qie = qin * r;
  const double qce = qin * 0.5 * (1 - r);
  const double qeb = (qie + qce) * r;
  EXPECT_NEAR(s->VVSF(1), 18.0 + kDt * qcf, 1e-3);
  EXPECT_NEAR(s->VVSE(1), 18.0 + kDt * (qie + qce - qeb), 1e-3);
  EXPECT_NEAR(s->L_Qie(1), qie, 1e-8);
  EXPECT_NEAR(s->L_Qeb(1), qeb, 1e-8);
  EXPECT_EQ(s->R_Qie(1), 0.0f);  // the left-beach sand met empty shoals
  // The channel rates stored are those of the right side, the last to run.
  EXPECT_NEAR(s->Qce(1), qce, 1e-8);
  EXPECT_NE(s->Qce(1), 0.5f * q_left);
}

TEST(InletStep, TransportAtTheInletBoundaries) {
  struct Case {
    const char* name;
    float up_left, up_right;  // Q(9) and Q(14)
    int code_left, code_right;
    float edge_left, edge_right;  // Q(10) and Q(13) as computed by the transport
    float want_left, want_right;
    bool left_runs, right_runs;
  };
  const Case cases[] = {
      {"nothing arrives", 0.0f, 0.0f, 0, 0, 0.3f, -0.3f, 0.0f, 0.0f, false, false},
      {"transport away from the inlet", -0.01f, 0.01f, 0, 0, 0.3f, -0.3f, 0.0f, 0.0f, false, false},
      {"no structure: all enters", 0.01f, -0.02f, 0, 0, 0.3f, -0.3f, 0.01f, -0.02f, true, true},
      {"jetties keep what they let through", 0.01f, -0.02f, -1, 1, 0.004f, -0.005f, 0.004f, -0.005f,
       true, true},
      {"a jetty that lets nothing through", 0.01f, 0.0f, -1, 0, 0.0f, 0.0f, 0.0f, 0.0f, true,
       false},
  };
  for (const Case& c : cases) {
    auto s = inlet_coast();
    s->Q(9) = c.up_left;
    s->Q(14) = c.up_right;
    s->Q(10) = c.edge_left;
    s->Q(13) = c.edge_right;
    s->ISTRUCT(10) = c.code_left;
    s->ISTRUCT(13) = c.code_right;
    inlet_step(*s);
    EXPECT_EQ(s->Q(10), c.want_left) << c.name;
    EXPECT_EQ(s->Q(13), c.want_right) << c.name;
    // A side that runs holds its bars at their floor.
    EXPECT_EQ(s->VVSBR(1) > 0.0f, c.left_runs) << c.name;
    EXPECT_EQ(s->VVSBL(1) > 0.0f, c.right_runs) << c.name;
    // The reservoirs hold what entered (the bars' floors add 0.00001 each).
    const double entered = (static_cast<double>(c.want_left) - c.want_right) * kDt;
    EXPECT_NEAR(stored(*s) + placed(*s) / kF * kDt, entered, 1e-3) << c.name;
  }
}

TEST(InletStep, ResetShowsTheBeachTransportBesideTheInlet) {
  auto s = inlet_coast();
  for (int i = 1; i <= 31; ++i) s->Q(i) = 0.001f * static_cast<float>(i);
  const float inside = s->Q(11), far_left = s->Q(7), far_right = s->Q(16);
  reset_inlet_boundaries(*s);
  EXPECT_EQ(s->Q(10), 0.0f);
  EXPECT_EQ(s->Q(13), 0.0f);
  EXPECT_EQ(s->Q(9), s->Q(8));
  EXPECT_EQ(s->Q(14), s->Q(15));
  EXPECT_EQ(s->Q(11), inside);  // inside the inlet and further out nothing changes
  EXPECT_EQ(s->Q(7), far_left);
  EXPECT_EQ(s->Q(16), far_right);
}

TEST(Dredging, EventsActOnTheirElementInsideTheirWindowOnly) {
  auto s = inlet_coast();
  struct Event {
    int code, start, end;
    float rate;
  };
  // The step's date is 20000315.
  const Event events[] = {
      {3, 20000301, 20000331, 1.0f},   // inside: ebb shoal
      {4, 20000316, 20000320, 2.0f},   // not yet begun: flood shoal untouched
      {5, 19991201, 20000401, 4.0f},   // begun before the run: right bypass bar
      {6, 0, 20001231, 8.0f},          // start date 0: never acts
      {1, 20000315, 20000315, 16.0f},  // a window of one day: left attachment bar
      {2, 20000101, 20000314, 32.0f},  // ended the day before: left bypass bar untouched
      {7, 20000101, 20001231, 64.0f},  // no such element: removes nothing
      {3, 20000315, 20000401, 128.0f}  // a second event on the ebb shoal adds to the first
  };
  for (const Event& e : events) {
    const int slot = ++s->NDRED(1);
    SimulationState::DredgeEvent& d = s->dredge(1, slot);
    d.IMOR = e.code;
    d.IDREDS = e.start;
    d.IDREDE = e.end;
    d.rate = e.rate;
  }
  s->VVSF(1) = 500.0f;
  s->VVSBL(1) = 300.0f;
  s->VVSAR(1) = 100.0f;
  // No transport reaches the inlet: only the dredging acts.
  inlet_step(*s);
  EXPECT_EQ(s->VVSE(1), -129.0f);  // volumes may go negative
  EXPECT_EQ(s->VVSF(1), 500.0f);
  EXPECT_EQ(s->VVSBR(1), -4.0f);
  EXPECT_EQ(s->VVSAR(1), 100.0f);
  EXPECT_EQ(s->VVSAL(1), -16.0f);
  EXPECT_EQ(s->VVSBL(1), 300.0f);
  // Every step of the window removes its rate again.
  inlet_step(*s);
  EXPECT_EQ(s->VVSE(1), -258.0f);
  EXPECT_EQ(s->VVSBR(1), -8.0f);
}

}  // namespace
}  // namespace lotrema
