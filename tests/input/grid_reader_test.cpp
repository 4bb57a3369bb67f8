// Cell widths, initial shoreline and regional contour files; the regional
// contour orientation and the cell edges.
#include "input/grid_reader.h"

#include <gtest/gtest.h>

#include <cmath>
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

constexpr const char* kHeaders = "header 1\nheader 2\nheader 3\nheader 4\n";

// Values first..last, ten to a line (each value is its cell number times scale).
std::string value_lines(int first, int last, double scale = 1.0, int per_line = 10) {
  std::ostringstream out;
  int on_line = 0;
  for (int c = first; c <= last; ++c) {
    out << c * scale;
    if (++on_line == per_line || c == last) {
      out << '\n';
      on_line = 0;
    } else {
      out << ' ';
    }
  }
  return out.str();
}

class GridReaderTest : public ::testing::Test {
 protected:
  GridReaderTest() : s_(std::make_unique<SimulationState>()), s(*s_) {
    s.console = &console;
    s.prt = &prt;
    s.ISSTART = 1;
  }

  // Writes the initial shoreline (and, when given, the regional contour) and
  // opens them as the configuration reader would.
  void shorelines(const std::string& ini_text, const std::string* reg_text = nullptr) {
    s.INIFILE = dir.write("shore.ini", ini_text);
    s.ini_stream.open(s.INIFILE);
    if (reg_text != nullptr) {
      s.REGFILE = dir.write("contour.reg", *reg_text);
      s.reg_stream.open(s.REGFILE);
    }
  }

  ScratchDir dir;
  std::ostringstream console;
  std::ostringstream prt;
  std::unique_ptr<SimulationState> s_;
  SimulationState& s;
};

// The line arithmetic: which lines are read and which of their values are used.
TEST_F(GridReaderTest, TakesTenValuesALineAndOnlyTheNeededOnes) {
  struct Case {
    int n;
    std::string values;
    std::vector<double> expected;  // Y(1..n)
  };
  std::vector<double> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::vector<double> eleven = ten;
  eleven.push_back(11);
  const Case cases[] = {
      // N 10: one value line suffices.
      {10, value_lines(1, 10), ten},
      // N 11: the second line is needed for its first value only.
      {11, value_lines(1, 11) + "trailing words are never read\n", eleven},
      // A line of 12 values: the 11th and 12th are not the next cells.
      {11, "1 2 3 4 5 6 7 8 9 10 555 666\n11 777\n", eleven},
      // Commas, tabs, a repeat count and DOS line ends.
      {11, "1,2 , 3\t4 5 6 7 8 9 10\r\n1*11\r\n", eleven},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values);
    s.N = c.n;
    s.IREG = 0;
    shorelines(kHeaders + c.values);
    read_shorelines(s);
    for (int i = 1; i <= c.n; ++i) EXPECT_EQ(s.Y(i), c.expected[static_cast<std::size_t>(i - 1)]);
    EXPECT_EQ(s.Y(c.n + 1), 0.0);
    s.ini_stream.close();
  }
}

TEST_F(GridReaderTest, ReadsTheTwoFilesInStepWithTheirOwnPrecision) {
  s.N = 12;
  s.IREG = 1;
  const std::string reg = std::string(kHeaders) + value_lines(1, 12, 0.1);
  shorelines(std::string(kHeaders) + value_lines(1, 12, 0.1), &reg);
  read_shorelines(s);
  EXPECT_EQ(s.Y(3), 0.3);      // the shoreline in 64 bits
  EXPECT_EQ(s.YREG(3), 0.3f);  // the contour in 32 bits
  EXPECT_EQ(s.YREG(12), 1.2f);
}

