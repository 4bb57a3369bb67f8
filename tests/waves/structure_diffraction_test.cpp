// Diffraction at the tips of groins and detached breakwaters: the spreading of
// the waves at a tip, the diffraction coefficient, the structures of a step,
// the passes with their combination, and the final smoothing behind
// breakwaters whose shoreline has reached them.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "support/structure_coast.h"
#include "support/test_support.h"
#include "waves/diffraction.h"
#include "waves/diffraction_coefficient.h"
#include "waves/step_structures.h"

namespace lotrema {
namespace {

using testing::lines_of;
using testing::StructureCoast;

constexpr double kPi = 3.14159265358979;

StructureCoast straight_coast(int n) {
  return StructureCoast(n, 20.0f, [](int) { return 100.0; });
}

// ---- Spreading and the diffraction coefficient --------------------------------

TEST(Spreading, GodaMaximumSpreadingAtTheTipDepth) {
  SimulationState s;
  const float period = 8.0f;
  s.OMEGA = 2.0f * s.PI / period;
  const double l0 = 2.0 * s.PI * s.GRAV / (s.OMEGA * s.OMEGA);
  struct Case {
    double relative_depth, smax, spr;
  } cases[] = {
      // Shallow branch: 2.923 (h/L0)^-1.027.
      {0.05, 2.923 * std::pow(0.05, -1.027), 0.0},
      // Deep branch: 0.997 10^0.984 (h/L0)^(-0.512 10^-0.275).
      {0.3, 0.997 * std::pow(10.0, 0.984) * std::pow(0.3, -0.512 * std::pow(10.0, -0.275)), 0.0},
      {2.0, 10.0, 7.9997},  // limited to 10 in deep water
      {0.005, 100.0, 0.0},  // and to 100 close to the shore
  };
  for (const Case& c : cases) {
    const Spreading sp = SMAXGO(s, static_cast<float>(c.relative_depth * l0));
    EXPECT_NEAR(sp.smax, c.smax, 1e-3 * c.smax) << "h/L0 " << c.relative_depth;
    EXPECT_NEAR(sp.spr, 5.31 + 0.27 * c.smax - 0.000103 * c.smax * c.smax, 1e-4)
        << "h/L0 " << c.relative_depth;
    if (c.spr > 0.0) {
      EXPECT_NEAR(sp.spr, c.spr, 1e-4);
    }
  }
  EXPECT_NEAR(SMAXGO(s, static_cast<float>(0.05 * l0)).smax, 63.4, 0.05);
  EXPECT_NEAR(SMAXGO(s, static_cast<float>(0.3 * l0)).smax, 13.3, 0.05);
}

KdgodaTip tip_at(int side, float hb, float theta) {
  KdgodaTip t;
  t.side = side;
  t.hb = hb;
  t.r = 63.4f / (5.31f + 0.27f * 63.4f - 0.000103f * 63.4f * 63.4f);
  t.y = 300.0f;
  t.depth = 4.0f;
  t.theta = theta;
  t.gamma = 0.78f;
  t.half_pi = 3.141593f / 2.0f;
  return t;
}

TEST(DiffractionCoefficient, DistanceToABreakerLineCentimetresAwayKeepsItsDigits) {
  // A tip 300 m from the x-axis and a shoreline 3 cm behind it, the mean of
  // two cells at 299.96 and 299.98. The distance from the tip to the
  // shoreline is 0.03 m; with no breaking height the breaking point lies on
  // the shoreline (E = 0.03 m), and with a breaking depth of a quarter of the
  // tip depth (h / gamma = 1 m at 4 m) three quarters of it, 0.0225 m. Held
  // to 32 bits first, the shoreline would be 299.970001 and E 0.0299988 m.
  const KdgodaTip t = tip_at(1, 0.0f, 0.0f);
  const double ys = (299.96 + 299.98) / 2.0;
  EXPECT_NEAR(tip_distance(t, ys, 0.0f), 0.03, 1e-8);
  EXPECT_NEAR(tip_distance(t, ys, 0.78f), 0.0225, 1e-8);
  // On the other side of the tip line the distance keeps its sign.
  EXPECT_NEAR(tip_distance(t, 300.0 + 0.0125, 0.0f), -0.0125, 1e-8);
}

TEST(DiffractionCoefficient, GeometricShadowLineGivesTheSquareRootOfOneHalf) {
  // Normal waves and a boundary straight behind the tip, on either side of the
  // structure: the line to the breaking point is the shadow line whatever the
  // breaking depth.
  for (int side : {1, 2}) {
    const KdgodaResult r = KDGODA(tip_at(side, 1.2f, 0.0f), 0.0f, 100.0f);
    ASSERT_TRUE(r.converged);
    EXPECT_NEAR(r.k, std::sqrt(0.5), 1e-6) << "side " << side;
  }
}

TEST(DiffractionCoefficient, IlluminatedSideShadowAndSurfZone) {
  // Waves from the left (theta > 0) at a right tip (side 2): far to the left
  // of the tip the boundary is in the open, far to the right in the shadow.
  const KdgodaTip t = tip_at(2, 1.2f, 0.2f);
  const KdgodaResult open = KDGODA(t, -2000.0f, 100.0f);
  const KdgodaResult shadow = KDGODA(t, 2000.0f, 100.0f);
  ASSERT_TRUE(open.converged && shadow.converged);
  EXPECT_NEAR(open.k, 1.0, 1e-4);
  EXPECT_LT(shadow.k, 0.03);
  // The coefficient falls monotonically across the shadow line.
  float last = 2.0f;
  for (float d = -400.0f; d <= 400.0f; d += 40.0f) {
    const KdgodaResult r = KDGODA(t, d, 100.0f);
    ASSERT_TRUE(r.converged) << d;
    EXPECT_LE(r.k, last) << d;
    last = r.k;
  }

  // A tip in the surf zone takes the spreading of broken waves, 15 / 9.3, and
  // the height of a wave breaking at its depth.
  KdgodaTip surf = tip_at(1, 0.0f, 0.0f);
  surf.depth = 1.0f;
  kdgoda_reference(surf, 1.5f, Spreading{63.4f, 22.0f});
  EXPECT_NEAR(surf.r, 15.0 / 9.3, 1e-6);
  EXPECT_NEAR(surf.hb, 1.5 * 0.9 * 1.0 / (1.5 / 0.78), 1e-6);
  KdgodaTip deep = tip_at(1, 0.0f, 0.0f);
  kdgoda_reference(deep, 1.5f, Spreading{63.4f, 22.0f});
  EXPECT_NEAR(deep.r, 63.4 / 22.0, 1e-6);
  EXPECT_EQ(deep.hb, 1.5f);
}

TEST(DiffractionCoefficient, PermeableGroinLetsItsShareThroughDeepInItsShadow) {
  // Permeability 0.4 and no tip bypass: K^2 = 0 (1 - 0.4) + 0.4 deep in the lee.
  KdgodaTip t = tip_at(1, 1.2f, 0.3f);
  t.groin = true;
  t.passing = 0.0f + 0.4f * (1.0f - 0.0f);
  const KdgodaResult r = KDGODA(t, -3000.0f, 100.0f);
  ASSERT_TRUE(r.converged);
  EXPECT_NEAR(r.k, std::sqrt(0.4), 1e-4);
  // With a tip bypass fraction of 0.5 the share is 0.5 + 0.4 0.5 = 0.7.
  t.passing = 0.5f + 0.4f * (1.0f - 0.5f);
  EXPECT_NEAR(KDGODA(t, -3000.0f, 100.0f).k, std::sqrt(0.7), 1e-4);
}

TEST(DiffractionCoefficient, FirstIterationsInABatchGiveTheSameBits) {
  // Tips on both sides, with and without a groin, in and out of the surf zone,
  // and boundaries all along the coast, on either side of the shadow line and
  // with the breaking point seaward of the tip.
  std::vector<float> d;
  std::vector<double> ys;
  for (int j = 0; j < 600; ++j) {
    d.push_back(-3000.0f + 10.0f * static_cast<float>(j) + 0.37f);
    ys.push_back(100.0 + 250.0 * std::sin(0.05 * j) + 1e-7 * j);
  }
  const int count = static_cast<int>(d.size());
  std::vector<float> k(d.size()), e(d.size()), phi(d.size());
  std::vector<unsigned char> settled(d.size());
  for (int side : {1, 2}) {
    for (float theta : {-0.4f, 0.0f, 0.25f}) {
      for (bool groin : {false, true}) {
        KdgodaTip t = tip_at(side, 2.6f, theta);
        t.groin = groin;
        t.passing = 0.3f;
        kdgoda_first_batch(t, d.data(), ys.data(), count, k.data(), e.data(), phi.data(),
                           settled.data());
        for (std::size_t j = 0; j < d.size(); ++j) {
          const KdgodaResult whole = KDGODA(t, d[j], ys[j]);
          KdgodaResult first;
          first.k = k[j];
          first.e = e[j];
          first.phi = phi[j];
          first.iterations = 1;
          first.converged = settled[j] != 0;
          const KdgodaResult resumed = kdgoda_resume(t, d[j], ys[j], first);
          ASSERT_EQ(resumed.converged, whole.converged) << j;
          ASSERT_EQ(resumed.iterations, whole.iterations) << j;
          ASSERT_EQ(std::bit_cast<std::uint32_t>(resumed.k), std::bit_cast<std::uint32_t>(whole.k))
              << "side " << side << " boundary " << j;
          ASSERT_EQ(std::bit_cast<std::uint32_t>(resumed.e), std::bit_cast<std::uint32_t>(whole.e));
          ASSERT_EQ(std::bit_cast<std::uint32_t>(resumed.phi),
                    std::bit_cast<std::uint32_t>(whole.phi));
        }
      }
    }
  }
}

TEST(DiffractionCoefficient, GivesUpAfterTheLastIteration) {
  // A height that never settles (not a number) never meets the tolerance.
  const KdgodaResult r =
      KDGODA(tip_at(1, std::numeric_limits<float>::quiet_NaN(), 0.1f), 50.0f, 100.0f);
  EXPECT_FALSE(r.converged);
  EXPECT_EQ(r.iterations, 74);
}

// ---- The structures of a step -------------------------------------------------

struct ListShape {
  std::vector<int> cells;
  std::vector<float> v;
};

ListShape step_lists(const SimulationState& s) {
  ListShape l;
  const DiffractionWork& w = s.diffraction;
  for (int t = 1; t <= w.ntip; ++t) l.cells.push_back(w.tip(t).cell);
  for (int c = 1; c <= w.nint; ++c) l.v.push_back(w.interval(c).v);
  return l;
}

TEST(StepStructures, AbsentStructuresLeaveTheListsAndOpenWaterMerges) {
  // Groin at boundary 20, breakwater with tips 40 and 60 (cells 40..59) whose
  // left end carries a groin at 40 at the breakwater's distance, and a second
  // breakwater from 70 to 80.
  auto build = [] {
    StructureCoast c = straight_coast(100);
    c.groin(20, 200.0f, 3.0f, 0.0f);
    c.groin(40, 300.0f, 3.5f, 0.0f);
    c.breakwater(40, 60, 300.0f, 3.5f, 0.3f);
    c.breakwater(70, 80, 300.0f, 3.5f, 0.0f);
    c.build();
    return c;
  };
  {
    StructureCoast c = build();
    // Start-up: -1 | 20 20 | 40 40 (groin; the breakwater's tip joins it) | 60 | 70 80 | -2.
    ASSERT_TRUE(build_step_structures(c.s));
    const ListShape l = step_lists(c.s);
    EXPECT_EQ(l.cells, (std::vector<int>{-1, 20, 20, 40, 40, 60, 70, 80, -2}));
    EXPECT_EQ(l.v, (std::vector<float>{1.0f, -1.0f, 1.0f, -1.0f, 0.3f, 1.0f, 0.0f, 1.0f}));
    // Nothing absent: the start-up lists and order. The breakwater of 0.3 is
    // treated last; the opaque one gets no pass.
    EXPECT_EQ(c.s.diffraction.nint, c.s.NKTL);
    for (int k = 1; k <= c.s.NKTL; ++k) EXPECT_EQ(c.s.diffraction.order(k), c.s.interval_order(k));
    EXPECT_EQ(c.s.diffraction.order(8), 5);
    EXPECT_EQ(c.s.diffraction.passes, 5);
  }
  {
    // The second breakwater buried: its open water merges from 60 to the end.
    StructureCoast c = build();
    c.s.TIPSKIP(7) = c.s.TIPSKIP(8) = 1;
    ASSERT_TRUE(build_step_structures(c.s));
    const ListShape l = step_lists(c.s);
    EXPECT_EQ(l.cells, (std::vector<int>{-1, 20, 20, 40, 40, 60, -2}));
    EXPECT_EQ(l.v, (std::vector<float>{1.0f, -1.0f, 1.0f, -1.0f, 0.3f, 1.0f}));
  }
  {
    // The first breakwater buried with its groin (code 4): the groin's right
    // side and the breakwater's lee become open water up to the next one.
    StructureCoast c = build();
    c.s.TIPSKIP(5) = c.s.TIPSKIP(6) = 1;
    c.s.ISTRUCT(40) = 4;
    c.s.KTL(7) = 0.2f;  // the second breakwater keeps its coefficient in force
    ASSERT_TRUE(build_step_structures(c.s));
    const ListShape l = step_lists(c.s);
    EXPECT_EQ(l.cells, (std::vector<int>{-1, 20, 20, 70, 80, -2}));
    EXPECT_EQ(l.v, (std::vector<float>{1.0f, -1.0f, 1.0f, 0.2f, 1.0f}));
  }
  {
    // Everything buried: only the markers remain.
    StructureCoast c = build();
    for (int t = 5; t <= 8; ++t) c.s.TIPSKIP(t) = 1;
    c.s.ISTRUCT(40) = 4;
    c.s.ISTRUCT(20) = 4;
    EXPECT_FALSE(build_step_structures(c.s));
  }
}

TEST(StepStructures, AnAbsentStructureAtAGridEndLeavesTheEndMarker) {
  StructureCoast c = straight_coast(60);
  c.groin(1, 150.0f, 3.0f, 0.0f);
  c.breakwater(1, 20, 150.0f, 3.0f, 0.4f);
  c.groin(40, 150.0f, 3.0f, 0.0f);
  c.build();
  // Start-up: 1 1 | 20 | 40 40 | -2.
  ASSERT_TRUE(build_step_structures(c.s));
  EXPECT_EQ(step_lists(c.s).cells, (std::vector<int>{1, 1, 20, 40, 40, -2}));
  c.s.TIPSKIP(2) = c.s.TIPSKIP(3) = 1;
  c.s.ISTRUCT(1) = 4;
  ASSERT_TRUE(build_step_structures(c.s));
  EXPECT_EQ(step_lists(c.s).cells, (std::vector<int>{-1, 40, 40, -2}));
  EXPECT_EQ(step_lists(c.s).v, (std::vector<float>{1.0f, -1.0f, 1.0f}));
}

// ---- Passes and their combination ----------------------------------------------

TEST(StructurePasses, LeeOfATransmittingBreakwaterCarriesTheTransmittedWave) {
  // A breakwater of 400 m, 200 m off a straight beach, normal waves: the
  // middle of its lee lies deep in the shadow of both tips and receives the
  // transmitted wave, KT times the undiffracted height, and the little energy
  // diffracted that far round each tip (K^2 below 0.005 each); far from it
  // the waves are those of the open coast. The field is symmetric and the
  // waves in the lee turn towards its middle.
  for (float kt : {0.0f, 0.3f, 0.6f}) {
    StructureCoast c = straight_coast(200);
    c.breakwater(80, 100, 300.0f, 3.5f, kt);
    c.build();
    c.waves(1.0f, 8.0f, 0.0f, 10.0f);
    diffract_waves(c.s);
    ASSERT_EQ(c.s.ERRFLAG, 0);
    const float hb = c.s.HB(90);
    EXPECT_GE(c.s.HBD(90), 0.99f * kt * hb) << kt;
    EXPECT_LE(c.s.HBD(90), std::sqrt(kt * kt + 0.01f) * hb) << kt;
    EXPECT_NEAR(c.s.HBD(20), hb, 1e-6) << kt;
    EXPECT_NEAR(c.s.HBD(180), hb, 1e-6) << kt;
    for (int i = 60; i <= 120; ++i) {
      EXPECT_LE(c.s.HBD(i), 1.001f * hb) << i;
      EXPECT_NEAR(c.s.HBD(i), c.s.HBD(180 - i), 1e-5) << i;
    }
    EXPECT_GT(c.s.ZBD(85), 0.0f) << kt;
    EXPECT_LT(c.s.ZBD(95), 0.0f) << kt;
  }
}

TEST(StructurePasses, EnergyDividesAtAnImpermeableGroinTip) {
  // At the groin itself the line from the tip is the shadow line of both
  // sides: the passes on either side carry K^2 and 1 - K^2 of the energy.
  StructureCoast c = straight_coast(100);
  c.groin(50, 250.0f, 3.0f, 0.0f);
  c.build();
  c.waves(1.0f, 8.0f, 15.0f, 10.0f);
  diffract_waves(c.s);
  EXPECT_NEAR(c.s.HBD(50), c.s.HB(50), 1e-5);
  // Downdrift of the groin its shadow lowers the waves; far off they are open.
  EXPECT_LT(c.s.HBD(51), 0.9f * c.s.HB(51));
  EXPECT_NEAR(c.s.HBD(90), c.s.HB(90), 1e-3);
  EXPECT_NEAR(c.s.HBD(10), c.s.HB(10), 1e-3);
}

TEST(StructurePasses, TipsCloseToTheShorelineCastWeakerShadows) {
  // An opaque breakwater of 200 m under normal waves: 200 m off the beach the
  // middle of its lee lies in the shadow of both tips; 8 m off the beach in
  // 1 m of water, less than half a wave length (about 12 m) at its tips, the
  // coefficients of both tips are drawn towards 1 (by 1 - d/(L/2) each) and
  // much more energy arrives.
  auto lee = [](float tip_y, float depth) {
    StructureCoast c = straight_coast(100);
    c.breakwater(45, 55, tip_y, depth, 0.0f);
    c.build();
    c.waves(1.0f, 8.0f, 0.0f, 10.0f);
    diffract_waves(c.s);
    EXPECT_EQ(c.s.ERRFLAG, 0);
    return c.s.HBD(50) / c.s.HB(50);
  };
  EXPECT_LT(lee(300.0f, 3.5f), 0.3f);
  EXPECT_GT(lee(108.0f, 1.0f), 0.4f);
}

// A coast and its mirror image: cell c becomes cell N + 1 - c, boundary i
// becomes N + 2 - i, angles change sign.
TEST(StructurePasses, MirroredCoastGivesMirroredWaves) {
  const int n = 150;
  auto shore = [](int c) { return 100.0 + 15.0 * std::sin(c / 23.0) + 0.05 * c; };
  auto mirrored = [&](int c) { return shore(n + 1 - c); };
  StructureCoast a(n, 25.0f, shore);
  a.groin(30, 180.0f, 3.0f, 0.2f);
  a.breakwater(60, 75, 260.0f, 3.0f, 0.35f);
  a.breakwater(90, 100, 240.0f, 3.0f, 0.0f);
  a.groin(120, 170.0f, 2.5f, 0.0f);
  a.build();
  a.waves(1.2f, 9.0f, 12.0f, 10.0f);
  StructureCoast b(n, 25.0f, mirrored);
  b.groin(n + 2 - 120, 170.0f, 2.5f, 0.0f);
  b.breakwater(n + 2 - 100, n + 2 - 90, 240.0f, 3.0f, 0.0f);
  b.breakwater(n + 2 - 75, n + 2 - 60, 260.0f, 3.0f, 0.35f);
  b.groin(n + 2 - 30, 180.0f, 3.0f, 0.2f);
  b.build();
  b.waves(1.2f, 9.0f, -12.0f, 10.0f);
  diffract_waves(a.s);
  diffract_waves(b.s);
  ASSERT_EQ(a.s.ERRFLAG, 0);
  ASSERT_EQ(b.s.ERRFLAG, 0);
  int sheltered = 0;
  for (int i = 1; i <= n + 1; ++i) {
    const int m = n + 2 - i;
    EXPECT_NEAR(a.s.HBD(i), b.s.HBD(m), 2e-5) << i;
    EXPECT_NEAR(a.s.ZBD(i), -b.s.ZBD(m), 2e-5) << i;
    sheltered += a.s.HBD(i) < 0.9f * a.s.HB(i);
  }
  EXPECT_GT(sheltered, 20);
}

TEST(StructurePasses, BuriedBreakwaterLeavesTheOpenCoastWaves) {
  // A breakwater whose two tips are skipped (the beach has grown out beyond
  // it) does not shelter anything: the waves are those of the coast without
  // it, bit for bit, and no stale field of an earlier step enters.
  auto make = [](bool with_breakwater) {
    StructureCoast c = straight_coast(120);
    if (with_breakwater) c.breakwater(50, 70, 300.0f, 3.5f, 0.3f);
    c.build();
    c.waves(1.0f, 8.0f, 10.0f, 10.0f);
    return c;
  };
  StructureCoast open = make(false);
  diffract_waves(open.s);
  StructureCoast buried = make(true);
  diffract_waves(buried.s);  // active: a lee
  EXPECT_LT(buried.s.HBD(60), 0.6f * open.s.HBD(60));
  buried.s.TIPSKIP(2) = buried.s.TIPSKIP(3) = 1;
  for (int c = 50; c <= 69; ++c) buried.s.BWFLAG(c) = -2;
  for (int step = 0; step < 3; ++step) {
    diffract_waves(buried.s);
    for (int i = 1; i <= 121; ++i) {
      EXPECT_EQ(buried.s.HBD(i), open.s.HBD(i)) << i;
      EXPECT_EQ(buried.s.ZBD(i), open.s.ZBD(i)) << i;
    }
  }
}

TEST(StructurePasses, NoWavesInsideAnInletBetweenDiffractingJetties) {
  // An inlet over cells 45..47 between diffracting jetties at boundaries 45
  // and 48, under oblique waves: no wave drives transport inside it, the
  // edges take the waves of the beach beyond the jetties, and the beach
  // around it has its diffracted waves.
  StructureCoast c = straight_coast(100);
  c.groin(45, 180.0f, 3.0f, 0.0f);
  c.groin(48, 180.0f, 3.0f, 0.0f);
  c.build();
  c.s.inlets_present = true;
  c.s.NINL = 1;
  c.s.IINLS(1) = 45;
  c.s.IINLE(1) = 47;
  for (int cell = 45; cell <= 47; ++cell) c.s.INLCELL(cell) = 1;
  c.waves(1.2f, 8.0f, 12.0f, 10.0f);
  diffract_waves(c.s);
  ASSERT_EQ(c.s.ERRFLAG, 0);
  EXPECT_EQ(c.s.HBD(46), 0.0f);
  EXPECT_EQ(c.s.HBD(47), 0.0f);
  EXPECT_EQ(c.s.HBD(45), c.s.HBD(44));
  EXPECT_EQ(c.s.HBD(48), c.s.HBD(49));
  for (int i = 2; i <= 100; ++i) {
    EXPECT_TRUE(std::isfinite(c.s.HBD(i)) && std::isfinite(c.s.ZBD(i))) << i;
    if (i < 40 || i > 55) {
      EXPECT_GT(c.s.HBD(i), 0.5f * c.s.HB(i)) << i;
    }
  }
}

TEST(StructurePasses, CoefficientThatDoesNotConvergeStopsTheStep) {
  StructureCoast c = straight_coast(80);
  c.groin(40, 200.0f, 3.0f, 0.0f);
  c.build();
  c.waves(1.0f, 8.0f, 10.0f, 10.0f);
  c.s.HB(40) = std::numeric_limits<float>::quiet_NaN();  // the reference height at the tip
  c.s.HBD.fill(1, 81, 7.0f);
  diffract_waves(c.s);
  EXPECT_EQ(c.s.ERRFLAG, 1);
  const auto lines = lines_of(c.prt.str());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "  ERROR IN \"KDGODA\".");
  EXPECT_EQ(lines[1], "  KD CALCULATION DID NOT CONVERGE");
  EXPECT_EQ(c.s.HBD(10), 7.0f);  // nothing more in that step
}

// ---- The final smoothing behind attached breakwaters ------------------------------

TEST(BreakwaterSmoothing, TomboloAndItsLeeByTheGroinAtTheEnd) {
  // Breakwater over cells 40..59 (tips 40 and 60). Cells 45..49 attached.
  // Without a groin the stretch between the first and last attached cell is
  // sheltered; a groin at the right end closes the lee from the tombolo to
  // the groin, one at the left end from the groin to the tombolo.
  struct Case {
    int connection;                        // groin at: 0 none, 1 the left end, 2 the right end
    int zero_from, zero_to;                // boundaries with no waves
    int transmitted_from, transmitted_to;  // boundaries with the transmitted wave
  } cases[] = {
      {0, 46, 49, 0, -1},
      {2, 46, 49, 50, 59},
      {1, 46, 49, 41, 45},
  };
  for (const Case& k : cases) {
    StructureCoast c = straight_coast(100);
    if (k.connection == 1) c.groin(40, 300.0f, 3.5f, 0.0f);
    if (k.connection == 2) c.groin(60, 300.0f, 3.5f, 0.0f);
    c.breakwater(40, 60, 300.0f, 3.5f, 0.3f);
    c.build();
    ASSERT_EQ(c.s.bw_segment(1).groin_connection, k.connection);
    c.waves(1.0f, 8.0f, 0.0f, 10.0f);
    for (int cell = 45; cell <= 49; ++cell) c.s.BWFLAG(cell) = -1;
    diffract_waves(c.s);
    const float hb = c.s.HB(50);
    for (int i = 2; i <= 100; ++i) {
      const bool zero = i >= k.zero_from && i <= k.zero_to;
      const bool transmitted = i >= k.transmitted_from && i <= k.transmitted_to;
      if (zero) {
        EXPECT_EQ(c.s.HBD(i), 0.0f) << "code " << k.connection << " boundary " << i;
        EXPECT_EQ(c.s.ZBD(i), 0.0f) << i;
      } else if (transmitted) {
        EXPECT_FLOAT_EQ(c.s.HBD(i), 0.3f * hb) << "code " << k.connection << " boundary " << i;
        EXPECT_EQ(c.s.ZBD(i), 0.0f) << i;
      }
      if (i >= 41 && i <= 59) {
        EXPECT_EQ(c.s.NOGRAD(i), (zero || transmitted) ? 1 : 0)
            << "code " << k.connection << " boundary " << i;
      }
    }
  }
}

}  // namespace
}  // namespace lotrema
