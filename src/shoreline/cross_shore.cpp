// The equilibrium cross-shore response, the Bruun rule and the trend.
//
// The equilibrium response: a beach has for every wave energy E a position in
// equilibrium with it; higher waves pull the shoreline back, calm seas let it
// build out again. With the equilibrium energy of a shoreline displaced by S
// taken linear, Eeq(S) = a S + b (a < 0: the further seaward, the lower the
// energy it stands), the shoreline moves at a rate proportional to the
// disequilibrium E - Eeq and to E^0.5 (more energetic waves move sand faster):
//   dS/dt = -C E^0.5 (E - a S - b),  C = C- (erosion) or C+ (accretion).
// Under constant E this is a linear equation in S with the solution
//   S(t) = S_eq + (S(0) - S_eq) exp(-C E^0.5 |a| t),  S_eq = (E - b) / a,
// which never crosses S_eq, so the side (and with it C) stays the same over
// the step. The step uses this solution: exact for the step's waves, stable
// for any DT. The sand comes from or goes to the lower active profile; it is
// counted on its own in the sand balance.
//
// The Bruun rule: as the sea rises by dSL, the active profile rises with it
// and moves landward, the shoreline by dSL / tan(beta), tan(beta) the slope of
// the active profile, (berm height + closure depth) / its width.
#include "shoreline/cross_shore.h"

#include <algorithm>
#include <cmath>

#include "shoreline/breakwaters.h"
#include "shoreline/transport.h"

