// Whole runs of the program on small coasts, checked against values derived
// outside the code: conservation of sand volume, the uniform-transport steady
// state, and the analytical solutions of the linearised one-line model (the
// diffusion of a rectangular fill and the fillet against a long groin).
//
// The breaking wave used for the analytical values is computed here from first
// principles, independently of the program's direct breaking formula: exact
// linear dispersion (solved by Newton iteration in double precision), shoaling
// and refraction from the station depth by conservation of energy flux and
// Snell's law, and breaking where the height reaches GAMMA times the depth.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "case_builder.h"

namespace lotrema::testing {
namespace {

constexpr double kG = 9.806;
constexpr double kGamma = 0.78;
constexpr double kSecondsPerYear = 3600.0 * 24.0 * 365.25;
// Transport coefficient of the energy-flux formula Q = A1 HB^2 Cg sin 2(angle):
// K1 / (16 (s - 1)(1 - p) 1.416^2.5) with s = 2.65, p = 0.4, K1 = 0.5.
const double kA1 = 0.5 / (16.0 * 1.65 * 0.6 * std::pow(1.416, 2.5));

struct LinearWave {
  double k, c, cg;
};

LinearWave linear_wave(double period, double depth) {
  const double omega = 2.0 * M_PI / period;
  double k = omega / std::sqrt(kG * depth);  // shallow-water start
  for (int it = 0; it < 100; ++it) {
    const double f = kG * k * std::tanh(k * depth) - omega * omega;
    const double df =
        kG * std::tanh(k * depth) + kG * k * depth / std::pow(std::cosh(k * depth), 2);
    k -= f / df;
  }
  const double c = omega / k;
  const double n = 0.5 * (1.0 + 2.0 * k * depth / std::sinh(2.0 * k * depth));
  return {k, c, n * c};
}

struct Breaker {
  double height, depth, angle, cg;  // angle in radians to the shore normal
};

// Breaking of a wave of height h0 and angle a0 (radians) given at depth d0.
Breaker breaking_wave(double h0, double period, double a0, double d0) {
  const LinearWave w0 = linear_wave(period, d0);
  auto at = [&](double d) {
    const LinearWave w = linear_wave(period, d);
    const double a = std::asin(std::sin(a0) * w.c / w0.c);
    const double h = h0 * std::sqrt(w0.cg / w.cg) * std::sqrt(std::cos(a0) / std::cos(a));
    return Breaker{h, d, a, w.cg};
  };
  double lo = 0.01, hi = d0;  // H - GAMMA d changes sign between them
  for (int it = 0; it < 200; ++it) {
    const double mid = 0.5 * (lo + hi);
    if (at(mid).height > kGamma * mid)
      lo = mid;
    else
      hi = mid;
  }
  return at(0.5 * (lo + hi));
}

std::vector<double> straight(int cells, double y) {
  return std::vector<double>(cells, y);
}

TEST(WholeRun, NormalWavesOnAStraightCoastMoveNothing) {
  ScratchDir dir;
  CoastCase c;
  c.shoreline = straight(c.cells, 100.0);
  const auto run = c.run(dir);
  ASSERT_EQ(run.status, 0) << run.output;
  const auto slo = read_records(dir.read("run.slo"));
  const auto qtr = read_records(dir.read("run.qtr"));
  ASSERT_GE(slo.size(), 2u);
  for (const auto& r : slo) {
    ASSERT_EQ(r.values.size(), 200u);
    for (double y : r.values) EXPECT_EQ(y, 100.0);
  }
  for (const auto& r : qtr) {
    ASSERT_EQ(r.values.size(), 201u);
    for (double q : r.values) EXPECT_EQ(q, 0.0);
  }
}

TEST(WholeRun, ObliqueWavesOnAStraightCoastCarryUniformTransport) {
  ScratchDir dir;
  CoastCase c;
  c.shoreline = straight(c.cells, 100.0);
  c.wave_angle = 10.0;
  const auto run = c.run(dir);
  ASSERT_EQ(run.status, 0) << run.output;
  const auto qtr = read_records(dir.read("run.qtr"));
  const auto& last = qtr.back().values;
  ASSERT_EQ(last.size(), 201u);
  for (double q : last) EXPECT_EQ(q, last[100]);
  // The rate is the energy-flux formula at the breaking wave found from first
  // principles; the direct breaking formula of the program approximates that
  // breaking point to within a few per cent.
  const Breaker b = breaking_wave(1.0, 8.0, 10.0 * M_PI / 180.0, 10.0);
  const double q_expected = kA1 * b.height * b.height * b.cg * std::sin(2.0 * b.angle);
  EXPECT_NEAR(last[100] / kSecondsPerYear, q_expected, 0.06 * q_expected);
  for (const auto& r : read_records(dir.read("run.slo")))
    for (double y : r.values) EXPECT_EQ(y, 100.0);
}

// A bump on a straight coast under oblique waves: sand moves along the coast
// but none is created or lost while the ends stay undisturbed.
TEST(WholeRun, SandVolumeIsConservedAwayFromTheEnds) {
  ScratchDir dir;
  CoastCase c;
  c.shoreline = straight(c.cells, 100.0);
  for (int i = 91; i <= 110; ++i)
    c.shoreline[i - 1] = 100.0 + 5.0 * std::sin(M_PI * (i - 90) / 21.0);
  c.wave_angle = 8.0;
  const auto run = c.run(dir);
  ASSERT_EQ(run.status, 0) << run.output;
  const auto slo = read_records(dir.read("run.slo"));
  double moved = 0.0, total = 0.0;
  for (int i = 0; i < c.cells; ++i) {
    const double dv = (slo.back().values[i] - c.shoreline[i]) * c.dx;
    moved += std::abs(dv);
    total += dv;
  }
  EXPECT_GT(moved, 500.0);
  // Each printed position is rounded to 0.005 m at most.
  EXPECT_LT(std::abs(total), 0.005 * c.dx * c.cells);
  // The unrounded total of the print file (m3 over the active profile height):
  // only the rounding of the float transport rates remains.
  const std::string prt = dir.read("run.prt");
  const auto at = prt.find("CALCULATED TOTAL VOLUMETRIC CHANGE = ");
  ASSERT_NE(at, std::string::npos);
  const double printed_total = std::stod(prt.substr(at + 37, 14));
  EXPECT_LT(std::abs(printed_total), 1e-4 * moved * (c.closure + c.berm));
}

// Linearised one-line model: dy/dt = eps d2y/dx2 with eps = 2 A1 HB^2 Cg / D for
// normal waves (Q = A1 HB^2 Cg sin 2(-dy/dx) ~ -2 A1 HB^2 Cg dy/dx), D the active
// profile height. A rectangular fill of height Y0 and half-length a spreads as
// y(x,t) = Y0/2 [erf((a - x)/(2 sqrt(eps t))) + erf((a + x)/(2 sqrt(eps t)))].
TEST(WholeRun, RectangularFillSpreadsAsTheDiffusionSolution) {
  ScratchDir dir;
  CoastCase c;
  c.shoreline = straight(c.cells, 100.0);
  const double y0 = 4.0, a = 200.0, centre = 2000.0;
  for (int i = 91; i <= 110; ++i) c.shoreline[i - 1] = 100.0 + y0;
  const auto run = c.run(dir);
  ASSERT_EQ(run.status, 0) << run.output;
  const auto slo = read_records(dir.read("run.slo"));
  ASSERT_EQ(slo.back().date, 20000131);

  const Breaker b = breaking_wave(1.0, 8.0, 0.0, 10.0);
  const double eps = 2.0 * kA1 * b.height * b.height * b.cg / (c.closure + c.berm);
  const double t = 30.0 * 86400.0;  // 720 hourly steps from 1 January to 31 January
  const double spread = 2.0 * std::sqrt(eps * t);
  double err2 = 0.0;
  for (int i = 1; i <= c.cells; ++i) {
    const double x = (i - 0.5) * c.dx - centre;
    const double expected =
        100.0 + 0.5 * y0 * (std::erf((a - x) / spread) + std::erf((a + x) / spread));
    const double got = slo.back().values[i - 1];
    err2 += (got - expected) * (got - expected);
  }
  // Tolerance: the direct breaking formula differs from the exact breaking
  // point by about 2 % in HB^2 Cg, which moves the centre by about 1 %; the
  // explicit scheme on 20 m cells and the sin 2(angle) nonlinearity (slopes
  // below 0.1 after the first days) add well under 1 %. 3 % of the fill height
  // as the RMS error over the grid covers these with margin, while a diffusivity
  // wrong by a factor 1.2 already fails it.
  EXPECT_LT(std::sqrt(err2 / c.cells), 0.03 * y0);
  const double centre_expected = 100.0 + y0 * std::erf(a / spread);
  const double centre_got = 0.5 * (slo.back().values[99] + slo.back().values[100]);
  EXPECT_NEAR(centre_got, centre_expected, 0.03 * y0);
}

// Pelnard-Considere: waves breaking at an angle alpha to a straight coast with
// a long impermeable groin. Updrift of the groin the shoreline turns parallel to
// the breaking crests (slope tan alpha at the groin) and the fillet grows as
// y(0,t) = 2 tan(alpha) sqrt(eps t / pi), eps = 2 A1 HB^2 Cg cos(2 alpha) / D.
// The fillet also holds exactly the sand that the uniform transport brought.
TEST(WholeRun, LongGroinBuildsTheUpdriftFillet) {
  ScratchDir dir;
  CoastCase c;
  c.shoreline = straight(c.cells, 100.0);
  c.wave_angle = 5.0;
  c.extra = "IXNDG: 100\nYNDG: 5000.0\nPNDG: 0.0\n";
  const auto run = c.run(dir);
  ASSERT_EQ(run.status, 0) << run.output;
  const auto slo = read_records(dir.read("run.slo"));
  const auto qtr = read_records(dir.read("run.qtr"));
  const auto& y = slo.back().values;

  const Breaker b = breaking_wave(1.0, 8.0, 5.0 * M_PI / 180.0, 10.0);
  const double eps =
      2.0 * kA1 * b.height * b.height * b.cg * std::cos(2.0 * b.angle) / (c.closure + c.berm);
  const double t = 30.0 * 86400.0;
  const double fillet = 2.0 * std::tan(b.angle) * std::sqrt(eps * t / M_PI);
  // The groin stands at boundary 100, between cells 99 and 100; the analytical
  // shoreline at the groin lies half a cell from the centre of cell 99.
  const double at_groin = y[98] - 100.0 + std::tan(b.angle) * 0.5 * c.dx;
  EXPECT_NEAR(at_groin, fillet, 0.08 * fillet);

  // Volume: the updrift accretion equals the transport arriving from the left
  // over the run (every step carries the same uniform rate far from the groin).
  double accreted = 0.0, eroded = 0.0;
  for (int i = 1; i <= 99; ++i) accreted += (y[i - 1] - 100.0) * c.dx;
  for (int i = 100; i <= c.cells; ++i) eroded += (y[i - 1] - 100.0) * c.dx;
  const double q_far = qtr.back().values[10] / kSecondsPerYear;
  const double supplied = q_far * t / (c.closure + c.berm);
  EXPECT_NEAR(accreted, supplied, 0.01 * supplied);
  EXPECT_NEAR(eroded, -supplied, 0.01 * supplied);
}

}  // namespace
}  // namespace lotrema::testing
