// Offshore wave preparation: station interpolation, rotation and amplification,
// the steepness limit with its warning state, the saved copy of the reference
// waves, the contour smoothing with its end ramps and the contour orientation.
#include "waves/offshore_waves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "waves/linear_waves.h"

namespace lotrema {
namespace {

using testing::lines_of;

struct Station {
  int cell;
  float hz, t, zz, depth;
};

class OffshoreTest : public ::testing::Test {
 protected:
  void make_grid(int n, float dx = 100.0f) {
    s_ = std::make_unique<SimulationState>();
    s_->prt = &prt_;
    s_->console = &console_;
    s_->N = n;
    s_->wave_height_factor = 1.0f;
    s_->length_factor = 1.0f;
    s_->DX.fill(1, n + 1, dx);
    float x = 0.0f;
    for (int i = 1; i <= n; ++i) s_->XB(i) = x += dx;
  }
  void set_stations(const std::vector<Station>& st) {
    s_->NSTATIONS = static_cast<int>(st.size());
    for (int k = 1; k <= s_->NSTATIONS; ++k) {
      const Station& a = st[static_cast<std::size_t>(k - 1)];
      s_->WCELL(k) = a.cell;
      s_->HZS(k) = a.hz;
      s_->TS(k) = a.t;
      s_->ZZS(k) = a.zz;
      s_->WMDEP(k) = a.depth;
    }
  }
  std::unique_ptr<SimulationState> s_;
  std::ostringstream prt_, console_;
};

TEST_F(OffshoreTest, OneStationGivesEveryBoundaryItsValues) {
  make_grid(20);
  set_stations({{7, 1.25f, 7.5f, 12.0f, 9.0f}});
  prepare_offshore_waves(*s_);
  for (int i = 1; i <= 21; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s_->HRF(i), 1.25f);
    EXPECT_EQ(s_->TRF(i), 7.5f);
    EXPECT_EQ(s_->ZRF(i), 12.0f);
    EXPECT_EQ(s_->DRF(i), 9.0f);
  }
  EXPECT_EQ(s_->HZ, 1.25f);
  EXPECT_EQ(s_->T, 7.5f);
  EXPECT_FLOAT_EQ(s_->ZZ, 12.0f);
  EXPECT_FLOAT_EQ(s_->ZZA, 12.0f);
}

TEST_F(OffshoreTest, TwoStationsInterpolateInXBetweenTheirCells) {
  make_grid(50);  // XB(i) = 100 i
  set_stations({{10, 1.0f, 6.0f, 10.0f, 10.0f}, {30, 2.0f, 8.0f, -10.0f, 20.0f}});
  prepare_offshore_waves(*s_);
  for (int i = 1; i <= 51; ++i) {
    SCOPED_TRACE(i);
    // Constant left of station 1 and from station 2 to the right end.
    const double w = i < 10 ? 0.0 : i >= 30 ? 1.0 : (i - 10) / 20.0;
    EXPECT_NEAR(s_->HRF(i), 1.0 + w, 1e-6);
    EXPECT_NEAR(s_->TRF(i), 6.0 + 2.0 * w, 1e-6);
    EXPECT_NEAR(s_->ZRF(i), 10.0 - 20.0 * w, 1e-5);
    EXPECT_NEAR(s_->DRF(i), 10.0 + 10.0 * w, 1e-5);
  }
  EXPECT_EQ(s_->HRF(9), 1.0f);
  EXPECT_EQ(s_->HRF(30), 2.0f);
  EXPECT_EQ(s_->HRF(51), 2.0f);
}

TEST_F(OffshoreTest, CoincidentStationPositionsFormNoWeight) {
  // Two stations in one cell, and a last station at the right end N+1: the
  // distance between the two positions is zero there.
  make_grid(20);
  set_stations({{5, 1.0f, 6.0f, 0.0f, 10.0f},
                {5, 3.0f, 9.0f, 20.0f, 14.0f},
                {21, 2.0f, 7.0f, 10.0f, 12.0f}});
  prepare_offshore_waves(*s_);
  for (int i = 1; i <= 21; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(std::isfinite(s_->HRF(i)) && std::isfinite(s_->TRF(i)) &&
                std::isfinite(s_->ZOFF(i)) && std::isfinite(s_->DRF(i)));
  }
  EXPECT_EQ(s_->HRF(4), 1.0f);
  EXPECT_EQ(s_->HRF(5), 1.0f);                   // the lower of the two stations in cell 5
  EXPECT_EQ(s_->HRF(6), 3.0f - (1.0f / 16.0f));  // from station 2 towards station 3
  EXPECT_EQ(s_->HRF(21), 2.0f);
}

TEST_F(OffshoreTest, RotationAndAmplificationOfHeightAndAngle) {
  make_grid(10);
  set_stations({{1, 2.0f, 8.0f, 20.0f, 10.0f}});
  s_->IREG = 1;
  s_->REGANG.fill(1, 11, 0.1f);
  s_->HAMP = 1.5f;
  s_->THETAAMP = 0.5f;
  s_->THETADEL = 0.05f;
  s_->wave_height_factor = 0.3048f;  // heights given in feet
  prepare_offshore_waves(*s_);
  const double pi = s_->PI;
  const double rotated = 20.0 - 0.1 * 180.0 / pi;
  EXPECT_NEAR(s_->HRF(4), 2.0 * 1.5 * 0.3048, 1e-6);
  EXPECT_EQ(s_->ZRF(4), 20.0f);  // as interpolated, before rotation
  EXPECT_NEAR(s_->ZOFF(4), rotated * pi / 180.0 * 0.5 + 0.05, 1e-6);
  EXPECT_NEAR(s_->ZZ, (rotated * pi / 180.0 * 0.5 + 0.05) * 180.0 / pi, 1e-4);
  // The amplified angle without the rotation.
  EXPECT_NEAR(s_->ZZA, (20.0 * pi / 180.0 * 0.5 + 0.05) * 180.0 / pi, 1e-4);
}

TEST_F(OffshoreTest, ZeroPeriodStopsThePreparationAtThatBoundary) {
  make_grid(10);
  s_->HRF.fill(1, 11, 7.0f);
  s_->TRF.fill(1, 11, 7.0f);
  set_stations({{4, 1.0f, 0.0f, 5.0f, 10.0f}});
  prepare_offshore_waves(*s_);
  EXPECT_EQ(s_->HRF(1), 1.0f);
  EXPECT_EQ(s_->TRF(1), 0.0f);
  EXPECT_EQ(s_->HRF(2), 7.0f);  // the rest keep their previous values
  EXPECT_EQ(s_->TRF(11), 7.0f);
}

TEST_F(OffshoreTest, ReferenceCelerityIsFormedWithTheEvent) {
  make_grid(10);
  set_stations({{3, 1.0f, 6.0f, 0.0f, 8.0f}, {8, 1.0f, 10.0f, 0.0f, 16.0f}});
  prepare_offshore_waves(*s_);
  for (int i = 1; i <= 11; ++i) {
    const LinwavResult r = LINWAV(s_->TRF(i), s_->DRF(i));
    EXPECT_EQ(s_->KRF(i), r.k);
    EXPECT_EQ(s_->CGRF(i), r.cg);
    EXPECT_EQ(s_->NRF(i), r.n);
  }
}

// T 5 s gives L0 = 1.56 * 25 = 39 m and the limit 0.142 * 39 = 5.538 m.
TEST_F(OffshoreTest, SteepnessLimitReportsOnceWithoutRepeatedWarnings) {
  make_grid(3);
  s_->PRWARN = false;
  set_stations({{1, 6.0f, 5.0f, 0.0f, 10.0f}});
  for (int it = 1; it <= 3; ++it) {
    s_->IT = it;
    s_->CURDATE = 20000100 + it;
    prepare_offshore_waves(*s_);
    report_steepness_warning(*s_);
  }
  EXPECT_NEAR(s_->HRF(2), 5.538, 1e-5);
  EXPECT_NEAR(s_->HZ, 5.538, 1e-5);
  EXPECT_EQ(s_->steepness_state, -1);
  EXPECT_EQ(lines_of(prt_.str()),
            (std::vector<std::string>{" WARNING. UNPHYSICAL DEEPWATER WAVE STEEPNESS.",
                                      "  WAVE HEIGHT REDUCED TO MATCH HZ/LZ = 0.142",
                                      "  GIVING HZ =  5.538", "",
                                      "  DATE IS  20000101 .  TIME STEP IS  1"}));
}

TEST_F(OffshoreTest, SteepnessLimitWithRepeatedWarningsReportsEveryReduction) {
  make_grid(1);  // two boundaries: each reduction is written
  s_->PRWARN = true;
  s_->length_factor = 0.3048f;  // the height is shown in the length unit
  set_stations({{1, 6.0f, 5.0f, 0.0f, 10.0f}});
  std::vector<int> states;
  for (int it = 1; it <= 2; ++it) {
    s_->IT = it;
    s_->CURDATE = 20000100 + it;
    prepare_offshore_waves(*s_);
    states.push_back(s_->steepness_state);
    report_steepness_warning(*s_);
    states.push_back(s_->steepness_state);
  }
  EXPECT_EQ(states, (std::vector<int>{1, -1, 2, -1}));
  const auto lines = lines_of(prt_.str());
  ASSERT_EQ(lines.size(), 2u * (4 + 4 + 1));
  EXPECT_EQ(lines[2], "  GIVING HZ =  18.16929");
  EXPECT_EQ(lines[8], "  DATE IS  20000101 .  TIME STEP IS  1");
  EXPECT_EQ(lines[17], "  DATE IS  20000102 .  TIME STEP IS  2");
}

TEST_F(OffshoreTest, SavedCopyRestoresTheEventAfterTheStepChangedIt) {
  make_grid(5);
  set_stations({{2, 1.0f, 8.0f, 15.0f, 10.0f}});
  prepare_offshore_waves(*s_);
  save_reference_waves(*s_);
  const float zoff = s_->ZOFF(3), hz = s_->HZ, zz = s_->ZZ, zza = s_->ZZA;
  s_->ZOFF(3) = 0.0f;
  s_->HRF(6) = 0.0f;
  s_->HZ = s_->T = s_->ZZ = 0.0f;
  s_->TRF(2) = 99.0f;  // not part of the copy
  restore_reference_waves(*s_);
  EXPECT_EQ(s_->ZOFF(3), zoff);
  EXPECT_EQ(s_->HRF(6), 1.0f);
  EXPECT_EQ(s_->HZ, hz);
  EXPECT_EQ(s_->T, 8.0f);
  EXPECT_EQ(s_->ZZ, zz);
  EXPECT_EQ(s_->ZZA, zza);
  EXPECT_EQ(s_->TRF(2), 99.0f);
}

// Independent form of the contour smoothing: every window re-summed in 64 bits.
std::vector<double> reference_smoothing(std::vector<double> v, int W) {
  const int n = static_cast<int>(v.size());
  const int m = (W - 1) / 2, c = m + 1;
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<double> u(v.size());
    for (int i = c; i <= n - m; ++i) {
      double sum = 0.0;
      for (int k = i - m; k <= i + m; ++k) sum += v[k - 1];
      u[i - 1] = sum / W;
    }
    for (int i = 1; i <= c; ++i) u[i - 1] = v[0] + (i - 1.0) / (c - 1.0) * (u[c - 1] - v[0]);
    for (int i = n - m; i <= n; ++i) {
      u[i - 1] = u[n - m - 1] + (i - double(n - m)) / (c - 1.0) * (v[n - 1] - u[n - m - 1]);
    }
    v = u;
  }
  for (double& x : v) x += 300.0;
  return v;
}

