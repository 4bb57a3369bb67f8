// Waves behind structures.
//
// The breaking waves that drive the transport are built pass by pass: each pass
// covers a range of boundaries with the breaking height, angle and celerity of
// one wave field (HBX, ZBX, CGX), and the passes are combined by energy: the
// heights add as squares, and the angle is the one of the summed radiation
// stress, 0.5 asin(sum H^2 sin 2Z / sum H^2). A final smoothing then takes out
// the cell-to-cell noise, except at structures, where the waves really change
// from one boundary to the next.
//
// A coast without diffracting structures is one open-water interval and gives a
// single pass over all boundaries with the undiffracted waves. Diffraction at
// the tips of groins and breakwaters (one pass per interval between tips, in the
// interval order) is not built yet: a coast with diffracting structures is, for
// now, given the same single open-water pass.
#include "waves/diffraction.h"

#include <algorithm>
#include <cmath>

namespace lotrema {

namespace {

struct PassRange {
  int lo = 1;  // first boundary the pass covers
  int hi = 1;  // last boundary the pass covers
};

bool inside_inlet(const SimulationState& s, int i) {
  return i >= 2 && i <= s.N && s.INLCELL(i - 1) != 0 && s.INLCELL(i) != 0;
}

// The undiffracted breaking waves as the starting field of a pass. No waves
// travel along the boundaries inside an inlet.
void start_pass(SimulationState& s) {
  for (int i = 1; i <= s.N + 1; ++i) {
    s.HBX(i) = s.HB(i);
    s.ZBX(i) = s.ZB(i);
    s.CGX(i) = s.CGB(i);
  }
  for (int i = 2; i <= s.N; ++i) {
    if (inside_inlet(s, i)) {
      s.HBX(i) = 0.0f;
      s.CGX(i) = 0.0f;
    }
  }
}

// The pass of open water over the whole grid.
PassRange open_water_pass(SimulationState& s) {
  start_pass(s);
  return PassRange{1, s.N + 1};
}

// Adds one pass to the sums of the combination; the first pass starts them.
void combine_pass(SimulationState& s, const PassRange& range, bool first) {
  if (first) {
    for (int i = 1; i <= s.N + 1; ++i) {
      s.HBD(i) = 0.0f;
      s.ZBD(i) = 0.0f;
      s.SBD(i) = 0.0f;
    }
  }
  for (int i = range.lo; i <= range.hi; ++i) {
    const float h2 = s.HBX(i) * s.HBX(i);
    // sin(2 ZBX) is taken from the memo when ZBX is unchanged.
    MemoEntry<1, 1>& e = s.double_angle_sine_memo(i);
    if (!e.holds(s.ZBX(i))) {
      e.out[0] = std::sin(2.0f * s.ZBX(i));
      e.store(s.ZBX(i));
    }
    s.HBD(i) = s.HBD(i) + h2;
    s.SBD(i) = s.SBD(i) + h2 * e.out[0];
  }
}

// After the last pass: the combined height and angle.
void finish_combination(SimulationState& s) {
  for (int i = 1; i <= s.N + 1; ++i) {
    const float sum = s.HBD(i);
    s.HBD(i) = std::sqrt(sum);
    if (sum > 0.0f) {
      // |S| never exceeds the sum of squares; the clamp only guards the asin
      // against the last bit of rounding.
      const float ratio = std::clamp(s.SBD(i) / sum, -1.0f, 1.0f);
      // The arc sine is taken from the memo when the ratio is unchanged.
      MemoEntry<1, 1>& e = s.combined_angle_memo(i);
      if (!e.holds(ratio)) {
        e.out[0] = std::asin(ratio);
        e.store(ratio);
      }
      s.ZBD(i) = 0.5f * e.out[0];
    } else {
      s.ZBD(i) = 0.0f;
    }
  }
}

// Inside an inlet no waves drive transport; the boundaries at the inlet's edges
// take the waves of the beach next to them.
void apply_inlet_rule(SimulationState& s) {
  const int n = s.N;
  for (int i = 2; i <= n; ++i) {
    if (inside_inlet(s, i)) {
      s.HBSM(i) = 0.0f;
      s.ZBSM(i) = 0.0f;
    }
  }
  for (int k = 1; k <= s.NINL; ++k) {
    const int left_edge = s.IINLS(k);
    if (left_edge >= 2 && left_edge <= n) {
      s.HBSM(left_edge) = s.HBSM(left_edge - 1);
      s.ZBSM(left_edge) = s.ZBSM(left_edge - 1);
    }
    const int right_edge = s.IINLE(k) + 1;
    if (right_edge >= 2 && right_edge <= n) {
      s.HBSM(right_edge) = s.HBSM(right_edge + 1);
      s.ZBSM(right_edge) = s.ZBSM(right_edge + 1);
    }
  }
}

// Smoothing over three boundaries, one-sided next to a diffracting groin or an
// attached breakwater and none at the groin itself, so that the sheltered and
// the exposed side are not mixed.
void smooth_breaking_waves(SimulationState& s) {
  const int n = s.N;
  for (int i = 1; i <= n + 1; ++i) {
    s.NOGRAD(i) = 0;
    s.HBSM(i) = s.HBD(i);
    s.ZBSM(i) = s.ZBD(i);
  }
  for (int i = 2; i <= n; ++i) {
    const OneBased<float, kMaxBoundaries>& h = s.HBD;
    const OneBased<float, kMaxBoundaries>& z = s.ZBD;
    if (s.ISTRUCT(i) == 1 || (s.BWFLAG(i - 1) == -1 && s.BWFLAG(i) == -1)) continue;
    if (s.ISTRUCT(i + 1) == 1 || s.BWFLAG(i) == -1) {
      s.HBSM(i) = (3.0f * h(i) + h(i - 1)) / 4.0f;
      s.ZBSM(i) = (3.0f * z(i) + z(i - 1)) / 4.0f;
    } else if (s.ISTRUCT(i - 1) == 1 || s.BWFLAG(i - 1) == -1) {
      s.HBSM(i) = (3.0f * h(i) + h(i + 1)) / 4.0f;
      s.ZBSM(i) = (3.0f * z(i) + z(i + 1)) / 4.0f;
    } else {
      s.HBSM(i) = (2.0f * h(i) + h(i - 1) + h(i + 1)) / 4.0f;
      s.ZBSM(i) = (2.0f * z(i) + z(i - 1) + z(i + 1)) / 4.0f;
    }
  }
  if (s.inlets_present) apply_inlet_rule(s);
  // The lee of detached breakwaters whose shoreline has reached the structure
  // is treated here once diffraction at the tips is built.
  for (int i = 2; i <= n; ++i) {
    s.HBD(i) = s.HBSM(i);
    s.ZBD(i) = s.ZBSM(i);
  }
}

// The passes of a coast with diffracting structures. This is where the waves at
// the structure tips are computed and where every interval of the interval
// order whose coefficient exceeds 0.01 gives a pass (its left tip, then its
// right tip), each combined as it ends; groin intervals and opaque breakwaters
// get no pass of their own. Diffraction at the tips is not built yet: for now
// the structures are treated as open water.
void structure_passes(SimulationState& s) {
  const PassRange range = open_water_pass(s);
  combine_pass(s, range, /*first=*/true);
}

// True unless the tip list holds nothing but the two end markers.
bool has_diffracting_structures(const SimulationState& s) {
  for (int t = 1; t <= s.NTIP; ++t) {
    if (s.JTIP(t) > 0) return true;
  }
  return false;
}

}  // namespace

void diffract_waves(SimulationState& s) {
  if (has_diffracting_structures(s)) {
    structure_passes(s);
  } else {
    const PassRange range = open_water_pass(s);
    combine_pass(s, range, /*first=*/true);
  }
  finish_combination(s);
  smooth_breaking_waves(s);
}

}  // namespace lotrema
