// Progress line on standard error for long runs (only when it is a terminal).
//
// One line, redrawn in place a few times a second: percent done, simulated
// date, steps per second and the time left. It is cleared when the loop ends,
// so nothing of it stays on the screen, and nothing at all is written when
// standard error is not a terminal (a log file or a pipe gets no control
// characters). Standard output is never touched.
#pragma once

#include "core/state.h"

namespace lotrema {

class Progress {
 public:
  explicit Progress(const SimulationState& s);
  ~Progress();  // clears the line when the loop is left by a fatal error
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void update(const SimulationState& s);  // cheap: looks at the clock only every few steps
  void finish();

 private:
  // Steps between two looks at the clock, and the least time between redraws
  // (and before the first one, so that short runs show nothing).
  static constexpr int kStride = 16;
  static constexpr long long kRedrawNs = 250'000'000;

  bool enabled_ = false;
  long long start_ns_ = 0;
  long long last_ns_ = 0;
  bool shown_ = false;
  int countdown_ = kStride;
  int width_ = 0;  // characters of the line on the screen
};

}  // namespace lotrema
