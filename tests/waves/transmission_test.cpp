// Breakwater wave transmission: the three methods with their clamps and
// warnings, the incident wave at the breakwater, the set-up and its refusals,
// and the evaluation in the time loop (recomputation moments, warnings, the
// breakwater's entry of the interval list and the statistics).
#include "waves/transmission.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/messages.h"
#include "support/test_support.h"
#include "waves/breaking_waves.h"

namespace lotrema {
namespace {

using lotrema::testing::fatal_of;

constexpr const char* kAbove15 = "  !!WARNING-COMPUTED KT GREATER THAN 1.5, SET TO 1.5\n";
constexpr const char* kBelow0 = "  !!WARNING-COMPUTED KT LESS THAN 0, SET TO 0\n";
constexpr const char* kAbove08 = "  !!WARNING-KT OUTSIDE STATED LIMIT OF 0.8\n";
constexpr const char* kBelow0075 = "  !!WARNING-KT OUTSIDE STATED LIMIT OF 0.075\n";
constexpr const char* kRange = "  !!WARNING-INPUT VALUES OUTSIDE VARIABLE RANGE\n";

struct MethodCase {
  const char* name;
  BreakwaterSection b;
  WaveAtBreakwater w;
  double kt;  // expected, from the formula evaluated in double precision
  std::string warnings;
};

void check(const MethodCase& c) {
  SCOPED_TRACE(c.name);
  std::ostringstream out;
  EXPECT_NEAR(transmission_coefficient(c.b, c.w, &out), c.kt, 2e-6 * (1.0 + c.kt));
  EXPECT_EQ(out.str(), c.warnings);
  // Without a warning stream the same coefficient comes back silently.
  EXPECT_NEAR(transmission_coefficient(c.b, c.w, nullptr), c.kt, 2e-6 * (1.0 + c.kt));
}

BreakwaterSection section(int method, float crest, float width, float slope, float stone,
                          float area) {
  BreakwaterSection b;
  b.method = method;
  b.crest = crest;
  b.width = width;
  b.seaward_slope = slope;
  b.stone = stone;
  b.area = area;
  return b;
}

WaveAtBreakwater wave(float height, float length, float length0, float freeboard) {
  return {height, length, length0, freeboard};
}

// Method 2: KT = -0.4 Rc/Hi + 0.64 (B/Hi)^-0.31 (1 - exp(-0.5 xi)), xi = tan(a) / sqrt(Hi/L0).
// With Hi 1, L0 100, B 4, slope 0.5: xi = 5, and the second term is 0.3822467875.
TEST(TransmissionMethods, SmoothStructure) {
  const BreakwaterSection b = section(2, 3.0f, 4.0f, 0.5f, 0.0f, 0.0f);
  const MethodCase cases[] = {
      {"crest at the water level", b, wave(1, 60, 100, 0.0f), 0.3822467875, ""},
      {"submerged: clamped to 1.5", b, wave(1, 60, 100, -5.0f), 1.5,
       std::string(kAbove15) + kAbove08},
      {"high crest: clamped to 0", b, wave(1, 60, 100, 3.0f), 0.0,
       std::string(kBelow0) + kBelow0075},
      {"inside the fitted range", b, wave(1, 60, 100, -1.0f), 0.7822467875, ""},
      {"above the fitted range by more", b, wave(1, 60, 100, -1.5f), 0.9822467875, kAbove08},
      {"below the fitted range, kept", b, wave(1, 60, 100, 0.8f), 0.0622467875, kBelow0075},
  };
  for (const MethodCase& c : cases) check(c);
}

// Method 1 with the submergence F = -Rc:
// KT = 1 - (exp(-0.65 F/Hi - 1.09 Hi/B) + 0.047 B F/(L D50) - 0.067 F Hi/(B D50)).
TEST(TransmissionMethods, SubmergedMound) {
  const BreakwaterSection b = section(1, 3.0f, 5.0f, 0.5f, 0.5f, 0.0f);
  const MethodCase cases[] = {
      // F 1: P1 = B F/(L D50) = 0.2, P2 = F Hi/(B D50) = 0.4, inside the range.
      {"submerged crest", b, wave(1, 50, 100, -1.0f), 0.5976097092, ""},
      // An emergent crest (F < 0) makes both parameters negative.
      {"emergent crest", b, wave(1, 50, 100, 0.1f), 0.1401302782, kRange},
      {"emergent crest, clamped", b, wave(1, 50, 100, 0.5f), 0.0, std::string(kBelow0) + kRange},
      // B 1, D50 1, F 3: P2 = 3 above its limit 2.14.
      {"deep submergence", section(1, 3.0f, 1.0f, 0.5f, 1.0f, 0.0f), wave(1, 50, 100, -3.0f),
       1.1503451105, kRange},
  };
  for (const MethodCase& c : cases) check(c);
}

// Through the core and over the crest, combined as energies. Cross-section of
// crest height 5, width 3 and faces 1:2: A = 15 + 25 + 25 = 65. With Hi 1,
// D50 0.5, L0 100 the part through the core is 0.1947916510.
TEST(TransmissionMethods, ThroughAndOver) {
  const BreakwaterSection b = section(0, 5.0f, 3.0f, 0.5f, 0.5f, 65.0f);
  const MethodCase cases[] = {
      {"r > 2: through the core only", b, wave(1, 50, 100, 3.0f), 0.1947916510, ""},
      {"0 <= r <= 2", b, wave(1, 50, 100, 1.0f), 0.3047548208, ""},
      {"submerged crest, r < 0", b, wave(1, 50, 100, -1.0f), 0.7412571068, ""},
      {"method 3 is the same method", section(3, 5.0f, 3.0f, 0.5f, 0.5f, 65.0f),
       wave(1, 50, 100, 3.0f), 0.1947916510, ""},
  };
  for (const MethodCase& c : cases) check(c);
}

TEST(TransmissionMethods, ExactlyOneIsStoredAs099) {
  // Stones far larger than the wave let everything through the core: Kthr
  // rounds to exactly 1, and with r > 2 nothing passes over the crest.
  const BreakwaterSection b = section(0, 5.0f, 3.0f, 0.5f, 1.0e9f, 65.0f);
  const WaveAtBreakwater w = wave(1, 50, 100, 3.0f);
  std::ostringstream out;
  EXPECT_EQ(transmission_coefficient(b, w, &out), 0.99f);
  EXPECT_EQ(out.str(), "");
}

// ---------------------------------------------------------------------------
// A coast of 20 cells with two breakwaters and a diffracting groin between
// them: the interval list holds open water, breakwater 1, open water, the
// groin, open water, breakwater 2, open water.

struct Coast {
  std::unique_ptr<SimulationState> owner = std::make_unique<SimulationState>();
  SimulationState& s = *owner;
  std::ostringstream prt, console;

