// Progress line on standard error for long runs (only when it is a terminal).
#pragma once

#include "driver/state.h"

namespace lotrema {

class Progress {
 public:
  explicit Progress(const SimulationState& s);
  void update(const SimulationState& s);  // cheap: looks at the clock only every few steps
  void finish();

 private:
  bool enabled_ = false;
  long long start_ns_ = 0;
  long long last_ns_ = 0;
  bool shown_ = false;
};

}  // namespace lotrema
