// Breaking waves: the direct breaking formula against the breaking condition
// it solves, the step gate, the closure depth check and the breaking loop with
// its rule for waves at 90 degrees or more to the contour.
#include "waves/breaking_waves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/messages.h"
#include "support/test_support.h"
#include "waves/linear_waves.h"
#include "waves/offshore_waves.h"

namespace lotrema {
namespace {

using testing::lines_of;

// Breaking depth of a wave at normal incidence, from energy flux conservation
// in shallow water at breaking: (gamma hb)^2 sqrt(g hb) = H^2 n C, that is
// hb = (C^2/g) (1/alpha)^0.4 with alpha = (C/sqrt(gH))^4 gamma^2 / n.
double normal_breaking_depth(double k, double H, double T, double n, double gamma, double pi,
                             double g) {
  const double C = 2.0 * pi / T / k;
  const double alpha = std::pow(C / std::sqrt(g * H), 4.0) * gamma * gamma / n;
  return std::pow(1.0 / alpha, 0.4) * C * C / g;
}

class BreakingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_ = std::make_unique<SimulationState>();
    s_->prt = &prt_;
    s_->console = &console_;
  }
  // N cells of 100 m with one wave station, straight shoreline.
  void make_coast(int n, float hz, float t, float zz, float depth) {
    s_->N = n;
    s_->wave_height_factor = 1.0f;
    s_->DX.fill(1, n + 1, 100.0f);
    for (int i = 1; i <= n; ++i) s_->XB(i) = 100.0f * i;
    s_->NSTATIONS = 1;
    s_->WCELL(1) = 1;
    s_->HZS(1) = hz;
    s_->TS(1) = t;
    s_->ZZS(1) = zz;
    s_->WMDEP(1) = depth;
    prepare_offshore_waves(*s_);
    update_offshore_contour(*s_);
  }
  // Every boundary as a single LINWAV and BRKDIR of its reference wave would
  // give it, to the bit.
  void expect_breaking_as_computed_afresh() {
    for (int i = 1; i <= s_->N + 1; ++i) {
      SCOPED_TRACE(i);
      const LinwavResult r = LINWAV(s_->TRF(i), s_->DRF(i));
      EXPECT_EQ(s_->KRF(i), r.k);
      EXPECT_EQ(s_->CGRF(i), r.cg);
      const BrkdirResult b =
          BRKDIR(*s_, r.k, s_->HRF(i), s_->TRF(i), s_->ZOFF(i), r.n, s_->CONTANG(i));
      EXPECT_EQ(s_->HB(i), b.HB);
      EXPECT_EQ(s_->ZB(i), b.ZB);
      EXPECT_EQ(s_->KB(i), b.KB);
      EXPECT_EQ(s_->CGB(i), b.CGB);
    }
  }
  std::unique_ptr<SimulationState> s_;
  std::ostringstream prt_, console_;
};

TEST_F(BreakingTest, NormalIncidenceBreaksOnTheContourNormal) {
  const LinwavResult ref = LINWAV(8.0f, 10.0f);
  const float thetac = 0.3f;
  const BrkdirResult b = BRKDIR(*s_, ref.k, 1.2f, 8.0f, thetac, ref.n, thetac);
  // a = 0: xi = 0 and Lambda = lambda = (1/alpha)^0.4.
  const double hb = normal_breaking_depth(ref.k, 1.2, 8.0, ref.n, s_->GAMMA, s_->PI, s_->GRAV);
  EXPECT_NEAR(b.hb, hb, 1e-5 * hb);
  EXPECT_NEAR(b.HB, s_->GAMMA * hb, 1e-5 * hb);
  EXPECT_EQ(b.ZB, thetac);
  const LinwavResult at_break = LINWAV(8.0f, b.hb);
  EXPECT_EQ(b.KB, at_break.k);
  EXPECT_EQ(b.CGB, at_break.cg);
}

