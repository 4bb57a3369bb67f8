// Breaking waves at every cell boundary. The reference wave of each boundary
// is carried to incipient breaking by a direct formula: with the dimensionless
// parameter alpha = (C / sqrt(g H))^4 gamma^2 / n of the reference wave, the
// breaking depth follows in closed form for normal incidence and a fourth-order
// correction in xi = sin^2(a) lambda covers oblique waves (Snell's law and
// energy flux conservation to a breaker index gamma, solved without iteration).
#include "waves/breaking_waves.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/float_library.h"
#include "core/messages.h"
#include "core/record_layout.h"
#include "waves/linear_waves.h"

namespace lotrema {

namespace {

struct BreakingPoint {
  float hb, HB, ZB;
};

// The first steps of BRKDIR depend only on the reference wave, that is on the
// wave event: the phase celerity C at the reference depth and the breaker
// parameter alpha = (C / sqrt(g H))^4 gamma^2 / n.
inline float phase_celerity(float pi, float T, float k) {
  return (2.0f * pi / T) / k;
}

inline float breaker_parameter(float gamma, float grav, float C, float H, float n) {
  const float r = C / std::sqrt(grav * H);
  return (r * r) * (r * r) * (gamma * gamma) / n;
}

// The rest of BRKDIR, which depends on the angle a between the wave and the
// contour normal: the breaking depth, height and angle. The celerity at the
// breaking depth follows from LINWAV. It comes in three stages, so that the
// breaking loop can run the arithmetic between the library calls over many
// boundaries at once; every boundary goes through exactly these operations.
//
// (1) lambda = (|cos a| / alpha)^0.4, and sin a.
inline float breaking_lambda(float alpha, float a, float& sa) {
  float cs = std::cos(a);
  if (std::fabs(cs) < 1.0e-7f) cs = 0.0f;
  const float lambda = std::pow(std::fabs(cs) / alpha, 0.4f);
  sa = std::sin(a);
  return lambda;
}

// (2) The breaking depth hb and height HB; returns sin a sqrt(Lambda), whose
// arc sine is the breaking angle to the contour normal.
inline float breaking_depth(float gamma, float grav, float C, float lambda, float sa, float& hb,
                            float& HB) {
  const float xi = (sa * sa) * lambda;
  const float xi2 = xi * xi;
  const float xi3 = xi2 * xi;
  const float xi4 = xi2 * xi2;
  const float Lam = lambda * (1.0f + 0.1649f * xi + 0.5948f * xi2 - 1.6787f * xi3 + 2.8573f * xi4);
  hb = Lam * (C * C) / grav;
  HB = gamma * hb;
  return sa * std::sqrt(Lam);
}

// (3) The breaking angle.
inline float breaking_angle(float sine, float thetac) {
  return float_library::asin(sine) + thetac;
}

inline BreakingPoint breaking_point(float gamma, float grav, float C, float alpha, float theta,
                                    float thetac) {
  float sa;
  const float lambda = breaking_lambda(alpha, theta - thetac, sa);
  BreakingPoint b;
  const float sine = breaking_depth(gamma, grav, C, lambda, sa, b.hb, b.HB);
  b.ZB = breaking_angle(sine, thetac);
  return b;
}

// One line of the closure-depth dump: a label, then the values of cells 1..N.
void write_cell_values(SimulationState& s, const char* label, const BoundaryArray<float>& a) {
  PrintFreeLine line(s);
  line.add(label);
  for (int i = 1; i <= s.N; ++i) line.add(a(i));
  line.write();
}

}  // namespace

BrkdirResult BRKDIR(const SimulationState& s, float k, float H, float T, float theta, float n,
                    float thetac) {
  const float C = phase_celerity(s.PI, T, k);
  const float alpha = breaker_parameter(s.GAMMA, s.GRAV, C, H, n);
  const BreakingPoint b = breaking_point(s.GAMMA, s.GRAV, C, alpha, theta, thetac);
  const LinwavResult at_break = LINWAV(T, b.hb);
  return {b.hb, b.HB, b.ZB, at_break.k, at_break.cg};
}

void prepare_reference_waves(SimulationState& s) {
  const int nb = s.N + 1;
  // LINWAV is a function of the period and the depth alone. Neighbouring
  // boundaries often share both to the bit (every boundary beyond the outer
  // stations, all of them with a single station): only the first boundary of
  // each such run goes through the batch, the others copy its results.
  constexpr int kBlock = 256;
  for (int first = 1; first <= nb; first += kBlock) {
    const int count = std::min(kBlock, nb - first + 1);
    bool same[kBlock];
    float period[kBlock] = {}, depth[kBlock] = {}, cg[kBlock], ratio[kBlock], k[kBlock];
    int m = 0;
    for (int j = 0; j < count; ++j) {
      const int i = first + j;
      same[j] =
          i > 1 &&
          std::bit_cast<std::uint32_t>(s.TRF(i)) == std::bit_cast<std::uint32_t>(s.TRF(i - 1)) &&
          std::bit_cast<std::uint32_t>(s.DRF(i)) == std::bit_cast<std::uint32_t>(s.DRF(i - 1));
      if (same[j]) continue;
      period[m] = s.TRF(i);
      depth[m] = s.DRF(i);
      ++m;
    }
    linwav_batch(period, depth, m, cg, ratio, k);
    for (int j = 0, r = 0; j < count; ++j) {
      const int i = first + j;
      if (same[j]) {
        s.CGRF(i) = s.CGRF(i - 1);
        s.NRF(i) = s.NRF(i - 1);
        s.KRF(i) = s.KRF(i - 1);
      } else {
        s.CGRF(i) = cg[r];
        s.NRF(i) = ratio[r];
        s.KRF(i) = k[r];
        ++r;
      }
    }
  }
  for (int i = 1; i <= nb; ++i) {
    if (s.TRF(i) > 0.0f) {
      s.CRF(i) = phase_celerity(s.PI, s.TRF(i), s.KRF(i));
      s.ALPHARF(i) = breaker_parameter(s.GAMMA, s.GRAV, s.CRF(i), s.HRF(i), s.NRF(i));
      s.HALPHA(i) = s.HRF(i);
    } else {
      // No wave here: the step is calm and never reaches the breaking loop.
      s.CGRF(i) = 0.0f;
      s.NRF(i) = 0.0f;
      s.KRF(i) = 0.0f;
      s.CRF(i) = 0.0f;
      s.ALPHARF(i) = 0.0f;
      s.HALPHA(i) = std::numeric_limits<float>::quiet_NaN();  // never taken as formed
    }
  }
}

bool step_gate(SimulationState& s) {
  s.step_calm = false;
  s.step_skipped = false;
  s.step_has_waves = false;
  // A boundary without a period or without a height makes the step calm. (The
  // flags are gathered without an early exit, so that the loop runs in vector
  // registers.)
  int calm = 0;
  for (int i = 1; i <= s.N + 1; ++i) calm |= (s.TRF(i) <= 0.0f) | (s.HRF(i) == 0.0f);
  if (calm != 0) {
    s.step_calm = true;
    return false;
  }
  // Waves travelling along or away from the coast move no sand.
  if (s.ZZA >= 90.0f || s.ZZA <= -90.0f) {
    s.step_skipped = true;
    return false;
  }
  s.THETA0 = s.ZZA * s.PI / 180.0f;
  s.OMEGA = 2.0f * s.PI / s.T;
  s.OMEGA2G = s.OMEGA * s.OMEGA / s.GRAV;
  return true;
}

void check_closure_depth(SimulationState& s) {
  // Hallermeier's depth of closure of the reference wave, for every cell first
  // (a loop without branches runs in vector registers); the first cell where
  // it is not positive stops the run.
  for (int i = 1; i <= s.N; ++i) {
    const float steep = s.HRF(i) / s.TRF(i);
    s.DLTZ(i) = 2.28f * s.HRF(i) - 68.5f * (steep * steep) / s.GRAV;
  }
  for (int i = 1; i <= s.N; ++i) {
    if (s.DLTZ(i) <= 0.0f) {
      print_line(s, " ERROR. BAD BALANCE IN WAVE INPUT PARAMETERS");
      print_line(s, " CAUSING DLTZ TO BE ZERO OR NEGATIVE.");
      print_line(s, " PLEASE CHECK YOUR WAVE INPUT PARAMETERS.");
      print_line(s, " CURRENT TIME STEP:", s.IT);
      print_line(s, " CURRENT INDEX:", i);
      write_cell_values(s, " HRF:", s.HRF);
      write_cell_values(s, " TRF:", s.TRF);
      write_cell_values(s, " ZRFPRTOUT:", s.ZRF);
      s.prt->flush();
      fatal("ERROR. DLTZ is negative. Please check input wave parameters.");
    }
  }
}

void compute_breaking_waves(SimulationState& s) {
  // KRF, CGRF, NRF, CRF and ALPHARF were formed with the event
  // (prepare_reference_waves); alpha is formed again only where the height is
  // no longer the one it was formed with. A boundary whose inputs keep the bits
  // of the last time its breaking point was formed takes the results kept then
  // (breaking_memo). The others go in blocks, stage by stage of the breaking
  // point and then the celerity at all their breaking depths in one batch.
  constexpr int kBlock = 256;
  int index[kBlock];
  float angle[kBlock], lambda[kBlock], sine[kBlock], C[kBlock], hb[kBlock], HB[kBlock];
  float period[kBlock], cg[kBlock], k[kBlock];
  const int nb = s.N + 1;
  const float gamma = s.GAMMA, grav = s.GRAV;
  bool has_waves = false;
  for (int first = 1; first <= nb; first += kBlock) {
    const int count = std::min(kBlock, nb - first + 1);
    int m = 0;  // boundaries of the block to be formed: index[0..m-1]
    for (int j = 0; j < count; ++j) {
      const int i = first + j;
      // A wave at 90 degrees or more to the contour cannot reach this
      // boundary's shore: it is taken as a normal wave on a contour of
      // orientation 0.
      const float rel = s.ZZA - s.CONTANG(i) * 180.0f / s.PI;
      if (rel >= 90.0f || rel <= -90.0f) {
        s.ZOFF(i) = 0.0f;
        s.CONTANG(i) = 0.0f;
      }
      if (s.HRF(i) != s.HALPHA(i)) {
        s.ALPHARF(i) = breaker_parameter(gamma, grav, s.CRF(i), s.HRF(i), s.NRF(i));
        s.HALPHA(i) = s.HRF(i);
      }
      if (s.HRF(i) > 0.0f) has_waves = true;
      MemoEntry<7, 4>& e = s.breaking_memo(i);
      if (e.holds(s.CRF(i), s.ALPHARF(i), s.ZOFF(i), s.CONTANG(i), s.TRF(i), gamma, grav)) {
        s.HB(i) = e.out[0];
        s.ZB(i) = e.out[1];
        s.KB(i) = e.out[2];
        s.CGB(i) = e.out[3];
        continue;
      }
      e.store(s.CRF(i), s.ALPHARF(i), s.ZOFF(i), s.CONTANG(i), s.TRF(i), gamma, grav);
      index[m] = i;
      angle[m] = s.ZOFF(i) - s.CONTANG(i);
      C[m] = s.CRF(i);
      period[m] = s.TRF(i);
      ++m;
    }
    for (int j = 0; j < m; ++j) lambda[j] = breaking_lambda(s.ALPHARF(index[j]), angle[j], sine[j]);
    for (int j = 0; j < m; ++j) {
      sine[j] = breaking_depth(gamma, grav, C[j], lambda[j], sine[j], hb[j], HB[j]);
    }
    linwav_batch(period, hb, m, cg, nullptr, k);
    // The arc sines of the breaking angles in vector registers.
    for (int j = 0; j < m; ++j) sine[j] = float_library::asin_lanes(sine[j]);
    for (int j = 0; j < m; ++j) {
      const int i = index[j];
      s.HB(i) = HB[j];
      s.ZB(i) = sine[j] + s.CONTANG(i);
      s.KB(i) = k[j];
      s.CGB(i) = cg[j];
      s.breaking_memo(i).out = {s.HB(i), s.ZB(i), k[j], cg[j]};
    }
  }
  s.step_has_waves = has_waves;
}

}  // namespace lotrema
