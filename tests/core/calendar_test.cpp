// The calendar: run length from the two dates, the step advance with its
// month, leap-year and year rules, the latches behind the yearly report, and
// the step-compatibility checks.
#include "core/calendar.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/messages.h"

namespace lotrema {
namespace {

struct Calendar {
  std::ostringstream console, prt;
  std::unique_ptr<SimulationState> state = std::make_unique<SimulationState>();
  SimulationState& s = *state;

  Calendar(int simdats, int simdate, float dt) {
    s.console = &console;
    s.prt = &prt;
    s.SIMDATS = simdats;
    s.SIMDATE = simdate;
    s.DT = dt;
  }
  // Runs the run length and `steps` advances; returns CURDATE of every step (index 0 unused).
  std::vector<int> run(int steps) {
    compute_run_length(s);
    std::vector<int> dates(1, 0);
    for (int it = 1; it <= steps; ++it) {
      s.IT = it;
      advance_calendar(s);
      dates.push_back(s.CURDATE);
    }
    return dates;
  }
};

std::string fatal_of(SimulationState& s, void (*f)(SimulationState&)) {
  try {
    f(s);
  } catch (const FatalError& e) {
    return e.line();
  }
  return "no fatal error";
}

TEST(RunLength, StepsFromTheTwoDates) {
  struct Case {
    int start, end;
    float dt;
    int nts;
  } cases[] = {
      {20000101, 20010101, 24.0f, 366},  // leap year 2000
      {20000315, 20010210, 1.0f, 7968},  // 332 days, end month before start month
      {19000101, 19010101, 24.0f, 366},  // 1900 is a leap year here
      {21000101, 21010101, 24.0f, 366},  // and so is 2100
      {20030101, 20040101, 24.0f, 365},
      {20000301, 20010301, 24.0f, 365},   // 29 February 2000 lies before the start
      {19990301, 20000301, 24.0f, 366},   // ... and here inside the run
      {20000101, 20000229, 24.0f, 59},    // ... and here it is the end date itself
      {19990101, 20010101, 1.0f, 17544},  // two years by the hour
      {20000101, 20000102, 5.0f, 5},      // 4.8 steps round to 5
      {20000101, 20000106, 48.0f, 3},     // 2.5 steps: halves round away from zero
      {100, 100, 24.0f, 100},             // equal small dates: a number of steps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.end));
    Calendar cal(c.start, c.end, c.dt);
    compute_run_length(cal.s);
    EXPECT_EQ(cal.s.NTS, c.nts);
    EXPECT_FLOAT_EQ(cal.s.STEPSDAY, 24.0f / c.dt);
    EXPECT_EQ(cal.s.ntsFromDays, c.start != c.end);
  }
  Calendar half(20000101, 20000106, 48.0f);
  compute_run_length(half.s);
  EXPECT_FLOAT_EQ(half.s.run_days_steps, 2.5f);  // the unrounded count for boundary movements
}

TEST(RunLength, RefusedDates) {
  const std::string start1 = " ERROR. INCORRECT FORMAT ON SIMULATION START DATE.";
  const std::string end1 = " ERROR. SIMULATION ENDING DATE MUST BE LATER THAN";
  const std::string nts = "NTS must be at least 1: check SIMDATS, SIMDATE and DT";
  struct Case {
    int start, end;
    float dt;
    std::vector<std::string> lines;
  } cases[] = {
      {20001301, 20011301, 24.0f, {start1, " PLEASE CORRECT YOUR .cfg FILE."}},
      {20000132, 20010101, 24.0f, {start1, " PLEASE CORRECT YOUR .cfg FILE."}},
      {20000101, 20000101, 24.0f, {end1, " THE STARTING DATE. PLEASE CORRECT YOUR .cfg FILE."}},
      {18000000, 18000000, 24.0f, {end1, " THE STARTING DATE. PLEASE CORRECT YOUR .cfg FILE."}},
      {0, 0, 24.0f, {nts}},                // both dates absent
      {20000101, 20000102, 72.0f, {nts}},  // one third of a step rounds to none
      {20000101,
       20001301,
       24.0f,
       {" ERROR. INCORRECT FORMAT ON SIMULATION ENDING DATE.", " PLEASE CORRECT YOUR .cfg FILE."}},
      {20000101, 20010101, 0.0f, {"DT must be > 0."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.end));
    Calendar cal(c.start, c.end, c.dt);
    EXPECT_EQ(fatal_of(cal.s, compute_run_length), fatal_line(c.lines[0]));
    std::string expected;
    for (const auto& l : c.lines) expected += " " + l + "\n";
    EXPECT_EQ(cal.console.str(), expected);
  }
}

// A start or end date without a year, a month or a day (missing, zero or
// negative) would count the run from year 0 or to nowhere: refused, naming
// the value. The step-count form (equal dates below 18000000) is not a date.
TEST(RunLength, DatesNeedYearMonthAndDay) {
  const std::string start1 = " ERROR. INCORRECT FORMAT ON SIMULATION START DATE.";
  const std::string end1 = " ERROR. INCORRECT FORMAT ON SIMULATION ENDING DATE.";
  const std::string fix = " PLEASE CORRECT YOUR .cfg FILE.";
  auto named = [](const char* key, int v) {
    return std::string(" ") + key + " IS " + std::to_string(v) +
           ": GIVE A DATE YYYYMMDD WITH YEAR, MONTH AND DAY OF 1 OR MORE.";
  };
  struct Case {
    int start, end;
    std::vector<std::string> lines;
  } cases[] = {
      {0, 20000101, {start1, fix, named("SIMDATS", 0)}},  // SIMDATS missing
      {-20000101, 20000101, {start1, fix, named("SIMDATS", -20000101)}},
      {101, 20000101, {start1, fix, named("SIMDATS", 101)}},  // year 0
      {20000001, 20000301, {start1, fix, named("SIMDATS", 20000001)}},
      {20000100, 20000301, {start1, fix, named("SIMDATS", 20000100)}},
      {20000131, 20000200, {end1, fix, named("SIMDATE", 20000200)}},
      {20000101, 20010001, {end1, fix, named("SIMDATE", 20010001)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.end));
    Calendar cal(c.start, c.end, 24.0f);
    EXPECT_EQ(fatal_of(cal.s, compute_run_length), fatal_line(c.lines[0]));
    std::string expected;
    for (const auto& l : c.lines) expected += " " + l + "\n";
    EXPECT_EQ(cal.console.str(), expected);
  }
}

TEST(CalendarAdvance, LeapDayWithSixHourSteps) {
  Calendar leap(20040228, 20040310, 6.0f);
  const auto d = leap.run(9);
  EXPECT_EQ(std::vector<int>(d.begin() + 1, d.end()),
            (std::vector<int>{20040228, 20040228, 20040228, 20040229, 20040229, 20040229, 20040229,
                              20040301, 20040301}));
  Calendar plain(20030228, 20030310, 6.0f);
  const auto p = plain.run(5);
  EXPECT_EQ(p[3], 20030228);
  EXPECT_EQ(p[4], 20030301);
  // 2100 has its 29 February too.
  Calendar y2100(21000228, 21000310, 24.0f);
  EXPECT_EQ(y2100.run(2)[1], 21000229);
}

TEST(CalendarAdvance, StepsLongerThanADay) {
  // 48 hours: day 32 of January is 1 February; day 33 drops the extra day.
  Calendar a(20000130, 20000310, 48.0f);
  EXPECT_EQ(a.run(2)[1], 20000201);
  Calendar b(20000129, 20000310, 48.0f);
  const auto db = b.run(3);
  EXPECT_EQ(db[1], 20000131);
  EXPECT_EQ(db[2], 20000201);
  EXPECT_EQ(db[3], 20000203);
  // 36 hours keep the time of day across the month end: 1 February at noon,
  // then 3 February at midnight.
  Calendar c(20000131, 20000310, 36.0f);
  const auto dc = c.run(2);
  EXPECT_EQ(dc[1], 20000201);
  EXPECT_EQ(dc[2], 20000203);
}

TEST(CalendarAdvance, YearRolloverAndLatch) {
  Calendar cal(19991231, 20010101, 24.0f);
  const auto d = cal.run(1);
  EXPECT_EQ(d[1], 20000101);
  EXPECT_EQ(cal.s.cal.rollovers, 1);
  EXPECT_TRUE(cal.s.cal.year_latch);
  for (int it = 2; it <= 40; ++it) advance_calendar(cal.s);  // into February
  EXPECT_EQ(cal.s.CURDATE, 20000209);
  EXPECT_FALSE(cal.s.cal.year_latch);
  EXPECT_EQ(cal.s.cal.rollovers, 1);
  EXPECT_EQ(cal.s.cal.year, 2000);
}

TEST(CalendarAdvance, NoDriftOverTwoYearsOfHourlySteps) {
  Calendar cal(19990101, 20010101, 1.0f);
  compute_run_length(cal.s);
  ASSERT_EQ(cal.s.NTS, 17544);
  const auto d = cal.run(cal.s.NTS);
  EXPECT_EQ(d[17544], 20010101);
  EXPECT_EQ(d[8759], 19991231);
  EXPECT_EQ(d[8760], 20000101);  // one year of 8760 steps
  // Every whole day of the run has exactly 24 steps; the start day has 23
  // (step 24 is midnight of 2 January) and the end date only the last step.
  std::map<int, int> steps_per_day;
  for (int it = 1; it <= cal.s.NTS; ++it) ++steps_per_day[d[static_cast<std::size_t>(it)]];
  EXPECT_EQ(steps_per_day.size(), 732u);  // 731 days and the end date
  for (const auto& [date, n] : steps_per_day) {
    const int expected = date == 19990101 ? 23 : date == 20010101 ? 1 : 24;
    ASSERT_EQ(n, expected) << date;
  }
}

TEST(CalendarAdvance, StepsThatDoNotDivideADayKeepTime) {
  struct Case {
    float dt;
    int start, steps, date;
  } cases[] = {
      {5.0f, 20000101, 8784, 20050104},             // 1830 days in steps of 5 hours
      {0.5f, 20000101, 48 * 366, 20010101},         // 48 steps a day
      {24.0f / 7.0f, 20010101, 7 * 365, 20020101},  // 7 steps a day
      {0.1f, 20010101, 240 * 31, 20010201},         // 240 steps a day
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dt);
    Calendar cal(c.start, 20100101, c.dt);
    EXPECT_EQ(cal.run(c.steps)[static_cast<std::size_t>(c.steps)], c.date);
  }
}

TEST(CalendarAdvance, DayZeroStartBecomesDayOne) {
  // Only the step-count form (equal small dates) can start on day 0.
  Calendar cal(100, 100, 6.0f);
  const auto d = cal.run(5);
  EXPECT_EQ(d[1], 101);
  EXPECT_EQ(d[4], 101);  // day 1 keeps its four steps
  EXPECT_EQ(d[5], 102);
}

TEST(CalendarAdvance, NextDateIsTheNextStepsDate) {
  struct Case {
    int start;
    float dt;
    int steps, curdate, nextdate;
  } cases[] = {
      {20040227, 24.0f, 1, 20040228, 20040229},  // leap February
      {20030227, 24.0f, 1, 20030228, 20030301},
      {20040228, 6.0f, 3, 20040228, 20040229},   // 18:00 on 28 February 2004
      {19991230, 24.0f, 1, 19991231, 20000101},  // into the next year
      {20000129, 48.0f, 1, 20000131, 20000201},  // the dropped day
      {20000101, 1.0f, 1, 20000101, 20000101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    Calendar cal(c.start, 20100101, c.dt);
    cal.run(c.steps);
    EXPECT_EQ(cal.s.CURDATE, c.curdate);
    EXPECT_EQ(cal.s.NEXTDATE, c.nextdate);
  }
}

// Steps at which the yearly report fires, marking it as the report would.
std::vector<int> anniversary_steps(int start, int end, float dt) {
  Calendar cal(start, end, dt);
  compute_run_length(cal.s);
  std::vector<int> fired;
  for (int it = 1; it <= cal.s.NTS; ++it) {
    cal.s.IT = it;
    advance_calendar(cal.s);
    if (anniversary_due(cal.s)) {
      fired.push_back(it);
      mark_anniversary(cal.s);
    }
  }
  return fired;
}

TEST(Anniversary, FiresOncePerYearAndAtTheLastStep) {
  // The start day itself is excluded; the report fires once on its day.
  EXPECT_EQ(anniversary_steps(19990101, 20000101, 1.0f), (std::vector<int>{8760}));
  EXPECT_EQ(anniversary_steps(19990101, 20010101, 1.0f), (std::vector<int>{8760, 17544}));
  // From 19990315 the target after the rollover is 20000315, 366 days on.
  EXPECT_EQ(anniversary_steps(19990315, 20000601, 24.0f), (std::vector<int>{366, 444}));
  // A short run fires only at its last step, although every step until 2
  // January carries the start date.
  EXPECT_EQ(anniversary_steps(19990101, 19990103, 6.0f), (std::vector<int>{8}));
}

struct StepCase {
  float dt, dtwave, dtsave;
  int ktrans;
  float dtwl;
  const char* line1;  // empty: accepted
  const char* line2;
  const char* fatal_text;
  int nsave;
};

TEST(TimeStepChecks, TableOfChecks) {
  const char* wave2 = " PLEASE REVIEW AND REVISE YOUR .cfg AND INPUT WAVE FILES AS APPROPRIATE.";
  const char* wl2 =
      " PLEASE REVIEW AND REVISE YOUR .cfg AND INPUT WATER LEVEL FILES AS APPROPRIATE.";
  const StepCase cases[] = {
      {24, 24, 72, 0, 0, "", "", "", 3},
      {0.1f, 3, 1, 0, 0, "", "", "", 10},  // thousandths of an hour
      {2, 6, 6, 1, 6, "", "", "", 3},
      {3, 1, 3, 0, 0, " ERROR. SIMULATION TIME STEP GREATER THAN TIME STEP IN WAVE FILE.", wave2,
       "ERROR. Simulation time step greater than wave time step", 0},
      {2, 3, 6, 0, 0, " ERROR. TIME STEP IN WAVE FILE MUST BE A MULTIPLE OF SIMULATION TIME STEP.",
       wave2, "ERROR. Wave time step not a multiple of simulation time step", 0},
      {24, 24, 36, 0, 0, " ERROR. DTSAVE MUST BE A MULTIPLE OF SIMULATION TIME STEP.",
       " PLEASE  REVIEW AND REVISE YOUR .cfg FILE.",
       "ERROR. DTSAVE not a multiple of simulation time step.", 0},
      {2, 2, 2, 1, 1, " ERROR. SIMULATION TIME STEP GREATER THAN TIME STEP IN WATER LEVEL FILE.",
       wl2, "ERROR. Simulation time step greater than water level time step", 0},
      {2, 2, 2, 1, 3,
       " ERROR. TIME STEP IN WATER LEVEL FILE MUST BE A MULTIPLE OF SIMULATION TIME STEP.", wl2,
       "ERROR. Water level time step not a multiple of simulation time step", 0},
      {2, 2, 2, 0, 1, "", "", "", 1},  // water levels unchecked without computed transmission
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(std::string(c.line1) + " DT " + std::to_string(c.dt));
    Calendar cal(20000101, 20000201, c.dt);
    cal.s.DTWAVE = c.dtwave;
    cal.s.DTSAVE = c.dtsave;
    cal.s.KTRANS = c.ktrans;
    cal.s.DTWL = c.dtwl;
    if (*c.line1 == '\0') {
      check_time_steps(cal.s);
      EXPECT_EQ(cal.s.NSAVE, c.nsave);
      EXPECT_EQ(cal.prt.str(), "");
    } else {
      EXPECT_EQ(fatal_of(cal.s, check_time_steps), fatal_line(c.fatal_text));
      // The print file's records hold 80 characters: a longer message goes on
      // in the next record.
      EXPECT_EQ(cal.prt.str(), print_free_line(c.line1) + "\n" + print_free_line(c.line2) + "\n");
    }
  }
}

}  // namespace
}  // namespace lotrema