// At breaking in shallow water (celerity sqrt(g hb)) the wave obeys Snell's
// law from the reference point and carries the same energy flux towards the
// contours: (gamma hb)^2 sqrt(g hb) cos(ab) = H^2 n C cos(a). The formula's
// polynomial in xi reproduces the exact solution to about 0.1 % in depth.
TEST_F(BreakingTest, ObliqueWavesMeetTheBreakingCondition) {
  const double g = s_->GRAV;
  struct Case {
    float T, h, H, a_deg;
  } cases[] = {{8.0f, 10.0f, 1.2f, 10.0f},
               {8.0f, 10.0f, 1.2f, 35.0f},
               {6.0f, 15.0f, 0.8f, -50.0f},
               {12.0f, 20.0f, 2.5f, 60.0f},
               {5.0f, 8.0f, 0.5f, -20.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "a " << c.a_deg << " H " << c.H);
    const LinwavResult ref = LINWAV(c.T, c.h);
    const float thetac = -0.15f;
    const float a = c.a_deg * 3.14159265f / 180.0f;
    const BrkdirResult b = BRKDIR(*s_, ref.k, c.H, c.T, thetac + a, ref.n, thetac);
    const double C = 2.0 * s_->PI / c.T / ref.k;
    const double cb = std::sqrt(g * b.hb);
    const double ab = b.ZB - thetac;
    EXPECT_NEAR(std::sin(ab) / cb, std::sin(a) / C, 1e-5 * std::fabs(std::sin(a) / C));
    const double flux_b = double(b.HB) * b.HB * cb * std::cos(ab);
    const double flux_0 = double(c.H) * c.H * ref.n * C * std::cos(a);
    EXPECT_NEAR(flux_b / flux_0, 1.0, 6e-3);
    // Oblique waves break in shallower water than normal ones.
    EXPECT_LT(b.hb, normal_breaking_depth(ref.k, c.H, c.T, ref.n, s_->GAMMA, s_->PI, g));
    EXPECT_FLOAT_EQ(b.HB, s_->GAMMA * b.hb);
  }
}

TEST_F(BreakingTest, StepGateChecksCalmAndOffshoreAngle) {
  struct Case {
    const char* name;
    int calm_boundary;  // 0: none; else HRF = 0 there (negative: TRF = 0 there)
    float zza;
    bool physics, calm, skipped;
  } cases[] = {
      {"waves", 0, 30.0f, true, false, false},
      {"no height at one boundary", 3, 30.0f, false, true, false},
      {"no period at the right end", -6, 30.0f, false, true, false},
      {"offshore angle 90", 0, 90.0f, false, false, true},
      {"offshore angle -90", 0, -90.0f, false, false, true},
      {"offshore angle just below 90", 0, 89.99f, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make_coast(5, 1.0f, 8.0f, 10.0f, 10.0f);
    if (c.calm_boundary > 0) s_->HRF(c.calm_boundary) = 0.0f;
    if (c.calm_boundary < 0) s_->TRF(-c.calm_boundary) = 0.0f;
    s_->ZZA = c.zza;
    s_->step_has_waves = true;
    EXPECT_EQ(step_gate(*s_), c.physics);
    EXPECT_EQ(s_->step_calm, c.calm);
    EXPECT_EQ(s_->step_skipped, c.skipped);
    EXPECT_FALSE(s_->step_has_waves);
    if (c.physics) {
      EXPECT_NEAR(s_->OMEGA, 2.0 * 3.141593 / 8.0, 1e-6);
      EXPECT_NEAR(s_->OMEGA2G, s_->OMEGA * s_->OMEGA / 9.806, 1e-7);
      EXPECT_NEAR(s_->THETA0, c.zza * 3.141593 / 180.0, 1e-6);
    }
  }
}

TEST_F(BreakingTest, ClosureDepthOfTheReferenceWave) {
  make_coast(4, 1.0f, 8.0f, 0.0f, 10.0f);
  check_closure_depth(*s_);
  // Hallermeier: 2.28 H - 68.5 H^2 / (g T^2).
  for (int i = 1; i <= 4; ++i) EXPECT_NEAR(s_->DLTZ(i), 2.28 - 68.5 / 64.0 / 9.806, 1e-6);
  EXPECT_EQ(prt_.str(), "");
}

TEST_F(BreakingTest, ClosureDepthNotPositiveDumpsTheWavesAndStops) {
  make_coast(4, 1.0f, 8.0f, 0.0f, 10.0f);
  s_->IT = 17;
  s_->HRF(3) = 2.0f;  // 2 m at 1 s: 4.56 - 27.9 < 0
  s_->TRF(3) = 1.0f;
  try {
    check_closure_depth(*s_);
    FAIL() << "expected a fatal error";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.line(), fatal_line("ERROR. DLTZ is negative. Please check input wave parameters."));
  }
  const auto lines = lines_of(prt_.str());
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "  ERROR. BAD BALANCE IN WAVE INPUT PARAMETERS");
  EXPECT_EQ(lines[1], "  CAUSING DLTZ TO BE ZERO OR NEGATIVE.");
  EXPECT_EQ(lines[2], "  PLEASE CHECK YOUR WAVE INPUT PARAMETERS.");
  EXPECT_EQ(lines[3], "  CURRENT TIME STEP: 17");
  EXPECT_EQ(lines[4], "  CURRENT INDEX: 3");
  EXPECT_EQ(lines[5], "  HRF: 1.0 1.0 2.0 1.0");
  EXPECT_EQ(lines[6], "  TRF: 8.0 8.0 1.0 8.0");
  EXPECT_EQ(lines[7], "  ZRFPRTOUT: 0.0 0.0 0.0 0.0");
}

