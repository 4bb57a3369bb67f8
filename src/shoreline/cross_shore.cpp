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

#include "shoreline/transport.h"

namespace lotrema {

namespace {

constexpr double kHoursPerYear = 24.0 * 365.25;

}  // namespace

double move_cell(SimulationState& s, int j, double ds) {
  if (s.INLCELL(j) != 0) return 0.0;
  const double y = s.Y(j);
  if (ds < 0.0) {
    const double floor = s.YSW(j);
    if (y + ds < floor) ds = std::min(0.0, floor - y);
  } else if (ds > 0.0) {
    const double limit = s.YBW(j);
    if (y + ds > limit) ds = std::max(0.0, limit - y);
  }
  s.Y(j) = y + ds;
  return ds;
}

void setup_profile_terms(SimulationState& s) {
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
  for (int j = 1; j <= n; ++j) {
    const float h = 0.5f * (s.HRF(j) + s.HRF(j + 1));
    const float e = h * h;
    const double a = s.XSA(j);
    const double b = s.XSB(j);
    const double sold = s.XSS(j);
    const double seq = (static_cast<double>(e) - b) / a;
    // Above the equilibrium energy of the present position the beach erodes.
    const int side = static_cast<double>(e) > a * sold + b ? 1 : 0;
    // The decay factor only changes with the waves (or the side), which stay
    // the same over the steps of one wave record.
    if (e != s.xs_memo_energy(j) || side != s.xs_memo_side(j)) {
      const double c = side != 0 ? s.XSCM(j) : s.XSCP(j);
      const double rate = c * std::sqrt(static_cast<double>(e)) * (-a);  // 1/h
      s.xs_memo_factor(j) = std::exp(-rate * dt);
      s.xs_memo_energy(j) = e;
      s.xs_memo_side(j) = side;
    }
    const double snew = seq + (sold - seq) * s.xs_memo_factor(j);
    s.XSS(j) = sold + move_cell(s, j, snew - sold);
  }
}

void shift_step(SimulationState& s) {
  const int n = s.N;
  if (s.sea_level_file || s.sea_level_rate) {
    const double level = sea_level_at(s, static_cast<double>(s.IT) * s.DT);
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
