// Detached breakwaters: their lines on the grid and their states.
//
// A detached breakwater shelters the beach behind it. The shoreline there
// builds out into a salient and may reach the structure (a tombolo), but it
// never passes it. Each breakwater becomes a line per cell, YBW, running
// straight between its two tips. Each cell behind it has a state:
//   1  the shoreline behind the breakwater is free,
//  -1  the shoreline has reached the breakwater (attached),
//  -2  the shoreline lies seaward of the breakwater. The breakwater is buried
//      there and inactive: it has no line, and its tips do not diffract.
// A limit line YBWX runs along the whole grid. It is made of the breakwater
// lines and the tips of the diffracting groins, with the gaps between them
// filled. After every update it keeps the shoreline from advancing past it.
#include "shoreline/breakwaters.h"

namespace lotrema {

namespace {

// Distance within which the shoreline counts as having reached a breakwater.
// The shoreline is 64-bit; the test is made in 64 bits.
constexpr double kAttachDistance = 0.02;

bool has_line(float y) {
  return y < kBreakwaterLineLimit;
}

// First entry of the breakwater tip list that belongs to a breakwater: a
// leading left-end marker is skipped.
int first_tip_entry(const SimulationState& s) {
  return (s.NBWTIP > 0 && s.IBWTIP(1) == kLeftEndMarker) ? 2 : 1;
}

// The line of one breakwater, straight from tip (c1, y1) to tip (c2, y2),
// over cells c1..c2-1. It is built from the first cell on with the spacing
// of the cell centres; the first value lies a quarter cell from the tip.
void build_line(SimulationState& s, int c1, float y1, int c2, float y2) {
  float length = 0.0f;
  for (int j = c1; j <= c2 - 1; ++j) length += s.DX(j);
  const float slope = (y2 - y1) / length;
  s.YBW(c1) = y1 + slope * s.DX(c1) / 4.0f;
  for (int j = c1 + 1; j <= c2 - 1; ++j) {
    s.YBW(j) = s.YBW(j - 1) + slope * (s.DX(j) + s.DX(j - 1)) / 2.0f;
  }
  s.BWFLAG.fill(c1, c2 - 1, 1);
}

// Connection of a breakwater to a diffracting groin at one of its tips,
// matched by exact equality of the tip positions. The groins are taken in
// table order, so a later match overrides an earlier one.
int groin_connection(const SimulationState& s, int c1, float y1, int c2, float y2) {
  int code = 0;
  for (int g = 1; g <= s.NDG; ++g) {
    if (s.IXDG(g) == c1 && s.YDG(g) == y1) code = 1;
    if (s.IXDG(g) == c2 && s.YDG(g) == y2) code = 2;
  }
  return code;
}

// How each groin of the groin list meets the breakwaters: 1 at a
// breakwater's first cell, 2 at the cell after a breakwater's last cell,
// 3 both (two breakwaters meeting at the groin).
void connect_groins(SimulationState& s) {
  for (int k = 1; k <= s.NGROIN; ++k) {
    int code = 0;
    for (int b = 1; b <= s.NDB; ++b) {
      const BreakwaterSegment& r = s.bw_segment(b);
      if (s.IG(k) == r.first_cell) code = (code == 2) ? 3 : 1;
      if (s.IG(k) == r.last_cell + 1) code = 2;
    }
    s.GCONN(k) = code;
  }
}

// The limit line of the final clamp: the breakwater lines, the tips of the
// diffracting groins on both cells beside them where no breakwater line
// lies, and the gaps filled. Before the first value and after the last one
// the line is level; between two values it runs straight, in x, between the
// cell centres. Without any value it stays 99999 (no limit).
void build_limit_line(SimulationState& s) {
  const int n = s.N;
  for (int i = 1; i <= n; ++i) s.YBWX(i) = s.YBW(i);
  for (int g = 1; g <= s.NDG; ++g) {
    const int c = s.IXDG(g);
    // A groin buried inside an inactive breakwater does not limit the shoreline.
    const float tip = (s.ISTRUCT(c) == 4) ? kNoBreakwaterLine : s.YDG(g);
    if (c <= n && !has_line(s.YBWX(c))) s.YBWX(c) = tip;
    if (c > 1 && !has_line(s.YBWX(c - 1))) s.YBWX(c - 1) = tip;
  }

  int last = 0;  // last cell with a value so far
  for (int b = 1; b <= n; ++b) {
    if (!has_line(s.YBWX(b))) continue;
    if (last == 0) {
      s.YBWX.fill(1, b - 1, s.YBWX(b));
    } else if (b > last + 1) {
      const int a = last;
      float distance = 0.0f;
      for (int j = a + 1; j <= b; ++j) distance += (s.DX(j) + s.DX(j - 1)) / 2.0f;
      const float rise = s.YBWX(b) - s.YBWX(a);
      for (int j = a + 1; j <= b - 1; ++j) {
        s.YBWX(j) = s.YBWX(j - 1) + rise / distance * (s.DX(j) + s.DX(j - 1)) / 2.0f;
      }
    }
    last = b;
  }
  if (last > 0) s.YBWX.fill(last + 1, n, s.YBWX(last));
}

// Sets TIPSKIP of every tip of the tip list that stands in `cell`, and of the
// tip after each: the diffraction skips the tips of a buried breakwater. The
// tip list is in order of cell (the end markers, -1 and -2, first and last),
// and the cells are visited in increasing order, so one pointer serves the
// whole pass.
void skip_tips_in_cell(SimulationState& s, int cell, int& tip) {
  while (tip <= s.NTIP && s.JTIP(tip) < cell) ++tip;
  for (int t = tip; t <= s.NTIP && s.JTIP(t) == cell; ++t) {
    s.TIPSKIP(t) = 1;
    if (t + 1 <= s.NTIP) s.TIPSKIP(t + 1) = 1;
  }
}

// Re-activates breakwater b from its lines as first built: its cells attach,
// its tips diffract again, and a diffracting groin buried with it (code 4)
// stands again (code 1). The limit line takes the breakwater line only where
// one was built: the second tip cell lies beyond the breakwater and may
// have none.
void reactivate(SimulationState& s, int b) {
  const int c1 = s.bw_segment(b).first_cell;
  const int c2 = s.bw_segment(b).last_cell + 1;
  for (int j = c1; j <= c2; ++j) {
    s.YBW(j) = s.YBW0(j);
    if (has_line(s.YBW0(j))) s.YBWX(j) = s.YBW0(j);
  }
  for (int j = c1; j <= c2 - 1; ++j) {
    s.BWFLAG(j) = -1;
    if (s.ISTRUCT(j) == 4) s.ISTRUCT(j) = 1;
  }
  for (int t = 1; t <= s.NTIP; ++t) {
    if (s.JTIP(t) == c1 || s.JTIP(t) == c2) s.TIPSKIP(t) = 0;
  }
}

// A buried cell i whose shoreline now lies at least 0.02 m landward of the
// line as first built. When it is the first cell of a breakwater, the
// breakwater comes back, together with the next breakwater if that one starts
// where it ends, or else the previous one if that one ends where it starts.
// A diffracting groin buried at boundary i stands again, and the limit line
// beside it returns to its tip.
void reopen_cell(SimulationState& s, int i) {
  const bool buried_groin = s.ISTRUCT(i) == 4;
  for (int b = 1; b <= s.NDB; ++b) {
    if (s.bw_segment(b).first_cell != i) continue;
    reactivate(s, b);
    const int c2 = s.bw_segment(b).last_cell + 1;
    if (b < s.NDB && s.bw_segment(b + 1).first_cell == c2) {
      reactivate(s, b + 1);
    } else if (b > 1 && s.bw_segment(b - 1).last_cell + 1 == i) {
      reactivate(s, b - 1);
    }
    break;
  }
  if (buried_groin) {
    s.ISTRUCT(i) = 1;
    for (int g = 1; g <= s.NDG; ++g) {
      if (s.IXDG(g) != i) continue;
      s.YBWX(i) = s.YDG(g);
      if (i > 1) s.YBWX(i - 1) = s.YDG(g);
    }
  }
}

}  // namespace

void setup_breakwaters(SimulationState& s) {
  if (!s.db_present) return;
  const int n = s.N;
  s.YBW.fill(1, n, kNoBreakwaterLine);

  const int first = first_tip_entry(s);
  for (int b = 1; b <= s.NDB; ++b) {
    const int t = first + 2 * (b - 1);
    const int c1 = s.IBWTIP(t);
    const float y1 = s.YBWTIP(t);
    int c2 = s.IBWTIP(t + 1);
    float y2 = s.YBWTIP(t + 1);
    if (c2 == 0) {
      // Open to the right end of the grid, level.
      c2 = n + 1;
      y2 = y1;
    }
    build_line(s, c1, y1, c2, y2);
    BreakwaterSegment& r = s.bw_segment(b);
    r.first_cell = c1;
    r.last_cell = c2 - 1;
    r.groin_connection = groin_connection(s, c1, y1, c2, y2);
  }
  connect_groins(s);

  // The lines as built; the boundary after the last cell has none.
  for (int i = 1; i <= n + 1; ++i) s.YBW0(i) = s.YBW(i);

  // A breakwater lying landward of the initial shoreline is buried: inactive
  // from the start, and so is a diffracting groin at its cell.
  for (int i = 1; i <= n; ++i) {
    if (s.Y(i) > static_cast<double>(s.YBW(i))) {
      s.YBW(i) = kNoBreakwaterLine;
      s.BWFLAG(i) = -2;
      if (s.ISTRUCT(i) == 1) s.ISTRUCT(i) = 4;
    }
  }

  build_limit_line(s);
  s.TIPSKIP.fill(1, s.NTIP, 0);
}

void update_breakwater_states(SimulationState& s) {
  if (!s.db_present) return;
  const int n = s.N;
  int tip = 1;
  for (int i = 1; i <= n; ++i) {
    const int flag = s.BWFLAG(i);
    if (flag == 1 || flag == -1) {
      s.BWFLAG(i) = (static_cast<double>(s.YBW(i)) - s.Y(i) < kAttachDistance) ? -1 : 1;
    } else if (flag == -2) {
      if (static_cast<double>(s.YBW0(i)) - s.Y(i) < kAttachDistance) {
        s.YBW(i) = kNoBreakwaterLine;
        skip_tips_in_cell(s, i, tip);
      } else {
        reopen_cell(s, i);
      }
    }
  }
}

}  // namespace lotrema
