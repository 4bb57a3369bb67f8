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

float tip_distance(const KdgodaTip& tip, float ys, float h) {
  // The breaking depth h / gamma placed on a straight profile between the tip
  // and the shoreline.
  float e = (tip.y - ys) * (1.0f - (h / tip.gamma) / tip.depth);
  if (std::fabs(e) < 0.01f) e = 0.01f;
  return e;
}

float tip_direction(const KdgodaTip& tip, float d, float e) {
  float phi = std::atan(d / e);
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

KdgodaResult KDGODA(const KdgodaTip& tip, float d, float ys) {
  KdgodaResult r;
  float k = 1.0f;         // assumed coefficient
  float previous = 1.0f;  // the new coefficient of the previous iteration
  for (int n = 1; n <= 74; ++n) {
    const float e = tip_distance(tip, ys, k * tip.hb);
    const float phi = tip_direction(tip, d, e);
    float theta_r = (tip.side == 2) ? tip.theta - phi : phi - tip.theta;
    if (theta_r > 6.0f) theta_r = 6.0f;
    float kn = std::sqrt((1.0f + std::tanh(theta_r * tip.r)) / 2.0f);
    if (tip.groin) {
      // Energy passing through the permeable groin or around its tip reaches
      // its lee undiffracted.
      kn = std::sqrt(kn * kn * (1.0f - tip.passing) + tip.passing);
    }
    r.e = e;
    r.phi = phi;
    r.iterations = n;
    if (std::fabs(previous * tip.hb - kn * tip.hb) <= 0.025f) {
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

}  // namespace lotrema
