// Diffraction of random waves at a structure tip.
//
// For directionally spread random waves the diffraction coefficient behind a
// semi-infinite breakwater is close to
//   K = sqrt((1 + tanh(theta_r Smax / SPR)) / 2),
// theta_r the angle between the line from the tip to the point and the wave
// direction at the tip, counted into the illuminated side: K is 1 far on the
// illuminated side, sqrt(0.5) on the geometric shadow line and falls to 0 deep
// in the shadow, the faster the narrower the spreading (the larger Smax).
//
// The point where the coefficient matters is the breaking point on the line
// from the tip towards the shore; how far seaward it lies depends on the
// diffracted height itself, so the coefficient is iterated with a relaxation
// that grows with the number of iterations.
#include "waves/diffraction_coefficient.h"

#include <cmath>

#include "core/branch_free.h"
#include "core/float_library.h"

namespace lotrema {

Spreading SMAXGO(const SimulationState& s, float h) {
  const float l0 = 2.0f * s.PI * s.GRAV / (s.OMEGA * s.OMEGA);
  const float smax0 = 10.0f;
  const float rel = h / l0;
  float a, b;
  if (rel > 0.2f) {
    a = 0.997f * std::pow(smax0, 0.984f);
    b = -0.512f * std::pow(smax0, -0.275f);
  } else {
    a = -0.067f + 0.299f * smax0;
    b = -1.1f + 0.0073f * smax0;
  }
  float smax = a * std::pow(rel, b);
  if (smax >= 100.0f) smax = 100.0f;
  if (smax <= 10.0f) smax = 10.0f;
  const float spr = 5.31f + 0.27f * smax - 0.000103f * (smax * smax);
  return {smax, spr};
}

void kdgoda_reference(KdgodaTip& tip, float hbx, Spreading sp) {
  const float hb_depth = hbx / tip.gamma;
  if (tip.depth <= hb_depth) {
    // The tip stands in the surf zone: the waves there are broken and widely spread.
    tip.r = 15.0f / 9.3f;
    tip.hb = hbx * 0.9f * tip.depth / hb_depth;
  } else {
    tip.r = sp.smax / sp.spr;
    tip.hb = hbx;
  }
}

float tip_distance(const KdgodaTip& tip, double ys, float h) {
  // The breaking depth h / gamma placed on a straight profile between the tip
  // and the shoreline. The distance from the tip to the shoreline is taken in
  // 64 bits and multiplied by the 32-bit share of the profile seaward of the
  // breaking depth, then rounded once: a shoreline a few centimetres from the
  // tip line keeps its distance (and its sign) to the last bit.
  const float share = 1.0f - (h / tip.gamma) / tip.depth;
  float e = static_cast<float>((static_cast<double>(tip.y) - ys) * static_cast<double>(share));
  if (std::fabs(e) < 0.01f) e = 0.01f;
  return e;
}

float tip_direction(const KdgodaTip& tip, float d, float e) {
  float phi = float_library::atan(d / e);
  if (e < 0.0f) {
    // The breaking point lies seaward of the tip: the line is folded so that
    // the point counts as lying far on the side it is on.
    if (tip.side == 1) {
      if (phi < 0.0f && d > 0.0f) {
        phi = tip.half_pi - phi;
      } else if (phi > 0.0f && d < 0.0f) {
        phi = -tip.half_pi;
      }
    } else {
      if (phi < 0.0f && d > 0.0f) {
        phi = tip.half_pi;
      } else if (phi > 0.0f && d < 0.0f) {
        phi = -tip.half_pi - phi;
      }
    }
  }
  return phi;
}

namespace {

// Weight of the previous value in the relaxation of iteration n (n > 4).
float relaxation_weight(int n) {
  if (n < 10) return 3.0f;
  if (n >= 70) return 10.0f;
  return static_cast<float>(n / 10 + 3);  // 4 for 10..19, ..., 9 for 60..69
}

}  // namespace

namespace {

// The coefficient of the iteration whose line from the tip has direction phi.
inline float new_coefficient(const KdgodaTip& tip, float phi) {
  float theta_r = (tip.side == 2) ? tip.theta - phi : phi - tip.theta;
  if (theta_r > 6.0f) theta_r = 6.0f;
  float kn = std::sqrt((1.0f + float_library::tanh(theta_r * tip.r)) / 2.0f);
  if (tip.groin) {
    // Energy passing through the permeable groin or around its tip reaches
    // its lee undiffracted.
    kn = std::sqrt(kn * kn * (1.0f - tip.passing) + tip.passing);
  }
  return kn;
}

inline bool settled(const KdgodaTip& tip, float previous, float kn) {
  return std::fabs(previous * tip.hb - kn * tip.hb) <= 0.025f;
}

}  // namespace

KdgodaResult kdgoda_resume(const KdgodaTip& tip, float d, double ys, const KdgodaResult& first) {
  KdgodaResult r = first;
  if (r.converged) return r;
  // After the first iteration the assumed coefficient is its new one.
  float k = first.k;
  float previous = first.k;
  for (int n = 2; n <= 74; ++n) {
    const float e = tip_distance(tip, ys, k * tip.hb);
    const float phi = tip_direction(tip, d, e);
    const float kn = new_coefficient(tip, phi);
    r.e = e;
    r.phi = phi;
    r.iterations = n;
    if (settled(tip, previous, kn)) {
      r.k = kn;
      r.converged = true;
      return r;
    }
    if (n <= 4) {
      k = kn;
    } else {
      const float m = relaxation_weight(n);
      k = (m * k + kn) / (m + 1.0f);
    }
    previous = kn;
  }
  r.k = k;
  return r;
}

KdgodaResult KDGODA(const KdgodaTip& tip, float d, double ys) {
  // First iteration: the assumed coefficient is 1, and so is the previous new one.
  KdgodaResult r;
  r.e = tip_distance(tip, ys, 1.0f * tip.hb);
  r.phi = tip_direction(tip, d, r.e);
  r.k = new_coefficient(tip, r.phi);
  r.iterations = 1;
  r.converged = settled(tip, 1.0f, r.k);
  return kdgoda_resume(tip, d, ys, r);
}

void kdgoda_first_batch(const KdgodaTip& tip, const float* d, const double* ys, int count, float* k,
                        float* e, float* phi, unsigned char* converged) {
  // Every boundary goes through exactly the operations of the first iteration
  // of KDGODA (the assumed coefficient and the previous new one both 1). The
  // arithmetic between the library calls runs over a block of boundaries at
  // once, free of branches (every form evaluated and the boundary's chosen on
  // its bits), so that it runs in vector registers.
  const float h = 1.0f * tip.hb;
  const double depth_share = static_cast<double>(1.0f - (h / tip.gamma) / tip.depth);
  // The tip's values as locals: the outputs cannot then alias them, and the
  // loops stay free of branches.
  const double y = tip.y;
  const float theta = tip.theta, r = tip.r, hb = tip.hb, passing = tip.passing;
  const float half_pi = tip.half_pi;
  const bool side1 = tip.side == 1;
  const bool groin = tip.groin;
  constexpr int kBlock = 256;
  float x[kBlock], t[kBlock];
  for (int first = 0; first < count; first += kBlock) {
    const int m = count - first < kBlock ? count - first : kBlock;
    const float* dj = d + first;
    const double* ysj = ys + first;
    float* kj = k + first;
    float* ej = e + first;
    float* pj = phi + first;
    for (int j = 0; j < m; ++j) {
      const float distance = static_cast<float>((y - ysj[j]) * depth_share);
      ej[j] = select(std::fabs(distance) < 0.01f, 0.01f, distance);
      x[j] = dj[j] / ej[j];
    }
    for (int j = 0; j < m; ++j) pj[j] = float_library::atan_lanes(x[j]);
    for (int j = 0; j < m; ++j) {
      // The fold of a breaking point seaward of the tip.
      const float p = pj[j];
      const bool seaward = ej[j] < 0.0f;
      const bool to_right = seaward & (p < 0.0f) & (dj[j] > 0.0f);
      const bool to_left = seaward & (p > 0.0f) & (dj[j] < 0.0f);
      const float right_fold = select(side1, half_pi - p, half_pi);
      const float left_fold = select(side1, -half_pi, -half_pi - p);
      const float folded = select(to_right, right_fold, select(to_left, left_fold, p));
      pj[j] = folded;
      float theta_r = select(side1, folded - theta, theta - folded);
      theta_r = select(theta_r > 6.0f, 6.0f, theta_r);
      x[j] = theta_r * r;
    }
    for (int j = 0; j < m; ++j) t[j] = float_library::tanh_lanes(x[j]);
    for (int j = 0; j < m; ++j) {
      const float kn = std::sqrt((1.0f + t[j]) / 2.0f);
      const float passed = std::sqrt(kn * kn * (1.0f - passing) + passing);
      const float kg = select(groin, passed, kn);
      kj[j] = kg;
      converged[first + j] = std::fabs(1.0f * hb - kg * hb) <= 0.025f;
    }
  }
}

}  // namespace lotrema
