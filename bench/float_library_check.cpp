// Compares the inline float functions (core/float_library.h), both the plain
// and the branch-free forms, and the power formed in 64 bits
// (core/rounded_functions.h) with the C library's, bit for bit, over every
// 32-bit pattern (or every STRIDE-th), not-a-number patterns included; and
// the 32-bit arc tangent of 64-bit slopes on a hundred million slopes.
//
//   float_library_check [FUNCTION [STRIDE]]
//
// FUNCTION is expm1, sinh, tanh, atan, asin, pow, orientation or all (the
// default). Each form is checked over the arguments it serves: the
// branch-free expm1 for -18.7 < x < 88, sinh for |x| < 22, the others for
// every pattern. Exit status 1 when any result differs (the first few are
// listed). All 2^32 patterns of every function take about half an hour on
// one core.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "core/float_library.h"
#include "core/rounded_functions.h"

namespace fl = lotrema::float_library;

namespace {

using Function = float (*)(float);

struct Form {
  const char* function;
  const char* name;
  Function ours;
  Function library;
  bool (*serves)(float);
};

bool everywhere(float) {
  return true;
}
bool expm1_range(float x) {
  return x > -18.7f && x < 88.0f;
}
bool sinh_range(float x) {
  return std::fabs(x) < 22.0f;
}

float lib_expm1(float x) {
  return ::expm1f(x);
}
float lib_sinh(float x) {
  return ::sinhf(x);
}
float lib_tanh(float x) {
  return ::tanhf(x);
}
float lib_atan(float x) {
  return ::atanf(x);
}
float lib_asin(float x) {
  return ::asinf(x);
}
float lib_pow_15(float x) {
  return std::pow(x, 1.5f);
}
float our_pow_15(float x) {
  return lotrema::rounded::pow_three_halves(x);
}

const Form kForms[] = {
    {"expm1", "expm1", fl::expm1, lib_expm1, everywhere},
    {"expm1", "expm1_lanes", fl::expm1_lanes, lib_expm1, expm1_range},
    {"sinh", "sinh_lanes", fl::sinh_lanes, lib_sinh, sinh_range},
    {"tanh", "tanh", fl::tanh, lib_tanh, everywhere},
    {"tanh", "tanh_lanes", fl::tanh_lanes, lib_tanh, everywhere},
    {"atan", "atan", fl::atan, lib_atan, everywhere},
    {"atan", "atan_lanes", fl::atan_lanes, lib_atan, everywhere},
    {"asin", "asin", fl::asin, lib_asin, everywhere},
    {"asin", "asin_lanes", fl::asin_lanes, lib_asin, everywhere},
    {"pow", "pow(x,1.5)", our_pow_15, lib_pow_15, everywhere},
};

// The orientation of a shoreline: atan of a 64-bit slope, rounded to a float,
// on slopes of every scale up to 0.3 (beyond 1/4 the library is asked).
std::uint64_t check_orientation() {
  std::mt19937_64 random(1);
  std::uniform_real_distribution<double> uniform(-0.3, 0.3);
  std::uint64_t differ = 0;
  constexpr int kSlopes = 100000000;
  for (int k = 0; k < kSlopes; ++k) {
    const double t = uniform(random) * std::ldexp(1.0, -(k % 40));
    const float ours = lotrema::rounded::atan_to_float(t);
    const float library = static_cast<float>(std::atan(t));
    if (std::bit_cast<std::uint32_t>(ours) != std::bit_cast<std::uint32_t>(library)) {
      if (differ < 5) std::printf("  orientation(%a): library %a, ours %a\n", t, library, ours);
      ++differ;
    }
  }
  std::printf("%-12s %d slopes, %llu differ\n", "orientation", kSlopes,
              static_cast<unsigned long long>(differ));
  return differ;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string which = argc > 1 ? argv[1] : "all";
  const std::uint64_t stride = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  if (stride == 0) {
    std::fprintf(stderr, "float_library_check: STRIDE must be at least 1\n");
    return 2;
  }
  bool known = false;
  bool all_same = true;
  if (which == "all" || which == "orientation") {
    known = true;
    all_same = check_orientation() == 0;
  }
  for (const Form& f : kForms) {
    if (which != "all" && which != f.function) continue;
    known = true;
    std::uint64_t checked = 0, differ = 0;
    for (std::uint64_t b = 0; b < (std::uint64_t{1} << 32); b += stride) {
      const float x = std::bit_cast<float>(static_cast<std::uint32_t>(b));
      if (!f.serves(x)) continue;
      ++checked;
      const std::uint32_t ours = std::bit_cast<std::uint32_t>(f.ours(x));
      const std::uint32_t library = std::bit_cast<std::uint32_t>(f.library(x));
      if (ours != library) {
        if (differ < 5) {
          std::printf("  %s(%a): library %08x, ours %08x\n", f.name, static_cast<double>(x),
                      library, ours);
        }
        ++differ;
      }
    }
    std::printf("%-12s %llu arguments, %llu differ\n", f.name,
                static_cast<unsigned long long>(checked), static_cast<unsigned long long>(differ));
    all_same = all_same && differ == 0;
  }
  if (!known) {
    std::fprintf(stderr, "float_library_check: unknown function %s\n", which.c_str());
    return 2;
  }
  return all_same ? 0 : 1;
}