TEST_F(BreakingTest, WaveAtNinetyDegreesToTheContourIsTakenNormal) {
  make_coast(5, 1.0f, 8.0f, 20.0f, 10.0f);  // straight coast: contour angle 0
  s_->CONTANG(2) = -1.0f;                   // 20 + 57.3 degrees: still reaches the shore
  s_->CONTANG(3) = -1.25f;                  // 20 + 71.6 = 91.6 degrees
  s_->CONTANG(4) = 2.0f;                    // 20 - 114.6 = -94.6 degrees
  ASSERT_TRUE(step_gate(*s_));
  compute_breaking_waves(*s_);
  EXPECT_TRUE(s_->step_has_waves);

  const double hb_normal =
      normal_breaking_depth(s_->KRF(3), 1.0, 8.0, s_->NRF(3), s_->GAMMA, s_->PI, s_->GRAV);
  for (int i : {3, 4}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s_->ZOFF(i), 0.0f);
    EXPECT_EQ(s_->CONTANG(i), 0.0f);
    EXPECT_EQ(s_->ZB(i), 0.0f);
    EXPECT_NEAR(s_->HB(i), s_->GAMMA * hb_normal, 1e-5);
  }
  EXPECT_EQ(s_->CONTANG(2), -1.0f);
  EXPECT_NE(s_->ZOFF(2), 0.0f);
  EXPECT_LT(s_->HB(2), s_->HB(3));  // strongly oblique: lower breaker
  // Turned from the offshore direction towards the normal of its contour.
  EXPECT_GT(s_->ZB(2), s_->CONTANG(2));
  EXPECT_LT(s_->ZB(2), s_->ZOFF(2));
  // The undisturbed boundaries all break alike, at an angle between the
  // offshore direction and the contour normal.
  for (int i : {1, 5, 6}) {
    EXPECT_EQ(s_->HB(i), s_->HB(1));
    EXPECT_GT(s_->ZB(i), 0.0f);
    EXPECT_LT(s_->ZB(i), 20.0f * 3.141593f / 180.0f);
  }
}

// The reference wave at its own depth is formed once per event; on the steps
// that follow the driver restores the event's heights and angles, and the
// breaking waves are those of the event on the contour of the step.
TEST_F(BreakingTest, StepsBetweenEventsReuseTheEventAndItsCelerity) {
  make_coast(5, 1.0f, 8.0f, 20.0f, 10.0f);
  save_reference_waves(*s_);
  const float zoff3 = s_->ZOFF(3);

  // Step 1: a contour that turns boundary 3 past 90 degrees.
  s_->CONTANG(3) = -1.25f;
  ASSERT_TRUE(step_gate(*s_));
  compute_breaking_waves(*s_);
  ASSERT_EQ(s_->ZOFF(3), 0.0f);
  const float hb1 = s_->HB(1);

  // Step 2: no event, the straight contour again.
  restore_reference_waves(*s_);
  update_offshore_contour(*s_);
  ASSERT_TRUE(step_gate(*s_));
  compute_breaking_waves(*s_);
  EXPECT_EQ(s_->ZOFF(3), zoff3);
  EXPECT_EQ(s_->HB(3), hb1);
  expect_breaking_as_computed_afresh();
}

TEST_F(BreakingTest, HeightChangedAfterTheEventIsTakenAsItIs) {
  make_coast(5, 1.0f, 8.0f, 20.0f, 10.0f);
  ASSERT_TRUE(step_gate(*s_));
  compute_breaking_waves(*s_);
  const float hb_before = s_->HB(2);
  s_->HRF(2) = 1.5f;
  compute_breaking_waves(*s_);
  EXPECT_GT(s_->HB(2), hb_before);
  expect_breaking_as_computed_afresh();
  // A new event of the same height but another period.
  s_->TS(1) = 11.0f;
  prepare_offshore_waves(*s_);
  ASSERT_TRUE(step_gate(*s_));
  compute_breaking_waves(*s_);
  expect_breaking_as_computed_afresh();
}

}  // namespace
}  // namespace lotrema
