// Print-file reports: triggers, headings, unit variants and the final tables.
#include "output/reports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "core/messages.h"
#include "waves/breaking_waves.h"
#include "waves/transmission.h"

namespace lotrema {
namespace {

// Splits at newlines as in the print-file tests: a trailing newline adds no empty element.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Compares whole lines only, so leading blanks and trailing padding must match exactly.
bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  for (const auto& l : lines)
    if (l == line) return true;
  return false;
}

// The line after the first one equal to `heading`.
std::string line_after(const std::vector<std::string>& lines, const std::string& heading) {
  // A missing heading, or a heading on the last line, returns a text naming it. A failed EXPECT_EQ
  // then shows which heading was absent instead of indexing past the end.
  for (std::size_t k = 0; k + 1 < lines.size(); ++k)
    if (lines[k] == heading) return lines[k + 1];
  return "<no heading " + heading + ">";
}

// The run starts on 19990101 with 24 steps a day. IT 8760 on 20000101 is one year of 365 days, and
// NTS 17544 is 731 days times 24.
struct ReportFixture {
  std::unique_ptr<SimulationState> s = std::make_unique<SimulationState>();
  std::ostringstream prt, console;

  explicit ReportFixture(bool feet = false) {
    SimulationState& st = *s;
    st.prt = &prt;
    st.console = &console;
    st.unit_system = feet ? 2 : 1;
    st.feet = feet;
    st.length_factor = feet ? 0.3048f : 1.0f;
    st.yard_factor = feet ? 0.9144f : 1.0f;
    st.wave_height_factor = 1.0f;
    st.length_unit_text = feet ? "(FT)" : " (M)";  // as configured: headings normalise it
    st.wave_unit_text = "(m)";
    st.N = 3;
    st.DT = 1.0f;
    st.STEPSDAY = 24.0f;
    st.SIMDATS = 19990101;
    st.NTS = 17544;
    st.IT = 8760;
    st.CURDATE = 20000101;
    st.NEXTDATE = 20000101;
    st.DCLOS = 8.0f;
    st.BERMHT = 2.0f;
    for (int i = 1; i <= 4; ++i) st.DX(i) = 10.0f;
  }
  std::vector<std::string> lines() const { return split_lines(prt.str()); }
};

// ---------------------------------------------------------------------------
// Triggers
// ---------------------------------------------------------------------------

TEST(ReportTriggers, PrintMomentIsAStepOrADateButNeverTheLastStep) {
  struct Case {
    int it, curdate, next;
    bool due;
  };
  // Moments: step 5, then the date 19990110, then step 240 (= NTS).
  const Case cases[] = {
      {4, 19990101, 1, false},   {5, 19990101, 1, true},    {6, 19990101, 2, false},
      {200, 19990110, 2, true},  {200, 19990109, 2, false}, {240, 19990111, 3, false},
      {241, 19990111, 4, false},  // the list is used up
  };
  for (const Case& c : cases) {
    ReportFixture f;
    SimulationState& s = *f.s;
    s.NTS = 240;
    s.NOUT = 3;
    s.PRDATE(1) = 5;
    s.PRDATE(2) = 19990110;
    s.PRDATE(3) = 240;
    s.IT = c.it;
    s.CURDATE = c.curdate;
    s.print_moment_next = c.next;
    EXPECT_EQ(print_moment_due(s), c.due) << "IT " << c.it << " date " << c.curdate;
  }
  ReportFixture empty;
  empty.s->IT = 0;
  EXPECT_FALSE(print_moment_due(*empty.s));  // no list: a 0 entry never meets step 0
}

// A print moment on the last step gives no print-date report there: the
// anniversary report of the last step covers it.
TEST(ReportTriggers, PrintMomentOnTheLastStepWritesOnlyTheAnniversaryReport) {
  // PRDATE(1) equals the last step, yet only the anniversary heading appears. The moment index is
  // left at 1.
  ReportFixture f;
  SimulationState& s = *f.s;
  s.NTS = s.IT = 48;
  s.CURDATE = 19990103;
  s.NOUT = 1;
  s.PRDATE(1) = 48;
  write_due_reports(s);
  const std::string out = f.prt.str();
  EXPECT_EQ(out.find("TIME STEPS. DATE IS"), std::string::npos);
  EXPECT_NE(out.find("SHORELINE POSITION (m)    AFTER   0 YEARS  =      48 TIME STEPS."),
            std::string::npos);
  EXPECT_EQ(s.print_moment_next, 1);
}

// Runs the calendar over a whole run and lists the steps on which the yearly
// report fires.
std::vector<int> yearly_report_steps(int start, int end) {
  // compute_run_length derives NTS and STEPSDAY from the two dates and DT, and DAYSTEP is the
  // fraction of a day per step. mark_anniversary runs right after each firing so that the same
  // anniversary does not fire on the following steps.
  ReportFixture f;
  SimulationState& s = *f.s;
  s.SIMDATS = start;
  s.SIMDATE = end;
  s.DT = 1.0f;
  compute_run_length(s);
  s.DAYSTEP = 1.0f / s.STEPSDAY;
  std::vector<int> steps;
  for (s.IT = 1; s.IT <= s.NTS; ++s.IT) {
    advance_calendar(s);
    if (yearly_report_due(s)) {
      steps.push_back(s.IT);
      mark_anniversary(s);
    }
  }
  return steps;
}

// Step 8760 is both the first step dated 20000101 and the last step of the run, so exactly one
// report fires.
TEST(ReportTriggers, AnniversaryReportOfAOneYearRunComesOnceAtTheLastStep) {
  EXPECT_EQ(yearly_report_steps(19990101, 20000101), (std::vector<int>{8760}));
}

TEST(ReportTriggers, TwoYearRunReportsOnTheFirstStepOfTheNewYearAndAtTheEnd) {
  // 1999 has 365 days: step 8760 is the first step dated 20000101; 2000 is a
  // leap year, so the run has 731 days.
  EXPECT_EQ(yearly_report_steps(19990101, 20010101), (std::vector<int>{8760, 17544}));
}

// ---------------------------------------------------------------------------
// Anniversary and print-date reports
// ---------------------------------------------------------------------------

TEST(AnniversaryReport, HeadingsAndTablesOfAMetricRun) {
  // Positions print Y + YREG (5 + 100 = 105.00), and changes print Y - YINIT (1.5). Angles are
  // converted from radians to degrees. The wave and transport tables have four values, one per DX
  // entry, while the shoreline tables have three. A 7-column volume field filled by "100000."
  // leaves no gap between values. The console receives only the CALCULATED line.
  ReportFixture f;
  SimulationState& s = *f.s;
  s.PI = 3.141593f;
  for (int i = 1; i <= 3; ++i) {
    s.Y(i) = 5.0 * i;
    s.YINIT(i) = 5.0 * i - 1.5;
    s.YREG(i) = 100.0f;
  }
  for (int i = 1; i <= 4; ++i) {
    s.ZB(i) = 10.0f * 3.141593f / 180.0f;
    s.ZOFF(i) = -20.0f * 3.141593f / 180.0f;
    s.HB(i) = 1.25f;
    s.HRF(i) = 2.5f;
    s.VGROSS(i) = 100000.0f;  // at most 100000: no "/1000"
    s.VNET(i) = -876.0f;
    s.VLEFT(i) = -2000.0f;
    s.VRIGHT(i) = 1124.0f;
  }
  write_anniversary_report(s);
  const auto p = f.lines();
  const std::vector<std::string> head = {
      "",
      " SHORELINE POSITION (m)    AFTER   1 YEARS  =    8760 TIME STEPS.  DATE IS 20000101",
      "     105.00     110.00     115.00",
      "",
      " SHORELINE CHANGE (m)    AFTER   1 YEARS  =    8760 TIME STEPS.  DATE IS 20000101",
      "       1.50       1.50       1.50",
      "",
      " BREAKING WAVE ANGLE TO X-AXIS (Deg). DATE IS 20000101",
      "  10.00  10.00  10.00  10.00",
      "",
      " OFFSHORE WAVE ANGLE TO X-AXIS (Deg). DATE IS 20000101",
      " -20.00 -20.00 -20.00 -20.00",
      "",
      " BREAKING WAVE HEIGHT (m)    DATE IS 20000101",
      "   1.25   1.25   1.25   1.25",
      "",
      " OFFSHORE WAVE HEIGHT (m)    DATE IS 20000101",
      "   2.50   2.50   2.50   2.50",
      "",
      "",
      " ********************",
      " GROSS TRANSPORT VOLUME (M3) FROM 19990101 TO 20000101",
      "100000.100000.100000.100000.",
      "",
      " NET TRANSPORT VOLUME (M3) FROM 19990101 TO 20000101",
      "  -876.  -876.  -876.  -876.",
      "",
      " TRANSPORT VOLUME TO THE LEFT (M3) FROM 19990101 TO 20000101",
      " -2000. -2000. -2000. -2000.",
      "",
      " TRANSPORT VOLUME TO THE RIGHT (M3) FROM 19990101 TO 20000101",
      "  1124.  1124.  1124.  1124.",
      "",
  };
  EXPECT_EQ(p, head);
  EXPECT_FALSE(s.thousands);
  EXPECT_EQ(split_lines(f.console.str()),
            (std::vector<std::string>{
                "", " CALCULATED   1 YEARS  =    8760 TIME STEPS.  DATE IS 20000101"}));
}

TEST(AnniversaryReport, ThousandsAboveOneHundredThousandInTheUsersUnit) {
  struct Case {
    bool feet;
    float gross_m3;
    bool thousands;
    const char* heading;
    const char* values;
  };
  const Case cases[] = {
      {false, 100000.0f, false, " GROSS TRANSPORT VOLUME (M3) FROM 19990101 TO 20000101",
       "100000."},
      {false, 100008.0f, true, " GROSS TRANSPORT VOLUME (M3/1000) FROM 19990101 TO 20000101",
       "   100."},
      // 80000 m3 is 104636 cubic yards: thousands in a feet run only.
      {false, 80000.0f, false, " GROSS TRANSPORT VOLUME (M3) FROM 19990101 TO 20000101", " 80000."},
      {true, 80000.0f, true, " GROSS TRANSPORT VOLUME (YARDS3/1000) FROM 19990101 TO 20000101",
       "   105."},
      {true, 76455.0f, false, " GROSS TRANSPORT VOLUME (YARDS3) FROM 19990101 TO 20000101",
       " 99999."},
  };
  for (const Case& c : cases) {
    ReportFixture f(c.feet);
    SimulationState& s = *f.s;
    s.VGROSS(2) = c.gross_m3;
    write_anniversary_report(s);
    const auto p = f.lines();
    EXPECT_EQ(s.thousands, c.thousands) << c.heading;
    EXPECT_EQ(line_after(p, c.heading).substr(7, 7), c.values) << c.heading;
  }
}

// Every heading of the volume tables in the four unit variants.
TEST(AnniversaryReport, VolumeHeadingsInEveryUnitVariant) {
  struct Case {
    bool feet;
    float gross_m3;
    std::vector<std::string> headings;
  };
  const std::string dates = "19990101 TO 20000101";
  const Case cases[] = {
      {false,
       1000.0f,
       {" GROSS TRANSPORT VOLUME (M3) FROM " + dates, " NET TRANSPORT VOLUME (M3) FROM " + dates,
        " TRANSPORT VOLUME TO THE LEFT (M3) FROM " + dates,
        " TRANSPORT VOLUME TO THE RIGHT (M3) FROM " + dates}},
      {false,
       1.0e6f,
       {" GROSS TRANSPORT VOLUME (M3/1000) FROM " + dates,
        " NET TRANSPORT VOLUME (M3/1000) FROM " + dates,
        " TRANSPORT VOLUME TO THE LEFT (M3/1000) FROM " + dates,
        " TRANSPORT VOLUME TO THE RIGHT (M3/1000) FROM " + dates}},
      {true,
       1000.0f,
       {" GROSS TRANSPORT VOLUME (YARDS3) FROM " + dates,
        " NET TRANSPORT VOLUME (YARDS3) FROM " + dates,
        " TRANSPORT VOLUME TO THE LEFT (YARDS3) FROM " + dates,
        " TRANSPORT VOLUME TO THE RIGHT (YARDS3) FROM " + dates}},
      {true,
       1.0e6f,
       {" GROSS TRANSPORT VOLUME (YARDS3/1000) FROM " + dates,
        " NET TRANSPORT VOLUME (YARDS3/1000) FROM " + dates,
        " TRANSPORT VOLUME TO THE LEFT (YARDS3/1000) FROM " + dates,
        " TRANSPORT VOLUME TO THE RIGHT (YARDS3/1000) FROM " + dates}},
  };
  // Only VGROSS(1) is large, yet the net, left and right headings also show /1000, so one choice
  // covers all four tables.
  for (const Case& c : cases) {
    ReportFixture f(c.feet);
    f.s->VGROSS(1) = c.gross_m3;
    write_anniversary_report(*f.s);
    const auto p = f.lines();
    for (const auto& h : c.headings) EXPECT_TRUE(has_line(p, h)) << h;
    // The shoreline headings print the configured " (M)" and "(FT)" in lower case, padded to six
    // columns.
    const char* unit = c.feet ? "(ft)  " : "(m)   ";
    EXPECT_EQ(p[1].substr(0, 26), std::string(" SHORELINE POSITION ") + unit) << unit;
    EXPECT_EQ(p[4].substr(0, 24), std::string(" SHORELINE CHANGE ") + unit) << unit;
  }
}

// Step 240 at 24 steps a day is 10 days, and the mean annualized value is the volume / 10 x
// 365.25: 1000 becomes 36525, -400 becomes -14610 and 1200 becomes 43830. The unit comes from
// s.thousands as left by the previous report, not from these volumes, so 36525 prints as 37 in
// thousands.
TEST(PrintDateReport, MeanAnnualizedTablesFollowTheLatestThousandsChoice) {
  for (bool thousands : {false, true}) {
    ReportFixture f;
    SimulationState& s = *f.s;
    s.IT = 240;  // ten days
    s.CURDATE = 19990111;
    s.thousands = thousands;
    for (int i = 1; i <= 3; ++i) s.YREG(i) = 50.0f;
    for (int i = 1; i <= 4; ++i) {
      s.VNET(i) = 1000.0f;  // 100 m3 a day: 36525 m3 a year
      s.VLEFT(i) = -400.0f;
      s.VRIGHT(i) = 1200.0f;
    }
    write_print_date_report(s);
    const auto p = f.lines();
    const std::string unit = thousands ? " (M3/1000) FROM " : " (M3) FROM ";
    std::vector<std::string> expected = {
        "",
        "  SHORELINE POSITION (M) AFTER      240 TIME STEPS. DATE IS 19990111",
        "      50.00      50.00      50.00",
        "",
        " MEAN ANNUALIZED NET TRANSPORT" + unit + "19990101 TO 19990111",
        thousands ? "    37.    37.    37.    37." : " 36525. 36525. 36525. 36525.",
        "",
        " MEAN ANNUALIZED TRANSPORT TO THE LEFT" + unit + "19990101 TO 19990111",
        thousands ? "   -15.   -15.   -15.   -15." : "-14610.-14610.-14610.-14610.",
        "",
        " MEAN ANNUALIZED TRANSPORT TO THE RIGHT" + unit + "19990101 TO 19990111",
        thousands ? "    44.    44.    44.    44." : " 43830. 43830. 43830. 43830.",
        "",
    };
    EXPECT_EQ(p, expected);
  }
}

// YMAX and YMIN start at 0 and take the larger or smaller of themselves and Y on every call. The
// 2.0 maximum of cell 1 therefore survives a later Y of 1.0. Nothing is printed when no report is
// due.
TEST(DueReports, ExtremePositionsFollowTheShorelineEveryStep) {
  ReportFixture f;
  SimulationState& s = *f.s;
  s.IT = 3;  // neither a print moment nor an anniversary
  s.CURDATE = 19990101;
  s.Y(1) = 2.0;
  s.Y(2) = -2.0;
  write_due_reports(s);
  EXPECT_EQ(s.YMAX(1), 2.0);
  EXPECT_EQ(s.YMIN(1), 0.0);
  EXPECT_EQ(s.YMAX(2), 0.0);
  EXPECT_EQ(s.YMIN(2), -2.0);
  s.Y(1) = 1.0;
  write_due_reports(s);
  EXPECT_EQ(s.YMAX(1), 2.0);
  EXPECT_EQ(f.prt.str(), "");
}

// Heights are divided by wave_height_factor (0.6096 / 0.3048 = 2.00), and the heading shows the
// unit text in lower case. The date printed is NEXTDATE, not CURDATE.
TEST(LastStepReport, DiffractedWavesWithTheNextDate) {
  ReportFixture f;
  SimulationState& s = *f.s;
  s.NEXTDATE = 20010102;
  s.wave_height_factor = 0.3048f;
  s.wave_unit_text = "(FT)";
  for (int i = 1; i <= 4; ++i) {
    s.HBD(i) = 0.6096f;  // 2 ft
    s.ZBD(i) = -0.5f * s.PI / 180.0f * static_cast<float>(i);
  }
  write_last_step_wave_report(s);
  const std::vector<std::string> expected = {
      "",
      "",
      " ********************",
      "  LAST TIME STEP. DIFFRACTED WAVES ALONGSHORE",
      "",
      " BREAKING WAVE HEIGHT (ft)   DATE IS 20010102",
      "   2.00   2.00   2.00   2.00",
      "",
      " BREAKING WAVE ANGLE TO X-AXIS (Deg). DATE IS 20010102",
      "  -0.50  -1.00  -1.50  -2.00",
  };
  EXPECT_EQ(f.lines(), expected);
}

// ---------------------------------------------------------------------------
// Accumulations and final reports
// ---------------------------------------------------------------------------

TEST(Accumulation, TransportVolumesAddTheRateTimesTheStep) {
  ReportFixture f;
  SimulationState& s = *f.s;
  s.DT = 3.0f;
  for (int i = 1; i <= 4; ++i) {
    s.Q(i) = 0.01f;
    s.QLEFT(i) = -0.02f;
    s.QRIGHT(i) = 0.03f;
    s.QGROSS(i) = 0.05f;
  }
  accumulate_transport(s);
  accumulate_transport(s);
  EXPECT_FLOAT_EQ(s.VNET(1), 216.0f);  // 2 steps x 0.01 m3/s x 10800 s
  EXPECT_FLOAT_EQ(s.VLEFT(2), -432.0f);
  EXPECT_FLOAT_EQ(s.VRIGHT(3), 648.0f);
  EXPECT_FLOAT_EQ(s.VGROSS(4), 1080.0f);
}

// The statistics add the steps before the last during the loop and the last
// step once after it, then divide by the number of steps of the run.
TEST(Accumulation, UndiffractedStatisticsAverageOverTheSteps) {
  ReportFixture f;
  SimulationState& s = *f.s;
  s.N = 1;
  s.NTS = 3;
  s.A1 = 0.002f;
  const float a = 0.1f;
  for (int i = 1; i <= 2; ++i) {
    s.HB(i) = 2.0f;
    s.CGB(i) = 4.0f;
    // ZB exceeds the shoreline angle by a, so both cells should average to a.
    s.ZB(i) = a + 0.0625f;
  }
  s.SHORANG(1) = 0.0625f;
  s.SHORANG(2) = 999.0625f;  // marked angle: 0.0625
  for (s.IT = 1; s.IT <= 3; ++s.IT) accumulate_wave_statistics(s);
  // Step 3 equals NTS, so the loop adds only steps 1 and 2; add_wave_statistics then adds the last
  // step once. The height sum is 3 x 2 = 6 before any division.
  EXPECT_EQ(s.stat_count, 2);
  add_wave_statistics(s);
  EXPECT_FLOAT_EQ(s.stat_height(1), 6.0f);
  EXPECT_NEAR(s.stat_angle(2), 3 * a, 1e-5);
  const double rate = 0.002 * 4.0 * 4.0 * std::sin(2.0 * a);  // A1 Cg H^2 sin 2a
  EXPECT_NEAR(s.stat_transport(1), 3 * rate, 1e-6);
}

// Common fields of a run that reached its end.
void finish_run(SimulationState& s) {
  s.PI = 3.141593f;
  s.NTS = 240;
  s.IT = 240;
  s.CURDATE = 19990111;
  s.HZ = 1.5f;
  s.T = 8.0f;
  s.ZZ = 10.0f;
  const float lf = s.length_factor;
  for (int i = 1; i <= 3; ++i) {
    s.YREG(i) = 100.0f * lf;
    s.YREG0(i) = 300.0f * lf;
    s.YMAX(i) = 1.0 * lf;
    s.YMIN(i) = -1.0 * lf;
  }
  for (int i = 1; i <= 4; ++i) s.Q(i) = 0.0123f;
}

// The cell volume is DX x Y x (DCLOS + BERMHT), and dividing by DX gives the volume per metre of
// beach. The total 50 - 0.02 = 49.98 is printed after an empty line.
TEST(FinalReports, VolumeChangesIgnoreChangesBelowATenthOfAMillimetre) {
  ReportFixture f;
  SimulationState& s = *f.s;
  finish_run(s);
  s.Y(1) = 0.5;      // 10 m x 0.5 m x 10 m = 50 m3
  s.Y(2) = 0.00009;  // below 0.0001 m: no change
  s.Y(3) = -0.0002;  // 10 x -0.0002 x 10 = -0.02 m3
  write_final_reports(s);
  const auto p = f.lines();
  EXPECT_EQ(line_after(p, "  CALCULATED VOLUME CHANGE (M3 PER GRID CELL) "),
            "      50.00       0.00      -0.02");
  EXPECT_EQ(line_after(p, "  CALCULATED VOLUME CHANGE (M3 PER LINEAR M) "),
            "       5.00       0.00      -0.00");
  EXPECT_EQ(p.back(), " CALCULATED TOTAL VOLUMETRIC CHANGE =     4.9980E+01 (M3)");
  ASSERT_GE(p.size(), 2u);
  EXPECT_EQ(p[p.size() - 2], "");
}

// 10000 m3 over 10 days gives 1000 a day, or 365250 a year, which is above 100000, so all three
// annual tables are in thousands even where the value is 0. The offshore contour 400 matches YREG0
// 300 plus YREG 100.
TEST(FinalReports, OrderOfTheMetricTables) {
  ReportFixture f;
  SimulationState& s = *f.s;
  finish_run(s);
  for (int i = 1; i <= 4; ++i) s.VNET(i) = 10000.0f;  // 1000 m3 a day over 10 days
  write_final_reports(s);
  const auto p = f.lines();
  const std::vector<std::string> head = {
      "",
      "  MEAN NET ANNUAL TRANSPORT (M3/1000) ",
      "   365.   365.   365.   365.",
      "",
      "  MEAN ANNUAL TRANSPORT TO THE LEFT (M3/1000) ",
      "     0.     0.     0.     0.",
      "",
      "  MEAN ANNUAL TRANSPORT TO THE RIGHT (M3/1000) ",
      "     0.     0.     0.     0.",
      "",
      " OUTPUT LAST TIMESTEP NO.     240 DATE IS 19990111",
      "",
      "  OFFSHORE WAVE DATA INPUT:",
      "   HZ = 1.5 T = 8.0    ZZ = 10.0",
      "",
      "",
      "",
      "  ********************",
      "  OUTPUT OF UNDIFFRACTED BREAKING WAVE STATISITCS",
      "  N.B. THESE VALUES ARE NOT SMOOTHED!",
      "  AVERAGE UNDIFFRACTED BREAKING WAVE HEIGHTS (M).",
  };
  ASSERT_GE(p.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(p.begin(), p.begin() + static_cast<long>(head.size())), head);
  EXPECT_EQ(line_after(p, " LONGSHORE TRANSPORT FOR LAST TIME STEP *100  (M3/SEC)"),
            "   1.23   1.23   1.23   1.23");
  EXPECT_EQ(line_after(p, "  CALCULATED SEAWARDMOST SHORELINE POSITION (M)"),
            "     101.00     101.00     101.00");
  EXPECT_EQ(line_after(p, "  CALCULATED LANDWARDMOST SHORELINE POSITION (M)"),
            "      99.00      99.00      99.00");
  EXPECT_EQ(line_after(p, "  CALCULATED REPRESENTATIVE OFFSHORE CONTOUR POSITION (M)"),
            "     400.00     400.00     400.00");
  EXPECT_EQ(f.console.str(), "");  // no rejected wave angles
}

// Every print-file heading switches to feet or cubic yards, and no metric unit text remains. A
// nonzero rejected_angles writes the warning to both streams, with different spacing on the
// console.
TEST(FinalReports, FeetRunUsesEveryFeetAndCubicYardHeading) {
  ReportFixture f(true);
  SimulationState& s = *f.s;
  finish_run(s);
  s.rejected_angles = 2;
  write_final_reports(s);
  const auto p = f.lines();
  const char* headings[] = {
      "  MEAN NET ANNUAL TRANSPORT (YARDS3/1000)",
      "  MEAN ANNUAL TRANSPORT TO THE LEFT (YARDS3/1000)",
      "  MEAN ANNUAL TRANSPORT TO THE RIGHT (YARDS3/1000)",
      "  AVERAGE UNDIFFRACTED BREAKING WAVE HEIGHTS (FT).",
      "  AVERAGE LONGSHORE TRANSPORT RATE BASED ON UNDIFFRACTED WAVES *100 (YARDS3/SEC)",
      " LONGSHORE TRANSPORT FOR LAST TIME STEP *100 (YARDS3/SEC)",
      "  CALCULATED FINAL SHORELINE POSITION (FT)",
      "  CALCULATED SEAWARDMOST SHORELINE POSITION (FT)",
      "  CALCULATED LANDWARDMOST SHORELINE POSITION (FT)",
      "  CALCULATED REPRESENTATIVE OFFSHORE CONTOUR POSITION (FT)",
      " WARNING: Wave Angle is greater than 90 deg   or less than -90 deg.",
      " Number of Occurrences :  2",
      "  CALCULATED VOLUME CHANGE (CY PER GRID CELL) ",
      "  CALCULATED VOLUME CHANGE (CY PER LINEAR FT) ",
  };
  for (const char* h : headings) EXPECT_TRUE(has_line(p, h)) << h;
  EXPECT_EQ(p.back(), " CALCULATED TOTAL VOLUMETRIC CHANGE =     0.0000E+00 (YARDS3)");
  EXPECT_EQ(f.prt.str().find("(M"), std::string::npos);
  EXPECT_EQ(f.prt.str().find("M3"), std::string::npos);
  // The last transport in cubic yards: 1.23 m3/s x 100 / 0.764555.
  EXPECT_EQ(line_after(p, " LONGSHORE TRANSPORT FOR LAST TIME STEP *100 (YARDS3/SEC)"),
            "   1.61   1.61   1.61   1.61");
  EXPECT_EQ(line_after(p, "  CALCULATED SEAWARDMOST SHORELINE POSITION (FT)"),
            "     101.00     101.00     101.00");
  EXPECT_EQ(split_lines(f.console.str()),
            (std::vector<std::string>{
                " WARNING: Wave Angle is greater than 90 deg         or less than -90 deg.",
                " Number of Occurrences :  2"}));
}

TEST(FinalReports, FeetVolumeChangesAreCubicYards) {
  ReportFixture f(true);
  SimulationState& s = *f.s;
  finish_run(s);
  // 100 ft cells, 10 ft active height, 0.9 ft advance at cell 1:
  // 900 ft3 = 33.33 yd3, 0.33 yd3 per foot of beach.
  s.DCLOS = 8.0f * 0.3048f;
  s.BERMHT = 2.0f * 0.3048f;
  for (int i = 1; i <= 4; ++i) s.DX(i) = 100.0f * 0.3048f;
  s.Y(1) = 0.9 * 0.3048;
  write_final_reports(s);
  const auto p = f.lines();
  EXPECT_EQ(line_after(p, "  CALCULATED VOLUME CHANGE (CY PER GRID CELL) "),
            "      33.33       0.00       0.00");
  EXPECT_EQ(line_after(p, "  CALCULATED VOLUME CHANGE (CY PER LINEAR FT) "),
            "       0.33       0.00       0.00");
  EXPECT_EQ(p.back(), " CALCULATED TOTAL VOLUMETRIC CHANGE =     3.3333E+01 (YARDS3)");
}

// Two steps of identical waves average to the values of one step, so each column shows the
// single-step height, angle and rate.
TEST(FinalReports, UndiffractedStatisticsTables) {
  ReportFixture f;
  SimulationState& s = *f.s;
  finish_run(s);
  s.N = 1;
  s.NTS = 2;
  s.A1 = 0.002f;
  for (int i = 1; i <= 2; ++i) {
    s.HB(i) = 2.0f;
    s.CGB(i) = 4.0f;
    s.ZB(i) = 0.1f;  // 5.73 degrees to a straight shoreline
  }
  s.IT = 1;
  accumulate_wave_statistics(s);  // step 1 of 2; the last is added by the report
  s.IT = 2;
  accumulate_wave_statistics(s);
  write_final_reports(s);
  const auto p = f.lines();
  EXPECT_EQ(line_after(p, "  AVERAGE UNDIFFRACTED BREAKING WAVE HEIGHTS (M)."), "   2.00   2.00");
  EXPECT_EQ(line_after(p, "  AVERAGE UNDIFFRACTED BREAKING WAVE ANGLE TO SHORELINE (DEG)"),
            "   5.73   5.73");
  // 100 x A1 Cg H^2 sin(0.2) = 100 x 0.032 x 0.19867 = 0.64
  EXPECT_EQ(
      line_after(p, "  AVERAGE LONGSHORE TRANSPORT RATE BASED ON UNDIFFRACTED WAVES *100 (M3/SEC)"),
      "   0.64   0.64");
}

// A run ended early by an error: the mean annual transport and the wave
// statistics are averages over the steps actually run, and the last of them is
// not added a second time.
TEST(FinalReports, EarlyEndAveragesOverTheStepsRun) {
  ReportFixture f;
  SimulationState& s = *f.s;
  finish_run(s);
  s.N = 1;
  s.NTS = 240;
  s.A1 = 0.002f;
  for (int i = 1; i <= 2; ++i) {
    s.HB(i) = 2.0f;
    s.CGB(i) = 4.0f;
    s.ZB(i) = 0.1f;
    s.VNET(i) = 12000.0f;  // over 120 hourly steps: 100 m3 an hour
  }
  for (s.IT = 1; s.IT <= 120; ++s.IT) accumulate_wave_statistics(s);
  // The loop leaves IT at 121, so it is set back to the last step run.
  s.IT = 120;
  s.ERRFLAG = 1;
  write_final_reports(s);
  const auto p = f.lines();
  // 100 m3/h x 24 x 365.25 = 876600 m3 a year, not half of it (the 240 steps planned).
  EXPECT_EQ(line_after(p, "  MEAN NET ANNUAL TRANSPORT (M3/1000) "), "   877.   877.");
  EXPECT_EQ(line_after(p, "  AVERAGE UNDIFFRACTED BREAKING WAVE HEIGHTS (M)."), "   2.00   2.00");
}

// Six breakwaters wrap after five values per line, and the block follows an empty line. With
// NKTEVAL 0 every row shows TRANDB. With 4 evaluations the average is KTSUM / NKTEVAL = 1 / 4 =
// 0.25, and the maximum and minimum come from KTMAX and KTMIN.
TEST(FinalReports, BreakwaterTransmissionStatisticsFiveToALine) {
  for (bool computed : {false, true}) {
    ReportFixture f;
    SimulationState& s = *f.s;
    finish_run(s);
    s.NDB = 6;
    for (int k = 1; k <= 6; ++k) {
      s.TRANDB(k) = 0.5f;
      s.KTSUM(k) = 1.0f;
      s.KTMAX(k) = 0.75f;
      s.KTMIN(k) = 0.125f;
    }
    s.NKTEVAL = computed ? 4 : 0;
    write_final_reports(s);
    const auto p = f.lines();
    const std::string avg = computed ? " 0.25" : " 0.5";
    const std::string max = computed ? " 0.75" : " 0.5";
    const std::string min = computed ? " 0.125" : " 0.5";
    const std::vector<std::string> expected = {
        "  DETACHED BREAKWATER KT STATISTICS: ",
        "  AVG KT VALUE(S)  = " + avg + avg + avg + avg + avg,
        " " + avg,
        "  MAX KT VALUE(S)  = " + max + max + max + max + max,
        " " + max,
        "  MIN KT VALUE(S)  = " + min + min + min + min + min,
        " " + min,
        "",
    };
    std::size_t at = 0;
    while (at < p.size() && p[at] != expected[0]) ++at;
    ASSERT_LT(at + expected.size(), p.size()) << computed;
    EXPECT_EQ(p[at - 1], "");
    EXPECT_EQ(std::vector<std::string>(p.begin() + static_cast<long>(at),
                                       p.begin() + static_cast<long>(at + expected.size())),
              expected)
        << computed;
  }
}

// One breakwater over the three cells with computed transmission (through
// and over), evaluated on the given steps with the given water levels, then
// the final reports.
std::vector<std::string> computed_transmission_report(const std::vector<float>& levels,
                                                      std::vector<float>& kt) {
  // setup_transmission runs once before the steps. Each step then sets IT and WLEVEL, needs
  // step_gate to pass, and reads the updated coefficient from KTL(2), the middle cell behind the
  // breakwater. finish_run is called only after the loop, so its fields do not affect the
  // evaluations.
  ReportFixture f;
  SimulationState& s = *f.s;
  s.NDB = 1;
  s.KTRANS = 1;
  s.DBI1(1) = 1;
  s.DBI2(1) = 3;
  s.DBDEP1(1) = 2.5f;
  s.DBDEP2(1) = 3.5f;
  s.KTMETDB(1) = 0;
  s.HDB(1) = 3.0f;
  s.BDB(1) = 4.0f;
  s.SSDB(1) = 0.5f;
  s.SHSDB(1) = 0.5f;
  s.D50DB(1) = 0.5f;
  s.TRANDB(1) = 0.5f;
  s.NKTL = 3;
  s.KTL(1) = 1.0f;
  s.KTL(2) = 0.5f;
  s.KTL(3) = 1.0f;
  s.DTWL = 1.0f;
  s.wave_ratio = 1;
  for (int i = 1; i <= 4; ++i) {
    s.HRF(i) = 1.0f;
    s.TRF(i) = 8.0f;
  }
  s.T = 8.0f;
  s.ZZA = 0.0f;
  setup_transmission(s);
  for (std::size_t n = 0; n < levels.size(); ++n) {
    s.IT = static_cast<int>(n) + 1;
    s.WLEVEL = levels[n];
    if (!step_gate(s)) ADD_FAILURE() << "step gate closed";
    compute_transmission(s);
    kt.push_back(s.KTL(2));
  }
  finish_run(s);
  write_final_reports(s);
  return f.lines();
}

TEST(FinalReports, ComputedTransmissionStatisticsOverTheEvaluations) {
  std::vector<float> kt;
  // The levels 0, 1 and -0.5 are chosen so the highest level gives the maximum and the lowest
  // gives the minimum.
  const auto p = computed_transmission_report({0.0f, 1.0f, -0.5f}, kt);
  ASSERT_EQ(kt.size(), 3u);
  // The coefficient follows the water level: a deeper crest lets more through.
  EXPECT_LT(kt[2], kt[0]);
  EXPECT_LT(kt[0], kt[1]);
  const float avg = (kt[0] + kt[1] + kt[2]) / 3.0f;
  EXPECT_EQ(line_after(p, "  DETACHED BREAKWATER KT STATISTICS: "),
            "  AVG KT VALUE(S)  = " + free_real(avg));
  EXPECT_EQ(line_after(p, "  AVG KT VALUE(S)  = " + free_real(avg)),
            "  MAX KT VALUE(S)  = " + free_real(kt[1]));
  EXPECT_EQ(line_after(p, "  MAX KT VALUE(S)  = " + free_real(kt[1])),
            "  MIN KT VALUE(S)  = " + free_real(kt[2]));
}

// With no evaluation the statistics fall back to TRANDB(1), 0.5, for the average, the maximum and
// the minimum.
TEST(FinalReports, ComputedTransmissionWithoutAStepWithWavesShowsTheCoefficientInForce) {
  std::vector<float> kt;
  const auto p = computed_transmission_report({}, kt);
  EXPECT_EQ(line_after(p, "  DETACHED BREAKWATER KT STATISTICS: "), "  AVG KT VALUE(S)  =  0.5");
  EXPECT_EQ(line_after(p, "  AVG KT VALUE(S)  =  0.5"), "  MAX KT VALUE(S)  =  0.5");
  EXPECT_EQ(line_after(p, "  MAX KT VALUE(S)  =  0.5"), "  MIN KT VALUE(S)  =  0.5");
}

// With long_step_flag set, the cumulative change comes first in the final reports, one value per
// cell, and only cell 2 is nonzero.
TEST(FinalReports, LongTimeStepChangeIsReportedWhenFlagged) {
  ReportFixture f;
  SimulationState& s = *f.s;
  finish_run(s);
  s.long_step_flag = true;
  s.long_step_change(2) = 0.75f;
  write_final_reports(s);
  const auto p = f.lines();
  ASSERT_GE(p.size(), 2u);
  EXPECT_EQ(p[0], "   CUMULATIVE SHORELINE CHANGE RESULTING FROM LONG TIME STEP IS");
  EXPECT_EQ(p[1], "       0.00       0.75       0.00");
}

}  // namespace
}  // namespace lotrema
