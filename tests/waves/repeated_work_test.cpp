// Work the step leaves out because its result is known without it: the
// reference waves of boundaries that share period and depth with their
// neighbour, and the tangent of the finite-length correction far from the
// breakwater, where the offset is held at the breakwater's length. Each
// shortcut must give the bits of the full computation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "core/state.h"
#include "waves/breaking_waves.h"
#include "waves/diffraction_passes.h"
#include "waves/linear_waves.h"

namespace lotrema {
namespace {

// The share q of the breakwater length as the correction forms it in full:
// the tangent of the arc tangent of d/e, the offset, the quotient, the clamp.
float full_share(int side, float d, float e, float tan_theta, float length) {
  const float tan_phi = std::tan(std::atan(d / e));
  const float o = side == 1 ? (tan_phi - tan_theta) * e : (tan_theta - tan_phi) * e;
  const float q = length > 0.0f ? o / length : 0.0f;
  return std::clamp(q, -1.0f, 1.0f);
}

TEST(RepeatedWorkTest, OffsetBeyondTheBreakwaterOnlyWhereTheFullShareIsHeld) {
  std::mt19937 rng(2026);
  std::uniform_real_distribution<float> along(-3000.0f, 3000.0f), across(0.01f, 400.0f),
      direction(-1.2f, 1.2f), length(10.0f, 800.0f);
  int held = 0, formed = 0;
  for (int n = 0; n < 400000; ++n) {
    const int side = 1 + n % 2;
    // Every fourth case lies near the limit |o| = length, where the tangent decides.
    float d = along(rng);
    const float e = across(rng), tan_theta = std::tan(direction(rng)), l = length(rng);
    if (n % 4 == 0) d = (tan_theta + (n % 8 == 0 ? 1.0f : -1.0f) * l / e) * e;
    const int beyond = offset_beyond_breakwater(side, d, e, tan_theta, l);
    if (beyond != 0) {
      ++held;
      ASSERT_EQ(static_cast<float>(beyond), full_share(side, d, e, tan_theta, l))
          << side << " " << d << " " << e << " " << tan_theta << " " << l;
    } else {
      ++formed;
    }
  }
  // Both paths are taken: far points skip the tangent, points near the limit form it.
  EXPECT_GT(held, 100000);
  EXPECT_GT(formed, 100000);
}

TEST(RepeatedWorkTest, OffsetIsFormedWhereTheShortcutHasNoBound) {
  EXPECT_EQ(offset_beyond_breakwater(1, 5000.0f, 100.0f, 0.0f, 0.0f), 0);      // no length
  EXPECT_EQ(offset_beyond_breakwater(1, 5000.0f, 0.0f, 0.0f, 500.0f), 0);      // E not positive
  EXPECT_EQ(offset_beyond_breakwater(1, 5000.0f, 2.0f, 0.0f, 500.0f), 0);      // |d/E| > 1000
  EXPECT_EQ(offset_beyond_breakwater(2, 5000.0f, 0.01f, 0.0f, 500.0f), 0);     // the same, E tiny
  EXPECT_EQ(offset_beyond_breakwater(1, NAN, 100.0f, 0.0f, 500.0f), 0);        // not a number
  EXPECT_EQ(offset_beyond_breakwater(1, 3000.0f, 100.0f, 0.0f, 500.0f), 1);    // far right
  EXPECT_EQ(offset_beyond_breakwater(1, -3000.0f, 100.0f, 0.0f, 500.0f), -1);  // far left
  EXPECT_EQ(offset_beyond_breakwater(2, 3000.0f, 100.0f, 0.0f, 500.0f), -1);   // mirrored
  EXPECT_EQ(offset_beyond_breakwater(1, 500.0f, 1.0f, 0.0f, 500.0f), 0);       // at the limit
}

TEST(RepeatedWorkTest, ReferenceWavesOfEqualNeighboursAreThoseOfTheirOwnLinwav) {
  auto s = std::make_unique<SimulationState>();
  s->N = 9;
  s->PI = 3.14159265f;
  s->GRAV = 9.81f;
  s->GAMMA = 0.78f;
  // Runs of equal period and depth, a run differing only in depth, one in
  // period, and a boundary without a period.
  const float period[] = {8.0f, 8.0f, 8.0f, 8.0f, 9.5f, 9.5f, 7.0f, 7.0f, 7.0f, 0.0f};
  const float depth[] = {10.0f, 10.0f, 10.0f, 12.0f, 12.0f, 12.0f, 6.0f, 6.0f, 6.0f, 6.0f};
  for (int i = 1; i <= 10; ++i) {
    s->TRF(i) = period[i - 1];
    s->DRF(i) = depth[i - 1];
    s->HRF(i) = 1.0f + 0.1f * static_cast<float>(i);
  }
  prepare_reference_waves(*s);
  for (int i = 1; i <= 9; ++i) {
    SCOPED_TRACE(i);
    const LinwavResult r = LINWAV(period[i - 1], depth[i - 1]);
    EXPECT_EQ(s->CGRF(i), r.cg);
    EXPECT_EQ(s->NRF(i), r.n);
    EXPECT_EQ(s->KRF(i), r.k);
  }
  EXPECT_EQ(s->KRF(10), 0.0f);
  EXPECT_EQ(s->CRF(10), 0.0f);
}

}  // namespace
}  // namespace lotrema
