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
// single pass over all boundaries with the undiffracted waves. With diffracting
// groins and detached breakwaters every interval between their tips that lets
// waves through gives a pass of its own (waves/diffraction_passes.cpp), in a
// step in which at least one of them stands in the water.
#include "waves/diffraction.h"

#include <algorithm>
#include <cmath>

#include "core/branch_free.h"
#include "core/float_library.h"
#include "waves/diffraction_passes.h"
#include "waves/step_structures.h"
#include "waves/tip_waves.h"

namespace lotrema {

namespace {

// The undiffracted breaking height as the starting field of a pass.
float undiffracted_height(const SimulationState& s, int i) {
  return inside_inlet(s, i) ? 0.0f : s.HB(i);
}

// After the last pass: the combined height and angle. The square roots and the
// ratios run over all boundaries first, free of branches (in vector
// registers); ZBD holds the ratio until its arc sine is taken. A ratio formed
// where the sum is zero is never used: sqrt(sum) > 0 exactly when sum > 0.
void finish_combination(SimulationState& s) {
  const int nb = s.N + 1;
  for (int i = 1; i <= nb; ++i) {
    const float sum = s.HBD(i);
    s.HBD(i) = std::sqrt(sum);
    // |S| never exceeds the sum of squares; the clamp only guards the asin
    // against the last bit of rounding.
    s.ZBD(i) = std::clamp(s.SBD(i) / sum, -1.0f, 1.0f);
  }
  // The arc sines in vector registers, at every boundary (cheaper than
  // looking up which ratios kept their bits); a boundary without waves takes
  // zero.
  for (int i = 1; i <= nb; ++i) {
    const float angle = 0.5f * float_library::asin_lanes(s.ZBD(i));
    s.ZBD(i) = select(s.HBD(i) > 0.0f, angle, 0.0f);
  }
}

// The open-water pass over the whole grid, combined and finished in one go
// (the pass field HBX, ZBX, CGX is only needed by the passes of the structure
// tips). The sums of the combination start at zero and take this one pass:
// HBD = 0 + H^2 and SBD = 0 + H^2 sin 2Z, the additions to zero kept as they
// are because 0 + (-0) is +0 and the sign of a zero ratio reaches the angle.
void open_water_combination(SimulationState& s) {
  const int nb = s.N + 1;
  // sin(2 Z) is taken from the memo where Z is unchanged. The boundaries whose
  // memo does not hold are listed first, without a branch (whether it holds
  // varies at random along the coast), and their sines formed in one go.
  int missing[kMaxBoundaries];
  int m = 0;
  for (int i = 1; i <= nb; ++i) {
    missing[m] = i;
    m += !s.double_angle_sine_memo(i).holds(s.ZB(i));
  }
  for (int k = 0; k < m; ++k) {
    const int i = missing[k];
    MemoEntry<1, 1>& e = s.double_angle_sine_memo(i);
    e.out[0] = std::sin(2.0f * s.ZB(i));
    e.store(s.ZB(i));
  }
  for (int i = 1; i <= nb; ++i) {
    const float h = undiffracted_height(s, i);
    const float h2 = h * h;
    s.HBD(i) = 0.0f + h2;
    s.SBD(i) = 0.0f + h2 * s.double_angle_sine_memo(i).out[0];
  }
  finish_combination(s);
}

// Any groin, diffracting or not, buried or not.
bool groin_code(int code) {
  return code == 1 || code == 3 || code == 4 || code == -1 || code == -2;
}

bool attached_cell(const SimulationState& s, int cell) {
  return cell >= 1 && cell <= s.N && s.BWFLAG(cell) == -1;
}

// The lee of a detached breakwater whose shoreline has reached it (a
// tombolo): along the attached cells there is no surf zone, and beyond them,
// on the side away from the gap through which the diffracted waves enter,
// only the energy transmitted through the breakwater arrives, at its
// start-up transmission coefficient (at least 0.1), normal to the coast. A
// groin at one end closes that end; without one both ends are open and only
// the stretch between the first and the last attached cell is sheltered.
void apply_breakwater_rules(SimulationState& s) {
  auto zero = [&](int i) {
    s.HBSM(i) = 0.0f;
    s.ZBSM(i) = 0.0f;
    s.NOGRAD(i) = 1;
  };
  auto transmitted = [&](int i, float kt) {
    s.HBSM(i) = kt * s.HB(i);
    s.ZBSM(i) = 0.0f;
    s.NOGRAD(i) = 1;
  };
  for (int b = 1; b <= s.NDB; ++b) {
    const BreakwaterSegment& seg = s.bw_segment(b);
    const int first = seg.first_cell, last = seg.last_cell;
    if (!(last > first)) continue;
    const float kt = std::max(s.KT0(b), 0.1f);
    if (seg.groin_connection == 2) {
      // Closed at the right: the waves enter from the left.
      bool met = false;
      for (int i = first; i <= last + 1; ++i) {
        if (attached_cell(s, i - 1)) met = true;
        if (!met) continue;
        if (attached_cell(s, i - 1) && (attached_cell(s, i) || groin_code(s.ISTRUCT(i)))) {
          zero(i);
        } else if (!groin_code(s.ISTRUCT(i))) {
          transmitted(i, kt);
        }
      }
    } else if (seg.groin_connection == 1) {
      // Closed at the left: the waves enter from the right.
      bool met = false;
      for (int i = last + 1; i >= first; --i) {
        if (attached_cell(s, i)) met = true;
        if (!met) continue;
        if (attached_cell(s, i) && (attached_cell(s, i - 1) || groin_code(s.ISTRUCT(i)))) {
          zero(i);
        } else if (!groin_code(s.ISTRUCT(i))) {
          transmitted(i, kt);
        }
      }
    } else {
      int a = 0, z = 0;
      for (int c = first; c <= last; ++c) {
        if (attached_cell(s, c)) {
          if (a == 0) a = c;
          z = c;
        }
      }
      if (a == 0) continue;
      for (int i = a + 1; i <= z; ++i) {
        if (attached_cell(s, i - 1) && attached_cell(s, i)) {
          zero(i);
        } else {
          transmitted(i, kt);
        }
      }
    }
  }
}

// Smoothing over three boundaries, one-sided next to a diffracting groin or an
// attached breakwater and none at the groin itself, so that the sheltered and
// the exposed side are not mixed.
void smooth_breaking_waves(SimulationState& s) {
  const int n = s.N;
  const OneBased<float, kMaxBoundaries>& h = s.HBD;
  const OneBased<float, kMaxBoundaries>& z = s.ZBD;
  for (int i = 1; i <= n + 1; ++i) s.NOGRAD(i) = 0;
  s.HBSM(1) = h(1);
  s.ZBSM(1) = z(1);
  s.HBSM(n + 1) = h(n + 1);
  s.ZBSM(n + 1) = z(n + 1);
  // Every form is evaluated and the one of the boundary selected, so that the
  // loop has no branches and runs in vector registers; the selected value is
  // the one the form alone would give.
  for (int i = 2; i <= n; ++i) {
    const bool none = (s.ISTRUCT(i) == 1) | ((s.BWFLAG(i - 1) == -1) & (s.BWFLAG(i) == -1));
    const bool left_only = (s.ISTRUCT(i + 1) == 1) | (s.BWFLAG(i) == -1);
    const bool right_only = (s.ISTRUCT(i - 1) == 1) | (s.BWFLAG(i - 1) == -1);
    const float h_left = (3.0f * h(i) + h(i - 1)) / 4.0f;
    const float z_left = (3.0f * z(i) + z(i - 1)) / 4.0f;
    const float h_right = (3.0f * h(i) + h(i + 1)) / 4.0f;
    const float z_right = (3.0f * z(i) + z(i + 1)) / 4.0f;
    const float h_both = (2.0f * h(i) + h(i - 1) + h(i + 1)) / 4.0f;
    const float z_both = (2.0f * z(i) + z(i - 1) + z(i + 1)) / 4.0f;
    s.HBSM(i) = select(none, h(i), select(left_only, h_left, select(right_only, h_right, h_both)));
    s.ZBSM(i) = select(none, z(i), select(left_only, z_left, select(right_only, z_right, z_both)));
  }
  if (s.inlets_present) apply_inlet_smoothing_rule(s);
  if (s.NDB > 0) apply_breakwater_rules(s);
  for (int i = 2; i <= n; ++i) {
    s.HBD(i) = s.HBSM(i);
    s.ZBD(i) = s.ZBSM(i);
  }
}

// True unless the tip list holds nothing but the two end markers.
bool has_diffracting_structures(const SimulationState& s) {
  for (int t = 1; t <= s.NTIP; ++t) {
    if (s.JTIP(t) > 0) return true;
  }
  return false;
}

}  // namespace

void start_pass_field(SimulationState& s) {
  for (int i = 1; i <= s.N + 1; ++i) {
    const bool water = inside_inlet(s, i);
    s.HBX(i) = water ? 0.0f : s.HB(i);
    s.ZBX(i) = s.ZB(i);
    s.CGX(i) = water ? 0.0f : s.CGB(i);
  }
}

void apply_inlet_smoothing_rule(SimulationState& s) {
  // Inside the inlet (boundaries IINLS+1..IINLE) no waves drive transport;
  // the boundaries at its edges take the smoothed waves of the beach one cell
  // further out, not a mean over the open water.
  for (int k = 1; k <= s.NINL; ++k) {
    const int left_edge = s.IINLS(k);
    const int right_edge = s.IINLE(k) + 1;
    for (int i = left_edge + 1; i <= right_edge - 1; ++i) {
      s.HBSM(i) = 0.0f;
      s.ZBSM(i) = 0.0f;
    }
    s.HBSM(left_edge) = s.HBSM(left_edge - 1);
    s.ZBSM(left_edge) = s.ZBSM(left_edge - 1);
    s.HBSM(right_edge) = s.HBSM(right_edge + 1);
    s.ZBSM(right_edge) = s.ZBSM(right_edge + 1);
  }
}

void diffract_waves(SimulationState& s) {
  if (has_diffracting_structures(s) && build_step_structures(s)) {
    compute_tip_waves(s);
    if (!run_structure_passes(s)) return;  // a coefficient did not converge
    finish_combination(s);
  } else {
    open_water_combination(s);
  }
  smooth_breaking_waves(s);
}

}  // namespace lotrema