// The three files that end too early, each with its three lines on the
// console, a blank console line, the same lines in the print file and its own
// fatal text.
TEST_F(GridReaderTest, FileWithTooFewValuesStopsWithItsMessages) {
  struct Case {
    const char* what;
    const char* line1;
    const char* line2;
    const char* line3;
    const char* fatal_text;
  };
  const Case cases[] = {
      {"widths", " ERROR FOUND IN \"DXIN\".", " FILE \"DXDAT\" CONTAINS TOO FEW VALUES",
       " PLEASE CHANGE IN DATA FILE", "VARIABLE DX FILE CONTAINS TOO FEW VALUES"},
      {"shoreline", " ERROR FOUND IN \"SHOIN\".", " FILE \"SHORL\" CONTAINS TOO FEW VALUES",
       " PLEASE CHANGE IN DATA FILE(S)", "INITIAL SHORELINE FILE CONTAINS TOO FEW VALUES"},
      {"contour", " ERROR FOUND IN \"SHOIN\".", " FILE \"SHORM\" CONTAINS TOO FEW VALUES",
       " PLEASE CHANGE IN DATA FILE(S)", "REGIONAL CONTOUR FILE CONTAINS TOO FEW VALUES"},
  };
  const std::string complete = kHeaders + value_lines(1, 11);
  const std::string one_line = kHeaders + value_lines(1, 10);  // N 11 needs a second line
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    console.str("");
    prt.str("");
    s.N = 11;
    s.IREG = 1;
    const std::string what = c.what;
    std::string fatal;
    if (what == "widths") {
      s.DXFILE = dir.write("grid.dx", one_line);
      fatal = fatal_of([&] { read_cell_widths(s); });
    } else {
      const std::string reg = what == "contour" ? one_line : complete;
      shorelines(what == "shoreline" ? one_line : complete, &reg);
      fatal = fatal_of([&] { read_shorelines(s); });
      s.ini_stream.close();
      s.reg_stream.close();
    }
    const std::string lines = std::string(" ") + c.line1 + "\n " + c.line2 + "\n " + c.line3 + "\n";
    EXPECT_EQ(console.str(), lines + "\n");
    EXPECT_EQ(prt.str(), lines);
    EXPECT_EQ(fatal, fatal_line(c.fatal_text));
  }
}

// A short last line is a file with too few values; a short line with further
// data after it is a malformed line and is named.
TEST_F(GridReaderTest, ShortLineIsTooFewAtTheEndAndAReadErrorInside) {
  s.N = 15;
  shorelines(std::string(kHeaders) + value_lines(1, 10) + "11 12 13\n\n");
  EXPECT_EQ(fatal_of([&] { read_shorelines(s); }),
            fatal_line("INITIAL SHORELINE FILE CONTAINS TOO FEW VALUES"));
  s.ini_stream.close();

  s.N = 25;
  console.str("");
  shorelines(std::string(kHeaders) + "1 2 3 4 5 6 7\n" + value_lines(8, 25));
  const std::string text =
      "Read error in file " + s.INIFILE + ", line 5: the line holds 7 values where 10 are needed";
  EXPECT_EQ(fatal_of([&] { read_shorelines(s); }), fatal_line(text));
  EXPECT_EQ(console.str(), " " + text + "\n");
}

TEST_F(GridReaderTest, WordInANumberFieldOrMissingHeaderIsAReadErrorNamingFileAndLine) {
  s.N = 11;
  s.IREG = 1;
  const std::string reg = std::string(kHeaders) + "1 2 3 4 5 6 7 8 9 10\n11 12 abc\n";
  shorelines(std::string(kHeaders) + "1 2 3 4 5 6 7 8 9 10\n11\n", &reg);
  std::string fatal = fatal_of([&] { read_shorelines(s); });
  // Only the needed first value of line 6 is read, so the word goes unseen.
  EXPECT_EQ(fatal, "");
  s.ini_stream.close();
  s.reg_stream.close();

  const std::string bad = std::string(kHeaders) + "1 2 3 4 5 6 7 8 9 10\nx11\n";
  shorelines(std::string(kHeaders) + value_lines(1, 11), &bad);
  const std::string text = "Read error in file " + s.REGFILE + ", line 6: \"x11\" is not a number";
  fatal = fatal_of([&] { read_shorelines(s); });
  EXPECT_EQ(fatal, fatal_line(text));
  EXPECT_NE(console.str().find(" " + text + "\n"), std::string::npos);
  // A long file name makes the message go on in a second print-file record.
  EXPECT_NE(prt.str().find(print_free_line(text) + "\n"), std::string::npos);
  s.ini_stream.close();
  s.reg_stream.close();

  s.IREG = 0;
  shorelines("only\ntwo header lines\n");
  EXPECT_EQ(fatal_of([&] { read_shorelines(s); }),
            fatal_line("Read error in file " + s.INIFILE +
                       ", line 3: the file ends where header line 3 of 4 was expected"));
}

