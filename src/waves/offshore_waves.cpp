// Offshore wave preparation. The wave events of the stations are spread over
// every cell boundary by linear interpolation in x, turned into the grid frame
// (or the frame of the regional contour), amplified as configured and held
// below the deep-water breaking steepness. Every step the offshore contour is
// rebuilt from the shoreline (bridged across inlets, smoothed and placed 300 m
// seaward) and its orientation gives the contour angle of each boundary.
#include "waves/offshore_waves.h"

#include <algorithm>
#include <cmath>

#include "core/float_library.h"
#include "core/messages.h"
#include "input/wave_input.h"
#include "waves/breaking_waves.h"

namespace lotrema {

namespace {

// x-coordinate of cell c for the station interpolation. Inside the grid this is
// XB(c); a position beyond either end (a station placed outside the grid, or
// the right end N+1) continues the grid with the width of the end cell.
float cell_x(const SimulationState& s, int c) {
  if (c >= 1 && c <= s.N) return s.XB(c);
  // Stations may lie beyond the grid, at any cell number: count in 64 bits.
  if (c > s.N) return s.XB(s.N) + static_cast<float>(static_cast<long long>(c) - s.N) * s.DX(s.N);
  return s.XB(1) - static_cast<float>(1LL - c) * s.DX(1);
}

// The warning for a height held at the deep-water breaking steepness.
void write_steepness_warning(SimulationState& s, float height) {
  print_line(s, "WARNING. UNPHYSICAL DEEPWATER WAVE STEEPNESS.");
  print_line(s, " WAVE HEIGHT REDUCED TO MATCH HZ/LZ = 0.142");
  print_line(s, " GIVING HZ = ", height / s.length_factor);
  print_raw(s, "");
}

// One pass of the running mean over in(1..n) (0-based storage), into out, with
// a window of W = 2m + 1 values centred on c = m + 1 at the start. The window
// sum is a 32-bit real; with 64-bit input each update is formed in 64 bits and
// rounded when stored. The steps are exposed one by one so that two passes can
// run interleaved (see two_running_mean_passes).
template <class In>
class RunningMeanPass {
 public:
  RunningMeanPass(const In* in, int n, int W, float* out)
      : in_(in), out_(out), n_(n), W_(W), m_((W - 1) / 2), c_(m_ + 1) {}

  // The sum of the first min(W, n) values. Returns false when the window spans
  // the grid, and then the whole line takes the single mean (the passes end).
  bool start() {
    const int first = std::min(W_, n_);
    for (int k = 1; k <= first; ++k) S_ = S_ + input(k);
    if (W_ > n_) {
      const float mean = S_ / static_cast<float>(n_);
      for (int i = 1; i <= n_; ++i) u(i) = mean;
      return false;
    }
    u(c_) = S_ / static_cast<float>(W_);
    if (W_ >= n_ - 1) {
      const float mean = u(c_);
      for (int i = 1; i <= n_; ++i) u(i) = mean;
      return false;
    }
    return true;
  }
  // The mean of the window centred on i, from the window centred on i - 1.
  void step(int i) {
    S_ = S_ - input(i - c_) + input(i + m_);
    u(i) = S_ / static_cast<float>(W_);
  }
  // End ramps: straight lines from the end value to the first (last) full
  // window mean, with the real midpoint (c+1)/2 of the ramp.
  void left_ramp() {
    const float half = static_cast<float>(c_ + 1) / 2.0f;
    const float span = static_cast<float>(c_ - 1);
    const float uc = u(c_);
    for (int i = 1; i <= m_; ++i) {
      u(i) = (uc + input(1)) / 2 + (static_cast<float>(i) - half) * (uc - input(1)) / span;
    }
  }
  void right_ramp() {
    const float half = static_cast<float>(c_ + 1) / 2.0f;
    const float span = static_cast<float>(c_ - 1);
    const float unm = u(n_ - m_);
    const float right_mid = static_cast<float>(n_) - half + 1.0f;
    for (int i = n_ - m_ + 1; i <= n_; ++i) {
      u(i) = (input(n_) + unm) / 2 + (static_cast<float>(i) - right_mid) * (input(n_) - unm) / span;
    }
  }
  // The whole pass; false when the window spans the grid (see start).
  bool run() {
    if (!start()) return false;
    for (int i = c_ + 1; i <= n_ - m_; ++i) step(i);
    left_ramp();
    right_ramp();
    return true;
  }

 private:
  In input(int i) const { return in_[i - 1]; }
  float& u(int i) { return out_[i - 1]; }

