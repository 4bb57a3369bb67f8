// Library results formed without the library where that is safe.
//
// HBD^1.5 (powf) and the 32-bit orientation of a shoreline, atan of a 64-bit
// slope rounded to a float, are the exact value rounded to the nearest float,
// except where the exact value lies within a hair of the midpoint between two
// floats, where the library's own small error may round it the other way.
// Here the value is formed in 64 bits (error below 2^-50),
// and when the interval of a relative 2^-31 around it rounds to one float,
// that float is the library's result; otherwise (about one argument in 90)
// the library is asked. The `_lanes` forms run in vector registers and
// report the arguments that need the library; the loops call it for those
// afterwards. bench/float_library_check.cpp checks the power for every float
// and the arc tangent on a hundred million slopes.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace lotrema::rounded {

// Relative half-width of the interval that must round to one float.
constexpr double kBand = 0x1p-31;

// x^1.5 = x sqrt(x) in 64 bits, rounded; `settled` false where the library
// must decide (near a midpoint, arguments below 2^-60 other than zero, below
// zero, not finite).
inline float pow_three_halves_lanes(float x, bool& settled) {
  const double d = static_cast<double>(x);
  const double p = d * std::sqrt(d);
  const float lo = static_cast<float>(p - p * kBand);
  const float hi = static_cast<float>(p + p * kBand);
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  const bool plain =
      (bits == 0u) | ((bits >= 0x21800000u) & (bits < 0x7f800000u));  // 0, 2^-60..max
  settled = plain & (std::bit_cast<std::uint32_t>(lo) == std::bit_cast<std::uint32_t>(hi));
  return lo;
}

inline float pow_three_halves(float x) {
  bool settled;
  const float y = pow_three_halves_lanes(x, settled);
  return settled ? y : std::pow(x, 1.5f);
}

// atan(t) rounded to a float, for |t| < 1/4 by its series to t^23 (the rest
// below 2^-52 of the result); `settled` false elsewhere and near a midpoint.
inline float atan_to_float_lanes(double t, bool& settled) {
  const double z = t * t;
  const double series =
      1.0 + z * (-1.0 / 3 +
                 z * (1.0 / 5 +
                      z * (-1.0 / 7 +
                           z * (1.0 / 9 +
                                z * (-1.0 / 11 +
                                     z * (1.0 / 13 +
                                          z * (-1.0 / 15 +
                                               z * (1.0 / 17 +
                                                    z * (-1.0 / 19 +
                                                         z * (1.0 / 21 + z * (-1.0 / 23)))))))))));
  const double p = t * series;
  const double a = std::fabs(p) * kBand;
  const float lo = static_cast<float>(p - a);
  const float hi = static_cast<float>(p + a);
  settled = (std::fabs(t) < 0.25) &
            (std::bit_cast<std::uint32_t>(lo) == std::bit_cast<std::uint32_t>(hi));
  return static_cast<float>(p);
}

inline float atan_to_float(double t) {
  bool settled;
  const float y = atan_to_float_lanes(t, settled);
  return settled ? y : static_cast<float>(std::atan(t));
}

}  // namespace lotrema::rounded