// What the shared data-file reader refuses where a number belongs.
TEST_F(GridReaderTest, MalformedItemsAreReadErrors) {
  struct Case {
    const char* line;
    const char* what;
  };
  const Case cases[] = {
      {"1,,2", "a comma without a number before it"},
      {",1 2 3", "a comma without a number before it"},
      {"1 1.2.3 3", "\"1.2.3\" is not a number"},
      {"1 nan 3", "\"nan\" is not a number"},
      {"1 2 3/", "\"3/\" is not a number"},
      {"2*", "\"2*\" repeats no value"},
      {"0*1 2 3", "\"0*1\" is not a valid repeat count"},
  };
  s.N = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    shorelines(std::string(kHeaders) + c.line + "\n");
    EXPECT_EQ(fatal_of([&] { read_shorelines(s); }),
              fatal_line("Read error in file " + s.INIFILE + ", line 5: " + c.what));
    s.ini_stream.close();
  }
  shorelines(std::string(kHeaders) + "1.5D1, +2 ,3E-1,\n");  // accepted forms
  read_shorelines(s);
  EXPECT_EQ(s.Y(1), 15.0);
  EXPECT_EQ(s.Y(2), 2.0);
  EXPECT_EQ(s.Y(3), 0.3);
}

TEST_F(GridReaderTest, CellWidthFileIsReadByNameAndRepeatsItsLastWidth) {
  s.N = 12;
  s.DXFILE = dir.write("grid.dx", std::string(kHeaders) + value_lines(1, 12, 10.0));
  s.length_factor = 1.0f;
  read_cell_widths(s);
  EXPECT_EQ(s.DX(1), 10.0f);
  EXPECT_EQ(s.DX(12), 120.0f);
  EXPECT_EQ(s.DX(13), 120.0f);

  s.DXFILE = dir.file("no-such-file.dx");
  const std::string fatal = fatal_of([&] { read_cell_widths(s); });
  EXPECT_EQ(fatal, fatal_line("Cannot open cell-width file " + s.DXFILE));
}

// Feet are converted once, after reading; metres are left as read. With IREG 3
// the offshore contour is a length like the others.
TEST_F(GridReaderTest, FeetAreConvertedOnceIncludingTheOffshoreContourOfIreg3) {
  for (int ireg : {1, 3}) {
    for (float factor : {0.3048f, 1.0f}) {
      SCOPED_TRACE(std::to_string(ireg) + " " + std::to_string(factor));
      s.N = 10;
      s.IREG = ireg;
      s.length_factor = factor;
      s.YREG0.fill(0.0f);
      s.DXFILE = dir.write("grid.dx", std::string(kHeaders) + value_lines(1, 10, 100.0));
      const std::string reg = std::string(kHeaders) + value_lines(1, 10, 50.0);
      shorelines(std::string(kHeaders) + value_lines(1, 10, 10.0), &reg);
      read_cell_widths(s);
      read_shorelines(s);
      for (int i : {1, 10}) {
        EXPECT_EQ(s.DX(i), 100.0f * static_cast<float>(i) * factor);
        EXPECT_EQ(s.Y(i), 10.0 * i * static_cast<double>(factor));
        if (ireg == 3) {
          EXPECT_EQ(s.YREG(i), 0.0f);
          EXPECT_EQ(s.YREG0(i), 50.0f * static_cast<float>(i) * factor);
        } else {
          EXPECT_EQ(s.YREG(i), 50.0f * static_cast<float>(i) * factor);
          EXPECT_EQ(s.YREG0(i), 0.0f);
        }
      }
      s.ini_stream.close();
      s.reg_stream.close();
    }
  }
}

