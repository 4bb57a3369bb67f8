#include "shoreline/divergence_stop.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/messages.h"

namespace lotrema {

namespace {

// True when every value of a[0..n-1] is finite. The test runs every step over
// the whole grid, so it looks at the bits: a value is an infinity or a NaN
// exactly when its exponent field is all ones, and adding 1 to that field
// then carries into the bit above it. OR-ing these sums over the array is an
// integer loop without a branch, which runs in vector registers.
template <class T, class Bits, int kMantissaBits, Bits kExponentMask>
bool all_finite(const T* a, int n) {
  static_assert(sizeof(T) == sizeof(Bits));
  Bits carried = 0;
  for (int i = 0; i < n; ++i) {
    Bits b;
    std::memcpy(&b, &a[i], sizeof b);
    carried |= ((b >> kMantissaBits) & kExponentMask) + 1;
  }
  return (carried & (kExponentMask + 1)) == 0;
}

bool all_finite(const double* a, int n) {
  return all_finite<double, std::uint64_t, 52, 0x7ff>(a, n);
}
bool all_finite(const float* a, int n) {
  return all_finite<float, std::uint32_t, 23, 0xff>(a, n);
}

template <class T>
int first_not_finite(const T* a, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(a[i])) return i + 1;
  return 0;
}

void write_both(SimulationState& s, const std::string& line) {
  console_line(s, line);
  print_line(s, line);
}

}  // namespace

bool stop_if_diverged(SimulationState& s) {
  const int n = s.N;
  const bool y_ok = all_finite(s.Y.data(), n);
  const bool q_ok = all_finite(s.Q.data(), n + 1);
  if (y_ok && q_ok) return false;

  const std::string step = std::to_string(s.IT);
  if (!y_ok) {
    const int cell = first_not_finite(s.Y.data(), n);
    write_both(s, " ERROR. SHORELINE NOT A FINITE NUMBER IN CELL " + std::to_string(cell) +
                      " AT TIME STEP " + step + ".");
  } else {
    const int boundary = first_not_finite(s.Q.data(), n + 1);
    write_both(s, " ERROR. TRANSPORT NOT A FINITE NUMBER AT BOUNDARY " + std::to_string(boundary) +
                      " AT TIME STEP " + step + ".");
  }
  write_both(s, " THE SOLUTION HAS DIVERGED. CHECK THE STABILITY WARNINGS, REDUCE DT,");
  write_both(s, " OR REVIEW THE WAVE AND SEDIMENT INPUT (HAMP, D50, K1, STATION DEPTHS).");
  s.ERRFLAG = 1;
  return true;
}

bool stop_if_implausible(SimulationState& s) {
  if (stop_if_diverged(s)) return true;
  const int n = s.N;
  // A branch-free scan first: the whole grid every step.
  double largest = 0.0;
  for (int j = 1; j <= n; ++j) {
    const double d = std::fabs(s.Y(j) - s.YINIT(j));
    largest = d > largest ? d : largest;
  }
  if (largest <= kLargestShorelineMove) return false;
  int cell = 1;
  while (cell < n && !(std::fabs(s.Y(cell) - s.YINIT(cell)) > kLargestShorelineMove)) ++cell;
  write_both(s, " ERROR. SHORELINE OF CELL " + std::to_string(cell) + " MOVED MORE THAN 10000 M" +
                    " AT TIME STEP " + std::to_string(s.IT) + ".");
  write_both(s, " THE CROSS-SHORE, SEA-LEVEL OR TREND TERMS PUSHED IT OUT OF ANY PLAUSIBLE");
  write_both(s, " RANGE. REVIEW EQSLOPE, EQOFFSET, THE SEA LEVELS, BRUUNSLOPE, PROFILEWIDTH");
  write_both(s, " AND TREND.");
  s.ERRFLAG = 1;
  return true;
}

}  // namespace lotrema
