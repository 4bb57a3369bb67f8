// Linear wave relations: the dispersion relation and its explicit solution, the
// shallow-depth guard, the deep-water limits, and refraction-shoaling checked
// against Snell's law and the conservation of energy flux.
#include "waves/linear_waves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace lotrema {
namespace {

constexpr double kTwoPiLinwav = 6.28318;  // the relation's own 2 pi
constexpr double kGLinwav = 9.81;

TEST(Linwav, WorkedCaseEightSecondsInTenMetres) {
  const LinwavResult r = LINWAV(8.0f, 10.0f);
  EXPECT_NEAR(r.k, 0.0886, 5e-5);
  EXPECT_NEAR(kTwoPiLinwav / r.k, 70.90, 0.01);  // wave length
  EXPECT_NEAR(r.n, 0.810, 5e-4);
  EXPECT_NEAR(r.cg, 7.18, 5e-3);
}

// Hunt's approximation solves omega^2 = g k tanh(kh) to better than 1e-4 over
// the whole range of depths; n and Cg follow from k by their definitions.
TEST(Linwav, SatisfiesTheDispersionRelationFromShallowToDeepWater) {
  struct Case {
    float T, h;
  } cases[] = {{12.0f, 0.5f},  {8.0f, 2.0f},  {8.0f, 10.0f}, {5.0f, 10.0f},
               {10.0f, 30.0f}, {4.0f, 40.0f}, {6.0f, 25.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "T " << c.T << " h " << c.h);
    const LinwavResult r = LINWAV(c.T, c.h);
    const double omega = kTwoPiLinwav / c.T;
    const double kh = double(r.k) * c.h;
    EXPECT_NEAR(omega * omega / (kGLinwav * r.k * std::tanh(kh)), 1.0, 1e-4);
    const double x = 2.0 * kh;
    const double n = x < 15.0 ? 0.5 * (1.0 + x / std::sinh(x)) : 0.5;
    EXPECT_NEAR(r.n, n, 1e-5);
    EXPECT_NEAR(r.cg, n * (kTwoPiLinwav / r.k) / c.T, 1e-5 * r.cg);
  }
}

TEST(Linwav, VanishingDepthTakesTheFixedShortWave) {
  for (float h : {0.005f, 0.0f}) {
    SCOPED_TRACE(h);
    const LinwavResult r = LINWAV(8.0f, h);
    EXPECT_FLOAT_EQ(r.k, 62.8318f);            // L = 0.1 m
    const double x = 4.0 * 3.14159 * h / 0.1;  // 0.628 at 5 mm
    const double n = x != 0.0 ? 0.5 * (1.0 + x / std::sinh(x)) : 0.5;
    EXPECT_NEAR(r.n, n, 1e-6);
    EXPECT_NEAR(r.cg, n * 0.1 / 8.0, 1e-7);
    EXPECT_TRUE(std::isfinite(r.cg));
  }
}

TEST(Linwav, DeepWaterGivesExactlyOneHalf) {
  // 4 s waves in 40 m: 2kh is about 20.
  const LinwavResult r = LINWAV(4.0f, 40.0f);
  ASSERT_GE(2.0 * r.k * 40.0, 15.0);
  EXPECT_EQ(r.n, 0.5f);
  const float L = 6.28318f / r.k;
  EXPECT_NEAR(r.cg, 0.5f * L / 4.0f, 1e-6);
  EXPECT_NEAR(L, kGLinwav * 16.0 / kTwoPiLinwav, 0.01);  // deep-water length gT^2/2pi
}

TEST(Linwav, BatchGivesTheBitsOfSingleCalls) {
  // Depths from the guard through shallow and intermediate to deep water,
  // with the period changing along the batch; more than one block of work.
  std::vector<float> T, h;
  const float depths[] = {-1.0f, 0.0f, 0.005f, 0.00999f, 0.01f, 0.3f, 1.7f, 6.0f, 25.0f, 300.0f};
  for (int rep = 0; rep < 70; ++rep) {
    for (float d : depths) {
      T.push_back(2.0f + 0.37f * static_cast<float>(rep % 31));
      h.push_back(d * (1.0f + 0.01f * static_cast<float>(rep)));
    }
  }
  const int n = static_cast<int>(T.size());
  std::vector<float> cg(T.size()), ratio(T.size()), k(T.size()), cg2(T.size()), k2(T.size());
  linwav_batch(T.data(), h.data(), n, cg.data(), ratio.data(), k.data());
  linwav_batch(T.data(), h.data(), n, cg2.data(), nullptr, k2.data());
  for (int j = 0; j < n; ++j) {
    const LinwavResult r = LINWAV(T[j], h[j]);
    ASSERT_EQ(std::memcmp(&cg[j], &r.cg, sizeof(float)), 0) << "T " << T[j] << " h " << h[j];
    ASSERT_EQ(std::memcmp(&ratio[j], &r.n, sizeof(float)), 0) << "T " << T[j] << " h " << h[j];
    ASSERT_EQ(std::memcmp(&k[j], &r.k, sizeof(float)), 0) << "T " << T[j] << " h " << h[j];
    ASSERT_EQ(cg2[j], cg[j]);
    ASSERT_EQ(k2[j], k[j]);
  }
  // One period for all.
  linwav_batch(9.5f, h.data(), n, cg.data(), ratio.data(), k.data());
  for (int j = 0; j < n; ++j) {
    const LinwavResult r = LINWAV(9.5f, h[j]);
    ASSERT_EQ(std::memcmp(&cg[j], &r.cg, sizeof(float)), 0) << "h " << h[j];
    ASSERT_EQ(std::memcmp(&k[j], &r.k, sizeof(float)), 0) << "h " << h[j];
  }
}

class RefshoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_ = std::make_unique<SimulationState>();
    set_period(8.0f);
  }
  void set_period(float T) {
    s_->OMEGA = 2.0f * s_->PI / T;
    s_->OMEGA2G = s_->OMEGA * s_->OMEGA / s_->GRAV;
  }
  // The wave number the model's own constants give at depth h, by bisection
  // on the exact dispersion relation.
  double exact_k(double h) const {
    const double w2 = double(s_->OMEGA) * s_->OMEGA;
    double lo = 1e-6, hi = 10.0;
    for (int it = 0; it < 200; ++it) {
      const double k = 0.5 * (lo + hi);
      (s_->GRAV * k * std::tanh(k * h) < w2 ? lo : hi) = k;
    }
    return 0.5 * (lo + hi);
  }
  std::unique_ptr<SimulationState> s_;
};

