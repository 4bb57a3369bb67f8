// The equilibrium cross-shore response, the Bruun rule and the trend on a
// state built by hand: the exponential approach to the equilibrium position
// under constant waves (from either side), the limits of a cell's movement,
// and the sea level between the records of a sea-level file.
#include "shoreline/cross_shore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace lotrema {
namespace {

// n cells under waves of height h at every boundary, DT in hours, the same
// equilibrium parameters everywhere, no seawall, no breakwater.
std::unique_ptr<SimulationState> beach(int n, float h, float dt, float a, float b, float cp,
                                       float cm, double s0) {
  auto s = std::make_unique<SimulationState>();
  s->N = n;
  s->DT = dt;
  s->CROSSSHORE = 1;
  for (int i = 1; i <= n + 1; ++i) s->HRF(i) = h;
  for (int j = 1; j <= n; ++j) {
    s->XSA(j) = a;
    s->XSB(j) = b;
    s->XSCP(j) = cp;
    s->XSCM(j) = cm;
    s->XSS(j) = s0;
    s->Y(j) = 50.0 + s0;
    s->YSW(j) = -9999.0f;
    s->YBW(j) = 99999.0f;
    s->xs_memo_energy(j) = -1.0f;
  }
  return s;
}

// Under constant waves S approaches S_eq = (E - b)/a as exp(-C E^0.5 |a| t),
// with C- when the waves are above the equilibrium energy of the position
// (erosion) and C+ below it (accretion); the shoreline moves with S. The
// expected values are the closed-form solution, compared at several times.
TEST(EquilibriumResponse, ApproachesTheEquilibriumExponentiallyFromEitherSide) {
  struct Case {
    const char* what;
    float h, b;
    double s0;
    float c_used;  // the rate coefficient the side calls for
    bool erosion;
  } cases[] = {
      // E = 2.25 m2 above Eeq(0) = 0.5: erosion towards S_eq = -58.33 m.
      {"storm on a wide beach", 1.5f, 0.5f, 0.0, 0.02f, true},
      // E = 0.25 m2 below Eeq(0) = 1.0: accretion towards S_eq = +25 m.
      {"calm on a narrow beach", 0.5f, 1.0f, 0.0, 0.05f, false},
      // E = 0.25 with S starting at +40 m, beyond S_eq = 25: Eeq(40) = -0.6,
      // so the waves are above it and the beach erodes back to S_eq.
      {"calm on a beach built out too far", 0.5f, 1.0f, 40.0, 0.02f, true},
      // E = 2.25 with S starting at -80, behind S_eq = -58.33: accretion.
      {"storm on a beach cut back too far", 1.5f, 0.5f, -80.0, 0.05f, false},
  };
  for (const Case& c : cases) {
    const float a = -0.03f;
    const float cp = c.erosion ? 0.9f : c.c_used;  // the other side's value must not be used
    const float cm = c.erosion ? c.c_used : 0.9f;
    auto s = beach(3, c.h, 1.0f, a, c.b, cp, cm, c.s0);
    const double e = static_cast<double>(c.h) * c.h;
    const double seq = (e - c.b) / a;
    const double rate = static_cast<double>(c.c_used) * std::sqrt(e) * std::fabs(a);
    int step = 0;
    for (int hours : {6, 24, 100, 500, 2000}) {
      while (step < hours) {
        equilibrium_step(*s);
        ++step;
      }
      const double expected = seq + (c.s0 - seq) * std::exp(-rate * hours);
      for (int j = 1; j <= 3; ++j) {
        EXPECT_NEAR(s->XSS(j), expected, 1e-3 * std::fabs(expected - c.s0))
            << c.what << " after " << hours << " h";
        EXPECT_NEAR(s->Y(j) - 50.0, s->XSS(j), 1e-9) << c.what;
      }
    }
  }
}

// The exact solution does not depend on the step: three-hour steps land on
// the same S as hourly ones, and a long step does not overshoot.
TEST(EquilibriumResponse, LongStepsNeitherOvershootNorDrift) {
  auto hourly = beach(1, 2.0f, 1.0f, -0.02f, 0.5f, 0.01f, 0.01f, 0.0);
  auto three = beach(1, 2.0f, 3.0f, -0.02f, 0.5f, 0.01f, 0.01f, 0.0);
  auto day = beach(1, 2.0f, 24.0f * 365.0f, -0.02f, 0.5f, 0.01f, 0.01f, 0.0);
  for (int k = 0; k < 300; ++k) equilibrium_step(*hourly);
  for (int k = 0; k < 100; ++k) equilibrium_step(*three);
  EXPECT_NEAR(hourly->XSS(1), three->XSS(1), 1e-9);
  // One step of a year: the closed form over the whole year, short of S_eq.
  equilibrium_step(*day);
  const double seq = (4.0 - 0.5) / -0.02;
  const double rate = 0.01 * 2.0 * 0.02;
  EXPECT_NEAR(day->XSS(1), seq * (1.0 - std::exp(-rate * 24.0 * 365.0)), 1e-4);
  EXPECT_GT(day->XSS(1), seq);
}

// Per cell: cells of a range follow their own parameters; a cell whose
// C is 0 on the side it is on stays.
TEST(EquilibriumResponse, EachCellFollowsItsOwnParameters) {
  auto s = beach(2, 1.0f, 1.0f, -0.05f, 0.0f, 0.01f, 0.01f, 0.0);
  s->XSCM(2) = 0.0f;
  for (int k = 0; k < 10; ++k) equilibrium_step(*s);
  EXPECT_LT(s->XSS(1), -0.05);
  EXPECT_EQ(s->XSS(2), 0.0);
}

// A cell does not retreat behind its seawall nor advance beyond a detached
// breakwater line, and an inlet cell does not move; S keeps what the
// shoreline actually did.
TEST(MoveCell, StopsAtTheSeawallAndTheBreakwaterLineAndSkipsInletCells) {
  auto s = beach(3, 1.0f, 1.0f, -0.05f, 0.0f, 0.01f, 0.01f, 0.0);
  s->YSW(1) = 49.0f;
  s->XSWCELL(1) = 1;
  s->YBW(2) = 51.5f;
  s->INLCELL(3) = 1;
  EXPECT_DOUBLE_EQ(move_cell(*s, 1, -3.0), -1.0);
  EXPECT_DOUBLE_EQ(s->Y(1), 49.0);
  EXPECT_DOUBLE_EQ(move_cell(*s, 1, -1.0), 0.0);  // on the seawall already
  EXPECT_DOUBLE_EQ(move_cell(*s, 1, 2.0), 2.0);   // advance is free
  EXPECT_DOUBLE_EQ(move_cell(*s, 2, 4.0), 1.5);
  EXPECT_DOUBLE_EQ(s->Y(2), 51.5);
  EXPECT_DOUBLE_EQ(move_cell(*s, 2, -4.0), -4.0);  // retreat is free
  EXPECT_DOUBLE_EQ(move_cell(*s, 3, -4.0), 0.0);
  EXPECT_DOUBLE_EQ(s->Y(3), 50.0);

  // Storm erosion against the seawall: S stops where the shoreline stops.
  auto w = beach(1, 2.0f, 1.0f, -0.02f, 0.5f, 0.05f, 0.05f, 0.0);
  w->YSW(1) = 45.0f;
  w->XSWCELL(1) = 1;
  for (int k = 0; k < 200; ++k) equilibrium_step(*w);
  EXPECT_DOUBLE_EQ(w->Y(1), 45.0);
  EXPECT_DOUBLE_EQ(w->XSS(1), -5.0);
}

// The "none" values of the seawall line (-9999 where no seawall stands) and
// of the breakwater line (99999) are no walls: a shoreline pushed that far
// passes them (and the run then stops it as implausible), instead of resting
// on them as if a structure stood there.
TEST(MoveCell, TheNoStructureMarkersAreNoWalls) {
  auto s = beach(2, 1.0f, 1.0f, -0.05f, 0.0f, 0.01f, 0.01f, 0.0);
  s->YSW(2) = -9999.0f;
  s->XSWCELL(2) = 1;  // a seawall that really stands at -9999 still holds
  EXPECT_DOUBLE_EQ(move_cell(*s, 1, -20000.0), -20000.0);
  EXPECT_DOUBLE_EQ(s->Y(1), 50.0 - 20000.0);
  EXPECT_DOUBLE_EQ(move_cell(*s, 1, 200000.0), 200000.0);
  EXPECT_DOUBLE_EQ(move_cell(*s, 2, -20000.0), -9999.0 - 50.0);

  // The equilibrium response with S_eq far landward: past the -9999 marker.
  auto w = beach(1, 2.0f, 1.0f, -1.0e-4f, 0.0f, 100.0f, 100.0f, 0.0);
  for (int k = 0; k < 50; ++k) equilibrium_step(*w);
  EXPECT_LT(w->Y(1), -9999.0 - 1000.0);
  EXPECT_DOUBLE_EQ(w->XSS(1), w->Y(1) - 50.0);
}

// Sea level from the records of a file: linear between them, held before
// the first and after the last; from a rate, in proportion to the time.
TEST(SeaLevel, LinearBetweenRecordsHeldBeyondThemOrAtAConstantRate) {
  auto s = std::make_unique<SimulationState>();
  s->sea_level_file = true;
  s->sl_day = {0.0, 10.0, 20.0, 40.0};
  s->sl_level = {0.0, 1.0, 2.0, 0.0};
  struct Point {
    double hours, level;
  } points[] = {{0.0, 1.0},   {240.0, 1.0}, {360.0, 1.5}, {480.0, 2.0},
                {720.0, 1.0}, {960.0, 0.0}, {2000.0, 0.0}};
  for (const Point& p : points) EXPECT_NEAR(sea_level_at(*s, p.hours), p.level, 1e-12) << p.hours;

  auto r = std::make_unique<SimulationState>();
  r->sea_level_rate = true;
  r->SEALEVELRATE = 0.01f;
  EXPECT_NEAR(sea_level_at(*r, 24.0 * 365.25 * 50.0), 0.5, 1e-6);
}

}  // namespace
}  // namespace lotrema
