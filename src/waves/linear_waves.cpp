// Linear wave theory in closed form. The dispersion relation
// omega^2 = g k tanh(kh) is solved with Hunt's nine-term approximation, so no
// iteration is needed: with y = omega^2 h / g,
//   (kh)^2 = y (y + 1/D(y)),  D(y) = 1 + y (d1 + y (d2 + ... + y d9)).
// The polynomial is evaluated in this nested order, in 32-bit floats, because
// the rounding of every step shows in the printed results.
#include "waves/linear_waves.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "core/branch_free.h"
#include "core/float_library.h"

namespace lotrema {

namespace {

// Hunt's coefficients as the model stores them (five significant decimals).
constexpr float kD1 = 0.66667f, kD2 = 0.35555f, kD3 = 0.16084f, kD4 = 0.0632f, kD5 = 0.02174f,
                kD6 = 0.00654f, kD7 = 0.00171f, kD8 = 0.00039f, kD9 = 0.00011f;

inline float hunt_polynomial(float y, float d1, float d2, float d3, float d4, float d5, float d6,
                             float d7, float d8, float d9) {
  return 1.0f +
         y * (d1 +
              y * (d2 + y * (d3 + y * (d4 + y * (d5 + y * (d6 + y * (d7 + y * (d8 + y * d9))))))));
}

// LINWAV carries its own constants: g = 9.81, pi = 3.14159, 2 pi formed as
// their sum.
constexpr float kG = 9.81f;
constexpr float kPi = 3.14159f;
constexpr float kTwoPi = kPi + kPi;  // 6.28318

// LINWAV in three stages, so that a loop over many waves can run the long
// chains of divisions and of Hunt's polynomial in vector registers: (1) the
// squared wave number times h^2, (2) its square root, (3) wave length, wave
// number and x = 2kh. Every lane performs exactly the operations of the single
// wave, in the same order, so a batch gives the same bits as single calls.
inline float linwav_kh_squared(float T, float h, float& y) {
  const float sigma = kTwoPi / T;
  y = sigma * sigma / kG * h;
  const float y2 = y + 1.0f / hunt_polynomial(y, kD1, kD2, kD3, kD4, kD5, kD6, kD7, kD8, kD9);
  return y * y2 / (h * h);
}

// A vanishing depth (h < 0.01, or y = 0) gets a fixed short wave of 0.1 m so
// that the result stays finite. The choice is made on the bits, so that it
// stays a select and never becomes a branch.
inline void linwav_length(float h, float y, float kstar, float& L, float& k, float& x) {
  const float from_hunt = kTwoPi / kstar;
  const std::uint32_t vanishing = -static_cast<std::uint32_t>((h < 0.01f) | (y == 0.0f));
  L = std::bit_cast<float>((std::bit_cast<std::uint32_t>(from_hunt) & ~vanishing) |
                           (std::bit_cast<std::uint32_t>(0.1f) & vanishing));
  k = kTwoPi / L;
  x = 4.0f * kPi * h / L;
}

// n = Cg/C from x = 2kh. In deep water x/sinh(x) vanishes and n is one half.
// (The sine is formed without a branch, on a harmless argument where it is
// not used, so that a loop of ratios runs in vector registers.)
inline float linwav_ratio(float x) {
  const bool shallow = (x < 15.0f) & (x != 0.0f);
  const float xs = select(shallow, x, 1.0f);
  return select(shallow, 0.5f * (1.0f + xs / float_library::sinh_lanes(xs)), 0.5f);
}

}  // namespace

LinwavResult LINWAV(float T, float h) {
  float y, L, k, x;
  const float kstar = std::sqrt(linwav_kh_squared(T, h, y));
  linwav_length(h, y, kstar, L, k, x);
  const float n = linwav_ratio(x);
  const float cg = n * L / T;
  return {cg, n, k};
}

namespace {

// The batch for periods period(j), j = 0..count-1, in blocks that stay in the
// first-level cache.
template <class Period>
void linwav_blocks(Period period, const float* h, int count, float* cg, float* n, float* k) {
  constexpr int kChunk = 256;
  float y[kChunk], q[kChunk], L[kChunk], x[kChunk];
  for (int base = 0; base < count; base += kChunk) {
    const int m = count - base < kChunk ? count - base : kChunk;
    const float* hc = h + base;
    float* kc = k + base;
    float* cgc = cg + base;
    for (int j = 0; j < m; ++j) q[j] = linwav_kh_squared(period(base + j), hc[j], y[j]);
    for (int j = 0; j < m; ++j) q[j] = std::sqrt(q[j]);
    for (int j = 0; j < m; ++j) linwav_length(hc[j], y[j], q[j], L[j], kc[j], x[j]);
    for (int j = 0; j < m; ++j) q[j] = linwav_ratio(x[j]);  // q now holds n
    for (int j = 0; j < m; ++j) cgc[j] = q[j] * L[j] / period(base + j);
    if (n != nullptr) {
      for (int j = 0; j < m; ++j) n[base + j] = q[j];
    }
  }
}

}  // namespace

void linwav_batch(const float* T, const float* h, int count, float* cg, float* n, float* k) {
  linwav_blocks([T](int j) { return T[j]; }, h, count, cg, n, k);
}

void linwav_batch(float T, const float* h, int count, float* cg, float* n, float* k) {
  linwav_blocks([T](int) { return T; }, h, count, cg, n, k);
}

float event_wave_number(const SimulationState& s, float h) {
  // Wave number at depth h from the event's deep-water wave number.
  const float y = s.OMEGA2G * h;
  const float d = hunt_polynomial(y, s.DHUNT(1), s.DHUNT(2), s.DHUNT(3), s.DHUNT(4), s.DHUNT(5),
                                  s.DHUNT(6), s.DHUNT(7), s.DHUNT(8), s.DHUNT(9));
  return std::sqrt(s.OMEGA2G * (y + 1.0f / d) / h);
}

float event_group_celerity(const SimulationState& s, float k, float h) {
  // 2kh is capped at 10, where n is 0.5 to within 5e-4.
  float x = 2.0f * k * h;
  if (x > 10.0f) x = 10.0f;
  const float ex = std::exp(x);
  const float sinhx = 0.5f * (ex - 1.0f / ex);
  const float n = 0.5f * (1.0f + x / sinhx);
  return n * s.OMEGA / k;
}

RefshoResult REFSHO(const SimulationState& s, float k1, float h1, float theta1, float cg1,
                    float thetac, float h) {
  const float k2 = event_wave_number(s, h);

  // Snell's law across the straight contours: k sin(angle to the normal) is
  // conserved. A wave that cannot reach the target depth is held at grazing.
  const float delta = theta1 - thetac;
  float sn = k1 * std::sin(delta) / k2;
  if (sn > 1.0f) {
    sn = 1.0f;
  } else if (sn < -1.0f) {
    sn = -1.0f;
  }
  const float beta = float_library::asin(sn);
  const float theta2 = beta + thetac;
  const float kr = std::sqrt(std::fabs(std::cos(delta) / std::cos(beta)));

  const float cg2 = event_group_celerity(s, k2, h);

  // Shoaling: the energy flux H^2 Cg is conserved between the two points.
  const float ks = std::sqrt(cg1 / cg2);
  const float h2 = h1 * kr * ks;
  return {k2, h2, theta2, cg2};
}

}  // namespace lotrema
