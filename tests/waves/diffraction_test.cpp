// Breaking waves of a coast without diffracting structures: the single
// open-water pass, its combination into HBD and ZBD, and the final smoothing
// with its structure and inlet rules.
#include "waves/diffraction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace lotrema {
namespace {

constexpr double kDeg = 3.14159265358979 / 180.0;

// Builds a straight coast of n cells with no structures: the tip list holds only the two end
// markers, KTL has one entry equal to 1, and every boundary starts with height 1, angle 0 and CGB
// 3.
std::unique_ptr<SimulationState> open_coast(int n) {
  auto s = std::make_unique<SimulationState>();
  s->N = n;
  s->NTIP = 2;
  s->JTIP(1) = kLeftEndMarker;
  s->JTIP(2) = kRightEndMarker;
  s->NKTL = 1;
  s->KTL(1) = 1.0f;
  s->interval_order(1) = 1;
  for (int i = 1; i <= n + 1; ++i) {
    s->HB(i) = 1.0f;
    s->ZB(i) = 0.0f;
    s->CGB(i) = 3.0f;
  }
  return s;
}

TEST(OpenWaterPass, HeightIsKeptAndAnglesBeyond45DegreesFold) {
  struct Case {
    double zb_deg;
    double zbd_deg;
  };
  // Angles up to 45 degrees pass unchanged; beyond that they fold about 45 with the sign kept,
  // e.g. 50 becomes 90 - 50 = 40 and 80 becomes 10.
  for (const Case c : {Case{30.0, 30.0}, Case{45.0, 45.0}, Case{50.0, 40.0}, Case{-50.0, -40.0},
                       Case{80.0, 10.0}}) {
    auto s = open_coast(30);
    for (int i = 1; i <= 31; ++i) {
      s->HB(i) = 1.5f;
      s->ZB(i) = static_cast<float>(c.zb_deg * kDeg);
    }
    diffract_waves(*s);
    for (int i = 1; i <= 31; ++i) {
      EXPECT_NEAR(s->HBD(i), 1.5, 1e-6) << "ZB " << c.zb_deg << " boundary " << i;
      EXPECT_NEAR(s->ZBD(i) / kDeg, c.zbd_deg, 1e-4) << "ZB " << c.zb_deg << " boundary " << i;
    }
  }
}

// Heights and angles get the same weights; angles are kept small so that the
// fold of the combination leaves them as they are.
// Boundaries not listed get height 1.
void set_waves(SimulationState& s, const std::vector<std::pair<int, float>>& values) {
  // Each listed angle is 0.1 times its height, so a smoothing weight moves both by the same ratio
  // and expect_waves can check the angle as 0.1 times the height.
  for (int i = 1; i <= s.N + 1; ++i) {
    s.HB(i) = 1.0f;
    s.ZB(i) = 0.1f;
  }
  for (const auto& [i, v] : values) {
    s.HB(i) = v;
    s.ZB(i) = 0.1f * v;
  }
}

void expect_waves(const SimulationState& s, const std::vector<std::pair<int, double>>& values) {
  for (const auto& [i, v] : values) {
    EXPECT_NEAR(s.HBD(i), v, 1e-6) << "height at boundary " << i;
    EXPECT_NEAR(s.ZBD(i), 0.1 * v, 1e-6) << "angle at boundary " << i;
  }
}

TEST(FinalSmoothing, ThreePointMeanOnOpenCoast) {
  auto s = open_coast(30);
  // A 1-2-1 weighting: boundary 9 gets (1 + 2·1 + 2)/4 = 1.25 and boundary 10 gets (1 + 2·2 + 1)/4
  // = 1.5.
  set_waves(*s, {{10, 2.0f}, {1, 3.0f}, {31, 3.0f}});
  // The flag set here must be cleared by diffract_waves, as the loop below checks.
  s->NOGRAD(5) = 1;
  diffract_waves(*s);
  expect_waves(*s, {{9, 1.25}, {10, 1.5}, {11, 1.25}, {8, 1.0}, {12, 1.0}});
  expect_waves(*s, {{1, 3.0}, {31, 3.0}, {2, 1.5}, {30, 1.5}});  // the ends are not smoothed
  for (int i = 1; i <= 31; ++i) EXPECT_EQ(s->NOGRAD(i), 0) << i;
}

TEST(FinalSmoothing, OneSidedNextToADiffractingGroinAndNoneAtIt) {
  auto s = open_coast(30);
  s->ISTRUCT(10) = 1;
  s->ISTRUCT(9) = 2;
  s->ISTRUCT(11) = 2;
  // The groin boundary keeps 2.0; boundary 9 leaves it out and gets (0.6 + 3·1.0)/4 = 0.9, and
  // boundary 11 mirrors this.
  set_waves(*s, {{8, 0.6f}, {10, 2.0f}, {12, 0.6f}});
  diffract_waves(*s);
  expect_waves(*s, {{10, 2.0}, {9, 0.9}, {11, 0.9}});
}

TEST(FinalSmoothing, OneSidedBesideAnAttachedBreakwaterAndNoneBehindIt) {
  auto s = open_coast(30);
  for (int j = 20; j <= 22; ++j) s->BWFLAG(j) = -1;
  // Boundaries 21 and 22 are left as they are; boundaries 20 and 23 are smoothed from their outer
  // side only: (0.2 + 3·1.0)/4 = 0.8.
  set_waves(*s, {{19, 0.2f}, {20, 1.0f}, {21, 0.4f}, {22, 1.6f}, {23, 1.0f}, {24, 0.2f}});
  diffract_waves(*s);
  expect_waves(*s, {{20, 0.8}, {21, 0.4}, {22, 1.6}, {23, 0.8}});
}

TEST(FinalSmoothing, NoWavesInsideAnInletAndItsEdgesTakeTheBeachWaves) {
  auto s = open_coast(30);
  s->inlets_present = true;
  s->NINL = 1;
  s->IINLS(1) = 15;
  s->IINLE(1) = 17;
  for (int c = 15; c <= 17; ++c) s->INLCELL(c) = 1;
  std::vector<std::pair<int, float>> ramp;
  // On this linear ramp a 1-2-1 mean changes nothing, so boundary 15 copies boundary 14 (1.7) and
  // boundary 18 copies boundary 19 (1.95).
  for (int i = 1; i <= 31; ++i) ramp.emplace_back(i, 1.0f + 0.05f * static_cast<float>(i));
  set_waves(*s, ramp);
  diffract_waves(*s);
  expect_waves(*s, {{16, 0.0}, {17, 0.0}, {15, 1.7}, {14, 1.7}, {18, 1.95}, {19, 1.95}});
}

TEST(PassField, UndiffractedWavesWithNoneAlongTheInlet) {
  auto s = open_coast(30);
  // inlets_present is left unset here, yet boundaries 16 and 17, which lie between two inlet
  // cells, still get no height or celerity.
  s->NINL = 1;
  s->IINLS(1) = 15;
  s->IINLE(1) = 17;
  for (int c = 15; c <= 17; ++c) s->INLCELL(c) = 1;
  for (int i = 1; i <= 31; ++i) {
    s->HB(i) = 1.0f + 0.01f * static_cast<float>(i);
    s->ZB(i) = 0.002f * static_cast<float>(i);
    s->CGB(i) = 3.0f + 0.1f * static_cast<float>(i);
  }
  start_pass_field(*s);
  for (int i = 1; i <= 31; ++i) {
    const bool water = i == 16 || i == 17;  // both neighbouring cells in the inlet
    EXPECT_EQ(s->HBX(i), water ? 0.0f : s->HB(i)) << i;
    EXPECT_EQ(s->CGX(i), water ? 0.0f : s->CGB(i)) << i;
    EXPECT_EQ(s->ZBX(i), s->ZB(i)) << i;  // the angle is kept
  }
}

}  // namespace
}  // namespace lotrema
