// The shoreline update behind detached breakwaters.
//
// The provisional update has moved every cell by the divergence of the
// transport. Behind a detached breakwater that is not the end of it:
//  - Part of the sand arriving at a breakwater end bypasses into its lee (QBW,
//    from the transport rate). It is spread over the cells of the lee as far
//    as there is room below the breakwater line. Sand from the left fills the
//    left half, or the whole lee when the right end is closed; sand from the
//    right fills the right half.
//  - The breakwater line caps the shoreline. A cell that would pass its line
//    is set onto it, and the transport into it is cut so that it gains exactly
//    the sand that fills it. The cells are treated downstream first, so that
//    the cut transport is the one the upstream cell sends.
//  - Near an attached end the outflow from the lee is reduced: the tombolo
//    blocks the sand.
//  - Bypass sand that does not fit passes the segment and is spread evenly
//    over the free beach beyond its downstream end.
// Every change is a change of the transport, so the sand volume is conserved.
// At the end every cell is recomputed from the final transport and held at
// the limit line YBWX.
#include "shoreline/breakwater_segments.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "shoreline/shoreline_update.h"

namespace lotrema {

namespace {

// A diffracting groin stands at the boundary: standing (1), buried (3) or
// inside an inactive breakwater (4).
bool diffracting_groin(int code) {
  return code == 1 || code == 3 || code == 4;
}

// The cell rule of the provisional update: the shoreline of the start of the
// step moved by the divergence of the transport and the cell's source.
double moved_shoreline(const SimulationState& s, int j, float f) {
  return s.YOLD(j) - (f / s.DX(j)) * (s.Q(j + 1) - s.Q(j)) + f * s.QSRC(j);
}

// How the transport into a cell is cut when the cell would pass its line.
enum class Inflow {
  kFromLeft,   // a cell of a rightward run: the inflow at its left boundary
  kBothSides,  // the downstream end of a rightward run that also receives from the right
  kFromRight,  // a cell of a leftward run: the inflow at its right boundary
};

// One segment of adjoining breakwaters (cells first..last), and the
// boundaries whose transport the segment changed: their cells are recomputed
// once the segment is done.
class SegmentUpdate {
 public:
  SegmentUpdate(SimulationState& s, float f, unsigned char* changed, int first, int last)
      : s_(s), f_(f), changed_(changed), first_(first), last_(last) {}

  void run() {
    extend_limit_line();
    if (last_ <= first_) return;
    float left = s_.QBW(first_);      // bypass into the lee at the left end (> 0)
    float right = s_.QBW(last_ + 1);  // bypass at the right end (< 0)
    take_bypass(left, right);
    const int left_end = left_range_end();
    if (s_.ISTRUCT(first_) == 0 && left > 0.0f) left -= spread_from_left(left, left_end);
    if (s_.ISTRUCT(last_) == 0 && right < 0.0f) right += spread_from_right(right, left_end);
    cap_at_line();
    reduce_outflow();
    pass_beyond(left, right);
    recompute_changed_cells();
  }

 private:
  // Writes the transport of boundary j and notes a change of its value.
  void set_q(int j, float v) {
    if (s_.Q(j) != v) {
      changed_[j] = 1;
      lo_ = std::min(lo_, j);
      hi_ = std::max(hi_, j);
    }
    s_.Q(j) = v;
  }
  void add_q(int j, float dq) { set_q(j, s_.Q(j) + dq); }

  // Moves cell j by the cell rule (an inlet cell is not moved).
  void recompute(int j) {
    if (s_.INLCELL(j) == 0) s_.Y(j) = moved_shoreline(s_, j, f_);
  }

  // The limit line near the ends of the segment: ISMOOTH cells beyond each
  // end take the breakwater line of that end.
  void extend_limit_line() {
    const int n = s_.N;
    for (int j = std::max(1, first_ - s_.ISMOOTH); j <= first_; ++j) s_.YBWX(j) = s_.YBW(first_);
    for (int j = last_; j <= std::min(n, last_ + s_.ISMOOTH); ++j) s_.YBWX(j) = s_.YBW(last_);
  }

