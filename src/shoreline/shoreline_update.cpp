// Shoreline change by conservation of sand volume.
//
// Every step the shoreline of cell j moves by the difference of the transport
// rates at its two boundaries, plus its sources, spread over the active
// profile height (closure depth plus berm height):
//   Y(j) = Y(j) - (F/DX(j)) (Q(j+1) - Q(j)) + F QSRC(j),  F = DT 3600 / (DCLOS + BERMHT).
// The scheme is explicit; its stability is checked every step. Groins pass
// part of the transport, seawalls stop the retreat of the shoreline, and the
// grid ends either hold the shoreline or move it at a prescribed rate.
#include "shoreline/shoreline_update.h"

#include <algorithm>
#include <cmath>

#include "core/messages.h"
#include "shoreline/breakwater_segments.h"
#include "shoreline/transport.h"
#include "structures/groin_tips.h"
#include "structures/inlets.h"

namespace lotrema {

namespace {

struct GroinRuleResult {
  float bypass = 0.0f;  // share of the transport passing around the groin tip
};

// Transmission of groin k at boundary i with permeability p, from the seaward
// lengths of the groin beyond the shoreline on its two sides. Writes GBYP and QG
// and returns the tip bypass fraction.
GroinRuleResult groin_rule(SimulationState& s, int k, int i, float p, float dgl, float dgr) {
  const int n = s.N;
  const float quarter_pi = s.PI / 4.0f;
  const float half_pi = s.PI / 2.0f;
  s.SHORANG(i) = std::clamp(s.SHORANG(i), -quarter_pi, quarter_pi);
  float delta = s.ZBD(i) - s.SHORANG(i);
  // Depth of active longshore transport.
  const float dlt = (1.27f / s.GAMMA) * s.HBD(i);
  GroinRuleResult r;
  if (delta == 0.0f) {
    s.QG(k) = 0.0f;
    s.GBYP(k) = p;
    return r;
  }
  // The updrift side decides: the depth at the groin tip on that side, on an
  // equilibrium profile, against the depth of active transport.
  float dh;
  float dg;
  if (delta < 0.0f) {
    dh = (i == n + 1) ? 0.0f : 2.0f * (s.HBD(i + 1) - s.HBD(i));
    dg = s.ADEAN * std::pow(dgr, 0.667f) + s.WLEVEL;
  } else {
    dh = (i == 1) ? 0.0f : 2.0f * (s.HBD(i) - s.HBD(i - 1));
    dg = s.ADEAN * std::pow(dgl, 0.667f) + s.WLEVEL;
  }
  float b = tip_bypass_share(dg, dlt);
  // Sand passes through the permeable groin or around its tip.
  s.GBYP(k) = p - p * b + b;
  // A groin that is an inlet jetty passes nothing into the inlet.
  if (delta < 0.0f) {
    if (i < n && s.INLCELL(i) != 0) {
      b = 0.0f;
      s.GBYP(k) = 0.0f;
    }
  } else {
    if (i > 2 && s.INLCELL(i - 1) != 0) {
      b = 0.0f;
      s.GBYP(k) = 0.0f;
    }
  }
  delta = std::clamp(delta, -half_pi, half_pi);
  const float dgw = (i <= n) ? 2.0f * s.DX(i) : 2.0f * s.DX(n);
  const float hbd = s.HBD(i);
  s.QG(k) =
      hbd * hbd * s.CGBD(i) * (s.A1 * std::sin(2.0f * delta) - (s.A2 / dgw) * dh * std::cos(delta));
  r.bypass = b;
  return r;
}

bool groin_at(const SimulationState& s, int boundary) {
  if (s.NGROIN < 1) return false;
  if (boundary == 1) return s.IG(1) == 1;
  return s.IG(s.NGROIN) == boundary;
}

// Moves cell j by the divergence of the transport and its source. A cell that
// would retreat behind its seawall is set onto the seawall, and the transport
// leaving it is cut so that exactly the sand it held above the seawall leaves.
void update_cell(SimulationState& s, int j, float f) {
  if (s.INLCELL(j) != 0) return;
  const float dx = s.DX(j);
  s.Y(j) = s.Y(j) - (f / dx) * (s.Q(j + 1) - s.Q(j)) + f * s.QSRC(j);
  const double floor = s.YSW(j);
  if (s.Y(j) >= floor) return;
  s.Y(j) = floor;
  const double available = s.YOLD(j) - floor;
  const bool leaves_right = s.Q(j + 1) > 0.0f;
  const bool leaves_left = s.Q(j) < 0.0f;
  if (leaves_right && leaves_left) {
    const float b = s.Q(j + 1) - s.Q(j);
    s.Q(j) = static_cast<float>(s.Q(j) * available * dx / (f * b));
    s.Q(j + 1) = static_cast<float>(s.Q(j + 1) * available * dx / (f * b));
  } else if (leaves_right) {
    s.Q(j + 1) = static_cast<float>(s.Q(j) + (available / f) * dx);
  } else if (leaves_left) {
    s.Q(j) = static_cast<float>(s.Q(j + 1) - (available / f) * dx);
  }
}

// Moves every cell at once by the divergence of the transport and its source,
// in a loop free of branches (in vector registers). Each cell gets exactly the
// value update_cell gives it: the order of the cells matters only where a cell
// would retreat behind its seawall, which cuts the transport to its neighbour.
// Returns false, with every cell back in place, when a cell would; the cells
// then go one by one. Inlet cells keep their shoreline, as in update_cell.
bool move_all_cells(SimulationState& s, float f) {
  const int n = s.N;
  int inlet = 0;
  for (int j = 1; j <= n; ++j) inlet |= s.INLCELL(j);
  for (int j = 1; j <= n; ++j) {
    s.Y(j) = s.Y(j) - (f / s.DX(j)) * (s.Q(j + 1) - s.Q(j)) + f * s.QSRC(j);
  }
  // Inlet cells take back the shoreline they had. (One that lies behind its
  // seawall line sends the cells through update_cell, which leaves it alone.)
  if (inlet != 0) {
    for (int j = 1; j <= n; ++j) {
      if (s.INLCELL(j) != 0) s.Y(j) = s.YOLD(j);
    }
  }
  bool behind = false;  // as in update_cell, a NaN counts as behind
  for (int j = 1; j <= n; ++j) behind |= !(s.Y(j) >= static_cast<double>(s.YSW(j)));
  if (!behind) return true;
  for (int j = 1; j <= n; ++j) s.Y(j) = s.YOLD(j);
  return false;
}

}  // namespace

float shoreline_factor(const SimulationState& s) {
  return s.DT * 3600.0f / (s.DCLOS + s.BERMHT);
}

void groin_transmission(SimulationState& s) {
  const int n = s.N;
  for (int k = 1; k <= s.NGROIN; ++k) {
    const int i = s.IG(k);
    const float yg = s.YG(k);
    const GroinSeawardLengths seaward = groin_seaward_lengths(s, i, yg);
    const float dgl = seaward.left;
    const float dgr = seaward.right;
    const float dm = std::max(dgl, dgr);

    const bool at_end = (i == 1 || i == n + 1);
    int& code = s.ISTRUCT(i);
    if (code < 0) {
      // A buried non-diffracting groin passes everything; it counts again once
      // it stands 2 m out. Between 1 and 2 m it keeps its state.
      if (at_end) {
        code = -1;
      } else if (dm >= 2.0f) {
        code = -1;
      } else if (dm < 1.0f) {
        code = -2;
        s.GBYP(k) = 1.0f;
      }
    } else if (code == 1 && !at_end && dm < 0.2f) {
      code = 3;  // a diffracting groin once buried stays bypassed
    }

    float bypass = 0.0f;
    if (std::abs(code) == 1 || code == 3) {
      bypass = groin_rule(s, k, i, s.PG(k), dgl, dgr).bypass;
      if (code == 3) {
        s.GBYP(k) = 1.0f;
        s.QG(k) = 1.0f;
      }
    }

    // A groin connected to a detached breakwater: the sand that would pass its
    // tip is stopped by the breakwater.
    if (s.GCONN(k) != 0) {
      if (s.QG(k) < 0.0f) {
        s.GBYP(k) = s.GBYP(k) - bypass;
      } else if (s.GCONN(k) == 2 || s.GCONN(k) == 3) {
        s.GBYP(k) = s.GBYP(k) - bypass;
      } else if (s.GCONN(k) == 1 && s.YG(k) == s.YBW(i)) {
        s.GBYP(k) = s.GBYP(k) - bypass;
      }
    }
  }
}

float stability_parameter(const SimulationState& s) {
  const int n = s.N;
  const float ts = s.DT * 3600.0f;
  const float depth = s.DCLOS + s.BERMHT;

  // Angle term: the boundary with the largest HB^2 Cg, the first of them when
  // several share the largest value. The largest value is found first, in
  // eight lanes that run in vector registers (the largest of a set of numbers
  // is the same in whatever order it is sought), and then the first boundary
  // holding it. A NaN is never larger than anything and never equal, so it is
  // passed over as in a single search; a NaN at boundary 1 keeps boundary 1.
  float v[kMaxBoundaries];
  for (int i = 1; i <= n - 1; ++i) v[i - 1] = s.HBD(i) * s.HBD(i) * s.CGBD(i);
  if (n < 2) v[0] = s.HBD(1) * s.HBD(1) * s.CGBD(1);
  constexpr int kLanes = 8;
  float lane[kLanes];
  for (int k = 0; k < kLanes; ++k) lane[k] = v[0];
  int i = 2;
  for (; i + kLanes - 1 <= n - 1; i += kLanes) {
    for (int k = 0; k < kLanes; ++k) lane[k] = v[i - 1 + k] > lane[k] ? v[i - 1 + k] : lane[k];
  }
  float largest = v[0];
  for (int k = 0; k < kLanes; ++k) largest = lane[k] > largest ? lane[k] : largest;
  for (; i <= n - 1; ++i) largest = v[i - 1] > largest ? v[i - 1] : largest;
  int m = 1;
  if (largest == largest) {
    while (v[m - 1] != largest) ++m;
  }
  const float r1 =
      2.0f * s.A1 * (s.HBD(m) * s.HBD(m)) * s.CGBD(m) * ts / (depth * (s.DX(m) * s.DX(m)));

  // Gradient term: the boundary with the largest positive product of the
  // height difference and the sine of the breaking angle.
  float r2 = 0.0f;
  if (s.A2 >= 0.001f) {
    int m2 = 1;
    float p = 0.0f;
    for (int b = 2; b <= n; ++b) {
      // Only a positive product can exceed p, which is never negative. For an
      // angle within +-3.14 (the breaking angles lie within +-pi/4) the sine has
      // the sign of the angle, so where the height difference and the angle are
      // not both positive or both negative the product cannot be positive (a
      // NaN compares false as well), and the sine is not needed.
      const float dh = s.HBD(b + 1) - s.HBD(b - 1);
      const float z = s.ZBD(b);
      const bool same_sign = (dh > 0.0f && z > 0.0f) || (dh < 0.0f && z < 0.0f);
      if (!same_sign && std::fabs(z) <= 3.14f) continue;
      // |sin z| never exceeds |z|, and rounding keeps the order: a product
      // whose bound |dh| |z| does not exceed p cannot exceed it either.
      if (!(std::fabs(dh) * std::fabs(z) > p)) continue;
      const float product = dh * std::sin(z);
      if (product > p) {
        p = product;
        m2 = b;
      }
    }
    const float dx = s.DX(m2);
    r2 = s.A2 * (s.HBD(m2) * s.HBD(m2)) * s.CGBD(m2) * p * (ts / (depth * (dx * dx))) / (2.0f * dx);
  }

  return r1 + r2;
}

void check_stability(SimulationState& s) {
  const float r = stability_parameter(s);
  if (r <= 0.5f) return;
  console_line(s, "WARNING!  Solution is unstable.");
  console_line(s, "Check printable output file for details.");
  if (s.PRWARN || !s.unstable_reported) {
    int wave_date = 0;
    int wave_time = 0;
    const int e = s.event_counter;
    if (s.NWE > 0 && e >= 1 && e <= s.NWE && static_cast<std::size_t>(e) < s.event_date.size()) {
      wave_date = s.event_date[static_cast<std::size_t>(e)];
      if (static_cast<std::size_t>(e) < s.event_time.size()) {
        wave_time = s.event_time[static_cast<std::size_t>(e)];
      }
    }
    print_line(s, " WARNING!  CALCULATION SCHEME UNSTABLE.");
    print_line(s, " STABILITY PARAMETER =", r);
    print_line(s, " PLEASE CONSULT YOUR MANUAL.");
    print_line(s, "date is", s.CURDATE, " wave date is", wave_date, "hours is", wave_time);
    print_line(s, "hz is", s.HZ, "zzdeg is", s.ZZ, "t is", s.T);
  }
  s.unstable_reported = true;
}

void set_end_boundaries(SimulationState& s) {
  const int n = s.N;
  const float f = shoreline_factor(s);
  // Without a groin an end boundary passes the transport of its neighbour,
  // corrected so that the end cell moves by the prescribed amount per step.
  if (!groin_at(s, 1)) s.Q(1) = s.Q(2) + s.YL * s.DX(1) / f;
  if (!groin_at(s, n + 1)) s.Q(n + 1) = s.Q(n) - s.YR * s.DX(n) / f;
}

void update_shoreline(SimulationState& s) {
  const int n = s.N;
  const float f = shoreline_factor(s);
  for (int i = 1; i <= n; ++i) s.YOLD(i) = s.Y(i);
  if (move_all_cells(s, f)) return;

  // Every cell is updated after its upstream neighbour, so that a transport
  // cut at a seawall reaches the cell downstream. Rightward transport is
  // followed from left to right; a run of leftward transport is swept from its
  // upstream end down to the cell where it meets rightward transport, which
  // receives sand from both sides and is updated last.
  int i = 1;
  while (i <= n) {
    if (s.Q(i) >= 0.0f && s.Q(i + 1) >= 0.0f) {
      update_cell(s, i, f);
      ++i;
      continue;
    }
    int j = (s.Q(i) < 0.0f) ? i : std::min(i + 1, n);
    while (j < n && s.Q(j + 1) < 0.0f) ++j;
    for (int c = j; c >= i; --c) update_cell(s, c, f);
    i = j + 1;
  }
}

void calm_update(SimulationState& s) {
  const int n = s.N;
  const float f = shoreline_factor(s);
  for (int j = 1; j <= n; ++j) s.Y(j) = s.Y(j) + f * s.QSRC(j);
  s.Y(1) = s.Y(1) + s.YL;
  s.Y(n) = s.Y(n) + s.YR;
}

void source_update(SimulationState& s) {
  const int n = s.N;
  const float f = shoreline_factor(s);
  for (int j = 1; j <= n; ++j) s.Y(j) = s.Y(j) + f * s.QSRC(j);
}

void transport_step(SimulationState& s) {
  compute_transport(s);
  set_end_boundaries(s);
  inlet_step(s);
  update_shoreline(s);
  if (s.db_present) treat_breakwater_segments(s);
  reset_inlet_boundaries(s);
  split_transport(s);
}

}  // namespace lotrema
