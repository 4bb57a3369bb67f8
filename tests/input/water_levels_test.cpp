// Water level file: loading with its step checks and unit conversion, and the
// record in force at each time step with the cycling of the series.
#include "input/water_levels.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/messages.h"
#include "support/test_support.h"

namespace lotrema {
namespace {

using lotrema::testing::fatal_of;
using lotrema::testing::ScratchDir;

struct Levels {
  Levels() : s_(std::make_unique<SimulationState>()), s(*s_) {
    s.console = &console;
    s.prt = &prt;
    s.DT = 1.0f;
    s.KTRANS = 1;
  }

  // A water level file holding text, opened as the configuration reader
  // opens it, with `count` records given on the WLFILE line.
  void file(const std::string& text, int count) {
    s.WLFILE = dir.write("levels.wl", text);
    s.wl_stream.open(s.WLFILE);
    s.NWL = count;
  }

  // The levels in force at steps 1..steps.
  std::vector<float> levels_over(int steps) {
    std::vector<float> got;
    for (s.IT = 1; s.IT <= steps; ++s.IT) {
      advance_water_level(s);
      got.push_back(s.WLEVEL);
    }
    return got;
  }

  ScratchDir dir;
  std::ostringstream console;
  std::ostringstream prt;
  std::unique_ptr<SimulationState> s_;
  SimulationState& s;
};

// Each test works on its own state and scratch folder.
class WaterLevelTest : public ::testing::Test, protected Levels {};

TEST_F(WaterLevelTest, HourlyRecordsAreUsedOnePerStepAndCycle) {
  file("20000101 0000 0.5\n20000101,0100,-0.25\n20000101 0200 1.0\n", 3);
  ASSERT_TRUE(read_water_levels(s));
  EXPECT_EQ(console.str(), " Reading WTRELFILE\n");
  EXPECT_EQ(s.wl_step, 1.0f);
  EXPECT_EQ(s.wl_ratio, 1);
  EXPECT_EQ(s.wl_index, 1);
  EXPECT_EQ(s.WLEVEL, 0.0f);  // nothing in force before the first step
  EXPECT_EQ(levels_over(7), (std::vector<float>{0.5f, -0.25f, 1.0f, 0.5f, -0.25f, 1.0f, 0.5f}));
}

TEST_F(WaterLevelTest, EachRecordHoldsForTheStepsOfItsInterval) {
  // Three-hourly records with hourly steps: a record for steps 1-3, the next
  // for 4-6, ...; only the given count of records is read, later lines are not.
  file("20000101 0000 1\n20000101 0300 2\n20000101 0600 3\nnot a record\n", 3);
  ASSERT_TRUE(read_water_levels(s));
  EXPECT_EQ(s.wl_ratio, 3);
  EXPECT_EQ(levels_over(10), (std::vector<float>{1, 1, 1, 2, 2, 2, 3, 3, 3, 1}));
}

TEST_F(WaterLevelTest, LevelsInFeetAreConvertedOnceOnReading) {
  s.length_factor = 0.3048f;
  file("20000101 0000 10.0\n20000101 0100 -2.0\n", 2);
  ASSERT_TRUE(read_water_levels(s));
  EXPECT_EQ(s.wl_level[1], 10.0f * 0.3048f);
  EXPECT_EQ(s.wl_level[2], -2.0f * 0.3048f);
  EXPECT_EQ(levels_over(3),
            (std::vector<float>{10.0f * 0.3048f, -2.0f * 0.3048f, 10.0f * 0.3048f}));
}

TEST_F(WaterLevelTest, StepChecksOfTheFile) {
  struct Case {
    const char* first;   // date and time of record 1
    const char* second;  // date and time of record 2
    float dt;
    const char* line1;
    const char* line2;
    const char* fatal_text;
    int ratio = 0;  // steps per record when the file is accepted
  };
  const char* revise_cfg =
      " PLEASE REVIEW AND REVISE YOUR .cfg AND INPUT WATER LEVEL FILE AS APPROPRIATE.";
  const char* too_long = " ERROR. SIMULATION TIME STEP GREATER THAN TIME STEP IN WATER LEVEL FILE.";
  const char* too_long_fatal = "ERROR. Simulation time step greater than water level time step.";
  const Case cases[] = {
      {"20000101 0000", "20000101 0700", 1.0f,
       " ERROR.  Time step in water level file exceeds 6 hours.  Please",
       " review and revise your input water level file.",
       "ERROR. Water level time step exceeds 6 hours."},
      {"20000101 0000", "20000101 0030", 1.0f, too_long, revise_cfg, too_long_fatal},
      // Records on two days: the dates are not used, so the step is negative.
      {"20000101 2300", "20000102 0100", 1.0f, too_long, revise_cfg, too_long_fatal},
      {"20000101 0000", "20000101 0130", 1.0f,
       " ERROR. TIME STEP IN WATER LEVEL FILE MUST BE A MULTIPLE OF SIMULATION TIME STEP.",
       " PLEASE REVIEW AND REVISE YOUR WATER LEVEL FILE.",
       "ERROR. Water level time step not a multiple of simulation time step."},
      {"20000101 0000", "20000101 0600", 6.0f, "", "", "", 1},  // 6 hours, one step per record
      {"20000101 0000", "20000101 0030", 0.25f, "", "", "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " " + c.second);
    Levels t;
    t.s.DT = c.dt;
    t.file(std::string(c.first) + " 0\n" + c.second + " 0\n", 2);
    if (*c.line1 == '\0') {
      EXPECT_TRUE(read_water_levels(t.s));
      EXPECT_EQ(t.prt.str(), "");
      EXPECT_EQ(t.s.wl_ratio, c.ratio);
    } else {
      EXPECT_EQ(fatal_of([&] { read_water_levels(t.s); }), fatal_line(c.fatal_text));
      // The print file's records hold 80 characters: a longer message line
      // continues on the next record.
      EXPECT_EQ(t.prt.str(), print_free_line(c.line1) + "\n" + print_free_line(c.line2) + "\n");
    }
  }
}

TEST_F(WaterLevelTest, ShortOrMalformedFilesAreReadErrorsNamingTheFileAndLine) {
  struct Case {
    const char* text;
    int count;
    const char* message_part;
  };
  const Case cases[] = {
      {"20000101 0000 0.1\n20000101 0100 0.2\n", 3,
       "line 3: the file ends where water level record 3 of the 3 records given on the WLFILE line "
       "was expected"},
      {"20000101 0000 0.1\n20000101 0100\n", 2, "line 2: the water level is missing"},
      {"20000101 0000 0.1\n\n20000101 0200 0.3\n", 3,
       "line 2: the date of the water level record is missing"},
      {"20000101 0000 0.1\n20000101 0100 high\n", 2, "line 2: \"high\" is not a number"},
      {"20000101 99999 0.1\n20000101 0100 0.2\n", 2,
       "line 1: the time of day 99999 is not an HHMM time"},
      {"20000101 0000 0.1\n20000101 0100 0.2\n", 1,
       "the WLFILE line gives 1 records, at least 2 are needed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message_part);
    Levels t;
    t.file(c.text, c.count);
    const std::string fatal = fatal_of([&] { read_water_levels(t.s); });
    EXPECT_EQ(fatal.rfind("ERROR: ", 0), 0u);
    // The message as one line: the print file continues it over records of 80
    // characters, each further record beginning with one blank.
    std::string joined = t.prt.str();
    for (std::size_t p = joined.find("\n "); p != std::string::npos; p = joined.find("\n ", p))
      joined.erase(p, 2);
    EXPECT_NE(joined.find("levels.wl"), std::string::npos) << t.prt.str();
    EXPECT_NE(joined.find(c.message_part), std::string::npos) << t.prt.str();
  }
}

TEST_F(WaterLevelTest, ComputedTransmissionWithoutAWaterLevelFileIsRefused) {
  s.NWL = 0;
  const std::string fatal = fatal_of([&] { read_water_levels(s); });
  EXPECT_EQ(fatal,
            fatal_line("Computed transmission (KTMETDB) needs a water level file (WLFILE line)"));
}

}  // namespace
}  // namespace lotrema
