// The stop of a diverged run: the first cell whose shoreline, or else the first
// boundary whose transport, is not a finite number is named with the step, on
// the console and in the print file, and ERRFLAG ends the time loop.
#include "shoreline/divergence_stop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

namespace lotrema {
namespace {

struct Coast {
  std::ostringstream console, prt;
  std::unique_ptr<SimulationState> state = std::make_unique<SimulationState>();
  SimulationState& s = *state;
  Coast() {
    s.console = &console;
    s.prt = &prt;
    s.N = 10;
    s.IT = 37;
    for (int i = 1; i <= 10; ++i) s.Y(i) = 100.0 + i;
    for (int i = 1; i <= 11; ++i) s.Q(i) = 0.01f * static_cast<float>(i);
  }
};

const std::string kAdvice =
    "  THE SOLUTION HAS DIVERGED. CHECK THE STABILITY WARNINGS, REDUCE DT,\n"
    "  OR REVIEW THE WAVE AND SEDIMENT INPUT (HAMP, D50, K1, STATION DEPTHS).\n";

TEST(DivergenceStop, FiniteStateRunsOn) {
  Coast r;
  r.s.Y(10) = 1.0e300;  // large, but a number
  r.s.Q(11) = -3.0e38f;
  EXPECT_FALSE(stop_if_diverged(r.s));
  EXPECT_EQ(r.s.ERRFLAG, 0);
  EXPECT_EQ(r.console.str(), "");
  EXPECT_EQ(r.prt.str(), "");
}

TEST(DivergenceStop, NamesTheFirstCellThenTheFirstBoundary) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  Coast shoreline;
  shoreline.s.Y(4) = nan;
  shoreline.s.Y(9) = -std::numeric_limits<double>::infinity();
  shoreline.s.Q(2) = inf;  // the shoreline is named first
  EXPECT_TRUE(stop_if_diverged(shoreline.s));
  EXPECT_EQ(shoreline.s.ERRFLAG, 1);
  const std::string cell =
      "  ERROR. SHORELINE NOT A FINITE NUMBER IN CELL 4 AT TIME STEP 37.\n" + kAdvice;
  EXPECT_EQ(shoreline.console.str(), cell);
  EXPECT_EQ(shoreline.prt.str(), cell);

  Coast transport;
  transport.s.Q(7) = -inf;
  transport.s.Q(11) = static_cast<float>(nan);
  EXPECT_TRUE(stop_if_diverged(transport.s));
  EXPECT_EQ(transport.console.str(),
            "  ERROR. TRANSPORT NOT A FINITE NUMBER AT BOUNDARY 7 AT TIME STEP "
            "37.\n" +
                kAdvice);
}

}  // namespace
}  // namespace lotrema