  Coast() {
    s.prt = &prt;
    s.console = &console;
    s.N = 20;
    s.DT = 1.0f;
    s.DTWL = 2.0f;
    s.wave_ratio = 3;
    s.KTRANS = 1;
    s.NDB = 2;
    // Breakwater 1: method 2 over cells 4..8 (middle cell 6).
    breakwater(1, 4, 8, 2, 3.0f, 4.0f, 0.5f, 0.5f, 0.0f);
    // Breakwater 2: method 1 over cells 13..18 (middle cell 15).
    breakwater(2, 13, 18, 1, 4.0f, 5.0f, 0.5f, 0.5f, 0.5f);
    const float ktl[] = {1.0f, 0.5f, 1.0f, -1.0f, 1.0f, 0.5f, 1.0f};
    s.NKTL = 7;
    for (int e = 1; e <= 7; ++e) s.KTL(e) = ktl[e - 1];
    // An offshore wave of period 8 s, normal to straight contours.
    for (int i = 1; i <= s.N + 1; ++i) {
      s.HRF(i) = 1.2f;
      s.TRF(i) = 8.0f;
    }
    s.HRF(6) = 1.0f;
    s.HRF(15) = 1.5f;
    s.T = 8.0f;
    s.ZZA = 0.0f;
  }

  void breakwater(int j, int first, int last, int method, float crest, float width, float slope,
                  float back_slope, float stone) {
    s.DBI1(j) = first;
    s.DBI2(j) = last;
    s.DBDEP1(j) = 2.5f;
    s.DBDEP2(j) = 3.5f;
    s.KTMETDB(j) = method;
    s.HDB(j) = crest;
    s.BDB(j) = width;
    s.SSDB(j) = slope;
    s.SHSDB(j) = back_slope;
    s.D50DB(j) = stone;
    s.TRANDB(j) = 0.5f;
  }

  // Step `it` of the time loop with the given water level in force.
  void step(int it, float level) {
    s.IT = it;
    s.WLEVEL = level;
    ASSERT_TRUE(step_gate(s));
    compute_transmission(s);
  }

