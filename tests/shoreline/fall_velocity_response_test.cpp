// The response to the fall velocity on values worked out by hand: the fall
// velocity of sand, the wave power, the memory that forgets a factor of ten
// every phi days, the normalisation sigma and the fitted ratio r of a short
// series, and the speed of the shoreline for a record; and the movement of a
// state's cells for a record.
#include "shoreline/fall_velocity_response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace lotrema {
namespace {

TEST(FallVelocityResponse, FallVelocityPowerAndMemoryFactor) {
  // Settling velocity: w = nu/d [(10.36^2 + 1.049 D*^3)^0.5 - 10.36],
  // D* = d (9.81 x 1.65 / 1e-12)^(1/3); for 0.3 mm D* = 7.590, w = 0.04475 m/s.
  // Published fall velocities of quartz sand at 20 degrees: 2.6 cm/s at 0.2 mm.
  struct Case {
    const char* what;
    double got, expected;
  } cases[] = {
      {"w of 0.2 mm sand", settling_velocity(0.2), 0.0261690},
      {"w of 0.3 mm sand", settling_velocity(0.3), 0.0447538},
      {"w of 1 mm sand", settling_velocity(1.0), 0.1203571},
      // P = 1025 x 9.81^2 x H^2 T / (64 pi)
      {"P of H 1 m, T 10 s", wave_power(1.0, 10.0), 4906.0507},
      {"P of H 2 m, T 8 s", wave_power(2.0, 8.0), 15699.3623},
      // Daily records, phi 10 days: 10^(-0.1); 3-hour records, phi 30 days.
      {"factor, daily, phi 10 d", memory_factor(24.0, 10.0), 0.7943282},
      {"factor, 3 h, phi 30 d", memory_factor(3.0, 30.0), 0.9904518},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.expected, 1e-6 * c.expected) << c.what;
  EXPECT_EQ(settling_velocity(0.0), 0.0);

  // The memory is a weighted mean whose weights fall by ten every phi days:
  // after a change of the waves, the share of the waves before it is 1/10
  // after phi days of the new ones and 1/100 after 2 phi.
  const double f = memory_factor(24.0, 5.0);
  double eq = 1.0;  // in equilibrium with Omega = 1 ...
  double prev = 1.0;
  for (int day = 1; day <= 11; ++day) {  // ... then Omega = 0 from day 1 on
    eq = next_memory(eq, prev, f);
    prev = 0.0;
    if (day == 6) {
      EXPECT_NEAR(eq, 0.1, 1e-12);  // 5 days of Omega = 0 in the past
    }
    if (day == 11) {
      EXPECT_NEAR(eq, 0.01, 1e-12);
    }
  }
}

// A series of four records, memory factor 1/2, worked by hand:
//   Omega     2   2   4   1
//   Omega_eq  2   2   2   3     (the first record starts the memory; then
//                                  1/2 Omega_eq + 1/2 the Omega before)
//   d         0   0  -2   2     mean 0, sigma = (8/4)^0.5 = 2^0.5
//   P         1   4   9  16     P^0.5 d / sigma: 0, 0, -6/2^0.5, 8/2^0.5
// so r = (8/2^0.5) / (6/2^0.5) = 4/3, and with r the erosion and the
// accretion of the record cancel.
TEST(FallVelocityResponse, SigmaRatioAndSpeedOfAShortSeries) {
  const double omega[] = {2.0, 2.0, 4.0, 1.0};
  const double power[] = {1.0, 4.0, 9.0, 16.0};
  const FallVelocityStats st = fall_velocity_stats(omega, power, 4, 0.5);
  EXPECT_NEAR(st.sigma, std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(st.ratio, 4.0 / 3.0, 1e-12);

  const double c = 1.0e-8;
  struct Case {
    const char* what;
    double omega, eq, power, sigma, ratio, expected;
  } cases[] = {
      // Record 4: accretion, c+ x 4 x 2 / 2^0.5.
      {"accretion", 1.0, 3.0, 16.0, std::sqrt(2.0), 4.0 / 3.0, 8.0e-8 / std::sqrt(2.0)},
      // Record 3: erosion, r c+ x 3 x (-2) / 2^0.5.
      {"erosion", 4.0, 2.0, 9.0, std::sqrt(2.0), 4.0 / 3.0, -8.0e-8 / std::sqrt(2.0)},
      {"in equilibrium", 2.0, 2.0, 9.0, std::sqrt(2.0), 4.0 / 3.0, 0.0},
      {"no variability in the record", 2.0, 3.0, 9.0, 0.0, 1.0, 0.0},
  };
  for (const Case& k : cases)
    EXPECT_NEAR(fall_velocity_speed(k.omega, k.eq, k.power, k.sigma, c, k.ratio), k.expected, 1e-20)
        << k.what;

  // A record that never varies has no sigma, and no erosion forcing: r = 1.
  const double calm[] = {1.5, 1.5, 1.5};
  const FallVelocityStats flat = fall_velocity_stats(calm, power, 3, 0.5);
  EXPECT_EQ(flat.sigma, 0.0);
  EXPECT_EQ(flat.ratio, 1.0);
}

// One record on a state built by hand: the memory moves on by one record, the
// movement per step is the speed times DT, and the step moves S and the
// shoreline by it, except where an inlet holds the cell or a seawall stops it.
TEST(FallVelocityResponse, RecordAndStepMoveTheCells) {
  auto s = std::make_unique<SimulationState>();
  s->N = 3;
  s->DT = 3.0f;
  s->SFRATE = 1.0e-7f;
  s->sf_fall_velocity = 0.05;
  s->sf_memory_factor = 0.5;
  for (int i = 1; i <= 4; ++i) {
    s->HRF(i) = 1.0f;
    s->TRF(i) = 10.0f;
  }
  for (int j = 1; j <= 3; ++j) {
    s->SF_SIGMA(j) = 0.5;
    s->SF_RATIO(j) = 2.0;
    s->SF_EQ(j) = 2.0;     // Omega_eq = 1/2 x 2 + 1/2 x 3 = 2.5 for the record
    s->SF_OMEGA(j) = 3.0;  // the record's Omega = 1 / (0.05 x 10) = 2: accretion
    s->Y(j) = 100.0;
    s->YSW(j) = -9999.0f;
    s->YBW(j) = 99999.0f;
  }
  s->INLCELL(2) = 1;
  s->XSWCELL(3) = 1;
  s->YSW(3) = 99.5f;
  fall_velocity_record(*s);
  // 1e-7 x 4906.05^0.5 x 0.5 / 0.5 m/s over 3 h.
  const double move = 1.0e-7 * std::sqrt(4906.0507) * 10800.0;
  EXPECT_NEAR(s->SF_EQ(1), 2.5, 1e-12);
  EXPECT_NEAR(s->SF_OMEGA(1), 2.0, 1e-6);
  EXPECT_NEAR(s->SF_MOVE(1), move, 1e-6 * move);
  fall_velocity_step(*s);
  EXPECT_NEAR(s->Y(1) - 100.0, move, 1e-6 * move);
  EXPECT_NEAR(s->XSS(1), move, 1e-6 * move);
  EXPECT_EQ(s->Y(2), 100.0);  // inlet cell
  EXPECT_EQ(s->XSS(2), 0.0);

  // The next record is steeper (Omega 4): erosion at r c+, and the seawall of
  // cell 3 stops the retreat at 99.5 m.
  for (int i = 1; i <= 4; ++i) s->HRF(i) = 2.0f;
  fall_velocity_record(*s);
  // Omega_eq = 1/2 x 2.5 + 1/2 x 2 = 2.25; d = -1.75; P = 4 x 4906.05.
  const double erode = 2.0 * 1.0e-7 * std::sqrt(4.0 * 4906.0507) * -1.75 / 0.5 * 10800.0;
  EXPECT_NEAR(s->SF_MOVE(1), erode, 1e-6 * std::fabs(erode));
  const double y3 = s->Y(3);
  const double s3 = s->XSS(3);
  fall_velocity_step(*s);
  EXPECT_NEAR(s->Y(1) - 100.0, move + erode, 1e-5);
  EXPECT_NEAR(s->Y(3), 99.5, 1e-12);
  EXPECT_NEAR(s->XSS(3), s3 + (99.5 - y3), 1e-12);  // S keeps what the shoreline did
}

}  // namespace
}  // namespace lotrema