struct SmoothCase {
  int n, W;
};

class RunavgTest : public ::testing::TestWithParam<SmoothCase> {};

TEST_P(RunavgTest, MatchesRunningMeanWithEndRampsAndOffset) {
  const auto [n, W] = GetParam();
  auto v = std::make_unique<CellArray<double>>();
  auto u = std::make_unique<CellArray<float>>();
  std::vector<double> line;
  for (int i = 1; i <= n; ++i) {
    // A sloping, wavy shoreline with a notch.
    const double y = 120.0 + 0.3 * i + 15.0 * std::sin(0.37 * i) + (i == n / 3 ? -40.0 : 0.0);
    (*v)(i) = y;
    line.push_back(y);
  }
  int w = W;
  RUNAVG(*v, n, w, *u);
  const auto expected = reference_smoothing(line, w);
  // The 32-bit running sum drifts by a few units of its last place over a
  // long grid: about a millimetre on 4000 cells.
  for (int i = 1; i <= n; ++i) {
    EXPECT_NEAR((*u)(i), expected[i - 1], 2e-4 + 2e-6 * std::fabs(expected[i - 1])) << "cell " << i;
  }
  // The ramps start and end on the shoreline itself.
  EXPECT_NEAR((*u)(1), line.front() + 300.0, 1e-4);
  EXPECT_NEAR((*u)(n), line.back() + 300.0, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Windows, RunavgTest,
                         ::testing::Values(SmoothCase{100, 11}, SmoothCase{100, 10},
                                           SmoothCase{37, 5}, SmoothCase{4000, 21},
                                           SmoothCase{12, 9}));

TEST(Runavg, EvenWindowIsUsedOddAndStoredBack) {
  auto v = std::make_unique<CellArray<double>>();
  auto u = std::make_unique<CellArray<float>>();
  for (int i = 1; i <= 30; ++i) (*v)(i) = i % 2 == 0 ? 10.0 : 0.0;
  int w = 10;
  RUNAVG(*v, 30, w, *u);
  EXPECT_EQ(w, 9);
  int two = 2;  // a window of 2 is not smoothed at all and stays 2
  RUNAVG(*v, 30, two, *u);
  EXPECT_EQ(two, 2);
  for (int i = 1; i <= 30; ++i) EXPECT_EQ((*u)(i), static_cast<float>((*v)(i)) + 300.0f);
}

TEST(Runavg, StraightShorelineStaysStraightThroughRampsAndMeans) {
  // Width 11 on 100 cells: cells 6..95 carry the running mean, 1..5 and
  // 96..100 the ramps. A straight line is its own running mean, and each ramp
  // runs from the end value to the mean at cell 6 (95) only when its midpoint
  // (c+1)/2 = 3.5 is taken as a real number.
  auto v = std::make_unique<CellArray<double>>();
  auto u = std::make_unique<CellArray<float>>();
  for (int i = 1; i <= 100; ++i) (*v)(i) = 50.0 + 2.0 * i;
  int w = 11;
  RUNAVG(*v, 100, w, *u);
  for (int i = 1; i <= 100; ++i) EXPECT_NEAR((*u)(i), 350.0 + 2.0 * i, 2e-4) << "cell " << i;
}

TEST(Runavg, WindowAsWideAsTheGridGivesOneMean) {
  auto v = std::make_unique<CellArray<double>>();
  auto u = std::make_unique<CellArray<float>>();
  for (int i = 1; i <= 8; ++i) (*v)(i) = i;
  for (int w : {7, 9, 15}) {
    SCOPED_TRACE(w);
    int window = w;
    RUNAVG(*v, 8, window, *u);
    // W >= N-1 takes the mean of the first W values; a window wider than the
    // grid takes the mean of all N.
    const double mean = w == 7 ? 4.0 : 4.5;
    for (int i = 1; i <= 8; ++i) EXPECT_FLOAT_EQ((*u)(i), static_cast<float>(mean + 300.0));
  }
}

// The running mean written out as it is defined: one pass after the other,
// each a window sum updated along the line, then ramps at both ends.
template <class In>
std::vector<float> running_mean_by_definition(const std::vector<In>& in, int w) {
  const int n = static_cast<int>(in.size());
  const int m = (w - 1) / 2;
  const int c = m + 1;
  std::vector<float> u(static_cast<std::size_t>(n));
  auto x = [&](int i) { return in[static_cast<std::size_t>(i - 1)]; };
  auto out = [&](int i) -> float& { return u[static_cast<std::size_t>(i - 1)]; };
  float sum = 0.0f;
  for (int k = 1; k <= w; ++k) sum = sum + x(k);
  out(c) = sum / static_cast<float>(w);
  for (int i = c + 1; i <= n - m; ++i) {
    sum = sum - x(i - c) + x(i + m);
    out(i) = sum / static_cast<float>(w);
  }
  const float half = static_cast<float>(c + 1) / 2.0f;
  const float span = static_cast<float>(c - 1);
  for (int i = 1; i <= m; ++i) {
    out(i) = (out(c) + x(1)) / 2 + (static_cast<float>(i) - half) * (out(c) - x(1)) / span;
  }
  const float right_mid = static_cast<float>(n) - half + 1.0f;
  for (int i = n - m + 1; i <= n; ++i) {
    out(i) =
        (x(n) + out(n - m)) / 2 + (static_cast<float>(i) - right_mid) * (x(n) - out(n - m)) / span;
  }
  return u;
}

TEST(Runavg, BothPassesGiveTheBitsOfTheDefinitionOnShortAndLongGrids) {
  // The two passes run interleaved where the grid is long enough (N >= 3m+1)
  // and one after the other below that; either way every value must carry the
  // bits of the passes as defined. An irregular line makes every rounding count.
  auto v = std::make_unique<CellArray<double>>();
  auto u = std::make_unique<CellArray<float>>();
  for (int w : {3, 5, 11, 21}) {
    for (int n : {w + 2, w + 3, 3 * ((w - 1) / 2), 3 * ((w - 1) / 2) + 1, 40, 257}) {
      if (n < w + 2) continue;
      SCOPED_TRACE(::testing::Message() << "W " << w << " N " << n);
      std::vector<double> line(static_cast<std::size_t>(n));
      for (int i = 1; i <= n; ++i) {
        line[static_cast<std::size_t>(i - 1)] =
            200.0 + 37.0 * std::sin(0.37 * i) + 1.0e-3 * (i % 7);
        (*v)(i) = line[static_cast<std::size_t>(i - 1)];
      }
      const std::vector<float> expected =
          running_mean_by_definition(running_mean_by_definition(line, w), w);
      int window = w;
      RUNAVG(*v, n, window, *u);
      for (int i = 1; i <= n; ++i) {
        ASSERT_EQ((*u)(i), expected[static_cast<std::size_t>(i - 1)] + 300.0f) << "cell " << i;
      }
    }
  }
}

TEST_F(OffshoreTest, ContourFollowsTheBridgedShorelineAndGivesItsAngle) {
  make_grid(30, 50.0f);
  for (int i = 1; i <= 30; ++i) s_->Y(i) = 0.1 * s_->XB(i);
  // An inlet in cells 12..14 with its channel far landward.
  s_->NINL = 1;
  s_->IINLS(1) = 12;
  s_->IINLE(1) = 14;
  for (int i = 12; i <= 14; ++i) s_->Y(i) = -80.0;
  update_offshore_contour(*s_);
  for (int i = 12; i <= 14; ++i) EXPECT_NEAR(s_->YBRIDGE(i), 0.1 * s_->XB(i), 1e-4);
  EXPECT_EQ(s_->Y(13), -80.0);  // the shoreline itself is not touched
  for (int i = 1; i <= 30; ++i) EXPECT_NEAR(s_->YREG0(i), 300.0 + 0.1 * s_->XB(i), 2e-3);
  for (int i = 1; i <= 31; ++i) EXPECT_NEAR(s_->CONTANG(i), std::atan(0.1), 1e-5) << i;
}

TEST_F(OffshoreTest, InletAtTheGridEndHoldsItsNeighbourLevel) {
  make_grid(10);
  for (int i = 1; i <= 10; ++i) s_->Y(i) = 20.0;
  s_->NINL = 1;
  s_->IINLS(1) = 1;
  s_->IINLE(1) = 2;
  s_->Y(1) = s_->Y(2) = -50.0;
  update_offshore_contour(*s_);
  EXPECT_EQ(s_->YBRIDGE(1), 20.0);
  EXPECT_EQ(s_->YBRIDGE(2), 20.0);
}

TEST_F(OffshoreTest, ContourOfTheFileStaysWithIreg3) {
  make_grid(6, 20.0f);
  s_->IREG = 3;
  const float file_contour[6] = {400.0f, 402.0f, 402.0f, 398.0f, 398.0f, 401.0f};
  for (int i = 1; i <= 6; ++i) {
    s_->YREG0(i) = file_contour[i - 1];
    s_->Y(i) = 7.0 * i;
  }
  update_offshore_contour(*s_);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(s_->YREG0(i), file_contour[i - 1]);
    EXPECT_EQ(s_->YBRIDGE(i), 7.0 * i);
  }
  EXPECT_FLOAT_EQ(s_->CONTANG(1), std::atan(0.1f));  // forward difference
  EXPECT_FLOAT_EQ(s_->CONTANG(2), std::atan(0.1f));
  EXPECT_FLOAT_EQ(s_->CONTANG(4), std::atan(-0.2f));
  EXPECT_FLOAT_EQ(s_->CONTANG(6), std::atan(0.15f));
  EXPECT_EQ(s_->CONTANG(7), s_->CONTANG(6));
}

}  // namespace
}  // namespace lotrema
