// Offshore wave preparation. The wave events of the stations are spread over
// every cell boundary by linear interpolation in x, turned into the grid frame
// (or the frame of the regional contour), amplified as configured and held
// below the deep-water breaking steepness. Every step the offshore contour is
// rebuilt from the shoreline (bridged across inlets, smoothed and placed 300 m
// seaward) and its orientation gives the contour angle of each boundary.
#include "waves/offshore_waves.h"

#include <algorithm>
#include <cmath>

#include "driver/messages.h"
#include "input/wave_input.h"
#include "waves/breaking_waves.h"

namespace lotrema {

namespace {

// x-coordinate of cell c for the station interpolation. Inside the grid this is
// XB(c); a position beyond either end (a station placed outside the grid, or
// the right end N+1) continues the grid with the width of the end cell.
float cell_x(const SimulationState& s, int c) {
  if (c >= 1 && c <= s.N) return s.XB(c);
  if (c > s.N) return s.XB(s.N) + static_cast<float>(c - s.N) * s.DX(s.N);
  return s.XB(1) - static_cast<float>(1 - c) * s.DX(1);
}

// The warning for a height held at the deep-water breaking steepness.
void write_steepness_warning(SimulationState& s, float height) {
  print_line(s, "WARNING. UNPHYSICAL DEEPWATER WAVE STEEPNESS.");
  print_line(s, " WAVE HEIGHT REDUCED TO MATCH HZ/LZ = 0.142");
  print_line(s, " GIVING HZ = ", height / s.length_factor);
  print_raw(s, "");
}

// One pass of the running mean over in(1..n) (0-based storage), into out.
// The window sum is a 32-bit real; with 64-bit input each update is formed in
// 64 bits and rounded when stored. Returns true when the window spans the
// grid and the whole line took the single mean (the passes then end).
template <class In>
bool running_mean_pass(const In* in, int n, int W, float* out) {
  const int m = (W - 1) / 2;
  const int c = m + 1;
  auto input = [in](int i) { return in[i - 1]; };
  auto u = [out](int i) -> float& { return out[i - 1]; };

  // A window wider than the grid holds the whole grid: the mean of all values.
  const int first = std::min(W, n);
  float S = 0.0f;
  for (int k = 1; k <= first; ++k) S = S + input(k);
  if (W > n) {
    const float mean = S / static_cast<float>(n);
    for (int i = 1; i <= n; ++i) u(i) = mean;
    return true;
  }
  u(c) = S / static_cast<float>(W);
  if (W >= n - 1) {
    const float mean = u(c);
    for (int i = 1; i <= n; ++i) u(i) = mean;
    return true;
  }
  for (int i = c + 1; i <= n - m; ++i) {
    S = S - input(i - c) + input(i + m);
    u(i) = S / static_cast<float>(W);
  }
  // End ramps: straight lines from the end value to the first (last) full
  // window mean, with the real midpoint (c+1)/2 of the ramp.
  const float half = static_cast<float>(c + 1) / 2.0f;
  const float span = static_cast<float>(c - 1);
  const float uc = u(c);
  for (int i = 1; i <= m; ++i) {
    u(i) = (uc + input(1)) / 2 + (static_cast<float>(i) - half) * (uc - input(1)) / span;
  }
  const float unm = u(n - m);
  const float right_mid = static_cast<float>(n) - half + 1.0f;
  for (int i = n - m + 1; i <= n; ++i) {
    u(i) = (input(n) + unm) / 2 + (static_cast<float>(i) - right_mid) * (input(n) - unm) / span;
  }
  return false;
}

}  // namespace

void WAVPRE(SimulationState& s) {
  read_wave_events(s);
  prepare_offshore_waves(s);
}

void prepare_offshore_waves(SimulationState& s) {
  const int nst = s.NSTATIONS;
  if (nst < 1) fatal("No wave station: the configuration needs a WAVEID line");

  int j = 1;
  for (int i = 1; i <= s.N + 1; ++i) {
    // Enclosing pair of stations.
    if (j <= nst && i >= s.WCELL(j)) ++j;
    int lower, upper, lower_cell, upper_cell;
    if (j == 1) {
      lower = 1;
      lower_cell = 1;
    } else {
      lower = j - 1;
      lower_cell = s.WCELL(j - 1);
    }
    if (j > nst) {
      j = nst;
      lower = nst;
      upper = nst;
      upper_cell = s.N + 1;
    } else {
      upper = j;
      upper_cell = s.WCELL(j);
    }

    float h, t, theta, d;
    if (lower == upper) {
      // Left of the first station, right of the last: that station as it is.
      h = s.HZS(lower);
      t = s.TS(lower);
      theta = s.ZZS(lower);
      d = s.WMDEP(lower);
    } else {
      const float xl = cell_x(s, lower_cell);
      const float xu = cell_x(s, upper_cell);
      // Two stations in one cell: the boundary takes the lower one.
      const float w = xu != xl ? (cell_x(s, i) - xl) / (xu - xl) : 0.0f;
      h = s.HZS(lower) + w * (s.HZS(upper) - s.HZS(lower));
      t = s.TS(lower) + w * (s.TS(upper) - s.TS(lower));
      theta = s.ZZS(lower) + w * (s.ZZS(upper) - s.ZZS(lower));
      d = s.WMDEP(lower) + w * (s.WMDEP(upper) - s.WMDEP(lower));
    }

    // Angle against the regional contour when the waves are given relative to it.
    const float rotated = s.IREG == 1 ? theta - s.REGANG(i) * 180.0f / s.PI : theta;

    s.HRF(i) = h * s.HAMP * s.wave_height_factor;
    s.TRF(i) = t;
    s.ZRF(i) = theta;
    s.DRF(i) = d;
    s.ZOFF(i) = rotated * s.PI / 180.0f * s.THETAAMP + s.THETADEL;
    if (s.TRF(i) <= 0.0f) break;

    // Deep-water waves cannot be steeper than H/L0 = 0.142 (L0 = gT^2/2pi).
    const float L0 = 1.56f * (s.TRF(i) * s.TRF(i));
    if (s.HRF(i) / L0 > 0.142f) {
      s.HRF(i) = 0.142f * L0;
      if (s.PRWARN || s.steepness_state == 0) {
        write_steepness_warning(s, s.HRF(i));
        if (s.steepness_state == 0) {
          s.steepness_state = 1;
        } else if (s.steepness_state == -1) {
          s.steepness_state = 2;
        }
      }
    }

    s.HZ = s.HRF(i);
    s.T = s.TRF(i);
    s.ZZ = s.ZOFF(i) * 180.0f / s.PI;
    s.ZZA = (theta * s.PI / 180.0f * s.THETAAMP + s.THETADEL) * 180.0f / s.PI;
  }

  // The reference wave at its own depth depends only on the event.
  prepare_reference_waves(s);
}

void save_reference_waves(SimulationState& s) {
  const int nb = s.N + 1;
  std::copy(s.HRF.begin_at(1), s.HRF.end_at(nb), s.HRF_saved.data());
  std::copy(s.ZOFF.begin_at(1), s.ZOFF.end_at(nb), s.ZOFF_saved.data());
  s.HZ_saved = s.HZ;
  s.T_saved = s.T;
  s.ZZ_saved = s.ZZ;
  s.ZZA_saved = s.ZZA;
}

void restore_reference_waves(SimulationState& s) {
  const int nb = s.N + 1;
  std::copy(s.HRF_saved.begin_at(1), s.HRF_saved.end_at(nb), s.HRF.data());
  std::copy(s.ZOFF_saved.begin_at(1), s.ZOFF_saved.end_at(nb), s.ZOFF.data());
  s.HZ = s.HZ_saved;
  s.T = s.T_saved;
  s.ZZ = s.ZZ_saved;
  s.ZZA = s.ZZA_saved;
}

void report_steepness_warning(SimulationState& s) {
  if (s.steepness_state == 1 || (s.PRWARN && s.steepness_state == 2)) {
    print_line(s, " DATE IS ", s.CURDATE, ".  TIME STEP IS ", s.IT);
    s.steepness_state = -1;
  }
}

void RUNAVG(const CellArray<double>& v, int n, int& W, CellArray<float>& u) {
  if (W % 2 == 0 && W > 2) W = W - 1;
  if (n < 1) return;
  if (W < 3) {
    for (int i = 1; i <= n; ++i) u(i) = static_cast<float>(v(i));
  } else {
    // The first pass smooths the line, the second smooths the first's result.
    float first_pass[kMaxCells];
    if (!running_mean_pass(v.data(), n, W, first_pass)) {
      running_mean_pass(static_cast<const float*>(first_pass), n, W, u.data());
    } else {
      std::copy(first_pass, first_pass + n, u.data());
    }
  }
  // The offshore contour lies 300 m seaward of the smoothed shoreline.
  for (int i = 1; i <= n; ++i) u(i) = u(i) + 300.0f;
}

void update_offshore_contour(SimulationState& s) {
  const int n = s.N;
  for (int i = 1; i <= n; ++i) s.YBRIDGE(i) = s.Y(i);

  // Across an inlet the shoreline is a straight line between the cells on
  // either side. An inlet at a grid end holds the level of its one neighbour.
  for (int k = 1; k <= s.NINL; ++k) {
    const int first = std::max(s.IINLS(k), 1);
    const int last = std::min(s.IINLE(k), n);
    if (first > last) continue;
    const bool has_left = first - 1 >= 1;
    const bool has_right = last + 1 <= n;
    if (has_left && has_right) {
      const float xa = s.XB(first - 1);
      const float xb = s.XB(last + 1);
      const double ya = s.YBRIDGE(first - 1);
      const double yb = s.YBRIDGE(last + 1);
      for (int j = first; j <= last; ++j) {
        s.YBRIDGE(j) = (s.XB(j) - xa) / (xb - xa) * (yb - ya) + ya;
      }
    } else if (has_left || has_right) {
      const double level = has_left ? s.YBRIDGE(first - 1) : s.YBRIDGE(last + 1);
      for (int j = first; j <= last; ++j) s.YBRIDGE(j) = level;
    }
  }

  // With IREG 3 the offshore contour of the file stays in force.
  if (s.IREG != 3) RUNAVG(s.YBRIDGE, n, s.ISMOOTH, s.YREG0);

  // Orientation of the offshore contour at every boundary.
  if (n >= 2) {
    s.CONTANG(1) = std::atan((s.YREG0(2) - s.YREG0(1)) / ((s.DX(1) + s.DX(2)) / 2.0f));
  } else {
    s.CONTANG(1) = 0.0f;
  }
  for (int i = 2; i <= n; ++i) {
    const float slope = (s.YREG0(i) - s.YREG0(i - 1)) / ((s.DX(i) + s.DX(i - 1)) / 2.0f);
    // The contour often keeps its slope from one step to the next: the arc
    // tangent is then taken from the memo.
    MemoEntry<1, 1>& e = s.contour_angle_memo(i);
    if (!e.holds(slope)) {
      e.out[0] = std::atan(slope);
      e.store(slope);
    }
    s.CONTANG(i) = e.out[0];
  }
  s.CONTANG(n + 1) = s.CONTANG(n);
}

}  // namespace lotrema
