// Waves at the structure tips.
//
// The wave that diffracts around a tip is the offshore wave refracted and
// shoaled over straight contours to the depth at the tip: from the reference
// wave of the tip's boundary when the tip is shallower than the reference
// depth, otherwise from deep water. Tips that stand at the same cell (the two
// sides of a groin, a breakwater tip on a groin tip) see the same wave.
#include "waves/tip_waves.h"

#include <cmath>

#include "structures/groin_tips.h"
#include "waves/diffraction_coefficient.h"
#include "waves/linear_waves.h"
#include "waves/step_structures.h"

namespace lotrema {

float tip_bypass_fraction(const SimulationState& s, int j, float theta, float h) {
  const int k = groin_at_boundary(s, j);
  if (k == 0) return 0.0f;
  const int n = s.N;
  const float yg = s.YG(k);
  const GroinSeawardLengths seaward = groin_seaward_lengths(s, j, yg);

  const float delta = theta - s.SHORANG(j);
  const float dlt = (1.27f / s.GAMMA) * h;  // depth of active transport
  float dg = 999.0f;                        // waves along the shore normal pass nothing
  if (delta < 0.0f) {
    dg = s.ADEAN * std::pow(seaward.right, 0.667f) + s.WLEVEL;
  } else if (delta > 0.0f) {
    dg = s.ADEAN * std::pow(seaward.left, 0.667f) + s.WLEVEL;
  }
  float b = tip_bypass_share(dg, dlt);
  // An inlet jetty passes nothing into the inlet.
  if (delta < 0.0f && j < n && s.INLCELL(j) != 0) b = 0.0f;
  if (delta > 0.0f && j > 2 && s.INLCELL(j - 1) != 0) b = 0.0f;
  return b;
}

void compute_tip_waves(SimulationState& s) {
  DiffractionWork& w = s.diffraction;
  const float two_pi = 2.0f * s.PI;
  for (int t = 1; t <= w.ntip; ++t) {
    StepTip& tip = w.tip(t);
    const int j = tip.cell;
    if (tip.marker()) {
      tip.theta = 0.0f;
      tip.height = 0.0f;
      tip.k = s.OMEGA2G;
      tip.length = two_pi / s.OMEGA2G;
      tip.smax = 1.0f;
      tip.spr = 1.0f;
      tip.bypass = 0.0f;
      continue;
    }
    if (t > 1 && w.tip(t - 1).cell == j) {
      const StepTip& previous = w.tip(t - 1);
      tip.theta = previous.theta;
      tip.height = previous.height;
      tip.k = previous.k;
      tip.length = previous.length;
    } else {
      RefshoResult r;
      if (tip.depth > s.DRF(j)) {
        r = REFSHO(s, s.OMEGA2G, s.HZ, s.THETA0, s.GRAV / (2.0f * s.OMEGA), s.CONTANG(j),
                   tip.depth);
      } else {
        r = REFSHO(s, s.KRF(j), s.HRF(j), s.ZOFF(j), s.CGRF(j), s.CONTANG(j), tip.depth);
      }
      tip.theta = r.theta2;
      tip.height = r.h2;
      tip.k = r.k2;
      tip.length = two_pi / r.k2;
    }
    const Spreading sp = SMAXGO(s, tip.depth);
    tip.smax = sp.smax;
    tip.spr = sp.spr;
    tip.bypass = diffracting_groin_code(s.ISTRUCT(j))
                     ? tip_bypass_fraction(s, j, tip.theta, tip.height)
                     : 0.0f;
  }
}

}  // namespace lotrema
