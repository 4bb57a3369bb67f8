// The inline float functions against the C library's, bit for bit, on a
// sample of every 32-bit pattern and at the edges of their paths (the whole
// range is checked by bench/float_library_check). A failure on another
// machine means that its C library computes these functions differently: the
// program then keeps the classic results, and the outputs of a run differ
// from those the library would give there.
#include "core/float_library.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/rounded_functions.h"

namespace lotrema {
namespace {

namespace fl = float_library;

struct Form {
  const char* name;
  float (*ours)(float);
  float (*library)(float);
  float low, high;  // the arguments the form serves (all patterns when both are 0)
};

const Form kForms[] = {
    {"expm1", fl::expm1, [](float x) { return ::expm1f(x); }, 0, 0},
    {"expm1_lanes", fl::expm1_lanes, [](float x) { return ::expm1f(x); }, -18.7f, 88.0f},
    {"sinh_lanes", fl::sinh_lanes, [](float x) { return ::sinhf(x); }, -22.0f, 22.0f},
    {"tanh", fl::tanh, [](float x) { return ::tanhf(x); }, 0, 0},
    {"tanh_lanes", fl::tanh_lanes, [](float x) { return ::tanhf(x); }, 0, 0},
    {"atan", fl::atan, [](float x) { return ::atanf(x); }, 0, 0},
    {"atan_lanes", fl::atan_lanes, [](float x) { return ::atanf(x); }, 0, 0},
    {"asin", fl::asin, [](float x) { return ::asinf(x); }, 0, 0},
    {"asin_lanes", fl::asin_lanes, [](float x) { return ::asinf(x); }, 0, 0},
    {"pow 1.5", rounded::pow_three_halves, [](float x) { return std::pow(x, 1.5f); }, 0, 0},
};

// Patterns at and beside the thresholds where the functions change path.
std::vector<std::uint32_t> edge_patterns() {
  const std::uint32_t edges[] = {0x00000000u, 0x00000001u, 0x24000000u, 0x31000000u, 0x31800000u,
                                 0x32000000u, 0x33000000u, 0x3e000000u, 0x3eb17218u, 0x3ee00000u,
                                 0x3f000000u, 0x3f300000u, 0x3f79999au, 0x3f800000u, 0x3f851592u,
                                 0x3f980000u, 0x401c0000u, 0x4195b844u, 0x41b00000u, 0x42b17218u,
                                 0x4c000000u, 0x7f800000u, 0x7fc00000u};
  std::vector<std::uint32_t> out;
  for (const std::uint32_t e : edges) {
    for (std::uint32_t sign : {0u, 0x80000000u}) {
      for (int d = -2; d <= 2; ++d) out.push_back((e + static_cast<std::uint32_t>(d)) ^ sign);
    }
  }
  return out;
}

TEST(FloatLibrary, SameBitsAsTheLibraryOnASampleOfEveryPatternAndAtTheEdges) {
  std::vector<std::uint32_t> patterns = edge_patterns();
  for (std::uint64_t b = 0; b < (std::uint64_t{1} << 32); b += 65521) {
    patterns.push_back(static_cast<std::uint32_t>(b));
  }
  for (const Form& f : kForms) {
    int differ = 0;
    for (const std::uint32_t b : patterns) {
      const float x = std::bit_cast<float>(b);
      if ((f.low != 0 || f.high != 0) && !(x > f.low && x < f.high)) continue;
      const std::uint32_t ours = std::bit_cast<std::uint32_t>(f.ours(x));
      const std::uint32_t library = std::bit_cast<std::uint32_t>(f.library(x));
      if (ours != library && ++differ <= 3) {
        ADD_FAILURE() << f.name << "(" << x << ", bits " << std::hex << b << "): library "
                      << library << ", ours " << ours;
      }
    }
    EXPECT_EQ(differ, 0) << f.name;
  }
}

TEST(RoundedFunctions, OrientationOfSlopesAsTheLibraryRoundsIt) {
  // Slopes of every scale, and values whose arc tangent lies next to the
  // midpoint between two floats (formed from the midpoint backwards), where
  // the library must be asked.
  std::vector<double> slopes = {0.0, -0.0, 0.25, -0.25, 0.2499999, 1e-300, 0.3, 1.0, 40.0};
  for (int k = 1; k < 20000; ++k) {
    const double t = std::sin(k * 0.618) * 0.3 * std::ldexp(1.0, -(k % 30));
    slopes.push_back(t);
    const float f = static_cast<float>(std::atan(t));
    const double midpoint = (static_cast<double>(f) + std::nextafter(f, 1.0f)) / 2;
    slopes.push_back(std::tan(midpoint));
  }
  for (const double t : slopes) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(rounded::atan_to_float(t)),
              std::bit_cast<std::uint32_t>(static_cast<float>(std::atan(t))))
        << t;
  }
}

}  // namespace
}  // namespace lotrema