  const In* in_;
  float* out_;
  int n_, W_, m_, c_;
  float S_ = 0.0f;
};

// Both passes of the running mean, the second over the result of the first.
// Each pass is bound by the latency of its running sum, so the two sums are
// advanced in one loop, where they overlap. The second pass reads the first
// pass's value m places ahead of the one it forms, so it trails by m places:
// every value of either pass is formed from the same values in the same order
// as by the passes one after the other. (A grid shorter than 3m + 1 cells runs
// them one after the other.)
void two_running_mean_passes(const double* v, int n, int W, float* first_pass, float* out) {
  RunningMeanPass<double> p1(v, n, W, first_pass);
  const int m = (W - 1) / 2;
  const int c = m + 1;
  if (!p1.start()) {
    std::copy(first_pass, first_pass + n, out);
    return;
  }
  RunningMeanPass<float> p2(first_pass, n, W, out);
  if (W > n - m) {
    for (int i = c + 1; i <= n - m; ++i) p1.step(i);
    p1.left_ramp();
    p1.right_ramp();
    p2.run();
    return;
  }
  // The second pass starts once the first has formed its first W values.
  p1.left_ramp();
  for (int i = c + 1; i <= W; ++i) p1.step(i);
  p2.start();  // W < n - 1 here, so the window does not span the grid
  for (int i = W + 1; i <= n - m; ++i) {
    p1.step(i);
    p2.step(i - m);
  }
  p1.right_ramp();
  for (int i = n - 2 * m + 1; i <= n - m; ++i) p2.step(i);
  p2.left_ramp();
  p2.right_ramp();
}

}  // namespace

void WAVPRE(SimulationState& s) {
  read_wave_events(s);
  prepare_offshore_waves(s);
}

int interpolate_station_waves(SimulationState& s) {
  const int nst = s.NSTATIONS;
  if (nst < 1) fatal("No wave station: the configuration needs a WAVEID line");

  // The boundaries go through three stages: the interpolation between the
  // stations, then the offshore angle and the steepness limit in loops free of
  // branches (in vector registers). A boundary without a positive period ends
  // the preparation; the boundaries beyond it keep what they held.
  const int nb = s.N + 1;
  int last = nb;  // the last boundary reached
  int j = 1;
  for (int i = 1; i <= nb; ++i) {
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
    s.HRF(i) = h * s.HAMP * s.wave_height_factor;
    s.TRF(i) = t;
    s.ZRF(i) = theta;
    s.DRF(i) = d;
    if (t <= 0.0f) {
      last = i;
      break;
    }
  }
  return last;
}

void prepare_offshore_waves(SimulationState& s) {
  const int last = interpolate_station_waves(s);

  // The offshore angle in radians, against the regional contour when the
  // waves are given relative to it.
  if (s.IREG == 1) {
    for (int i = 1; i <= last; ++i) {
      const float rotated = s.ZRF(i) - s.REGANG(i) * 180.0f / s.PI;
      s.ZOFF(i) = rotated * s.PI / 180.0f * s.THETAAMP + s.THETADEL;
    }
  } else {
    for (int i = 1; i <= last; ++i) s.ZOFF(i) = s.ZRF(i) * s.PI / 180.0f * s.THETAAMP + s.THETADEL;
  }

  // Deep-water waves cannot be steeper than H/L0 = 0.142 (L0 = gT^2/2pi). The
  // boundaries are first only tested; the rare event with a steeper wave goes
  // through them again in order, to limit the heights and write the warnings.
  const int reached = s.TRF(last) <= 0.0f ? last - 1 : last;  // with a period
  int steep = 0;
  for (int i = 1; i <= reached; ++i) {
    const float L0 = 1.56f * (s.TRF(i) * s.TRF(i));
    steep |= s.HRF(i) / L0 > 0.142f;
  }
  if (steep != 0) {
    for (int i = 1; i <= reached; ++i) {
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
    }
  }

  // The event's single wave is the one of the last boundary with a period.
  if (reached >= 1) {
    s.HZ = s.HRF(reached);
    s.T = s.TRF(reached);
    s.ZZ = s.ZOFF(reached) * 180.0f / s.PI;
    s.ZZA = (s.ZRF(reached) * s.PI / 180.0f * s.THETAAMP + s.THETADEL) * 180.0f / s.PI;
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
    two_running_mean_passes(v.data(), n, W, first_pass, u.data());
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
    s.CONTANG(1) = float_library::atan((s.YREG0(2) - s.YREG0(1)) / ((s.DX(1) + s.DX(2)) / 2.0f));
  } else {
    s.CONTANG(1) = 0.0f;
  }
  // The slopes first, in a loop free of branches (in vector registers).
  float slopes[kMaxBoundaries];
  for (int i = 2; i <= n; ++i) {
    slopes[i - 1] = (s.YREG0(i) - s.YREG0(i - 1)) / ((s.DX(i) + s.DX(i - 1)) / 2.0f);
  }
  // Their arc tangents in vector registers, at every boundary (cheaper than
  // looking up which slopes kept their bits).
  for (int i = 2; i <= n; ++i) s.CONTANG(i) = float_library::atan_lanes(slopes[i - 1]);
  s.CONTANG(n + 1) = s.CONTANG(n);
}

}  // namespace lotrema