  // The bypass is taken off the transport at the segment ends. A bypass
  // leaving the lee is returned to the transport. When sand enters from both
  // ends the transport keeps it; the spreading still runs with both amounts.
  void take_bypass(float& left, float& right) {
    const int s = first_;
    const int e1 = last_ + 1;
    if (left < 0.0f) {
      add_q(s, left);
      left = 0.0f;
    }
    if (right > 0.0f) {
      add_q(e1, right);
      right = 0.0f;
    }
    set_q(s, s_.Q(s) - left);
    set_q(e1, s_.Q(e1) - right);
    if (left > 0.0f && right < 0.0f) {
      add_q(s, left);
      add_q(e1, right);
    }
  }

  // Sand a run of cells can take below the breakwater line, as transport
  // over the step (never less than none: a cell already past its line
  // gives nothing to the bypass).
  double room(int from, int to) const {
    double r = 0.0;
    for (int j = from; j <= to; ++j) {
      r += (static_cast<double>(s_.YBW(j)) - s_.YOLD(j)) * s_.DX(j) / f_;
    }
    return std::max(r, 0.0);
  }

  // Last cell that the sand from the left fills: the middle of the segment,
  // or its last cell when a structure closes the right end, but never past
  // a diffracting groin inside the segment.
  int left_range_end() const {
    int m = (s_.ISTRUCT(last_ + 1) == 0) ? (first_ + last_) / 2 : last_;
    for (int g = first_ + 1; g <= last_; ++g) {
      if (diffracting_groin(s_.ISTRUCT(g))) {
        m = g - 1;
        break;
      }
    }
    return std::max(m, first_);
  }

  // Spreads what fits of the bypass from the left over cells first..m, each
  // cell a share in proportion to its width. Returns the amount placed.
  float spread_from_left(float bypass, int m) {
    const double r = room(first_, m);
    const float placed = (r < bypass) ? static_cast<float>(r) : bypass;
    float width = 0.0f;
    for (int j = first_; j <= m; ++j) width += s_.DX(j);
    float carried = 0.0f;  // shares of cells j..m
    for (int j = m; j >= first_ + 1; --j) {
      carried += placed * s_.DX(j) / width;
      add_q(j, carried);
    }
    add_q(first_, placed);
    return placed;
  }

  // The same for the bypass from the right (negative) over cells m'..last,
  // m' the cell after the middle, or the first cell when a structure closes
  // the left end, or the cell after the last diffracting groin inside the
  // segment; never the cell where the left range ends. Returns the amount
  // placed (positive).
  float spread_from_right(float bypass, int left_end) {
    int m = (s_.ISTRUCT(first_) == 0) ? (first_ + last_) / 2 + 1 : first_;
    for (int g = last_; g >= first_ + 1; --g) {
      if (diffracting_groin(s_.ISTRUCT(g))) {
        m = g;
        break;
      }
    }
    if (m == left_end) ++m;
    m = std::min(m, last_);
    const double r = room(m, last_);
    const float placed = (r < -bypass) ? static_cast<float>(r) : -bypass;
    float width = 0.0f;
    for (int j = m; j <= last_; ++j) width += s_.DX(j);
    float carried = 0.0f;  // shares of cells m..j-1
    for (int j = m + 1; j <= last_; ++j) {
      carried += placed * s_.DX(j - 1) / width;
      add_q(j, -carried);
    }
    add_q(last_ + 1, -placed);
    return placed;
  }

