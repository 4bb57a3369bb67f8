// Print file: banner, title and units, input echo and the initial shoreline.
#include "output/print_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace lotrema {
namespace {

// Splits the captured text at each newline and drops the newline itself. A trailing newline adds
// no extra element, so an expected "" stands for a line that held only its newline, and empty
// output gives an empty vector.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Owns the state on the heap and the two string streams that the state's prt and console point
// into. Every write goes to these streams, so the fixture must stay alive while any print function
// runs on its state.
struct PrintFixture {
  std::unique_ptr<SimulationState> s = std::make_unique<SimulationState>();
  std::ostringstream prt, console;

  // With feet set, lengths are stored in metres as the user's value times 0.3048. Later tests
  // therefore see the same printed numbers in both unit systems. The wave height factor stays 1 in
  // both, so wave heights remain in metres unless a test changes it.
  explicit PrintFixture(bool feet = false) {
    SimulationState& st = *s;
    st.prt = &prt;
    st.console = &console;
    st.unit_system = feet ? 2 : 1;
    st.feet = feet;
    st.length_factor = feet ? 0.3048f : 1.0f;
    st.yard_factor = feet ? 0.9144f : 1.0f;
    st.wave_height_factor = 1.0f;
    st.length_unit_text = feet ? "(ft)" : "(m)";
    st.wave_unit_text = "(m)";
    st.N = 3;
    st.DT = 1.0f;
    st.NTS = 8760;
    const float lf = st.length_factor;
    // DX is filled at indices 1 to 4, one more than the N = 3 cells.
    for (int i = 1; i <= 4; ++i) st.DX(i) = 10.0f * lf;
    st.NWAVES = 1;
    st.NSTATIONS = 2;
    st.WMDEP(1) = 10.0f * lf;
    st.WMDEP(2) = 12.5f * lf;
    st.DCLOS = 8.0f * lf;
    st.BERMHT = 2.0f * lf;
    st.D50 = 0.25f;
    // The angle is stored in radians, and the echo's "ZCNGA =  5.0" matches it in degrees.
    st.THETADEL = 5.0f * 3.141593f / 180.0f;
  }
  std::vector<std::string> lines() const { return split_lines(prt.str()); }
};

// The print file gets 29 lines: a page break, a four-line header, then twelve rows of block
// lettering between blank lines, and the boxed program name. The console gets a shorter boxed
// version of the name.
TEST(PrintFile, BannerHasItsFixedShapeOnBothStreams) {
  PrintFixture f;
  write_banner(*f.s);
  const auto p = f.lines();
  ASSERT_EQ(p.size(), 29u);
  // The form feed after a blank starts a new printed page.
  EXPECT_EQ(p[0], " \f");
  for (int k = 1; k <= 4; ++k) {
    ASSERT_GT(p[k].size(), 1u);
    EXPECT_EQ(p[k][0], ' ');
  }
  // The first and the last non-blank characters are both the '&', so that header line holds the
  // ampersand and nothing else.
  EXPECT_EQ(p[3].find_first_not_of(' '), p[3].find('&'));
  EXPECT_EQ(p[3].find_last_not_of(' '), p[3].find('&'));
  EXPECT_EQ(p[5], "");
  EXPECT_EQ(p[6], "");
  for (int k = 7; k < 19; ++k) {
    // A blank and the two texts of 42 and 33 characters, drawn only in
    // asterisks and blanks.
    EXPECT_EQ(p[k].size(), 76u) << k;
    EXPECT_EQ(p[k].find_first_not_of("* "), std::string::npos) << k;
    EXPECT_NE(p[k].find('*'), std::string::npos) << k;
  }
  EXPECT_EQ(p[19], "");
  EXPECT_EQ(p[20], "");
  EXPECT_EQ(p[21], "                              +---------+");
  EXPECT_EQ(p[22], "                              | Lotrema |");
  EXPECT_EQ(p[23], "                              +---------+");
  EXPECT_EQ(p[24], "                    Ver. 1 release 1.00 , MAR 2012");
  EXPECT_EQ(p[25], "                           Lotrema_v1r1.exe       ");
  EXPECT_EQ(p[26], "");
  EXPECT_EQ(p[28], "");

  const std::vector<std::string> console = {"",
                                            "",
                                            " +-------------------------------------+",
                                            "               Lotrema ",
                                            " +-------------------------------------+",
                                            "     Ver. 1 release 1.00 , MAR 2012",
                                            "            Lotrema_v1r1.exe       ",
                                            "",
                                            ""};
  EXPECT_EQ(split_lines(f.console.str()), console);
}

// "  RUN" plus seven blanks takes 12 columns, and the title then fills a 64-column field. A full
// 64-character title is printed as it is, while "Groin field" (11 characters) is padded with 53
// trailing blanks to reach 64.
TEST(PrintFile, TitleStandsRightJustifiedSevenBlanksAfterRun) {
  PrintFixture f;
  const std::string full(64, 'T');
  f.s->TITLE = full;
  write_title_and_units(*f.s);
  auto p = f.lines();
  ASSERT_GE(p.size(), 1u);
  EXPECT_EQ(p[0], "  RUN       " + full);

  PrintFixture g;
  g.s->TITLE = "Groin field";
  write_title_and_units(*g.s);
  p = g.lines();
  EXPECT_EQ(p[0], "  RUN       Groin field" + std::string(53, ' '));
}

// Metric runs print one unit line. A feet run also names D50 in millimetres, and it adds the
// wave-height line only when wave_height_factor is 1, i.e. when wave heights stay in metres. The
// title line and two empty lines always come first.
TEST(PrintFile, UnitLinesFollowTheUnitSystem) {
  struct Case {
    int unit_system;
    float wave_factor;
    std::vector<std::string> expected;  // the lines after the title and two empty lines
  };
  const Case cases[] = {
      {1, 1.0f, {"  METRIC UNITS", ""}},
      {2,
       1.0f,
       {"  AMERICAN CUSTOMARY UNITS", "  Wave heights input and reported in meters",
        "  Median Grain Size (D50) input and reported in     millimeters", ""}},
      {2,
       0.3048f,
       {"  AMERICAN CUSTOMARY UNITS",
        "  Median Grain Size (D50) input and reported in     millimeters", ""}},
  };
  for (const Case& c : cases) {
    PrintFixture f(c.unit_system == 2);
    f.s->wave_height_factor = c.wave_factor;
    write_title_and_units(*f.s);
    const auto p = f.lines();
    ASSERT_EQ(p.size(), 3 + c.expected.size()) << c.unit_system << " " << c.wave_factor;
    EXPECT_EQ(p[1], "");
    EXPECT_EQ(p[2], "");
    EXPECT_EQ(std::vector<std::string>(p.begin() + 3, p.end()), c.expected);
  }
}

// Without structures the echo is the grid and parameter lines and the
// station depths, all in the user's unit.
TEST(PrintFile, EchoWithoutStructuresGoesStraightToTheGridLines) {
  // Both unit systems must print 10.0, 12.5, 8.0 and 2.0, so the echo converts the stored metres
  // back to the user's unit.
  for (bool feet : {false, true}) {
    PrintFixture f(feet);
    write_input_echo(*f.s);
    const std::vector<std::string> expected = {
        " DX =   10.0    DT =    1.00    ISSTART =  1    N =       3    NTS =   8760",
        " NWAVES =  1    NWFIL =  2.0    DCLOS =    8.0  ABH =    2.0   D50 =   0.25",
        " HCNGF = 1.0    ZCNGF =  1.0    ZCNGA =  5.0    K1 =   0.50    K2 =    0.25",
        "",
        "    WMDEP  =   10.0",
        "    WMDEP  =   12.5",
        "",
    };
    EXPECT_EQ(f.lines(), expected) << (feet ? "feet" : "metres");
  }
}

// Only the DX field changes; every other field keeps its width.
TEST(PrintFile, VariableGridLineSaysVaries) {
  PrintFixture f;
  f.s->variable_grid = true;
  write_input_echo(*f.s);
  EXPECT_EQ(f.lines()[0],
            " DX = VARIES    DT =    1.00    ISSTART =  1    N =       3    NTS =   8760");
}

// The integer and real tables both wrap after ten values: 11 groins give a line of ten and a line
// of one. Groin distances are stored in metres and printed back in feet (51 to 61). The -1 and -2
// end markers of the tip list are not printed. The fill-start entry is a date while the fill-end
// entry is a step count, and both are printed as given. The structure block ends with an empty
// line and is followed by the grid line.
TEST(PrintFile, StructureTablesWrapAfterTenValues) {
  PrintFixture f(true);
  SimulationState& s = *f.s;
  s.N = 40;
  s.NGROIN = 11;
  for (int k = 1; k <= 11; ++k) {
    s.IG(k) = 3 * k;
    s.YG(k) = (50.0f + k) * 0.3048f;
    s.PG(k) = 0.1f;
  }
  s.NDB = 1;
  s.NBWTIP = 4;  // left marker, the two tips, right marker
  const int cells[] = {-1, 10, 20, -2};
  const float dist[] = {0.0f, 80.0f, 90.0f, 0.0f};
  for (int k = 1; k <= 4; ++k) {
    s.IBWTIP(k) = cells[k - 1];
    s.YBWTIP(k) = dist[k - 1] * 0.3048f;
  }
  s.TRANDB(1) = 0.35f;
  s.NBF = 1;
  s.BFDATS(1) = 19990601;
  s.BFDATE(1) = 120;
  s.IBFS(1) = 5;
  s.IBFE(1) = 9;
  write_input_echo(s);
  const auto p = f.lines();
  const std::vector<std::string> expected = {
      "  GROIN X-COORDINATES",
      "      3      6      9     12     15     18     21     24     27     30",
      "     33",
      "  DISTANCE TO GROIN TIPS FROM X-AXIS",
      "      51.00      52.00      53.00      54.00      55.00      56.00      57.00      58.00"
      "      59.00      60.00",
      "      61.00",
      "  GROIN PERMEABILITIES",
      "       0.10       0.10       0.10       0.10       0.10       0.10       0.10       0.10"
      "       0.10       0.10",
      "       0.10",
      "",
      "  X-COORDINATES OF DETACHED BREAKWATER TIPS",
      "     10     20",
      "  DISTANCE TO BREAKWATER TIPS FROM X-AXIS",
      "      80.00      90.00",
      "  DETACHED BREAKWATER TRANSMISSION COEFFICIENTS",
      "       0.35",
      "",
      "  DATES OR TIME STEPS WHEN FILLS START",
      "  19990601",
      "  DATES OR TIME STEPS WHEN FILLS END",
      "       120",
      "  CELL INDEX WHERE FILLS START",
      "      5",
      "  CELL INDEX WHERE FILLS END",
      "      9",
      "",
  };
  ASSERT_GE(p.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(p.begin(), p.begin() + static_cast<long>(expected.size())),
            expected);
  // The grid and parameter lines start right after the structure tables.
  EXPECT_EQ(p[expected.size()].substr(0, 5), " DX =");

  // With KTRANS = 1 the transmission table prints VARIABLE instead of coefficients. It is the
  // fifth line because the tip cells, their heading, the distance heading and the distance line
  // come first.
  PrintFixture g;
  g.s->NDB = 1;
  g.s->NBWTIP = 2;
  g.s->IBWTIP(1) = 10;
  g.s->IBWTIP(2) = 20;
  g.s->KTRANS = 1;
  write_input_echo(*g.s);
  const auto q = g.lines();
  EXPECT_EQ(q[4], "  DETACHED BREAKWATER TRANSMISSION COEFFICIENTS");
  EXPECT_EQ(q[5], "  VARIABLE");
}

// Y is stored relative to YREG, so the printed position is their sum in the user's unit: cell 1
// gives -5 + 100 = 95.00. Twelve values wrap after ten. YINIT, YMAX and YMIN are seeded from Y
// itself, not from the printed sum.
TEST(PrintFile, InitialShorelineIsPrintedFromTheXAxisAndKeptForTheReports) {
  for (bool feet : {false, true}) {
    PrintFixture f(feet);
    SimulationState& s = *f.s;
    s.N = 12;
    for (int i = 1; i <= 12; ++i) {
      s.Y(i) = (i - 6) * s.length_factor;  // working frame: from the regional contour
      s.YREG(i) = 100.0f * s.length_factor;
    }
    write_initial_shoreline(s);
    const auto p = f.lines();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0],
              feet ? "  INITIAL SHORELINE POSITION (FT)" : "  INITIAL SHORELINE POSITION (M)");
    EXPECT_EQ(p[1],
              "      95.00      96.00      97.00      98.00      99.00     100.00     101.00"
              "     102.00     103.00     104.00");
    EXPECT_EQ(p[2], "     105.00     106.00");
    for (int i = 1; i <= 12; ++i) {
      EXPECT_EQ(s.YINIT(i), s.Y(i));
      EXPECT_EQ(s.YMAX(i), s.Y(i));
      EXPECT_EQ(s.YMIN(i), s.Y(i));
    }
  }
}

}  // namespace
}  // namespace lotrema
