// Free-form lines: how items follow each other, and how the print file's
// 80-character records take a line that is longer than one record.
#include "core/messages.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace lotrema {
namespace {

using testing::lines_of;

// Records as a free line lays them out: each begins with its blank, and
// records are joined by a line end.
std::string records(std::initializer_list<std::string> texts) {
  std::string out;
  for (const std::string& t : texts) {
    if (!out.empty()) out.push_back('\n');
    out.push_back(' ');
    out.append(t);
  }
  return out;
}

std::string chars(std::size_t n, char c) {
  return std::string(n, c);
}

// A number is set off by one blank from a following text that begins with
// any non-blank character; texts follow texts directly.
TEST(FreeLine, NumberIsKeptApartFromTheTextAfterIt) {
  struct Case {
    std::string got;
    std::string expected;
  };
  const Case cases[] = {
      {free_line("date is", 20050601, "***"), " date is 20050601 ***"},
      {free_line(" DATE IS ", 20000101, ".  TIME STEP IS ", 7),
       "  DATE IS  20000101 .  TIME STEP IS  7"},
      {free_line("hz is", 1.5f, "zzdeg is", -3.25), " hz is 1.5 zzdeg is -3.25"},
      {free_line(" N =", 4, " cells"), "  N = 4 cells"},  // a text with its own blank
      {free_line(" A", "B", 3, ""), "  AB 3"},            // an empty text adds nothing
      {free_line(1, 2, "x"), "  1 2 x"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

// The console has no record length; the print file ends a record at column 80.
TEST(FreeLine, ConsoleLineIsOneRecordWhateverItsLength) {
  const std::string long_text(150, 'x');
  EXPECT_EQ(free_line("ab", long_text, 5), records({"ab" + long_text + " 5"}));
  EXPECT_EQ(print_free_line("ab", long_text, 5),
            records({"ab", chars(79, 'x'), chars(71, 'x') + " 5"}));
}

TEST(FreeLine, ItemThatDoesNotFitStartsTheNextRecord) {
  const std::string t39(39, 'a'), t40(40, 'b');
  struct Case {
    const char* what;
    std::string got;
    std::string expected;
  };
  const Case cases[] = {
      // 1 + 39 + 40 = 80 characters: exactly one record.
      {"exactly 80", print_free_line(t39, t40), records({t39 + t40})},
      // One more character and the second text goes to a record of its own,
      // which begins with one blank.
      {"81", print_free_line(t39 + "a", t40), records({t39 + "a", t40})},
      // A number that does not fit moves whole, with its own blank.
      {"number", print_free_line(chars(76, 'c'), 12345), records({chars(76, 'c'), " 12345"})},
      // A text after a number that does not fit moves without the separating
      // blank: the record's own blank separates it.
      {"text after number", print_free_line(chars(70, 'd'), 7, "efghijklmn"),
       records({chars(70, 'd') + " 7", "efghijklmn"})},
      // The separating blank counts: 1 + 76 + 2 + 1 + 1 = 81.
      {"separator counts", print_free_line(chars(76, 'd'), 7, "e"),
       records({chars(76, 'd') + " 7", "e"})},
      // A text longer than a whole record starts a new record and is split
      // at column 80 as often as needed.
      {"long text", print_free_line("label", chars(200, 'z')),
       records({"label", chars(79, 'z'), chars(79, 'z'), chars(42, 'z')})},
      // Exactly two records' worth leaves no empty record behind.
      {"two whole records", print_free_line(chars(158, 'y')),
       records({chars(79, 'y'), chars(79, 'y')})},
      {"empty line", print_free_line(""), " "},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

// A label and one value per cell, built item by item: every record holds as
// many values as fit in 80 characters, and the continuation records begin
// with one blank.
TEST(FreeLine, LongLineOfValuesContinuesInRecordsOf80) {
  SimulationState s;
  std::ostringstream prt;
  s.prt = &prt;
  PrintFreeLine line(s);
  line.add(" HRF:");
  for (int i = 1; i <= 25; ++i) line.add(1.25f * static_cast<float>(i));
  line.write();
  line.add("next");
  line.write();
  // " HRF:" is 6 characters with the record's blank; " 1.25" ... " 10.0" are
  // 5 characters each and the larger values 6, " 31.25" being the last.
  const std::vector<std::string> expected = {
      "  HRF: 1.25 2.5 3.75 5.0 6.25 7.5 8.75 10.0 11.25 12.5 13.75 15.0 16.25 17.5",
      "  18.75 20.0 21.25 22.5 23.75 25.0 26.25 27.5 28.75 30.0 31.25",
      " next",
  };
  EXPECT_EQ(lines_of(prt.str()), expected);
  for (const std::string& l : lines_of(prt.str())) EXPECT_LE(l.size(), kPrintRecordLength);
}

}  // namespace
}  // namespace lotrema