  // KT of breakwater j for the current wave and level, and its warnings.
  float expected_kt(int j, std::string* warnings = nullptr) {
    WaveAtBreakwater w;
    EXPECT_TRUE(wave_at_breakwater(s, j, w));
    BreakwaterSection b;
    b.method = s.KTMETDB(j);
    b.crest = s.HDB(j);
    b.width = s.BDB(j);
    b.seaward_slope = s.SSDB(j);
    b.stone = s.D50DB(j);
    b.area = s.ADB(j);
    std::ostringstream out;
    const float kt = transmission_coefficient(b, w, &out);
    if (warnings != nullptr) *warnings = out.str();
    return kt;
  }
};

TEST(TransmissionSetUp, AreaDepthCellAndWaterLevelInterval) {
  Coast c;
  c.s.DT = 0.5f;
  c.s.DTWL = 3.0f;
  setup_transmission(c.s);
  // Trapezoid 3 x 4 + 0.5 x 9 / 0.5 + 0.5 x 9 / 0.5 = 30.
  EXPECT_FLOAT_EQ(c.s.ADB(1), 30.0f);
  EXPECT_FLOAT_EQ(c.s.ADB(2), 4.0f * 5.0f + 16.0f + 16.0f);
  EXPECT_EQ(c.s.DDB(1), 3.0f);
  EXPECT_EQ(c.s.ICDB(1), 6);
  EXPECT_EQ(c.s.ICDB(2), 15);  // (13 + 18) / 2, truncated
  EXPECT_EQ(c.s.KTDB(1), 0.5f);
  EXPECT_EQ(c.s.dtwl_ratio, 6);
  EXPECT_EQ(c.prt.str(), "");
}

TEST(TransmissionSetUp, DimensionsTheMethodsDivideByMustBePositive) {
  struct Case {
    int method;
    const char* keyword;
    float value;
    bool refused;
  };
  const Case cases[] = {
      {1, "HDB", 0.0f, true},    {0, "BDB", -1.0f, true},  {2, "SSDB", 0.0f, true},
      {2, "SHSDB", 0.0f, true},  {1, "D50DB", 0.0f, true}, {0, "D50DB", -0.2f, true},
      {2, "D50DB", 0.0f, false},  // method 2 uses no stone size (its line clears it)
      {1, "SHSDB", NAN, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.keyword) + " method " + std::to_string(k.method));
    Coast c;
    c.s.KTMETDB(2) = k.method;
    const std::string kw = k.keyword;
    float& field = kw == "HDB"     ? c.s.HDB(2)
                   : kw == "BDB"   ? c.s.BDB(2)
                   : kw == "SSDB"  ? c.s.SSDB(2)
                   : kw == "SHSDB" ? c.s.SHSDB(2)
                                   : c.s.D50DB(2);
    field = k.value;
    const std::string text = "Detached breakwater 2: " + kw +
                             " must be greater than 0 for KTMETDB " + std::to_string(k.method);
    const std::string fatal = fatal_of([&] { setup_transmission(c.s); });
    if (k.refused) {
      EXPECT_EQ(fatal, fatal_line(text));
      EXPECT_EQ(c.prt.str(), " " + text + "\n");
      EXPECT_EQ(c.console.str(), " " + text + "\n");
    } else {
      EXPECT_EQ(fatal, "");
    }
  }
}

// The incident wave against linear wave theory solved exactly (Newton in
// double precision): a wave normal to the contours keeps its direction and
// shoals from deep water by sqrt(Cg0 / Cg).
TEST(TransmissionIncidentWave, ShoaledFromDeepWaterToTheTotalDepthAtTheMiddleCell) {
  Coast c;
  setup_transmission(c.s);
  c.s.WLEVEL = 1.0f;  // total depth 3 + 1 = 4 m
  ASSERT_TRUE(step_gate(c.s));
  WaveAtBreakwater w;
  ASSERT_TRUE(wave_at_breakwater(c.s, 2, w));

  const double g = 9.806, T = 8.0, h = 4.0, omega = 2.0 * M_PI / T;
  double k = omega / std::sqrt(g * h);
  for (int it = 0; it < 50; ++it) {
    const double f = g * k * std::tanh(k * h) - omega * omega;
    k -= f / (g * std::tanh(k * h) + g * k * h / std::pow(std::cosh(k * h), 2));
  }
  const double n = 0.5 * (1.0 + 2.0 * k * h / std::sinh(2.0 * k * h));
  const double cg = n * omega / k;
  const double cg0 = g / (2.0 * omega);
  EXPECT_NEAR(w.height, 1.5 * std::sqrt(cg0 / cg), 1e-4);  // HRF of cell 15
  EXPECT_NEAR(w.length, 2.0 * M_PI / k, 0.005);
  EXPECT_NEAR(w.length0, 99.88308545, 1e-4);  // 9.806 T^2 / (2 x 3.141593)
  EXPECT_FLOAT_EQ(w.freeboard, 4.0f - 4.0f);  // HDB 4 against the total depth

  // No water at the breakwater: no wave.
  c.s.WLEVEL = -3.0f;
  EXPECT_FALSE(wave_at_breakwater(c.s, 2, w));
}

TEST(TransmissionEvaluation, RecomputedAtWaveEventsAndWaterLevelIntervalsWarningOnlyAtTheLatter) {
  Coast c;
  SimulationState& s = c.s;
  setup_transmission(s);  // water level interval 2 steps, wave event every 3 steps
  const float levels[] = {0.0f, 0.5f, 1.0f, -0.5f, 2.0f, 0.3f};
  // Recomputed at steps 1, 3 (water level), 4 (wave event), 5 (water level);
  // warnings at steps 1, 3 and 5.
  const bool recomputed[] = {true, false, true, true, true, false};
  const bool warned[] = {true, false, true, false, true, false};
  std::string expected_print;
  float kt[3] = {0, 0.5f, 0.5f};
  float sum[3] = {0, 0, 0}, max[3] = {0, 0, 0}, min[3] = {2, 2, 2};
  for (int it = 1; it <= 6; ++it) {
    SCOPED_TRACE("step " + std::to_string(it));
    s.IT = it;
    s.WLEVEL = levels[it - 1];
    ASSERT_TRUE(step_gate(s));
    if (recomputed[it - 1]) {
      for (int j = 1; j <= 2; ++j) {
        std::string warnings;
        kt[j] = c.expected_kt(j, &warnings);
        if (warned[it - 1]) expected_print += warnings;
        // The test needs a step that would warn but must stay silent.
        if (it == 4 && j == 2) {
          EXPECT_NE(warnings, "");
        }
        max[j] = std::max(max[j], kt[j]);
        min[j] = std::min(min[j], kt[j]);
      }
    }
    compute_transmission(s);
    for (int j = 1; j <= 2; ++j) sum[j] += kt[j];
    EXPECT_EQ(s.KTL(2), kt[1]);
    EXPECT_EQ(s.KTL(6), kt[2]);
    EXPECT_EQ(s.NKTEVAL, it);
    EXPECT_EQ(c.prt.str(), expected_print);
  }
  // Open water and the groin keep their entries.
  EXPECT_EQ(s.KTL(1), 1.0f);
  EXPECT_EQ(s.KTL(3), 1.0f);
  EXPECT_EQ(s.KTL(4), -1.0f);
  EXPECT_EQ(s.KTL(5), 1.0f);
  EXPECT_EQ(s.KTL(7), 1.0f);
  for (int j = 1; j <= 2; ++j) {
    EXPECT_EQ(s.KTSUM(j), sum[j]);
    EXPECT_EQ(s.KTMAX(j), max[j]);
    EXPECT_EQ(s.KTMIN(j), min[j]);
    EXPECT_NE(s.KTMAX(j), s.KTMIN(j));
  }
}

TEST(TransmissionEvaluation, CalmOrDryBreakwaterKeepsItsCoefficient) {
  Coast c;
  SimulationState& s = c.s;
  s.wave_ratio = 1;
  setup_transmission(s);
  c.step(1, 0.0f);
  const float before1 = s.KTL(2), before2 = s.KTL(6);
  ASSERT_NE(before1, 0.5f);

  // No incident wave at breakwater 1 (its middle cell is calm), and
  // breakwater 2 falls dry: both keep their coefficients; only the dry one is
  // reported, at the start of a water level interval.
  s.IT = 3;
  s.WLEVEL = -3.0f;
  ASSERT_TRUE(step_gate(s));
  s.HRF(6) = 0.0f;
  c.prt.str("");
  s.DDB(1) = 10.0f;  // breakwater 1 stays wet
  compute_transmission(s);
  EXPECT_EQ(s.KTL(2), before1);
  EXPECT_EQ(s.KTL(6), before2);
  EXPECT_EQ(c.prt.str(), "  !!WARNING-NO WATER AT BREAKWATER, KT NOT RECOMPUTED\n");
  EXPECT_EQ(s.KTSUM(1), 2.0f * before1);
}

TEST(TransmissionEvaluation, NothingHappensWithGivenCoefficientsOrWithoutBreakwaters) {
  for (int variant = 0; variant < 2; ++variant) {
    Coast c;
    SimulationState& s = c.s;
    setup_transmission(s);
    if (variant == 0) s.KTRANS = 0;
    if (variant == 1) s.NDB = 0;
    c.step(1, 0.0f);
    EXPECT_EQ(s.NKTEVAL, 0);
    EXPECT_EQ(s.KTL(2), 0.5f);
    EXPECT_EQ(s.KTL(6), 0.5f);
  }
}

TEST(TransmissionEvaluation, BreakwaterWithoutAnEntryWritesNothingPastTheList) {
  // A list that holds only the first breakwater's interval.
  Coast c;
  SimulationState& s = c.s;
  s.NKTL = 3;
  s.KTL(4) = 7.0f;  // beyond the list: must stay as it is
  s.wave_ratio = 1;
  setup_transmission(s);
  c.step(1, 0.0f);
  EXPECT_NE(s.KTL(2), 0.5f);
  EXPECT_EQ(s.KTL(4), 7.0f);
  EXPECT_EQ(s.KTSUM(2), s.KTDB(2));  // the statistics still follow the coefficient
}

}  // namespace
}  // namespace lotrema