  // Moves cell j by the cell rule with its line as a ceiling. A cell that
  // would pass its line is set onto it, and the inflow is cut so that it
  // gains exactly its room.
  void capped_update(int j, Inflow inflow) {
    if (s_.INLCELL(j) != 0) return;
    s_.Y(j) = moved_shoreline(s_, j, f_);
    const double line = s_.YBW(j);
    if (!(s_.Y(j) > line)) return;
    s_.Y(j) = line;
    const double r = line - s_.YOLD(j);
    const float dx = s_.DX(j);
    switch (inflow) {
      case Inflow::kFromLeft:
        set_q(j, static_cast<float>(s_.Q(j + 1) + r * dx / f_));
        break;
      case Inflow::kBothSides: {
        const double scale = r * dx / (f_ * (s_.Q(j) - s_.Q(j + 1)));
        set_q(j, static_cast<float>(s_.Q(j) * scale));
        set_q(j + 1, static_cast<float>(s_.Q(j + 1) * scale));
        break;
      }
      case Inflow::kFromRight:
        set_q(j + 1, static_cast<float>(s_.Q(j) - r * dx / f_));
        break;
    }
  }

  // The ceiling over the segment, every cell after its downstream neighbour.
  // A rightward run is followed to its downstream end, which is capped
  // first, and then back to its first cell; for the segment's first run the
  // cell before the segment is recomputed too, without a ceiling, as it
  // sends the cut transport. Cells of a leftward run are capped from left to
  // right, as they are met.
  void cap_at_line() {
    int j = first_;
    while (j <= last_) {
      if (s_.Q(j) < 0.0f && s_.Q(j + 1) <= 0.0f) {
        capped_update(j, Inflow::kFromRight);
        ++j;
        continue;
      }
      int c = j;
      while (c < last_ && s_.Q(c + 1) >= 0.0f) ++c;
      capped_update(c, (s_.Q(c + 1) < 0.0f) ? Inflow::kBothSides : Inflow::kFromLeft);
      for (int k = c - 1; k >= j; --k) capped_update(k, Inflow::kFromLeft);
      if (j == first_ && first_ > 1) recompute(first_ - 1);
      j = c + 1;
    }
  }

  // Outflow from the lee at an end whose shoreline lies within one cell width
  // of the breakwater line shrinks with that distance.
  void reduce_outflow() {
    const int s = first_;
    const int e = last_;
    const double gap_right = static_cast<double>(s_.YBW(e)) - s_.Y(e);
    if (s_.Q(e + 1) > 0.0f && gap_right < s_.DX(e)) {
      set_q(e + 1, static_cast<float>(s_.Q(e + 1) * (gap_right / s_.DX(e))));
    }
    const double gap_left = static_cast<double>(s_.YBW(s)) - s_.Y(s);
    if (s_.Q(s) < 0.0f && gap_left < s_.DX(s)) {
      set_q(s, static_cast<float>(s_.Q(s) * (gap_left / s_.DX(s))));
    }
  }

  // A reach cell ends the reach early when a groin stands at its left
  // boundary or its shoreline has reached a breakwater line.
  bool ends_reach(int j) const {
    return std::abs(s_.ISTRUCT(j)) == 1 || static_cast<double>(s_.YBW(j)) <= s_.Y(j);
  }

  // The bypass that did not fit passes through the segment and leaves it at
  // its downstream end. There it is spread evenly over a reach of free beach
  // whose widths just exceed the distance from the breakwater line to the
  // shoreline beyond the end.
  void pass_beyond(float left, float right) {
    const int n = s_.N;
    const int s = first_;
    const int e = last_;
    for (int i = s; i <= e + 1; ++i) set_q(i, s_.Q(i) + left + right);
    if (right < 0.0f && s > 1) {
      const double d = static_cast<double>(s_.YBW(s)) - s_.Y(s - 1);
      int j = s - 1;
      float width = 0.0f;
      for (;;) {
        if (ends_reach(j)) break;
        width += s_.DX(j);
        if (width > d || j == 1) break;
        --j;
      }
      const int m = s - j;
      // A reach down to the first cell spreads nothing: cell s-1 takes it all.
      if (j != 1) {
        for (int k = 1; k <= m - 1; ++k) {
          add_q(s - k, right * static_cast<float>(m - k) / static_cast<float>(m));
        }
      }
    }
    if (left > 0.0f && e < n) {
      const double d = static_cast<double>(s_.YBW(e)) - s_.Y(e + 1);
      int j = e + 1;
      float width = 0.0f;
      for (;;) {
        if (ends_reach(j)) break;
        width += s_.DX(j);
        if (width > d || j == n) break;
        ++j;
      }
      const int m = j - e;
      for (int k = 1; k <= m - 1; ++k) {
        add_q(e + 1 + k, left * static_cast<float>(m - k) / static_cast<float>(m));
      }
    }
  }

