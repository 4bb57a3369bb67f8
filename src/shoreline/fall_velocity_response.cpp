// The response to the disequilibrium of the dimensionless fall velocity.
//
// Omega = H / (w T) tells a beach's state: a high Omega (steep storm waves on
// fine sand) goes with a flat, eroded profile, a low one with a steep, built-
// out beach. A beach does not follow the waves at once: it is in equilibrium
// with the waves of the last days to months, Omega_eq, the mean of the past
// Omega with weights that fall by a factor of ten every phi days. The further
// Omega is from Omega_eq, and the more power the waves carry, the faster the
// shoreline moves; scaling the disequilibrium by its standard deviation over
// the record makes c comparable between beaches and wave climates.
//
// The memory is kept in its recursive form: after each record, Omega_eq takes
// the fraction 1 - f of the Omega of the record before, f = 10^(-step/phi).
// Unrolled, the Omega of i days back weighs (1 - f) 10^(-i/phi): the weights
// of the mean of the past, normalised over an unbounded past, as one value per
// cell instead of a window of records.
#include "shoreline/fall_velocity_response.h"

#include <cmath>
#include <vector>

#include "input/wave_input.h"
#include "shoreline/cross_shore.h"
#include "waves/offshore_waves.h"

namespace lotrema {

namespace {

constexpr double kGravity = 9.81;
constexpr double kSeawaterDensity = 1025.0;
constexpr double kPi = 3.14159265358979323846;
constexpr double kViscosity = 1.0e-6;  // m2/s, water at 20 degrees
constexpr double kRelativeDensity = 2.65;

// Omega and P of cell j from the waves at the station depth of its two
// boundaries (HRF and TRF as the step prepared them; the height in metres).
void cell_waves(const SimulationState& s, int j, double& omega, double& power) {
  const float h = 0.5f * (s.HRF(j) + s.HRF(j + 1));
  const float t = 0.5f * (s.TRF(j) + s.TRF(j + 1));
  const double hd = h;
  const double td = t;
  omega = td > 0.0 ? hd / (s.sf_fall_velocity * td) : 0.0;
  power = td > 0.0 ? wave_power(hd, td) : 0.0;
}

// The limit of the deep-water steepness that prepare_offshore_waves applies to
// the boundaries, so that the start-up pass sees the heights the run will.
void limit_steepness(SimulationState& s, int last) {
  const int reached = s.TRF(last) <= 0.0f ? last - 1 : last;
  for (int i = 1; i <= reached; ++i) {
    const float L0 = 1.56f * (s.TRF(i) * s.TRF(i));
    if (s.HRF(i) / L0 > 0.142f) s.HRF(i) = 0.142f * L0;
  }
}

}  // namespace

double settling_velocity(double d50_mm) {
  const double d = d50_mm / 1000.0;
  if (!(d > 0.0)) return 0.0;
  const double dstar =
      d * std::cbrt(kGravity * (kRelativeDensity - 1.0) / (kViscosity * kViscosity));
  return kViscosity / d * (std::sqrt(10.36 * 10.36 + 1.049 * dstar * dstar * dstar) - 10.36);
}

double wave_power(double h, double t) {
  return kSeawaterDensity * kGravity * kGravity * h * h * t / (64.0 * kPi);
}

double memory_factor(double step_hours, double phi_days) {
  return std::pow(10.0, -(step_hours / 24.0) / phi_days);
}

double fall_velocity_speed(double omega, double omega_eq, double power, double sigma, double c_plus,
                           double ratio) {
  if (!(sigma > 0.0)) return 0.0;
  const double d = omega_eq - omega;
  const double c = d >= 0.0 ? c_plus : ratio * c_plus;
  return c * std::sqrt(power) * d / sigma;
}

double FallVelocitySums::advance(double omega, double factor) {
  if (!started_) {
    eq_ = prev_ = omega;
    started_ = true;
  }
  eq_ = next_memory(eq_, prev_, factor);
  prev_ = omega;
  return eq_ - omega;
}

void FallVelocitySums::add_spread(double omega, double factor) {
  const double d = advance(omega, factor);
  ++count_;
  const double delta = d - mean_;
  mean_ += delta / static_cast<double>(count_);
  m2_ += delta * (d - mean_);
}

void FallVelocitySums::add_forcing(double omega, double power, double factor, double sigma) {
  const double d = advance(omega, factor);
  if (!(sigma > 0.0)) return;
  const double f = std::sqrt(power) * d / sigma;
  (f >= 0.0 ? up_ : down_) += f;
}

FallVelocityStats fall_velocity_stats(const double* omega, const double* power, int count,
                                      double factor) {
  FallVelocitySums sums;
  for (int k = 0; k < count; ++k) sums.add_spread(omega[k], factor);
  FallVelocityStats r;
  r.sigma = sums.sigma();
  sums.restart();
  for (int k = 0; k < count; ++k) sums.add_forcing(omega[k], power[k], factor, r.sigma);
  r.ratio = sums.ratio();
  return r;
}

void setup_fall_velocity_response(SimulationState& s) {
  const int n = s.N;
  s.sf_fall_velocity = settling_velocity(s.D50);
  s.sf_memory_factor = memory_factor(s.DTWAVE, s.SFMEMORY);
  const double f = s.sf_memory_factor;
  const int records = s.NWE;
  const int stations = s.NSTATIONS;
  const auto at = [](int i) { return static_cast<std::size_t>(i); };
  std::vector<std::vector<float>> height(at(stations) + 1), period(at(stations) + 1);
  std::vector<int> date;
  for (int i = 1; i <= stations; ++i) read_station_series(s, i, height[at(i)], period[at(i)], date);
  // The first record of the run, as the run finds it: the first dated on or
  // after the start (the dates of the last station's file).
  int first = 1;
  while (first < records && date[at(first - 1)] < s.SIMDATS) ++first;

  // Omega and P of every cell for record k, by the run's own interpolation of
  // the stations to the boundaries; the series are gone over twice rather
  // than kept per cell.
  std::vector<FallVelocitySums> sums(at(n) + 1);
  auto sweep = [&](auto&& each_cell) {
    for (int k = 1; k <= records; ++k) {
      for (int i = 1; i <= stations; ++i) {
        s.HZS(i) = height[at(i)][at(k - 1)];
        s.TS(i) = period[at(i)][at(k - 1)];
        s.ZZS(i) = 0.0f;
      }
      limit_steepness(s, interpolate_station_waves(s));
      for (int j = 1; j <= n; ++j) {
        double omega = 0.0, power = 0.0;
        cell_waves(s, j, omega, power);
        each_cell(j, k, omega, power);
      }
    }
  };
  sweep([&](int j, int k, double omega, double) {
    FallVelocitySums& c = sums[at(j)];
    if (k == first) {
      // The memory with which the run's first record finds the cell: formed
      // by the records before the start, or the first record itself.
      double eq = 0.0, prev = 0.0;
      if (!c.memory(eq, prev)) eq = prev = omega;
      s.SF_EQ(j) = eq;
      s.SF_OMEGA(j) = prev;
    }
    c.add_spread(omega, f);
  });
  for (int j = 1; j <= n; ++j) {
    s.SF_SIGMA(j) = sums[at(j)].sigma();
    s.SF_RATIO(j) = s.SFRATIO;
    s.SF_MOVE(j) = 0.0;
    sums[at(j)].restart();
  }
  if (!s.sf_ratio_given) {
    sweep([&](int j, int, double omega, double power) {
      sums[at(j)].add_forcing(omega, power, f, s.SF_SIGMA(j));
    });
    for (int j = 1; j <= n; ++j) s.SF_RATIO(j) = sums[at(j)].ratio();
  }
}

void fall_velocity_record(SimulationState& s) {
  const int n = s.N;
  const double f = s.sf_memory_factor;
  const double seconds = static_cast<double>(s.DT) * 3600.0;
  for (int j = 1; j <= n; ++j) {
    double omega = 0.0, power = 0.0;
    cell_waves(s, j, omega, power);
    const double eq = next_memory(s.SF_EQ(j), s.SF_OMEGA(j), f);
    s.SF_EQ(j) = eq;
    s.SF_OMEGA(j) = omega;
    s.SF_MOVE(j) =
        seconds * fall_velocity_speed(omega, eq, power, s.SF_SIGMA(j), s.SFRATE, s.SF_RATIO(j));
  }
}

void fall_velocity_step(SimulationState& s) {
  for (int j = 1; j <= s.N; ++j) s.XSS(j) += move_cell(s, j, s.SF_MOVE(j));
}

}  // namespace lotrema
