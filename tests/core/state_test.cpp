// The simulation state starts the same whether it is value-initialised or
// taken from zeroed storage: every array reads zero over its whole capacity
// until written, and the constants the constructor sets are in place.
#include "core/state.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace lotrema {
namespace {

void expect_initial_state(const SimulationState& s) {
  EXPECT_EQ(s.console, &std::cout);
  EXPECT_EQ(s.prt, &s.discard);
  EXPECT_EQ(s.month_length(2), 28.0f);
  EXPECT_EQ(s.DHUNT(1), 0.66667f);
  EXPECT_EQ(s.DHUNT(9), 0.00011f);
  EXPECT_EQ(s.wave_file_name.size(), 1u);
  for (int i = 1; i <= kMaxCells; ++i) {
    ASSERT_EQ(s.Y(i), 0.0) << i;
    ASSERT_EQ(s.XB(i), 0.0f) << i;
  }
  for (int i = 1; i <= kMaxBoundaries; ++i) {
    ASSERT_EQ(s.DX(i), 0.0f) << i;
    ASSERT_EQ(s.YBW(i), 99999.0f) << i;
    ASSERT_FALSE(s.breaking_memo(i).set) << i;
    ASSERT_EQ(s.diffraction.KL(i), 0.0f) << i;
  }
  // Entries with their own initial values keep them.
  EXPECT_EQ(s.diffraction.tip(kDiffractionTips).smax, 1.0f);
  EXPECT_EQ(s.diffraction.interval(1).v, 1.0f);
  EXPECT_TRUE(s.INLNAME(kMaxInlets).empty());
  EXPECT_EQ(s.NTS, 0);
}

TEST(SimulationStateStart, ValueInitialisedAndFromZeroedStorageStartAlike) {
  auto plain = std::make_unique<SimulationState>();
  expect_initial_state(*plain);
  auto zeroed = make_simulation_state();
  expect_initial_state(*zeroed);
}

}  // namespace
}  // namespace lotrema