TEST_F(RefshoTest, ObliqueWaveObeysSnellAndEnergyFlux) {
  // From 20 m depth to 4 m, 30 degrees to contours turned by 0.1 rad.
  const float h1 = 20.0f, thetac = 0.1f, theta1 = thetac + 0.5235988f;
  const float k1 = static_cast<float>(exact_k(h1));
  const double x1 = 2.0 * k1 * h1;
  const float cg1 = static_cast<float>(0.5 * (1.0 + x1 / std::sinh(x1)) * s_->OMEGA / k1);
  const RefshoResult r = REFSHO(*s_, k1, 2.0f, theta1, cg1, thetac, 4.0f);

  EXPECT_NEAR(r.k2, exact_k(4.0), 1e-4 * r.k2);
  // Snell's law: k sin(angle to the contour normal) is conserved.
  EXPECT_NEAR(r.k2 * std::sin(r.theta2 - thetac), k1 * std::sin(theta1 - thetac), 1e-6);
  EXPECT_LT(std::fabs(r.theta2 - thetac), 0.5235988f);  // turned towards the normal
  // Energy flux towards the contours: H^2 Cg cos(angle) is conserved.
  const double flux1 = 2.0 * 2.0 * cg1 * std::cos(theta1 - thetac);
  const double flux2 = double(r.h2) * r.h2 * r.cg2 * std::cos(r.theta2 - thetac);
  EXPECT_NEAR(flux2 / flux1, 1.0, 1e-5);
}

TEST_F(RefshoTest, WaveAlongTheContourNormalOnlyShoals) {
  const float k1 = 0.05f, cg1 = 6.0f, thetac = -0.2f;
  const RefshoResult r = REFSHO(*s_, k1, 1.5f, thetac, cg1, thetac, 5.0f);
  EXPECT_EQ(r.theta2, thetac);  // beta = 0, Kr = 1
  EXPECT_FLOAT_EQ(r.h2, 1.5f * std::sqrt(cg1 / r.cg2));
}

TEST_F(RefshoTest, DeepWaterCapsTwoKhAtTen) {
  set_period(5.0f);  // k about 0.16 per metre: 2kh about 64 at 200 m
  const RefshoResult r = REFSHO(*s_, 0.1f, 1.0f, 0.0f, 4.0f, 0.0f, 200.0f);
  const double n2 = r.cg2 * r.k2 / s_->OMEGA;
  EXPECT_NEAR(n2, 0.5 * (1.0 + 10.0 / std::sinh(10.0)), 1e-6);
  EXPECT_NEAR(n2, 0.50045, 1e-5);
}

TEST_F(RefshoTest, SnellSineIsClampedForAWaveTurningAway) {
  // A long wave number at the start and a shallow target: k1 sin(delta) > k2.
  const float k2_target = static_cast<float>(exact_k(50.0));
  const float k1 = 3.0f * k2_target;
  for (float sign : {1.0f, -1.0f}) {
    const RefshoResult r = REFSHO(*s_, k1, 1.0f, sign * 1.0f, 5.0f, 0.0f, 50.0f);
    EXPECT_EQ(r.theta2, sign * std::asin(1.0f));
  }
}

TEST_F(RefshoTest, LinwavAndRefshoDifferOnlyByTheirConstants) {
  // The same wave from the two sets of constants: close, not equal.
  const LinwavResult l = LINWAV(8.0f, 10.0f);
  const RefshoResult r = REFSHO(*s_, l.k, 1.0f, 0.0f, l.cg, 0.0f, 10.0f);
  EXPECT_NE(r.k2, l.k);
  EXPECT_NEAR(r.k2 / l.k, 1.0, 5e-4);
}

}  // namespace
}  // namespace lotrema
