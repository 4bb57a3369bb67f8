// Longshore transport rate: the profile shape factor, the shoreline
// orientation, the transport formula and its gradient term, groins, the
// detached breakwater bypass and very oblique waves.
#include "shoreline/transport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace lotrema {
namespace {

constexpr double kDeg = 3.14159265358979 / 180.0;

// A straight coast of n cells of 20 m with uniform breaking waves.
std::unique_ptr<SimulationState> straight_coast(int n, float hb, double angle_deg,
                                                float cg = 4.0f) {
  auto s = std::make_unique<SimulationState>();
  s->N = n;
  for (int i = 1; i <= n + 1; ++i) s->DX(i) = 20.0f;
  for (int i = 1; i <= n; ++i) s->Y(i) = 0.0;
  s->D50 = 0.2f;
  init_transport_constants(*s);
  s->DLTZ(1) = 6.0f;
  for (int i = 1; i <= n + 1; ++i) {
    s->HBD(i) = hb;
    s->ZBD(i) = static_cast<float>(angle_deg * kDeg);
    s->CGBD(i) = cg;
  }
  compute_slope_and_orientation(*s);
  return s;
}

// The bulk rate A1 HB^2 Cg sin 2D.
double bulk_rate(const SimulationState& s, double hb, double cg, double delta) {
  return s.A1 * hb * hb * cg * std::sin(2.0 * delta);
}

TEST(TransportConstants, ProfileShapeFactorAndAngleCoefficient) {
  struct Case {
    float d50;
    double adean;
  };
  // 0.2 and 0.4 mm straddle the first range limit; 10 and 40 mm open the
  // coarser ranges (0.23 * 10^0.28 and 0.46 * 40^0.11).
  for (const Case c :
       {Case{0.2f, 0.0903}, Case{0.4f, 0.1715}, Case{10.0f, 0.4383}, Case{40.0f, 0.6902}}) {
    EXPECT_NEAR(dean_shape_factor(c.d50), c.adean, 2e-4) << "D50 " << c.d50;
  }
  auto s = std::make_unique<SimulationState>();
  s->K1 = 0.5f;
  s->D50 = 0.4f;
  init_transport_constants(*s);
  EXPECT_NEAR(s->A1, 0.5 / (16.0 * 2.3620731830596924), 1e-8);
  EXPECT_NEAR(s->ADEAN, 0.1715, 2e-4);
}

TEST(Transport, NormalWavesOnAStraightCoastMoveNoSand) {
  auto s = straight_coast(30, 1.5f, 0.0);
  compute_transport(*s);
  for (int i = 1; i <= 31; ++i) EXPECT_EQ(s->Q(i), 0.0f) << i;
}

TEST(Transport, UniformObliqueWavesGiveTheBulkRateEverywhere) {
  auto s = straight_coast(30, 1.5f, 10.0);
  compute_transport(*s);
  const double expected = bulk_rate(*s, 1.5, 4.0, 10.0 * kDeg);
  EXPECT_GT(expected, 0.0);
  for (int i = 1; i <= 31; ++i) EXPECT_NEAR(s->Q(i), expected, 1e-5 * expected) << i;
}

TEST(Transport, WithoutK2TheGradientTermVanishes) {
  auto s = straight_coast(30, 1.5f, -10.0);
  s->K2 = 0.0f;
  compute_slope_and_orientation(*s);
  for (int i = 1; i <= 31; ++i) s->HBD(i) = 1.0f + 0.05f * static_cast<float>(i % 7);
  compute_transport(*s);
  for (int i = 1; i <= 31; ++i) {
    const double expected = bulk_rate(*s, s->HBD(i), 4.0, -10.0 * kDeg);
    EXPECT_NEAR(s->Q(i), expected, 1e-5 * std::abs(expected)) << i;
  }
}

// With waves normal to the shoreline only the gradient term drives sand:
// Q = -(A2/1.416) HB^2 Cg dHB/dx, from higher towards lower waves, with the
// derivative central inside, one-sided next to the ends, a diffracting groin
// or where the gradient is switched off.
TEST(Transport, GradientTermFollowsTheHeightGradient) {
  const int n = 40;
  auto s = straight_coast(n, 1.0f, 0.0);
  for (int i = 1; i <= n + 1; ++i) s->HBD(i) = 1.0f + 0.02f * static_cast<float>(i);
  s->ISTRUCT(25) = 1;  // diffracting groin
  s->NOGRAD(8) = 1;
  s->Y(31) = 0.0;
  s->YBW(31) = -0.5f;  // the shoreline of cell 31 has reached a breakwater line
  compute_transport(*s);
  const double dx = 20.0;
  auto rate = [&](int i, double dhdx) {
    return -(s->A2 / 1.416) * s->HBD(i) * s->HBD(i) * 4.0 * dhdx;
  };
  auto central = [&](int i) { return (s->HBD(i + 1) - s->HBD(i - 1)) / (2.0 * dx); };
  auto forward = [&](int i) { return (s->HBD(i + 1) - s->HBD(i)) / dx; };
  auto backward = [&](int i) { return (s->HBD(i) - s->HBD(i - 1)) / dx; };
  struct Expect {
    int i;
    double q;
  };
  const Expect cases[] = {
      {10, rate(10, central(10))},   // open coast
      {2, rate(2, forward(2))},      // next to the left end
      {n, rate(n, backward(n))},     // next to the right end
      {24, rate(24, backward(24))},  // left of the groin
      {26, rate(26, forward(26))},   // right of the groin
      {25, 0.0},                     // at the groin
      {8, 0.0},                      // gradient switched off
      {1, 0.0},
      {n + 1, 0.0},
      {30, 0.0},                    // central form reads cell 31
      {32, 0.0},                    // central form reads cell 31
      {31, rate(31, central(31))},  // reads cells 30 and 32
  };
  for (const Expect& c : cases) {
    const double tol = 1e-4 * std::abs(c.q) + 1e-12;
    EXPECT_NEAR(s->Q(c.i), c.q, tol) << "boundary " << c.i;
  }
  EXPECT_LT(s->Q(10), 0.0f);  // higher waves to the right push sand to the left
}

TEST(Transport, GroinPassesItsTransmittedShare) {
  struct Case {
    int first_code;  // code of a groin at boundary 10, left of the one at 20
  };
  for (const Case c : {Case{-1}, Case{-2}}) {
    auto s = straight_coast(30, 1.5f, 10.0);
    s->NGROIN = 2;
    s->IG(1) = 10;
    s->ISTRUCT(10) = c.first_code;
    s->GBYP(1) = (c.first_code == -1) ? 0.6f : 1.0f;
    s->IG(2) = 20;
    s->ISTRUCT(20) = -1;
    s->GBYP(2) = 0.3f;
    compute_transport(*s);
    const double base = bulk_rate(*s, 1.5, 4.0, 10.0 * kDeg);
    EXPECT_NEAR(s->Q(10), s->GBYP(1) * base, 1e-5 * base) << "first code " << c.first_code;
    // A buried groin to its left must not hide this groin.
    EXPECT_NEAR(s->Q(20), 0.3 * base, 1e-5 * base) << "first code " << c.first_code;
    EXPECT_NEAR(s->Q(19), base, 1e-5 * base);
  }
}

TEST(Transport, VeryObliqueWavesTakeTheUpstreamNeighboursRate) {
  // Positive: boundary 25 at 100 degrees takes 1.1 times boundary 24, reduced by
  // the transmission of a groin standing there.
  for (const bool groin : {false, true}) {
    auto s = straight_coast(30, 1.5f, 10.0);
    s->ZBD(25) = static_cast<float>(100.0 * kDeg);
    if (groin) {
      s->NGROIN = 1;
      s->IG(1) = 25;
      s->ISTRUCT(25) = -1;
      s->GBYP(1) = 0.5f;
    }
    compute_transport(*s);
    const double f = groin ? 1.1 * 0.5 : 1.1;
    EXPECT_NEAR(s->Q(25), f * s->Q(24), 1e-6) << "groin " << groin;
  }
  // Negative: boundaries 15 and 16 at -100 degrees are resolved from the right.
  auto s = straight_coast(30, 1.5f, -10.0);
  s->ZBD(15) = static_cast<float>(-100.0 * kDeg);
  s->ZBD(16) = static_cast<float>(-100.0 * kDeg);
  compute_transport(*s);
  ASSERT_LT(s->Q(17), 0.0f);
  EXPECT_NEAR(s->Q(16), 1.1 * s->Q(17), 1e-6);
  EXPECT_NEAR(s->Q(15), 1.1 * 1.1 * s->Q(17), 1e-6);
}

TEST(Transport, SandEnteringABreakwaterLeePartlyBypassesIt) {
  // Breakwater over cells 20..29, 30 m out, on a straight shoreline at 0.
  for (const double angle : {10.0, -10.0}) {
    auto s = straight_coast(40, 2.0f, angle);
    for (int j = 20; j <= 29; ++j) {
      s->BWFLAG(j) = 1;
      s->YBW(j) = 30.0f;
    }
    compute_transport(*s);
    const double base = bulk_rate(*s, 2.0, 4.0, angle * kDeg);
    const double dlt = 1.27 / 0.78 * 2.0;
    const double db = s->ADEAN * std::pow(30.0, 0.667);
    const double f = 1.0 - db / dlt;
    const int entry = angle > 0 ? 20 : 30;  // sand enters the lee from updrift
    const int exit = angle > 0 ? 30 : 20;
    EXPECT_NEAR(s->QBW(entry), 0.5 * f * base, 1e-4 * std::abs(base)) << angle;
    EXPECT_NEAR(s->Q(entry), (1.0 - 0.5 * f) * base, 1e-4 * std::abs(base)) << angle;
    EXPECT_EQ(s->QBW(exit), 0.0f) << angle;
    EXPECT_NEAR(s->Q(exit), base, 1e-5 * std::abs(base)) << angle;
  }
}

TEST(ShorelineOrientation, KinkGroinsAndGridEnds) {
  const int n = 20;
  auto s = straight_coast(n, 1.0f, 0.0);
  for (int i = 11; i <= n; ++i) s->Y(i) = 4.0;
  s->NGROIN = 3;
  s->IG(1) = 1;
  s->ISTRUCT(1) = -1;
  s->YG(1) = 50.0f;
  s->LGROINY = 40.0f;
  s->IG(2) = 11;
  s->ISTRUCT(11) = -1;
  s->YG(2) = 60.0f;
  s->IG(3) = n + 1;
  s->ISTRUCT(n + 1) = 1;
  s->YG(3) = 50.0f;
  s->RGROINY = 40.0f;
  compute_slope_and_orientation(*s);
  const double kink = std::atan(4.0 / 20.0);
  EXPECT_NEAR(s->SHORANG(11), kink / 3.0, 1e-7);  // mean over the groin's neighbours
  EXPECT_EQ(s->SHORANG(10), 0.0f);
  EXPECT_EQ(s->SHORANG(12), 0.0f);
  EXPECT_NEAR(s->SHORANG(1), std::atan((0.0 - 10.0) / 20.0), 1e-7);
  EXPECT_NEAR(s->SHORANG(n + 1), std::atan((10.0 - 4.0) / 20.0), 1e-7);

  // A buried groin does not break the shoreline; gated ends with LBCTYPE and
  // RBCTYPE 2 hold the orientation at 0.
  s->ISTRUCT(11) = -2;
  s->LBCTYPE = 2;
  s->RBCTYPE = 2;
  compute_slope_and_orientation(*s);
  EXPECT_NEAR(s->SHORANG(11), kink, 1e-7);
  EXPECT_EQ(s->SHORANG(1), 0.0f);
  EXPECT_EQ(s->SHORANG(n + 1), 0.0f);

  // Without groins at the ends the last boundary repeats its neighbour.
  s->ISTRUCT(1) = 0;
  s->ISTRUCT(n + 1) = 0;
  s->Y(n) = 6.0;
  compute_slope_and_orientation(*s);
  EXPECT_NEAR(s->SHORANG(n + 1), std::atan(2.0 / 20.0), 1e-7);
  EXPECT_EQ(s->SHORANG(n + 1), s->SHORANG(n));
  EXPECT_EQ(s->SHORANG(1), 0.0f);
}

TEST(Transport, SplitIntoRightLeftAndGross) {
  auto s = straight_coast(2, 1.0f, 0.0);
  s->Q(1) = 2.0f;
  s->Q(2) = -3.0f;
  s->Q(3) = 0.0f;
  split_transport(*s);
  EXPECT_EQ(s->QRIGHT(1), 2.0f);
  EXPECT_EQ(s->QLEFT(1), 0.0f);
  EXPECT_EQ(s->QLEFT(2), -3.0f);
  EXPECT_EQ(s->QRIGHT(2), 0.0f);
  EXPECT_EQ(s->QGROSS(1), 2.0f);
  EXPECT_EQ(s->QGROSS(2), 3.0f);
  EXPECT_EQ(s->QGROSS(3), 0.0f);
}

}  // namespace
}  // namespace lotrema
