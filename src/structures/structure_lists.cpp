// Structure list preparation at start-up.
//
// The configuration describes the structures as the user thinks of them
// (groins with a cell and a length, breakwaters with two tips, seawalls with two
// end cells). The time loop needs them in other forms: a code per cell boundary
// that the transport and the shoreline update can test cheaply, the structure
// positions in the frame of the working shoreline, a seawall position per cell,
// and the list of intervals between the tips of the diffracting structures with
// the share of wave energy that crosses each interval.
#include "structures/structure_lists.h"

#include "core/messages.h"

namespace lotrema {

namespace {

// Regional contour at boundary c (between cells c-1 and c): the mean of the two
// cells, extrapolated half a cell at the two grid ends.
float regional_at_boundary(const SimulationState& s, int c) {
  const int n = s.N;
  if (n < 2) return s.YREG(1);
  if (c <= 1) return s.YREG(1) + (s.YREG(1) - s.YREG(2)) / 2.0f;
  if (c >= n + 1) return s.YREG(n) + (s.YREG(n) - s.YREG(n - 1)) / 2.0f;
  return (s.YREG(c - 1) + s.YREG(c)) / 2.0f;
}

void insert_tip(SimulationState& s, int at, int cell, float y, float depth) {
  if (s.NTIP >= kMaxTips) fatal("TOO MANY DIFFRACTING STRUCTURE TIPS");
  for (int t = s.NTIP; t >= at; --t) {
    s.JTIP(t + 1) = s.JTIP(t);
    s.YTIP(t + 1) = s.YTIP(t);
    s.DTIP(t + 1) = s.DTIP(t);
  }
  s.JTIP(at) = cell;
  s.YTIP(at) = y;
  s.DTIP(at) = depth;
  ++s.NTIP;
}

void delete_tip(SimulationState& s, int at) {
  for (int t = at; t < s.NTIP; ++t) {
    s.JTIP(t) = s.JTIP(t + 1);
    s.YTIP(t) = s.YTIP(t + 1);
    s.DTIP(t) = s.DTIP(t + 1);
  }
  --s.NTIP;
}

bool repeats_previous(const SimulationState& s, int t) {
  return s.JTIP(t) == s.JTIP(t - 1) && s.YTIP(t) == s.YTIP(t - 1);
}

bool partially_transmitting(float k) {
  return k > 0.01f && k < 0.999f;
}

}  // namespace

void assign_structure_codes(SimulationState& s) {
  const int n = s.N;
  s.ISTRUCT.fill(1, n + 1, 0);
  if (s.dg_present) {
    for (int g = 1; g <= s.NDG; ++g) {
      const int c = s.IXDG(g);
      if (c != 1) s.ISTRUCT(c - 1) = 2;
      s.ISTRUCT(c) = 1;
      if (c != n + 1) s.ISTRUCT(c + 1) = 2;
    }
  }
  // A non-diffracting groin next to a diffracting one keeps its own code.
  if (s.ndg_present) {
    for (int g = 1; g <= s.NNDG; ++g) s.ISTRUCT(s.IXNDG(g)) = -1;
  }
}

void check_groin_breakwater_connection(SimulationState& s) {
  if (!s.ndg_present || !s.db_present) return;
  // A groin that reaches a breakwater tip shelters the lee of the breakwater
  // like a diffracting structure; modelled as a non-diffracting groin it would
  // let the diffraction pass through it.
  for (int g = 1; g <= s.NNDG; ++g) {
    for (int t = 1; t <= s.NBWTIP; ++t) {
      if (s.IBWTIP(t) == s.IXNDG(g) && s.YNDG(g) >= s.YBWTIP(t)) {
        print_line(s, " ERROR. GROIN CONNECTED TO DETACHED BREAKWATER MUST BE");
        print_line(s, " CLASSIFIED AS A DIFFRACTING GROIN. PLEASE CHANGE YOUR .spd FILE.");
        fatal("ERROR.  Non-Diffracting groin connected to breakwater");
      }
    }
  }
}

void build_working_shoreline(SimulationState& s) {
  if (s.IREG == 1 || s.IREG == 2) {
    for (int g = 1; g <= s.NNDG; ++g) {
      const int c = s.IXNDG(g);
      if (c > 0) s.YNDG(g) -= regional_at_boundary(s, c);
    }
    for (int g = 1; g <= s.NDG; ++g) {
      const int c = s.IXDG(g);
      if (c > 0) s.YDG(g) -= regional_at_boundary(s, c);
    }
    for (int t = 1; t <= s.NBWTIP; ++t) {
      const int c = s.IBWTIP(t);
      if (c > 0) s.YBWTIP(t) -= regional_at_boundary(s, c);
    }
    for (int k = 1; k <= s.NGROIN; ++k) {
      const int c = s.IG(k);
      if (c > 0) s.YG(k) -= regional_at_boundary(s, c);
    }
    for (int t = 1; t <= s.NTIP; ++t) {
      const int c = s.JTIP(t);
      if (c > 0) s.YTIP(t) -= regional_at_boundary(s, c);
    }
  }
  for (int i = 1; i <= s.N; ++i) {
    s.Y(i) = s.Y(i) - s.YREG(i);
    // The reports measure change and extremes from the shoreline of the start.
    s.YINIT(i) = s.Y(i);
    s.YMAX(i) = s.Y(i);
    s.YMIN(i) = s.Y(i);
  }
}

void build_seawall_line(SimulationState& s) {
  const int n = s.N;
  if (!s.sw_present) {
    s.YSW.fill(1, n, -9999.0f);
    return;
  }
  const float lf = s.length_factor;
  for (int i = 1; i <= n; ++i) {
    const float none = -9999.0f * lf - s.YREG(i);
    // Where no seawall stands the floor must never be met, not even by a
    // shoreline that starts further landward than the nominal value.
    s.YSW(i) = (static_cast<double>(none) > s.Y(i)) ? static_cast<float>(s.Y(i)) : none;
  }
  for (int w = 1; w <= s.NSW; ++w) {
    const int a = s.ISWBEG(w);
    const int e = s.ISWEND(w);
    if (a < 1 || e > n || e < 1 || a > n) {
      input_error(s, {" ERROR. SEAWALL OUTSIDE CALCULATION GRID.",
                      " PLEASE CHANGE ISWBEG OR ISWEND IN YOUR .cfg FILE."});
    }
    if (e < a) {
      input_error(s, {" ERROR. SEAWALL END CELL BEFORE ITS START CELL.",
                      " PLEASE CHANGE ISWBEG OR ISWEND IN YOUR .cfg FILE."});
    }
    const float y1 = s.SWY1(w);
    const float y2 = s.SWY2(w);
    s.YSW(a) = y1 * lf - s.YREG(a);
    s.YSW(e) = y2 * lf - s.YREG(e);
    for (int c = a + 1; c <= e - 1; ++c) {
      const float frac = (s.XB(c) - s.XB(a)) / (s.XB(e) - s.XB(a));
      s.YSW(c) = (frac * (y2 - y1) + y1) * lf - s.YREG(c);
    }
  }
}

void build_interval_list(SimulationState& s) {
  // The per-breakwater coefficients as they stand now are kept for the whole
  // run: the lee of an attached breakwater uses them, never the values that the
  // transmission computation writes into the interval list later.
  for (int b = 1; b <= s.NDB; ++b) s.KT0(b) = s.TRANDB(b);

  const int n = s.N;
  OneBased<float, kMaxTips>& coef = s.KTL;
  s.KTLBW.fill(0);
  int m = 1;      // interval being defined
  int b = 1;      // next breakwater
  int side = -1;  // type of the interval ending at the current entry: +1 structure, -1 open

  if (s.NTIP < 1) {
    // No list at all: the two end markers, nothing between them.
    s.NTIP = 0;
    insert_tip(s, 1, kLeftEndMarker, 0.0f, 0.0f);
    insert_tip(s, 2, kRightEndMarker, 0.0f, 0.0f);
  }
  if (s.JTIP(1) <= 0) {
    side = -1;
  } else {
    const int first = s.JTIP(1);
    insert_tip(s, 1, first, s.YTIP(1), s.DTIP(1));
    if (first == 1) {
      // A diffracting groin on the left boundary appears once: the copy makes
      // the zero-length interval of the groin.
      side = +1;
    } else {
      s.JTIP(1) = kLeftEndMarker;
      s.YTIP(1) = 0.0f;
      s.DTIP(1) = 0.0f;
      side = -1;
    }
  }

  int i = 2;
  while (i < s.NTIP) {
    if (repeats_previous(s, i)) {
      if (side == +1) {
        coef(m) = -1.0f;  // the zero-length interval of a diffracting groin
        side = -side;
        ++m;
        ++i;
      } else {
        // Two structures meet tip to tip: one entry stands for both.
        if (s.JTIP(i) >= 1) s.ICONN(s.JTIP(i)) = 1;
        delete_tip(s, i);
        side = +1;
      }
    } else {
      if (side == -1) {
        coef(m) = 1.0f;
      } else {
        coef(m) = (b <= s.NDB) ? s.TRANDB(b) : 1.0f;
        s.KTLBW(m) = (b <= s.NDB) ? b : 0;
        ++b;
      }
      side = -side;
      ++m;
      ++i;
    }
  }

  // The last entry.
  if (s.NTIP >= 2 && repeats_previous(s, s.NTIP)) {
    delete_tip(s, s.NTIP);
    side = +1;
    --m;
    if (s.JTIP(s.NTIP) == n + 1) s.ICONN(n + 1) = 1;
  }
  if (s.JTIP(s.NTIP) == n + 1) {
    // A diffracting groin on the right boundary: its copy closes the list.
    insert_tip(s, s.NTIP + 1, s.JTIP(s.NTIP), s.YTIP(s.NTIP), s.DTIP(s.NTIP));
    ++m;
    coef(m) = -1.0f;
    if (side == -1) {
      coef(m - 1) = 1.0f;
      s.KTLBW(m - 1) = 0;
    }
  } else {
    coef(m) = 1.0f;
  }

  s.NKTL = m;
  s.partial_count = 0;
  for (int c = 1; c <= m; ++c) {
    if (coef(c) >= 0.01f) ++s.partial_count;
  }
  // Partially transmitting breakwaters are treated last, so that the intervals
  // they adjoin have stored their coefficients at the common tips first.
  int k = 0;
  for (int c = 1; c <= m; ++c) {
    if (!partially_transmitting(coef(c))) s.interval_order(++k) = c;
  }
  for (int c = 1; c <= m; ++c) {
    if (partially_transmitting(coef(c))) s.interval_order(++k) = c;
  }
}

}  // namespace lotrema
