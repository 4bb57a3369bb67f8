// The cross-shore response to the disequilibrium of the dimensionless fall
// velocity (CROSSSHORE 2). A beach is in equilibrium with the waves it has
// recently seen: its memory is the weighted mean Omega_eq of the past
// dimensionless fall velocity Omega = H / (w T), and waves steeper than that
// (Omega above Omega_eq) erode it, gentler ones build it out:
//   dS/dt = c P^0.5 (Omega_eq - Omega) / sigma
// with P the wave power, sigma the standard deviation of Omega_eq - Omega
// over the wave record, c = c+ on accretion and r c+ on erosion.
#pragma once

#include <cmath>

#include "core/state.h"

namespace lotrema {

// Settling velocity of a quartz grain of diameter d50_mm in water, m/s
// (Soulsby 1997, for natural sand: w = nu/d [(10.36^2 + 1.049 D*^3)^0.5 -
// 10.36], D* = d [g (s-1) / nu^2]^(1/3), s = 2.65, nu = 1.0e-6 m2/s).
double settling_velocity(double d50_mm);

// Power of a wave of height h (m) and period t (s), W per metre of crest:
// the deep-water energy flux rho g^2 h^2 t / (64 pi), rho = 1025 kg/m3.
double wave_power(double h, double t);

// The factor 10^(-step/phi) by which the memory of one wave record fades over
// the next: record step in hours, phi in days.
double memory_factor(double step_hours, double phi_days);

// The memory after one more record: Omega_eq' = f Omega_eq + (1 - f) Omega_prev,
// the recursive form of the mean of the past Omega weighted by 10^(-i/phi).
inline double next_memory(double omega_eq, double omega_prev, double factor) {
  return factor * omega_eq + (1.0 - factor) * omega_prev;
}

// The shoreline's speed, m/s, for one record: c P^0.5 (Omega_eq - Omega) /
// sigma, with c = c_plus when the difference is >= 0 (accretion) and
// ratio * c_plus below it (erosion). Zero when sigma is not positive (a record
// whose Omega never changes has no disequilibrium to scale).
double fall_velocity_speed(double omega, double omega_eq, double power, double sigma, double c_plus,
                           double ratio);

// The sums of one cell over a wave series, record by record, in two sweeps:
// the first gives sigma, the standard deviation (over the records, not the
// sample estimate) of Omega_eq - Omega; the second, after restart(), the ratio
// r = sum of the accretion forcing / |sum of the erosion forcing| that makes
// the forcing F = P^0.5 (Omega_eq - Omega) / sigma unbiased over the record
// (1 when there is no erosion forcing). The memory starts as the Omega of the
// first record (the beach in equilibrium with it) and follows next_memory.
class FallVelocitySums {
 public:
  void add_spread(double omega, double factor);
  double sigma() const { return count_ > 0 ? std::sqrt(m2_ / static_cast<double>(count_)) : 0.0; }
  void restart() { started_ = false; }
  void add_forcing(double omega, double power, double factor, double sigma);
  double ratio() const { return down_ < 0.0 ? up_ / -down_ : 1.0; }
  // The memory before the next record: Omega_eq and the Omega of the record
  // before; false before the first record.
  bool memory(double& omega_eq, double& omega_prev) const {
    omega_eq = eq_;
    omega_prev = prev_;
    return started_;
  }

 private:
  double advance(double omega, double factor);  // Omega_eq - Omega of the record
  bool started_ = false;
  double eq_ = 0.0, prev_ = 0.0;
  long count_ = 0;
  double mean_ = 0.0, m2_ = 0.0;  // Welford's running mean and sum of squares
  double up_ = 0.0, down_ = 0.0;
};

// Both sweeps over one cell's series of Omega and P (count records).
struct FallVelocityStats {
  double sigma = 0.0;
  double ratio = 1.0;
};
FallVelocityStats fall_velocity_stats(const double* omega, const double* power, int count,
                                      double factor);

// Start-up, after the wave files are scanned: the fall velocity of D50, the
// memory factor, and a pass over the whole wave series of every station (its
// NWE records from the first record of its file) that gives every cell its
// sigma, its ratio (SFRATIO, or fitted) and the memory with which it enters
// the first record of the run (formed by the records before the start when
// the files hold them). Allocates (the series of the stations and the sums
// of the cells), as start-up may.
void setup_fall_velocity_response(SimulationState& s);

// On every step that reads a new wave event (after the waves are prepared):
// the memory moves on by one record and every cell's movement per step for
// the new record is formed from its waves at the station depth.
void fall_velocity_record(SimulationState& s);

// On steps with waves, after the longshore update: S and the shoreline move
// by the movement of the record, within the seawall and breakwater lines.
void fall_velocity_step(SimulationState& s);

}  // namespace lotrema
