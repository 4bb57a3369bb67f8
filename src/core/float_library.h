// The C library's classic float functions expm1f, sinhf, tanhf, atanf and
// asinf, written out operation by operation in 32-bit floats: every result has
// the bits the library gives (checked for all 2^32 inputs by
// bench/float_library_check.cpp). Written inline, they cost no call and no
// wrapper, and the `_lanes` forms, which choose between the paths on the bits
// instead of branching, let a loop over many waves run them in vector
// registers. They also keep a run's results independent of the version of
// the C library.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "core/branch_free.h"

namespace lotrema::float_library {

// exp(x) - 1, by reduction to r = x - k ln2 (ln2 in two parts, the first
// exact times k), a rational approximation of the remainder on
// [-ln2/2, ln2/2], and reconstruction with 2^k on the exponent bits.
inline float expm1(float x) {
  constexpr float ln2_hi = 6.9313812256e-01f, ln2_lo = 9.0580006145e-06f,
                  invln2 = 1.4426950216e+00f, q1 = -3.3333335072e-02f, q2 = 1.5873016091e-03f,
                  q3 = -7.9365076090e-05f, q4 = 4.0082177293e-06f, q5 = -2.0109921195e-07f;
  std::uint32_t hx = std::bit_cast<std::uint32_t>(x);
  const std::uint32_t negative = hx & 0x80000000u;
  hx &= 0x7fffffffu;
  if (hx >= 0x4195b844u) {    // |x| >= 27 ln2
    if (hx >= 0x42b17218u) {  // |x| >= 88.72: not a number, infinite or overflowing
      if (hx > 0x7f800000u) return x + x;
      if (hx == 0x7f800000u) return negative == 0 ? x : -1.0f;
      if (x > 8.8721679688e+01f) return HUGE_VALF;
    }
    if (negative != 0) return -1.0f;
  }
  float hi, lo, c = 0.0f;
  std::int32_t k;
  if (hx > 0x3eb17218u) {    // |x| > ln2/2
    if (hx < 0x3f851592u) {  // and |x| < 1.5 ln2
      if (negative == 0) {
        hi = x - ln2_hi;
        lo = ln2_lo;
        k = 1;
      } else {
        hi = x + ln2_hi;
        lo = -ln2_lo;
        k = -1;
      }
    } else {
      k = static_cast<std::int32_t>(invln2 * x + (negative == 0 ? 0.5f : -0.5f));
      const float t = static_cast<float>(k);
      hi = x - t * ln2_hi;
      lo = t * ln2_lo;
    }
    x = hi - lo;
    c = (hi - x) - lo;
  } else if (hx < 0x33000000u) {  // |x| < 2^-25: exp(x) - 1 rounds to x
    return x;
  } else {
    k = 0;
  }
  const float hfx = 0.5f * x;
  const float hxs = x * hfx;
  const float r1 = 1.0f + hxs * (q1 + hxs * (q2 + hxs * (q3 + hxs * (q4 + hxs * q5))));
  float t = 3.0f - r1 * hfx;
  float e = hxs * ((r1 - t) / (6.0f - x * t));
  if (k == 0) return x - (x * e - hxs);
  const float twopk = std::bit_cast<float>(static_cast<std::uint32_t>(0x7f + k) << 23);
  e = (x * (e - c) - c);
  e -= hxs;
  if (k == -1) return 0.5f * (x - e) - 0.5f;
  if (k == 1) {
    if (x < -0.25f) return -2.0f * (e - (x + 0.5f));
    return 1.0f + 2.0f * (x - e);
  }
  float y;
  if (k <= -2 || k > 56) {
    y = 1.0f - (e - x);
    y = k == 128 ? y * 2.0f * 0x1p127f : y * twopk;
    return y - 1.0f;
  }
  if (k < 23) {
    t = std::bit_cast<float>(0x3f800000u - (0x1000000u >> k));  // 1 - 2^-k
    y = t - (e - x);
  } else {
    t = std::bit_cast<float>(static_cast<std::uint32_t>(0x7f - k) << 23);  // 2^-k
    y = x - (e + t);
    y += 1.0f;
  }
  return y * twopk;
}

// tanh(x) from E = exp(2|x|) - 1 (|x| >= 1) or exp(-2|x|) - 1 (|x| < 1); 1
// beyond 22.
inline float tanh(float x) {
  const std::uint32_t jx = std::bit_cast<std::uint32_t>(x);
  const std::uint32_t ix = jx & 0x7fffffffu;
  if (ix >= 0x7f800000u) return std::tanh(x);  // infinite, not a number
  float z;
  if (ix < 0x41b00000u) {  // |x| < 22
    if (ix == 0) return x;
    if (ix < 0x24000000u) return x * (1.0f + x);  // |x| < 2^-55
    if (ix >= 0x3f800000u) {
      const float t = expm1(2.0f * std::fabs(x));
      z = 1.0f - 2.0f / (t + 2.0f);
    } else {
      const float t = expm1(-2.0f * std::fabs(x));
      z = -t / (t + 2.0f);
    }
  } else {
    z = 1.0f - 1.0e-30f;
  }
  return static_cast<std::int32_t>(jx) >= 0 ? z : -z;
}

// expm1 without a branch, for -27 ln2 < x < 88 (x > -18.7, and 2^k below
// the largest power of two): every path of expm1 is formed and the argument's own is chosen
// on the bits. The same bits as expm1 above.
inline float expm1_lanes(float x) {
  constexpr float ln2_hi = 6.9313812256e-01f, ln2_lo = 9.0580006145e-06f,
                  invln2 = 1.4426950216e+00f, q1 = -3.3333335072e-02f, q2 = 1.5873016091e-03f,
                  q3 = -7.9365076090e-05f, q4 = 4.0082177293e-06f, q5 = -2.0109921195e-07f;
  const std::uint32_t hx = std::bit_cast<std::uint32_t>(x) & 0x7fffffffu;
  const bool negative = x < 0.0f;
  const bool reduced = hx > 0x3eb17218u;   // |x| > ln2/2
  const bool one_step = hx < 0x3f851592u;  // |x| < 1.5 ln2
  // k = 0 (no reduction), +-1 (1.5 ln2 > |x| > ln2/2) or the nearest integer
  // of x / ln2.
  const std::int32_t k_far = static_cast<std::int32_t>(invln2 * x + select(negative, -0.5f, 0.5f));
  const std::int32_t k_near = 1 - 2 * static_cast<std::int32_t>(negative);
  const std::int32_t k_reduced = select_int(one_step, k_near, k_far);
  const std::int32_t k = select_int(reduced, k_reduced, 0);
  const float tk = static_cast<float>(k_far);
  const float hi_near = select(negative, x + ln2_hi, x - ln2_hi);
  const float lo_near = select(negative, -ln2_lo, ln2_lo);
  const float hi_far = x - tk * ln2_hi;
  const float lo_far = tk * ln2_lo;
  const float hi = select(one_step, hi_near, hi_far);
  const float lo = select(one_step, lo_near, lo_far);
  const float xr = hi - lo;
  const float c_red = (hi - xr) - lo;
  const float r = select(reduced, xr, x);
  const float c = select(reduced, c_red, 0.0f);
  const float hfx = 0.5f * r;
  const float hxs = r * hfx;
  const float r1 = 1.0f + hxs * (q1 + hxs * (q2 + hxs * (q3 + hxs * (q4 + hxs * q5))));
  const float t = 3.0f - r1 * hfx;
  const float e0 = hxs * ((r1 - t) / (6.0f - r * t));
  const float y_zero = r - (r * e0 - hxs);
  float e = (r * (e0 - c) - c);
  e -= hxs;
  const float twopk = std::bit_cast<float>(static_cast<std::uint32_t>(0x7f + k) << 23);
  const float twomk = std::bit_cast<float>(static_cast<std::uint32_t>(0x7f - k) << 23);
  const float y_minus_one = 0.5f * (r - e) - 0.5f;
  const float y_one = select(r < -0.25f, -2.0f * (e - (r + 0.5f)), 1.0f + 2.0f * (r - e));
  const float y_far = (1.0f - (e - r)) * twopk - 1.0f;     // k <= -2, k > 56
  const float y_up = ((1.0f - twomk) - (e - r)) * twopk;   // 2 <= k < 23
  const float y_top = ((r - (e + twomk)) + 1.0f) * twopk;  // 23 <= k <= 56
  float y = select(k >= 23, y_top, y_up);
  y = select((k <= -2) | (k > 56), y_far, y);
  y = select(k == 1, y_one, y);
  y = select(k == -1, y_minus_one, y);
  y = select(k == 0, y_zero, y);
  return select(hx < 0x33000000u, x, y);  // |x| < 2^-25: x itself
}

// sinh(x) = (E + E/(E + 1)) / 2 with E = exp(|x|) - 1, without a branch, for
// |x| < 22 (beyond, exp(|x|)/2 alone is the library's result): the same bits
// as the library's sinhf.
inline float sinh_lanes(float x) {
  const std::uint32_t ix = std::bit_cast<std::uint32_t>(x) & 0x7fffffffu;
  const float h = select(x < 0.0f, -0.5f, 0.5f);
  const float t = expm1_lanes(std::fabs(x));
  const float small = h * (2.0f * t - t * t / (t + 1.0f));
  const float large = h * (t + t / (t + 1.0f));
  return select(ix < 0x31800000u, x, select(ix < 0x3f800000u, small, large));
}

// tanh without a branch: the same bits as tanh above, for every x.
inline float tanh_lanes(float x) {
  const std::uint32_t ix = std::bit_cast<std::uint32_t>(x) & 0x7fffffffu;
  const float ax = std::fabs(x);
  const bool large = ix >= 0x3f800000u;  // |x| >= 1
  const float argument = select(large, 2.0f * select(ix < 0x41b00000u, ax, 22.0f), -2.0f * ax);
  const float t = expm1_lanes(argument);
  float z = select(large, 1.0f - 2.0f / (t + 2.0f), -t / (t + 2.0f));
  z = select(ix >= 0x41b00000u, 1.0f - 1.0e-30f, z);  // |x| >= 22
  z = select(x < 0.0f, -z, z);
  z = select(ix < 0x24000000u, x * (1.0f + x), z);  // |x| < 2^-55
  z = select(ix == 0, x, z);
  return select(ix > 0x7f800000u, x + x, z);  // not a number
}

namespace detail {
constexpr float atan_hi[] = {4.6364760399e-01f, 7.8539812565e-01f, 9.8279368877e-01f,
                             1.5707962513e+00f};
constexpr float atan_lo[] = {5.0121582440e-09f, 3.7748947079e-08f, 3.4473217170e-08f,
                             7.5497894159e-08f};
// x - x (s1 + s2) of the reduced argument: the odd series of atan in two
// interleaved halves.
inline float atan_series(float x) {
  constexpr float a0 = 3.3333334327e-01f, a1 = -2.0000000298e-01f, a2 = 1.4285714924e-01f,
                  a3 = -1.1111110449e-01f, a4 = 9.0908870101e-02f, a5 = -7.6918758452e-02f,
                  a6 = 6.6610731184e-02f, a7 = -5.8335702866e-02f, a8 = 4.9768779427e-02f,
                  a9 = -3.6531571299e-02f, a10 = 1.6285819933e-02f;
  const float z = x * x;
  const float w = z * z;
  const float s1 = z * (a0 + w * (a2 + w * (a4 + w * (a6 + w * (a8 + w * a10)))));
  const float s2 = w * (a1 + w * (a3 + w * (a5 + w * (a7 + w * a9))));
  return x * (s1 + s2);
}
}  // namespace detail

// atan(x): |x| is reduced to at most 7/16 about 0, 1/2, 1, 3/2 or infinity,
// atan(c) added in two parts.
inline float atan(float x) {
  const std::int32_t hx = std::bit_cast<std::int32_t>(x);
  const std::int32_t ix = hx & 0x7fffffff;
  if (ix >= 0x4c000000) {  // |x| >= 2^25, infinite or not a number
    if (ix > 0x7f800000) return x + x;
    return hx > 0 ? detail::atan_hi[3] + detail::atan_lo[3]
                  : -detail::atan_hi[3] - detail::atan_lo[3];
  }
  int id;
  if (ix < 0x3ee00000) {            // |x| < 7/16
    if (ix < 0x31000000) return x;  // |x| < 2^-29
    return x - detail::atan_series(x);
  }
  x = std::fabs(x);
  if (ix < 0x3f980000) {    // |x| < 19/16
    if (ix < 0x3f300000) {  // 7/16 <= |x| < 11/16
      id = 0;
      x = (2.0f * x - 1.0f) / (2.0f + x);
    } else {
      id = 1;
      x = (x - 1.0f) / (x + 1.0f);
    }
  } else if (ix < 0x401c0000) {  // |x| < 39/16
    id = 2;
    x = (x - 1.5f) / (1.0f + 1.5f * x);
  } else {
    id = 3;
    x = -1.0f / x;
  }
  const float z = detail::atan_hi[id] - ((detail::atan_series(x) - detail::atan_lo[id]) - x);
  return hx < 0 ? -z : z;
}

// atan without a branch, for every x: the same bits as atan above.
inline float atan_lanes(float x) {
  const std::uint32_t ix = std::bit_cast<std::uint32_t>(x) & 0x7fffffffu;
  const float ax = std::fabs(x);
  const bool near = ix < 0x3ee00000u;  // |x| < 7/16: no reduction
  const bool below_one = ix < 0x3f980000u;
  const bool r0 = below_one & (ix < 0x3f300000u);
  const bool r1 = below_one & !r0;
  const bool r2 = !below_one & (ix < 0x401c0000u);
  // The reduced argument is one quotient: its numerator and denominator are
  // chosen first.
  float num = select(r0, 2.0f * ax - 1.0f, select(r1, ax - 1.0f, select(r2, ax - 1.5f, -1.0f)));
  float den = select(r0, 2.0f + ax, select(r1, ax + 1.0f, select(r2, 1.0f + 1.5f * ax, ax)));
  den = select(near, 1.0f, den);
  num = select(near, 1.0f, num);
  const float xr = select(near, x, num / den);
  const float hi =
      select(r0, detail::atan_hi[0],
             select(r1, detail::atan_hi[1], select(r2, detail::atan_hi[2], detail::atan_hi[3])));
  const float lo =
      select(r0, detail::atan_lo[0],
             select(r1, detail::atan_lo[1], select(r2, detail::atan_lo[2], detail::atan_lo[3])));
  const float series = detail::atan_series(xr);
  const float z_far = hi - ((series - lo) - xr);
  const float y_far = select(x < 0.0f, -z_far, z_far);
  float y = select(near, xr - series, y_far);
  y = select(ix < 0x31000000u, x, y);  // |x| < 2^-29
  const float limit = detail::atan_hi[3] + detail::atan_lo[3];
  y = select(ix >= 0x4c000000u, select(x < 0.0f, -detail::atan_hi[3] - detail::atan_lo[3], limit),
             y);
  return select(ix > 0x7f800000u, x + x, y);  // not a number
}

namespace detail {
constexpr float asin_pio2_hi = 1.57079637050628662109375f;
constexpr float asin_pio2_lo = -4.37113900018624283e-8f;
constexpr float asin_pio4_hi = 0.785398185253143310546875f;
// t p(t) of asin x = x + x^3 p(x^2).
inline float asin_series(float t) {
  constexpr float p0 = 1.666675248e-1f, p1 = 7.495297643e-2f, p2 = 4.547037598e-2f,
                  p3 = 2.417951451e-2f, p4 = 4.216630880e-2f;
  return t * (p0 + t * (p1 + t * (p2 + t * (p3 + t * p4))));
}
}  // namespace detail

// asin(x): the series about 0 for |x| < 1/2, and pi/2 - 2 asin(sqrt((1 - |x|)/2))
// beyond, with the square root split for accuracy below 0.975.
inline float asin(float x) {
  using namespace detail;
  const std::int32_t hx = std::bit_cast<std::int32_t>(x);
  const std::int32_t ix = hx & 0x7fffffff;
  if (ix == 0x3f800000) return x * asin_pio2_hi + x * asin_pio2_lo;  // +-1
  if (ix > 0x3f800000) return std::asin(x);                          // |x| > 1, not a number
  if (ix < 0x3f000000) {                                             // |x| < 1/2
    if (ix < 0x32000000) return x;                                   // |x| < 2^-27
    return x + x * asin_series(x * x);
  }
  const float t = (1.0f - std::fabs(x)) * 0.5f;
  const float p = asin_series(t);
  const float s = std::sqrt(t);
  float y;
  if (ix >= 0x3f79999a) {  // |x| > 0.975
    y = asin_pio2_hi - (2.0f * (s + s * p) - asin_pio2_lo);
  } else {
    const float w = std::bit_cast<float>(std::bit_cast<std::int32_t>(s) & 0xfffff000);
    const float c = (t - w * w) / (s + w);
    const float q = 2.0f * s * p - (asin_pio2_lo - 2.0f * c);
    y = asin_pio4_hi - (q - (asin_pio4_hi - 2.0f * w));
  }
  return hx > 0 ? y : -y;
}

// asin without a branch: the same bits as asin above, for every x.
inline float asin_lanes(float x) {
  using namespace detail;
  const std::uint32_t ix = std::bit_cast<std::uint32_t>(x) & 0x7fffffffu;
  const float y_near = x + x * asin_series(x * x);
  const float t = (1.0f - std::fabs(x)) * 0.5f;
  const float p = asin_series(t);
  const float s = std::sqrt(t);
  const float y_edge = asin_pio2_hi - (2.0f * (s + s * p) - asin_pio2_lo);
  const float w = std::bit_cast<float>(std::bit_cast<std::uint32_t>(s) & 0xfffff000u);
  const float c = (t - w * w) / (s + w);
  const float q = 2.0f * s * p - (asin_pio2_lo - 2.0f * c);
  const float y_mid = asin_pio4_hi - (q - (asin_pio4_hi - 2.0f * w));
  const float y_far = select(ix >= 0x3f79999au, y_edge, y_mid);
  float y = select(x > 0.0f, y_far, -y_far);
  y = select(ix == 0x3f800000u, x * asin_pio2_hi + x * asin_pio2_lo, y);
  y = select(ix < 0x3f000000u, y_near, y);
  y = select(ix < 0x32000000u, x, y);
  // Beyond +-1 the library gives its quiet not-a-number, a not-a-number
  // argument itself.
  const float invalid = std::bit_cast<float>(0x7fc00000u);
  return select(ix > 0x3f800000u, select(ix > 0x7f800000u, x + x, invalid), y);
}

}  // namespace lotrema::float_library
