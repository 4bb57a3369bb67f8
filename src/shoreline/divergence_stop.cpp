#include "shoreline/divergence_stop.h"

#include <cfloat>
#include <cmath>
#include <string>

#include "core/messages.h"

namespace lotrema {

namespace {

// True when every value of a[1..n] is finite. Written without a branch in the
// loop: the test runs every step over the whole grid.
template <class T>
bool all_finite(const T* a, int n, T largest) {
  int bad = 0;
  for (int i = 0; i < n; ++i) bad |= !(std::fabs(a[i]) <= largest);
  return bad == 0;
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
  const bool y_ok = all_finite(s.Y.data(), n, DBL_MAX);
  const bool q_ok = all_finite(s.Q.data(), n + 1, FLT_MAX);
  if (y_ok && q_ok) return false;

  const std::string step = std::to_string(s.IT);
  if (!y_ok) {
    const int cell = first_not_finite(s.Y.data(), n);
    write_both(s, " ERROR. THE SHORELINE POSITION IS NOT A FINITE NUMBER IN CELL " +
                      std::to_string(cell) + " AT TIME STEP " + step + ".");
  } else {
    const int boundary = first_not_finite(s.Q.data(), n + 1);
    write_both(s, " ERROR. THE TRANSPORT RATE IS NOT A FINITE NUMBER AT CELL BOUNDARY " +
                      std::to_string(boundary) + " AT TIME STEP " + step + ".");
  }
  write_both(s, " THE SOLUTION HAS DIVERGED. CHECK THE STABILITY WARNINGS, REDUCE DT,");
  write_both(s, " OR REVIEW THE WAVE AND SEDIMENT INPUT (HAMP, D50, K1, STATION DEPTHS).");
  s.ERRFLAG = 1;
  return true;
}

}  // namespace lotrema
