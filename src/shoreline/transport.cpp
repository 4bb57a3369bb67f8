// Longshore transport rate at the cell boundaries.
//
// The rate is the energy-flux expression with the additional term in the
// longshore gradient of the breaking height:
//   Q = A1 HB^2 Cg sin 2D - (A2/1.416) HB^2 Cg cos D dHB/dx,
// D the breaking angle to the shoreline normal. It is evaluated in a factored
// form, a height^1.5 times the group celerity times cos D times a velocity that
// carries both the angle term and the gradient term, the gradient being taken
// of the squared orbital velocity at breaking (proportional to HB). Groins,
// detached breakwaters and very oblique waves then modify the rate.
#include "shoreline/transport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/branch_free.h"
#include "core/rounded_functions.h"
#include "waves/linear_waves.h"

namespace lotrema {

namespace {

// Ratio of significant to root-mean-square wave height.
constexpr float kHsHrms = 1.416f;

bool diffracting_groin_code(int code) {
  return code == 1 || code == 3;
}

// Orientation of the shoreline between two cells a distance `width` apart.
// The difference of the 64-bit shoreline and the division are kept in 64 bits.
float orientation(double dy, float width) {
  return rounded::atan_to_float(dy / static_cast<double>(width));
}

// Factor of a boundary whose breaking angle exceeds 90 degrees to the normal:
// it takes its neighbour's rate, reduced by the groin's transmission when a
// groin stands there.
float large_angle_factor(const SimulationState& s, int i, int groin) {
  if (groin > 0 && std::abs(s.ISTRUCT(i)) == 1) return 1.1f * s.GBYP(groin);
  return 1.1f;
}

// Longshore gradient of the squared orbital velocity UM at every boundary, into
// gradient[i - 1]. It is one-sided next to a structure or an attached
// breakwater, where the waves on the far side do not belong to this beach, and
// zero at the grid ends, at a diffracting groin, where NOGRAD is set, and
// where the shoreline has reached a breakwater line (no surf zone there).
//
// Every form and every test is evaluated for every boundary and the value of
// the boundary selected, so that the loop has no branch and runs in vector
// registers; the selected value is the one its form alone gives.
void velocity_gradients(const SimulationState& s, float* gradient) {
  const int n = s.N;
  // reached[c]: cell c has reached its breakwater line. The entry past the last
  // cell is only read by forms that boundary n never takes.
  int reached[kMaxCells + 2];
  for (int c = 1; c <= n; ++c) reached[c] = static_cast<double>(s.YBW(c)) <= s.Y(c);
  reached[n + 1] = 0;
  gradient[0] = 0.0f;
  gradient[n] = 0.0f;
  for (int i = 2; i <= n; ++i) {
    const int here = s.ISTRUCT(i);
    const int right = std::abs(s.ISTRUCT(i + 1));
    const int left = std::abs(s.ISTRUCT(i - 1));
    const bool none = (s.NOGRAD(i) != 0) | (here == 1) | (here == 3) | (s.BWFLAG(i) == -1);
    const bool backward = (right == 1) | (i == n) | (right == 3) | (s.BWFLAG(i + 1) == -1);
    const bool forward = (left == 1) | (i == 2) | (left == 3) | (s.BWFLAG(i - 1) == -1);
    const float u2 = s.UM(i) * s.UM(i);
    const float u2_left = s.UM(i - 1) * s.UM(i - 1);
    const float u2_right = s.UM(i + 1) * s.UM(i + 1);
    const float g_backward = 2.0f * (u2 - u2_left);  // cells i, i-1
    const float g_forward = 2.0f * (u2_right - u2);  // cells i, i+1
    const float g_central = u2_right - u2_left;      // cells i-1, i+1
    // The shoreline has reached the breakwater line in a cell the chosen form
    // reads: i and i-1 backward, i and i+1 forward, i-1 and i+1 central.
    const bool at_left = reached[i - 1] != 0;
    const bool at_here = reached[i] != 0;
    const bool at_right = reached[i + 1] != 0;
    const bool stop = (at_here & (backward | forward)) | (at_left & (backward | !forward)) |
                      (at_right & !backward);
    const float g = select(backward, g_backward, select(forward, g_forward, g_central));
    gradient[i - 1] = select(none, 0.0f, select(stop, 0.0f, g));
  }
}

}  // namespace

float dean_shape_factor(float d50_mm) {
  if (d50_mm < 0.4f) return 0.41f * std::pow(d50_mm, 0.94f);
  if (d50_mm < 10.0f) return 0.23f * std::pow(d50_mm, 0.32f);
  if (d50_mm < 40.0f) return 0.23f * std::pow(d50_mm, 0.28f);
  return 0.46f * std::pow(d50_mm, 0.11f);
}

void init_transport_constants(SimulationState& s) {
  s.ADEAN = dean_shape_factor(s.D50);
  s.A1 = s.K1 / (16.0f * s.CSED);
}

void compute_slope_and_orientation(SimulationState& s) {
  const int n = s.N;
  // Mean slope of an equilibrium profile h = A y^(2/3) down to the closure depth.
  s.TANB = std::sqrt(s.ADEAN * s.ADEAN * s.ADEAN / s.DLTZ(1));
  s.A2 = s.K2 / (8.0f * s.TANB * s.CSED);

  s.SHORANG(1) = orientation(s.Y(2) - s.Y(1), (s.DX(1) + s.DX(2)) / 2.0f);
  // The slopes and their arc tangents in vector registers; the few that lie
  // too near a rounding midpoint (or are steep) go to the library afterwards.
  double slope[kMaxBoundaries];
  bool settled[kMaxBoundaries];
  for (int i = 2; i <= n; ++i) {
    slope[i] = (s.Y(i) - s.Y(i - 1)) / static_cast<double>((s.DX(i) + s.DX(i - 1)) / 2.0f);
  }
  for (int i = 2; i <= n; ++i) s.SHORANG(i) = rounded::atan_to_float_lanes(slope[i], settled[i]);
  for (int i = 2; i <= n; ++i) {
    if (!settled[i]) s.SHORANG(i) = static_cast<float>(std::atan(slope[i]));
  }
  // The shoreline breaks its line at a groin; the transport across the groin
  // sees the mean orientation of the three boundaries around it, unless the
  // groin is buried (fully bypassed).
  for (int k = 1; k <= s.NGROIN; ++k) {
    const int i = s.IG(k);
    if (i < 2 || i > n) continue;
    if (s.ISTRUCT(i) == -2 || s.ISTRUCT(i) == 3) continue;
    s.SHORANG(i) = (s.SHORANG(i - 1) + s.SHORANG(i) + s.SHORANG(i + 1)) / 3.0f;
  }
  s.SHORANG(n + 1) = s.SHORANG(n);

  // A groin at a grid end: the shoreline outside the grid lies LGROINY/RGROINY
  // landward of the groin tip.
  if (s.ISTRUCT(1) == 1 || s.ISTRUCT(1) == -1) {
    const float outside = s.YG(1) - s.LGROINY;
    s.SHORANG(1) = static_cast<float>(std::atan((s.Y(1) - outside) / s.DX(1)));
    if (s.LBCTYPE == 2) s.SHORANG(1) = 0.0f;
  }
  if (s.ISTRUCT(n + 1) == 1 || s.ISTRUCT(n + 1) == -1) {
    const float outside = s.YG(s.NGROIN) - s.RGROINY;
    s.SHORANG(n + 1) = static_cast<float>(std::atan((outside - s.Y(n)) / s.DX(n)));
    if (s.RBCTYPE == 2) s.SHORANG(n + 1) = 0.0f;
  }
}

void compute_breaking_celerity(SimulationState& s) {
  // LINWAV(T, HBD / GAMMA) at every boundary; a boundary without waves gets
  // zero. A boundary whose T, HBD and GAMMA keep the bits of the last time its
  // celerity was formed takes the results kept then (celerity_memo); the
  // others go in blocks through the batch form of LINWAV (the same bits as
  // single calls).
  constexpr int kBlock = 256;
  int index[kBlock];
  float hb[kBlock], cg[kBlock], k[kBlock];
  const int nb = s.N + 1;
  const float period = s.T, gamma = s.GAMMA;
  for (int first = 1; first <= nb; first += kBlock) {
    const int count = std::min(kBlock, nb - first + 1);
    int m = 0;
    for (int j = 0; j < count; ++j) {
      const int i = first + j;
      MemoEntry<3, 2>& e = s.celerity_memo(i);
      if (e.holds(period, s.HBD(i), gamma)) {
        s.CGBD(i) = e.out[0];
        s.KBD(i) = e.out[1];
        continue;
      }
      e.store(period, s.HBD(i), gamma);
      index[m] = i;
      hb[m] = s.HBD(i) / gamma;
      ++m;
    }
    linwav_batch(period, hb, m, cg, nullptr, k);
    for (int j = 0; j < m; ++j) {
      const int i = index[j];
      const bool waves = hb[j] > 0.0f;
      s.CGBD(i) = waves ? cg[j] : 0.0f;
      s.KBD(i) = waves ? k[j] : 0.0f;
      s.celerity_memo(i).out = {s.CGBD(i), s.KBD(i)};
    }
  }
}

void compute_transport(SimulationState& s) {
  const int n = s.N;
  const float gamma = s.GAMMA;
  const float grav = s.GRAV;
  const float half_pi = s.PI / 2.0f;
  // Q is set at every boundary below, and QRIGHT, QLEFT and QGROSS by
  // split_transport; only the lee bypass needs clearing.
  for (int i = 1; i <= n + 1; ++i) s.QBW(i) = 0.0f;
  // Orbital velocity at breaking by shallow-water theory, for all boundaries
  // first: the gradient term needs the neighbours.
  for (int i = 1; i <= n + 1; ++i) {
    s.UM(i) = std::sqrt(gamma * grav * s.HBD(i) * 0.25f / kHsHrms);
  }

  const float kappa = s.K1 / 2.7f;
  const float angle_coef = s.K1 / kappa;
  const float gradient_coef = s.K2 / kappa;
  const float root = std::sqrt(kHsHrms / (gamma * grav));
  float gradient[kMaxBoundaries];
  velocity_gradients(s, gradient);

  // The rate of every boundary before the modifications. The boundaries go in
  // blocks: the library functions first, then the arithmetic of the rate for
  // the whole block (free of branches, so that it runs in vector registers).
  constexpr int kBlock = 256;
  float sin_delta[kBlock], cos_delta[kBlock], power[kBlock];
  for (int first = 1; first <= n + 1; first += kBlock) {
    const int count = std::min(kBlock, n + 2 - first);
    for (int j = 0; j < count; ++j) {
      const float delta = s.ZBD(first + j) - s.SHORANG(first + j);
      sin_delta[j] = std::sin(delta);
      cos_delta[j] = std::cos(delta);
    }
    // HBD^1.5 in vector registers at every boundary; the few near a rounding
    // midpoint from the library.
    bool settled[kBlock];
    for (int j = 0; j < count; ++j) {
      power[j] = rounded::pow_three_halves_lanes(s.HBD(first + j), settled[j]);
    }
    for (int j = 0; j < count; ++j) {
      if (!settled[j]) power[j] = std::pow(s.HBD(first + j), 1.5f);
    }
    // The last boundary takes the width of the last cell.
    auto rate = [&](int j, float dk) {
      const int i = first + j;
      const float um = s.UM(i);
      const float v = angle_coef * um * sin_delta[j] - gradient_coef * um * 4.0f / (gamma * grav) /
                                                           dk * 0.5f * gradient[i - 1] / s.TANB;
      return (4.0f * s.A1 * power[j] * s.CGBD(i) / s.K1) * kappa * cos_delta[j] * v * root;
    };
    const int inside = std::min(count, n + 1 - first);  // boundaries first..n of the block
    for (int j = 0; j < inside; ++j) s.Q(first + j) = rate(j, s.DX(first + j));
    for (int j = inside; j < count; ++j) s.Q(first + j) = rate(j, s.DX(n));
  }

  // The modifications, boundary by boundary in this order: the groin, the lee
  // of a detached breakwater, the large angle. The first two change the rate of
  // their own boundary only, from its own rate, so each is applied to all
  // boundaries in turn; a large angle takes the final rate of the upstream
  // neighbour, so those go last, in the order of the flow.

  // Groin: only the transmitted share crosses it. The groins are found in
  // boundary order by a pointer that moves on at every groin boundary, also at
  // a buried one; a groin out of order or off the grid is never reached, and
  // neither is any groin after it. groin_count is the number reached.
  int groin_count = 0;
  for (int k = 1, previous = 0; k <= s.NGROIN; ++k) {
    const int i = s.IG(k);
    if (i <= previous || i > n + 1) break;
    previous = i;
    groin_count = k;
    const int code = std::abs(s.ISTRUCT(i));
    if (code == 1 || code == 3) s.Q(i) = s.GBYP(k) * s.Q(i);
  }

  // Sand entering the lee of a detached breakwater: part of it bypasses the
  // breakwater seaward, depending on the depth at the breakwater line against
  // the depth of active transport. Only a coast with a breakwater flag of 1 or
  // -1 has such boundaries.
  int flagged = 0;
  for (int c = 1; c <= n; ++c) flagged |= std::abs(s.BWFLAG(c)) == 1;
  for (int i = 2; flagged != 0 && i <= n; ++i) {
    if (diffracting_groin_code(s.ISTRUCT(i))) continue;
    int lee = 0;  // the cell in the lee of the breakwater
    if (std::abs(s.BWFLAG(i)) == 1 && s.BWFLAG(i - 1) == 0 && s.Q(i) > 0.0f) {
      lee = i;
    } else if (s.BWFLAG(i) == 0 && std::abs(s.BWFLAG(i - 1)) == 1 && s.Q(i) < 0.0f) {
      lee = i - 1;
    }
    if (lee != 0) {
      const float dlt = (1.27f / gamma) * s.HBD(i);
      const float d = static_cast<float>(s.YBW(lee) - (s.Y(i) + s.Y(i - 1)) / 2.0);
      const float db = (d >= 0.0f) ? s.ADEAN * std::pow(d, 0.667f) : 0.0f;
      float f = (dlt > 0.01f) ? 1.0f - db / dlt : 0.0f;
      if (dlt < db) f = 0.0f;
      if (f > 1.0f) f = 1.0f;
      s.QBW(i) = 0.5f * f * s.Q(i);
      s.Q(i) = s.Q(i) - s.QBW(i);
    }
  }

  // Waves breaking at more than 90 degrees to the shoreline normal give no
  // meaningful rate of their own: the boundary carries its upstream
  // neighbour's rate, slightly raised. The groin of a boundary is looked up
  // only there (the groins reached lie in increasing boundary order).
  int k = 1;
  for (int i = 2; i <= n + 1; ++i) {
    const float delta = s.ZBD(i) - s.SHORANG(i);
    if (delta > half_pi) {
      while (k <= groin_count && s.IG(k) < i) ++k;
      const int groin = (k <= groin_count && s.IG(k) == i) ? k : 0;
      s.Q(i) = large_angle_factor(s, i, groin) * s.Q(i - 1);
    }
  }

  // The mirror case, waves at more than 90 degrees towards the left: the
  // upstream neighbour lies to the right, so these boundaries are resolved by a
  // descending pass once every rate to their right is known. Here the groin of
  // a boundary is the last one in the list whose boundary is not beyond it; the
  // pointer only moves down as the boundaries do, so it is moved only where it
  // is needed.
  int groin = s.NGROIN;
  for (int i = n; i >= 1; --i) {
    const float delta = s.ZBD(i) - s.SHORANG(i);
    if (delta < -half_pi) {
      while (groin >= 1 && s.IG(groin) > i) --groin;
      const int here = (groin >= 1 && s.IG(groin) == i) ? groin : 0;
      s.Q(i) = large_angle_factor(s, i, here) * s.Q(i + 1);
    }
  }
}

void split_transport(SimulationState& s) {
  // Each part starts the step at zero and takes its share of Q. The additions
  // to zero are kept as they are (0 + (-0) is +0), so the parts are set
  // directly instead of being cleared first and added to; the selects carry no
  // branch and the loop runs in vector registers.
  for (int i = 1; i <= s.N + 1; ++i) {
    const float q = s.Q(i);
    const float share = 0.0f + q;
    const bool leftward = q <= 0.0f;
    s.QLEFT(i) = leftward ? share : 0.0f;
    s.QRIGHT(i) = leftward ? 0.0f : share;
    s.QGROSS(i) = 0.0f + std::abs(q);
  }
}

}  // namespace lotrema