TEST_F(GridReaderTest, ContourFileIsNotReadWithIreg0Or2) {
  s.N = 10;
  s.IREG = 2;
  shorelines(std::string(kHeaders) + value_lines(1, 10));  // no contour file at all
  read_shorelines(s);
  EXPECT_EQ(s.Y(10), 10.0);
  EXPECT_EQ(s.YREG(10), 0.0f);
}

// ---- Regional contour orientation --------------------------------------------

class RegionalAngleTest : public GridReaderTest {
 protected:
  // A curved contour on a uniform 20 m grid, so that every raw angle differs.
  void curved_contour(int n) {
    s.N = n;
    for (int i = 1; i <= n + 1; ++i) {
      s.DX(i) = 20.0f;
      s.YREG(i) = 0.5f * static_cast<float>(i * i);
    }
    for (int i = n + 1; i <= kMaxCells; ++i) s.YREG(i) = 0.0f;
  }
  // Raw angle of cell i, worked out independently in 64 bits.
  double raw(int i) const {
    const int a = i == 1 ? 1 : i - 1;
    const int b = i == 1 ? 2 : i;
    return std::atan((0.5 * b * b - 0.5 * a * a) / 20.0);
  }
  double mean(int first, int last) const {
    double sum = 0.0;
    for (int i = first; i <= last; ++i) sum += raw(i);
    return sum / (last - first + 1);
  }
  void expect_windows(const std::vector<std::pair<int, int>>& windows, int raw_from) {
    for (const auto& [first, last] : windows) {
      for (int i = first; i <= last; ++i) {
        EXPECT_NEAR(s.REGANG(i), mean(first, last), 1e-5) << "cell " << i;
      }
    }
    for (int i = raw_from; i <= s.N; ++i) EXPECT_NEAR(s.REGANG(i), raw(i), 1e-5) << "cell " << i;
    EXPECT_EQ(s.REGANG(s.N + 1), s.REGANG(s.N));
  }
};

TEST_F(RegionalAngleTest, ConsecutiveWindowsLeaveTheIncompleteTailRaw) {
  curved_contour(25);
  s.WAVREGANG = 0;
  s.IWAVREGSMOOTH = 10;
  compute_regional_angles(s);
  expect_windows({{1, 10}, {11, 20}}, 21);
}

TEST_F(RegionalAngleTest, WindowOfZeroOrBeyondTheGridIsTheWholeGrid) {
  for (int w : {0, 26}) {
    curved_contour(25);
    s.WAVREGANG = 0;
    s.IWAVREGSMOOTH = w;
    compute_regional_angles(s);
    EXPECT_EQ(s.IWAVREGSMOOTH, 25);
    expect_windows({{1, 25}}, 26);
  }
  curved_contour(25);
  s.WAVREGANG = 1;
  s.IWAVREGSMOOTH = 5;
  compute_regional_angles(s);
  expect_windows({{1, 25}}, 26);
}

TEST_F(RegionalAngleTest, StationWindowsEndHalfwayBetweenStations) {
  curved_contour(50);
  s.WAVREGANG = 2;
  s.NSTATIONS = 2;
  s.WCELL(1) = 10;
  s.WCELL(2) = 30;
  compute_regional_angles(s);
  expect_windows({{1, 20}, {21, 50}}, 51);

  curved_contour(50);
  s.NSTATIONS = 3;
  s.WCELL(3) = 45;
  compute_regional_angles(s);
  expect_windows({{1, 20}, {21, 37}, {38, 50}}, 51);

  curved_contour(50);
  s.NSTATIONS = 1;  // one station: one window over the grid
  compute_regional_angles(s);
  expect_windows({{1, 50}}, 51);
}

TEST_F(GridReaderTest, CellEdgesAccumulateTheWidthsFromTheOrigin) {
  s.N = 3;
  s.X0 = 100.0f;
  s.DX(1) = 10.0f;
  s.DX(2) = 20.0f;
  s.DX(3) = 5.0f;
  compute_cell_edges(s);
  EXPECT_EQ(s.XB(1), 110.0f);
  EXPECT_EQ(s.XB(2), 130.0f);
  EXPECT_EQ(s.XB(3), 135.0f);
}

}  // namespace
}  // namespace lotrema