  // Every cell beside a boundary whose transport changed, and one cell on
  // either side, is moved again from the start of the step.
  void recompute_changed_cells() {
    if (lo_ > hi_) return;
    const int n = s_.N;
    for (int i = std::max(1, lo_ - 2); i <= std::min(n, hi_ + 1); ++i) {
      if (changed_[i - 1] | changed_[i] | changed_[i + 1] | changed_[i + 2]) recompute(i);
    }
    for (int j = lo_; j <= hi_; ++j) changed_[j] = 0;
  }

  SimulationState& s_;
  const float f_;
  unsigned char* changed_;  // per boundary, index 0..N+2
  const int first_;
  const int last_;
  int lo_ = kMaxBoundaries + 1;  // range of the changed boundaries
  int hi_ = 0;
};

// Every cell moved from the start of the step by the final transport, and
// held at the limit line YBWX. Cells beside an inlet are left as they are.
//
// Only an advance is limited. A cell that advanced past the line may reach
// the line, or stay where it was when it already lay beyond: its gain is
// scaled to that part of its advance by shifting the transport of every
// boundary on its left by one amount and of every boundary on its right by
// the opposite amount, which leaves every other cell's divergence as it is.
// The sand that does not fit leaves through the ends of the grid. A cell
// that lies beyond the line without advancing (a headland, or a cell under
// the extended line beside a breakwater) stays where the update put it:
// snapping it onto the line would delete its sand.
void recompute_and_clamp(SimulationState& s, float f) {
  const int n = s.N;
  for (int i = 1; i <= n; ++i) {
    if (s.INLCELL(i) != 0) continue;
    if (i >= 2 && i <= n - 1 && (s.INLCELL(i - 1) != 0 || s.INLCELL(i + 1) != 0)) continue;
    s.Y(i) = moved_shoreline(s, i, f);
    const double limit = s.YBWX(i);
    if (!(s.Y(i) > limit)) continue;
    const double y_old = s.YOLD(i);
    if (!(s.Y(i) > y_old)) continue;
    const double target = std::max(limit, y_old);
    const double w = ((y_old - target) / (y_old - s.Y(i)) + 1.0) / 2.0;
    const double q_left = s.Q(i);
    const double q_right = s.Q(i + 1);
    const double up = q_left * w + (1.0 - w) * q_right - q_left;
    const double down = q_right * w + (1.0 - w) * q_left - q_right;
    for (int j = 1; j <= i; ++j) s.Q(j) = static_cast<float>(s.Q(j) + up);
    for (int j = i + 1; j <= n + 1; ++j) s.Q(j) = static_cast<float>(s.Q(j) + down);
    s.Y(i) = target;
  }
}

}  // namespace

void treat_breakwater_segments(SimulationState& s) {
  const float f = shoreline_factor(s);
  unsigned char changed[kMaxBoundaries + 2] = {};
  // Breakwaters that adjoin (one's first cell right after the other's last)
  // form one segment.
  for (int b = 1; b <= s.NDB;) {
    const int first = s.bw_segment(b).first_cell;
    int last = s.bw_segment(b).last_cell;
    ++b;
    while (b <= s.NDB && s.bw_segment(b).first_cell == last + 1) {
      last = s.bw_segment(b).last_cell;
      ++b;
    }
    SegmentUpdate(s, f, changed, first, last).run();
  }
  recompute_and_clamp(s, f);
}

}  // namespace lotrema
