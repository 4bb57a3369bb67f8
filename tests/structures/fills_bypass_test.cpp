// Beach fills and bypass operations: the set-up (advance per step, rate per
// metre, checks, warnings) and the activation in the steps of their windows.
#include "structures/fills_bypass.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "support/test_support.h"

namespace lotrema {
namespace {

using testing::fatal_of;
using testing::lines_of;

struct Tables {
  std::unique_ptr<SimulationState> s = std::make_unique<SimulationState>();
  std::ostringstream prt;

  explicit Tables(int n = 100, float dx = 50.0f, float dt = 24.0f) {
    s->prt = &prt;
    s->N = n;
    s->DT = dt;
    s->STEPSDAY = 24.0f / dt;
    s->SIMDATS = 20000101;
    s->SIMDATE = 20010101;
    for (int i = 1; i <= n + 1; ++i) s->DX(i) = dx;
  }
  void fill(int start, int end, int first, int last, float advance) {
    const int k = ++s->NBF;
    s->BFDATS(k) = start;
    s->BFDATE(k) = end;
    s->IBFS(k) = first;
    s->IBFE(k) = last;
    s->YADD(k) = advance;
  }
  void bypass(int start, int end, int first, int last, double rate) {
    const int k = ++s->NBP;
    s->BPDATS(k) = start;
    s->BPDATE(k) = end;
    s->IBPS(k) = first;
    s->IBPE(k) = last;
    s->QBP(k) = rate;
  }
  std::string fatal_line() {
    return fatal_of([&] { setup_fills_and_bypass(*s); });
  }
  std::vector<std::string> print_lines() const { return lines_of(prt.str()); }
};

std::string error_text(const std::string& text) {
  return fatal_line(text);
}

// ---------------------------------------------------------------------------
// Fill set-up

TEST(FillSetup, AdvanceIsSpreadOverTheStepsOfTheWindow) {
  struct Case {
    int start, end;
    float dt;
    float steps;  // steps the advance is spread over
  } cases[] = {
      {20000101, 20000110, 24.0f, 10.0f},  // ten days of one step
      {20000101, 20000110, 6.0f, 40.0f},   // ten days of four steps
      {20000315, 20000315, 6.0f, 4.0f},    // one day
      {19991215, 20000110, 24.0f, 27.0f},  // 17 days of December and 10 of January
      {20000201, 20000301, 24.0f, 29.0f},  // February counts 28 days even in 2000
      {5, 8, 1.0f, 4.0f},                  // steps 5 to 8
      {7, 7, 3.0f, 1.0f},                  // one step
  };
  for (const auto& c : cases) {
    Tables u(100, 50.0f, c.dt);
    u.fill(c.start, c.end, 10, 20, 12.0f);
    setup_fills_and_bypass(*u.s);
    EXPECT_FLOAT_EQ(u.s->YADD(1), 12.0f / c.steps) << c.start << ".." << c.end << " DT " << c.dt;
  }
}

TEST(FillSetup, DurationInDaysByTheMonthTable) {
  SimulationState s;
  EXPECT_EQ(fill_duration_days(s, 20000101, 20000110), 10);
  EXPECT_EQ(fill_duration_days(s, 19991215, 20000110), 27);
  EXPECT_EQ(fill_duration_days(s, 20000310, 20000310), 1);
  EXPECT_EQ(fill_duration_days(s, 20000101, 20001231), 365);
  EXPECT_EQ(fill_duration_days(s, 20001120, 20010305), 106);  // 11 + 31 + 31 + 28 + 5
}

TEST(FillSetup, FaultyWindowsStopTheRunNamingTheFill) {
  const std::string format = error_text("ERROR. Incorrect format on beach fill dates.");
  struct Case {
    int start, end;
    std::string fatal;
  } cases[] = {
      {20001301, 20001310, format},  // month 13
      {20000132, 20000210, format},  // day 32
      {20000001, 20000110, format},  // month 0
      {20000100, 20000110, format},  // day 0
      {20000230, 20000310, format},  // 30 February
      {20010229, 20010310, format},  // 29 February of a year not divisible by 4
      {20000101, 20001301, format},  // the end month is checked too
      {20000110, 20000101, error_text("ERROR. Beach fill 2 ends before it starts.")},
      {20000110, 500, format},  // an end that is no date, after a start that is one
      {8, 5, error_text("ERROR. Beach fill 2 ends before it starts.")},
      {0, 5, error_text("ERROR. Beach fill 2 starts before time step 1.")},
      {5, 20000110, error_text("ERROR. Beach fill 2 starts at a time step but ends on a date.")},
  };
  for (const auto& c : cases) {
    Tables u;
    u.fill(20000101, 20000105, 1, 5, 1.0f);
    u.fill(c.start, c.end, 10, 20, 12.0f);
    EXPECT_EQ(u.fatal_line(), c.fatal) << c.start << ".." << c.end;
    const auto lines = u.print_lines();
    ASSERT_GE(lines.size(), 3u);
    if (c.fatal == format) {
      EXPECT_EQ(lines[lines.size() - 3], "  ERROR. INCORRECT FORMAT ON BEACH FILL DATES.");
      EXPECT_EQ(lines[lines.size() - 2], "  PLEASE CORRECT YOUR .spd FILE.");
    }
    // The fill is named with its window.
    EXPECT_NE(u.prt.str().find("  BEACH FILL 2:  BFDATS = " + std::to_string(c.start) +
                               "  BFDATE = " + std::to_string(c.end) + "\n"),
              std::string::npos)
        << u.prt.str();
  }
  // 29 February of a year divisible by 4 is a day of the calendar.
  Tables u;
  u.fill(20000229, 20000229, 10, 20, 4.0f);
  EXPECT_EQ(u.fatal_line(), "");
}

TEST(FillSetup, FillTimedInTheOtherFormThanFillOneIsWarnedAbout) {
  Tables u;
  u.fill(20000101, 20000110, 1, 5, 1.0f);
  u.fill(5, 8, 10, 20, 4.0f);
  setup_fills_and_bypass(*u.s);
  EXPECT_FLOAT_EQ(u.s->YADD(2), 1.0f);  // its own form still sets its advance
  const auto lines = u.print_lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "  WARNING. BEACH FILL 2 IS TIMED BY TIME STEPS BUT FILL 1 BY");
  EXPECT_EQ(lines[3], "");
}

// ---------------------------------------------------------------------------
// Fill activation

TEST(FillActivation, StepWindowAddsItsShareInEachStepAndFillsAddUp) {
  Tables u(30, 20.0f, 1.0f);
  u.fill(5, 8, 10, 20, 2.0f);
  u.fill(7, 7, 18, 25, 0.5f);
  setup_fills_and_bypass(*u.s);
  SimulationState& s = *u.s;
  s.YSW.fill(1.0e6f);  // a seawall far seaward of the beach does not hold a fill back
  for (int it = 1; it <= 10; ++it) {
    s.IT = it;
    const double before = s.Y(15);
    apply_fills(s);
    const double expected = (it >= 5 && it <= 8) ? 0.5 : 0.0;
    EXPECT_FLOAT_EQ(static_cast<float>(s.Y(15) - before), static_cast<float>(expected)) << it;
  }
  for (int c = 1; c <= 30; ++c) {
    double expected = 0.0;
    if (c >= 10 && c <= 20) expected += 2.0;
    if (c >= 18 && c <= 25) expected += 0.5;
    EXPECT_DOUBLE_EQ(s.Y(c), expected) << c;
  }
}

// Driven by the calendar: a fill of 20000101..20000110 in steps of 6 hours,
// in a run that starts the day before, acts in 40 steps and builds the whole
// advance.
TEST(FillActivation, DateWindowBuildsTheWholeAdvanceOverItsDays) {
  Tables u(10, 20.0f, 6.0f);
  u.s->SIMDATS = 19991231;
  u.s->SIMDATE = 20000120;
  compute_run_length(*u.s);
  u.s->DAYSTEP = 1.0f / u.s->STEPSDAY;
  u.fill(20000101, 20000110, 3, 4, 10.0f);
  setup_fills_and_bypass(*u.s);
  SimulationState& s = *u.s;
  int acting = 0;
  for (s.IT = 1; s.IT <= s.NTS; ++s.IT) {
    advance_calendar(s);
    const double before = s.Y(3);
    apply_fills(s);
    if (s.Y(3) != before) {
      ++acting;
      EXPECT_GE(s.CURDATE, 20000101);
      EXPECT_LE(s.CURDATE, 20000110);
    }
  }
  EXPECT_EQ(acting, 40);
  EXPECT_NEAR(s.Y(3), 10.0, 1e-5);
  EXPECT_NEAR(s.Y(4), 10.0, 1e-5);
  EXPECT_EQ(s.Y(2), 0.0);
  EXPECT_EQ(s.Y(5), 0.0);
}

TEST(FillActivation, FirstFillDecidesWhetherWindowsAreDatesOrSteps) {
  // Fill 1 by steps: fill 2's dates are compared with the step number and
  // never met; fill 1 by dates: fill 2's steps are compared with the date.
  for (bool first_by_dates : {false, true}) {
    Tables u(30, 20.0f, 24.0f);
    if (first_by_dates) {
      u.fill(20000103, 20000103, 1, 1, 1.0f);
      u.fill(3, 3, 2, 2, 1.0f);
    } else {
      u.fill(3, 3, 1, 1, 1.0f);
      u.fill(20000103, 20000103, 2, 2, 1.0f);
    }
    setup_fills_and_bypass(*u.s);
    u.s->IT = 3;
    u.s->CURDATE = 20000103;
    apply_fills(*u.s);
    EXPECT_EQ(u.s->Y(1), 1.0) << first_by_dates;
    EXPECT_EQ(u.s->Y(2), 0.0) << first_by_dates;
  }
}

// ---------------------------------------------------------------------------
// Bypass set-up and activation

TEST(BypassSetup, RateBecomesVolumePerHourPerMetreOfPlacement) {
  // 100 m3/h on two cells of 50 m: 1/3600 m3/s per metre on both.
  Tables u(100, 50.0f);
  u.s->yard_factor = 1.0f;
  u.bypass(20000201, 20000210, 40, 41, 100.0);
  setup_fills_and_bypass(*u.s);
  EXPECT_DOUBLE_EQ(u.s->QBP(1), 1.0);
  u.s->CURDATE = 20000205;
  apply_bypass_sources(*u.s);
  EXPECT_DOUBLE_EQ(u.s->QSRC(40), 1.0 / 3600.0);
  EXPECT_DOUBLE_EQ(u.s->QSRC(41), 1.0 / 3600.0);
  EXPECT_EQ(u.s->QSRC(39), 0.0);
  EXPECT_EQ(u.s->QSRC(42), 0.0);
  EXPECT_TRUE(u.print_lines().empty());

  // Cubic yards per hour in a run in feet: the cube of the yard factor, the
  // cell widths being metres already.
  Tables f(100, 15.24f);
  f.s->yard_factor = 0.9144f;
  f.bypass(20000201, 20000210, 1, 4, 100.0);
  setup_fills_and_bypass(*f.s);
  const float v3 = 0.9144f * 0.9144f * 0.9144f;
  EXPECT_DOUBLE_EQ(f.s->QBP(1), 100.0 * v3 / (15.24f + 15.24f + 15.24f + 15.24f));
  EXPECT_NEAR(f.s->QBP(1), 100.0 * 0.764554858 / 60.96, 1e-6);
}

TEST(BypassActivation, WindowsByStepsOverlapAndSourcesAreRebuiltEveryStep) {
  Tables u(4000, 10.0f, 1.0f);  // the largest grid: QSRC(N+1) is entry 4001
  u.bypass(5, 8, 3990, 4000, 110.0);
  u.bypass(7, 9, 3995, 3996, 20.0);
  setup_fills_and_bypass(*u.s);
  SimulationState& s = *u.s;
  s.QSRC(4001) = 7.0;  // whatever a step left there is cleared
  for (int it = 1; it <= 10; ++it) {
    s.IT = it;
    apply_bypass_sources(s);
    const double one = (it >= 5 && it <= 8) ? 1.0 / 3600.0 : 0.0;
    const double two = (it >= 7 && it <= 9) ? 1.0 / 3600.0 : 0.0;
    EXPECT_DOUBLE_EQ(s.QSRC(3990), one) << it;
    EXPECT_DOUBLE_EQ(s.QSRC(3995), one + two) << it;
    EXPECT_EQ(s.QSRC(3989), 0.0);
    EXPECT_EQ(s.QSRC(4001), 0.0);
  }
}

TEST(BypassActivation, FirstOperationDecidesWhetherWindowsAreDatesOrSteps) {
  Tables u(30, 10.0f, 24.0f);
  u.bypass(20000103, 20000105, 1, 1, 36.0);
  u.bypass(3, 5, 2, 2, 36.0);
  setup_fills_and_bypass(*u.s);
  u.s->IT = 4;
  u.s->CURDATE = 20000104;
  apply_bypass_sources(*u.s);
  EXPECT_DOUBLE_EQ(u.s->QSRC(1), 0.001);
  EXPECT_EQ(u.s->QSRC(2), 0.0);
  EXPECT_NE(
      u.prt.str().find("  WARNING. BYPASS OPERATION 2 IS TIMED BY TIME STEPS BUT OPERATION 1"),
      std::string::npos)
      << u.prt.str();
}

TEST(BypassSetup, WindowsOutsideTheRunAreWarnedAboutAndStillAct) {
  struct Case {
    int start, end;
    std::vector<std::string> warnings;  // first lines of the warnings, in order
  } cases[] = {
      {20000201, 20000301, {}},
      {19991201, 20000301, {"  WARNING. BYPASS OPERATION STARTS BEFORE THE"}},
      {20000201, 20010301, {"  WARNING. BYPASS OPERATION ENDS AFTER THE"}},
      {19990101,
       19991231,
       {"  WARNING. BYPASS OPERATION STARTS BEFORE THE",
        "  WARNING. BYPASS OPERATION ENDS BEFORE THE"}},
      {20020101,
       20020201,
       {"  WARNING. BYPASS OPERATION STARTS AFTER THE",
        "  WARNING. BYPASS OPERATION ENDS AFTER THE"}},
      // Step numbers are compared with the dates as they stand.
      {5,
       8,
       {"  WARNING. BYPASS OPERATION STARTS BEFORE THE",
        "  WARNING. BYPASS OPERATION ENDS BEFORE THE"}},
  };
  for (const auto& c : cases) {
    Tables u(30, 10.0f, 24.0f);
    u.bypass(c.start, c.end, 1, 1, 36.0);
    setup_fills_and_bypass(*u.s);
    const auto lines = u.print_lines();
    ASSERT_EQ(lines.size(), 3 * c.warnings.size()) << c.start;
    for (std::size_t w = 0; w < c.warnings.size(); ++w) {
      EXPECT_EQ(lines[3 * w], c.warnings[w]);
      EXPECT_EQ(lines[3 * w + 2], "");
    }
    // The operation acts in its window all the same.
    u.s->IT = 6;
    u.s->CURDATE = c.start;
    apply_bypass_sources(*u.s);
    EXPECT_DOUBLE_EQ(u.s->QSRC(1), 0.001) << c.start;
  }
}

TEST(BypassSetup, FaultsStopTheRunAfterTheEarlierOperationsChecks) {
  const std::string format = error_text("ERROR. Incorrect format on bypass operation dates.");
  struct Case {
    int start, end, first, last;
    std::string fatal;
    std::string line;  // the first print line of the fault
  } cases[] = {
      {20000201, 20000301, 0, 5,
       error_text("ERROR. Bypassed material placed outside calculation grid."),
       "  ERROR. BYPASSED MATERIAL IS PLACED OUTSIDE "},
      {20000201, 20000301, 20, 31,
       error_text("ERROR. Bypassed material placed outside calculation grid."),
       "  ERROR. BYPASSED MATERIAL IS PLACED OUTSIDE "},
      {20000201, 20000301, 12, 11,
       error_text("ERROR. Bypass start coordinate is greater than end coordinate."),
       "  ERROR. START X-COORDINATE OF PLACEMENT OF "},
      {20001301, 20001310, 1, 2, format, "  ERROR. INCORRECT FORMAT ON BYPASS OPERATION DATES."},
      {20000201, 20000231, 1, 2, format, "  ERROR. INCORRECT FORMAT ON BYPASS OPERATION DATES."},
      {20000301, 20000201, 1, 2, error_text("ERROR. Bypass operation 2 ends before it starts."),
       "  ERROR. BYPASS OPERATION 2 ENDS BEFORE IT STARTS."},
      {9, 3, 1, 2, error_text("ERROR. Bypass operation 2 ends before it starts."),
       "  ERROR. BYPASS OPERATION 2 ENDS BEFORE IT STARTS."},
      {3, 20000201, 1, 2,
       error_text("ERROR. Bypass operation 2 starts at a time step but ends on a date."),
       "  ERROR. BYPASS OPERATION 2 STARTS AT A TIME STEP BUT ENDS ON A DATE."},
      // Sand on an inlet cell would never move the shoreline there.
      {20000201, 20000301, 24, 26,
       error_text("ERROR. Bypass operation 2 places sand on an inlet cell."),
       "  ERROR. BYPASS OPERATION 2 PLACES SAND ON AN INLET CELL."},
  };
  for (const auto& c : cases) {
    Tables u(30, 10.0f, 24.0f);
    u.s->INLCELL(25) = 1;  // an inlet cell
    u.bypass(19991201, 20000110, 1, 1, 36.0);  // warned about: starts before the run
    u.bypass(c.start, c.end, c.first, c.last, 36.0);
    EXPECT_EQ(u.fatal_line(), c.fatal) << c.start << " " << c.first;
    const auto lines = u.print_lines();
    ASSERT_GE(lines.size(), 5u);
    // Operation 1's warning comes first, then operation 2's lines.
    EXPECT_EQ(lines[0], "  WARNING. BYPASS OPERATION STARTS BEFORE THE");
    bool found = false;
    for (std::size_t k = 3; k < lines.size(); ++k) found |= lines[k] == c.line;
    EXPECT_TRUE(found) << u.prt.str();
    EXPECT_EQ(lines.back(), "");
  }
}

TEST(BypassSetup, TooManyOperations) {
  Tables u;
  u.s->NBP = 251;
  EXPECT_EQ(u.fatal_line(), error_text("ERROR. Too many bypassing operations."));
  const auto lines = u.print_lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "  ERROR. TOO MANY BYPASSING OPERATIONS.");
  EXPECT_EQ(lines[1], "  PLEASE CHANGE VALUE OF \"NBP\" IN YOUR SPATIAL DOMAIN FILE.");
  EXPECT_EQ(lines[2], "  MAXIMUM NUMBER IS  250");
  EXPECT_EQ(lines[3], "");
}

TEST(BypassSetup, FirstOperationGivenWithoutBpdatsIsWarnedAbout) {
  Tables u;
  u.s->BPDATS(1) = 20000201;  // QQDATS and the like fill slot 1 but count nothing
  u.s->IBPS(1) = 3;
  setup_fills_and_bypass(*u.s);
  const auto lines = u.print_lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "  WARNING. QQDATS, QQDATE, IQQS OR IQQE GIVEN WITHOUT A BPDATS LINE:");
  u.s->CURDATE = 20000201;
  apply_bypass_sources(*u.s);
  EXPECT_EQ(u.s->QSRC(3), 0.0);
}

}  // namespace
}  // namespace lotrema
