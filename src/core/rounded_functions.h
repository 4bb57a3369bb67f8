// Library results formed without the library where that is safe.
//
// Real powers of floats (powf) and the 32-bit orientation of a shoreline,
// atan of a 64-bit slope rounded to a float, are the exact value rounded to
// the nearest float, except where the exact value lies within a hair of the
// midpoint between two floats, where the library's own small error may round
// it the other way. Here the value is formed in 64 bits (error below 2^-46),
// and when the interval of a relative 2^-31 around it rounds to one float,
// that float is the library's result; otherwise (about one argument in 90)
// the library is asked. The `_lanes` forms run in vector registers and
// report the arguments that need the library; the loops call it for those
// afterwards. bench/float_library_check.cpp checks the powers for every float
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

// x^y for a float x > 0 (or x = 0) and a fixed exponent y with |y| <= 2, as
// exp(y ln x) in 64 bits: ln x from the exponent and the series of
// atanh((m - 1)/(m + 1)) for the mantissa m in [sqrt(1/2), sqrt(2)), exp by
// the nearest multiple of ln 2 and a series on the rest. Every step runs
// without a branch. `settled` false near a midpoint and for arguments below
// 2^-60 (other than zero), below zero or not finite.
inline float pow_lanes(float x, float y, bool& settled) {
  constexpr double ln2_hi = 0x1.62e42fefa3800p-1, ln2_lo = 0x1.ef35793c76730p-45;
  const double d = static_cast<double>(x);
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
  // The mantissa in [1, 2), halved above sqrt(2); the exponent as an exact
  // double from its bits.
  const double m1 = std::bit_cast<double>((bits & 0x000fffffffffffffull) | 0x3ff0000000000000ull);
  const bool high = m1 > 1.4142135623730951;
  const double m = high ? m1 * 0.5 : m1;
  const double biased = std::bit_cast<double>(((bits >> 52) & 0x7ffull) | 0x4330000000000000ull);
  const double e = (biased - 0x1.0000000000000p52) - 1023.0 + (high ? 1.0 : 0.0);
  const double s = (m - 1.0) / (m + 1.0);
  const double s2 = s * s;
  const double series =
      1.0 +
      s2 * (1.0 / 3 +
            s2 * (1.0 / 5 +
                  s2 * (1.0 / 7 +
                        s2 * (1.0 / 9 +
                              s2 * (1.0 / 11 +
                                    s2 * (1.0 / 13 +
                                          s2 * (1.0 / 15 +
                                                s2 * (1.0 / 17 +
                                                      s2 * (1.0 / 19 + s2 * (1.0 / 21))))))))));
  const double ln_m = 2.0 * s * series;
  const double yd = static_cast<double>(y);
  // y ln x = y e ln2 + y ln m, with e ln2 exact in its high part.
  const double t = yd * (e * ln2_hi) + (yd * (e * ln2_lo) + yd * ln_m);
  // exp(t) = 2^n exp(r), n the nearest integer to t / ln2.
  const double shifted = t * 0x1.71547652b82fep0 + 0x1.8p52;
  const double n = shifted - 0x1.8p52;
  const double r = (t - n * ln2_hi) - n * ln2_lo;
  const double exp_r =
      1.0 +
      r * (1.0 +
           r * (1.0 / 2 +
                r * (1.0 / 6 +
                     r * (1.0 / 24 +
                          r * (1.0 / 120 +
                               r * (1.0 / 720 +
                                    r * (1.0 / 5040 +
                                         r * (1.0 / 40320 +
                                              r * (1.0 / 362880 +
                                                   r * (1.0 / 3628800 +
                                                        r * (1.0 / 39916800 +
                                                             r * (1.0 / 479001600 +
                                                                  r * (1.0 /
                                                                       6227020800.0)))))))))))));
  const std::uint64_t n_bits = std::bit_cast<std::uint64_t>(shifted) & 0xfffull;  // n mod 4096
  const double scale = std::bit_cast<double>(((n_bits + 1023ull) & 0x7ffull) << 52);
  const double p = exp_r * scale;
  const float lo = static_cast<float>(p - p * kBand);
  const float hi = static_cast<float>(p + p * kBand);
  const std::uint32_t xbits = std::bit_cast<std::uint32_t>(x);
  const bool plain = (xbits >= 0x21800000u) & (xbits < 0x7f800000u);  // 2^-60 .. largest float
  settled = (xbits == 0u) |
            (plain & (std::bit_cast<std::uint32_t>(lo) == std::bit_cast<std::uint32_t>(hi)));
  return xbits == 0u ? 0.0f : lo;
}

inline float pow_float(float x, float y) {
  bool settled;
  const float p = pow_lanes(x, y, settled);
  return settled ? p : std::pow(x, y);
}

}  // namespace lotrema::rounded