namespace lotrema {

namespace {

constexpr double kHoursPerYear = 24.0 * 365.25;

}  // namespace

namespace {

// The movement ds of a cell at y, cut where it would take the shoreline behind
// the seawall line (floor) or beyond a breakwater line (limit); a cell already
// beyond one of them does not move further that way. Where no seawall stands
// (has_wall 0) and no breakwater lies (the line at its "none" value) nothing
// stops the cell: those values mark the absence of a structure, and a
// shoreline pushed that far must end the run as implausible
// (stop_if_implausible) rather than rest on a wall that is not there. Without
// branches, so that the loops over the cells run in vector registers.
inline double limited(double ds, double y, double floor, double limit, int has_wall) {
  constexpr double kFar = 1.0e300;
  floor = has_wall != 0 ? floor : -kFar;
  limit = limit < static_cast<double>(kBreakwaterLineLimit) ? limit : kFar;
  const double down = floor - y < 0.0 ? floor - y : 0.0;  // the largest retreat allowed
  const double up = limit - y > 0.0 ? limit - y : 0.0;    // the largest advance allowed
  ds = ds < down ? down : ds;
  return ds > up ? up : ds;
}

}  // namespace

double move_cell(SimulationState& s, int j, double ds) {
  if (s.INLCELL(j) != 0) return 0.0;
  ds = limited(ds, s.Y(j), s.YSW(j), s.YBW(j), s.XSWCELL(j));
  s.Y(j) = s.Y(j) + ds;
  return ds;
}

void setup_profile_terms(SimulationState& s) {
  // The cells a seawall stands in front of (their range is checked with the
  // seawall line; out-of-grid cells are not marked here).
  s.XSWCELL.fill(1, s.N, 0);
  if (s.sw_present) {
    for (int w = 1; w <= std::min(s.NSW, kMaxSeawalls); ++w) {
      const int a = std::max(1, s.ISWBEG(w));
      const int e = std::min(s.N, s.ISWEND(w));
      for (int j = a; j <= e; ++j) s.XSWCELL(j) = 1;
    }
  }
  if (s.sea_level_file || s.sea_level_rate) {
    const double height = static_cast<double>(s.BERMHT) + s.DCLOS;
    if (s.BRUUNSLOPE > 0.0f) {
      s.bruun_slope = s.BRUUNSLOPE;
    } else {
      // The width of the equilibrium profile h = A y^(2/3) down to the closure
      // depth, unless the width is given.
      double width = s.PROFILEWIDTH;
      const float shape = dean_shape_factor(s.D50);
      if (!(width > 0.0) && shape > 0.0f)
        width = std::pow(static_cast<double>(s.DCLOS) / shape, 1.5);
      s.bruun_slope = width > 0.0 ? height / width : 0.0;
    }
    s.sl_segment = 1;
    s.sl_last = sea_level_at(s, 0.0);
  }
}

double sea_level_at(SimulationState& s, double hours) {
  if (s.sea_level_rate) return static_cast<double>(s.SEALEVELRATE) * (hours / kHoursPerYear);
  if (!s.sea_level_file) return 0.0;
  const std::vector<double>& day = s.sl_day;
  const std::vector<double>& level = s.sl_level;
  const int records = static_cast<int>(day.size()) - 1;
  if (records < 1) return 0.0;
  const double t = hours / 24.0;
  if (t <= day[1]) return level[1];
  if (t >= day[static_cast<std::size_t>(records)]) return level[static_cast<std::size_t>(records)];
  int k = std::max(1, s.sl_segment);
  while (k + 1 < records && day[static_cast<std::size_t>(k + 1)] <= t) ++k;
  s.sl_segment = k;
  const double t0 = day[static_cast<std::size_t>(k)];
  const double t1 = day[static_cast<std::size_t>(k + 1)];
  const double l0 = level[static_cast<std::size_t>(k)];
  const double l1 = level[static_cast<std::size_t>(k + 1)];
  return l0 + (l1 - l0) * ((t - t0) / (t1 - t0));
}

void equilibrium_step(SimulationState& s) {
  const int n = s.N;
  const double dt = s.DT;
  // The decay factor of a cell changes only with the waves (or the side),
  // which stay the same over the steps of one wave record: the first pass
  // marks the cells whose factor must be formed anew (factor -1), the second
  // forms them, the third moves every cell. The first and last run in vector
  // registers.
  for (int j = 1; j <= n; ++j) {
    const float h = 0.5f * (s.HRF(j) + s.HRF(j + 1));
    const float e = h * h;
    // Above the equilibrium energy of the present position the beach erodes.
    const double eeq = static_cast<double>(s.XSA(j)) * s.XSS(j) + s.XSB(j);
    const int side = static_cast<double>(e) > eeq ? 1 : 0;
    const bool stale = (e != s.xs_memo_energy(j)) | (side != s.xs_memo_side(j));
    s.xs_memo_factor(j) = stale ? -1.0 : s.xs_memo_factor(j);
    s.xs_memo_energy(j) = e;
    s.xs_memo_side(j) = side;
  }
  for (int j = 1; j <= n; ++j) {
    if (s.xs_memo_factor(j) >= 0.0) continue;
    const double c = s.xs_memo_side(j) != 0 ? s.XSCM(j) : s.XSCP(j);
    const double e = s.xs_memo_energy(j);
    const double rate = c * std::sqrt(e) * (-static_cast<double>(s.XSA(j)));  // 1/h
    s.xs_memo_factor(j) = std::exp(-rate * dt);
  }
  // S moves along the exact solution towards S_eq = (E - b) / a; the
  // shoreline with it, within the seawall and breakwater lines (inlet cells
  // stay).
  for (int j = 1; j <= n; ++j) {
    const double sold = s.XSS(j);
    const double seq =
        (static_cast<double>(s.xs_memo_energy(j)) - s.XSB(j)) / static_cast<double>(s.XSA(j));
    double ds = (seq + (sold - seq) * s.xs_memo_factor(j)) - sold;
    ds = limited(ds, s.Y(j), s.YSW(j), s.YBW(j), s.XSWCELL(j));
    ds = s.INLCELL(j) != 0 ? 0.0 : ds;
    s.Y(j) = s.Y(j) + ds;
    s.XSS(j) = sold + ds;
  }
}

void shift_step(SimulationState& s) {
  const int n = s.N;
  if (s.sea_level_file || s.sea_level_rate) {
    // Hours from the start of the first run of a chain (a continued run takes
    // the same times, to the bit, as the whole run would).
    const long long steps = static_cast<long long>(s.IT) + s.steps_before;
    const double level = sea_level_at(s, static_cast<double>(steps) * s.DT);
    const double rise = level - s.sl_last;
    s.sl_last = level;
    if (rise != 0.0 && s.bruun_slope > 0.0) {
      const double retreat = -rise / s.bruun_slope;
      for (int j = 1; j <= n; ++j) s.XSLR(j) += move_cell(s, j, retreat);
    }
  }
  if (s.trend_on) {
    for (int j = 1; j <= n; ++j) s.XTRD(j) += move_cell(s, j, s.XTRSTEP(j));
  }
}

}  // namespace lotrema
