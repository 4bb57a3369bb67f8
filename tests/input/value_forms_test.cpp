// Value forms of the configuration file: numbers, text, I8, L7 and free list input.
#include "input/value_forms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace lotrema {
namespace {

// Each case pairs a token with whether `parse_integer` accepts it and the value it yields. Signs,
// leading zeros and the full 32-bit range are accepted. Overflow, a fraction, an exponent,
// embedded blanks or letters, and a bare or doubled sign are refused.
TEST(Numbers, Integers) {
  struct Case {
    const char* token;
    bool ok;
    int value;
  };
  const Case cases[] = {
      {"42", true, 42},
      {"+7", true, 7},
      {"-13", true, -13},
      {"0", true, 0},
      {"007", true, 7},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
      {"3.5", false, 0},
      {"1e3", false, 0},
      {"", false, 0},
      {"+", false, 0},
      {"-", false, 0},
      {"12a", false, 0},
      {"1 2", false, 0},
      {"--1", false, 0},
  };
  for (const Case& c : cases) {
    // The sentinel -999 shows that a refused token leaves the target untouched: the second check
    // expects -999 whenever ok is false.
    int v = -999;
    EXPECT_EQ(parse_integer(c.token, v), c.ok) << c.token;
    EXPECT_EQ(v, c.ok ? c.value : -999) << c.token;
  }
}

// The same tokens go through both the float and the double overload. A D or Q exponent letter
// counts as E, and a lone trailing or leading period is allowed. Infinity, NaN, hex, a comma
// decimal and a type suffix are refused.
TEST(Numbers, RealsOfBothPrecisions) {
  struct Case {
    const char* token;
    bool ok;
    double value;  // expected, converted to the type under test
  };
  const Case cases[] = {
      {"1", true, 1.0},        {"1.", true, 1.0},
      {".5", true, 0.5},       {"-.5", true, -0.5},
      {"+2.25", true, 2.25},   {"1e3", true, 1000.0},
      {"1E3", true, 1000.0},   {"1.5D2", true, 150.0},
      {"1.5d-2", true, 0.015}, {"2q1", true, 20.0},
      {"1.e5", true, 1e5},     {"-0", true, 0.0},
      {"0.1", true, 0.1},      {"3.141593", true, 3.141593},
      {".", false, 0},         {"e5", false, 0},
      {"1e", false, 0},        {"1e+", false, 0},
      {"inf", false, 0},       {"nan", false, 0},
      {"NaN", false, 0},       {"1.0+3", false, 0},
      {"1..2", false, 0},      {"1.2.3", false, 0},
      {"", false, 0},          {"+", false, 0},
      {"0x10", false, 0},      {"1,5", false, 0},
      {"5f", false, 0},
  };
  for (const Case& c : cases) {
    // Both sentinels must survive a refused token, as in the integer test.
    float f = -999.0f;
    double d = -999.0;
    EXPECT_EQ(parse_real(c.token, f), c.ok) << c.token;
    EXPECT_EQ(parse_real(c.token, d), c.ok) << c.token;
    // Correctly rounded to each type, so "0.1" gives exactly 0.1f and 0.1.
    EXPECT_EQ(f, c.ok ? static_cast<float>(c.value) : -999.0f) << c.token;
    EXPECT_EQ(d, c.ok ? c.value : -999.0) << c.token;
  }
}

TEST(Numbers, RangeOfTheType) {
  float f = 1.0f;
  double d = 1.0;
  EXPECT_FALSE(parse_real("1e39", f));  // beyond a 32-bit real: bad data, never infinity
  EXPECT_TRUE(parse_real("1e39", d));
  EXPECT_EQ(d, 1e39);
  // 1e400 is beyond a double, so it is refused like 1e39 is for a float.
  EXPECT_FALSE(parse_real("1e400", d));
  // An exponent whose own digits would overflow an integer must still be reported as out of range
  // rather than wrapping around.
  EXPECT_FALSE(parse_real("1e99999999999999999999", d));
  // Too small for the type reads as zero, keeping its sign.
  EXPECT_TRUE(parse_real("1e-50", f));
  EXPECT_EQ(f, 0.0f);
  EXPECT_TRUE(parse_real("-1e-50", f));
  EXPECT_EQ(f, 0.0f);
  EXPECT_TRUE(std::signbit(f));
  // The mirror case: a huge negative exponent underflows to zero and is accepted.
  EXPECT_TRUE(parse_real("1e-99999999999999999999", d));
  EXPECT_EQ(d, 0.0);
  // 0.000001e-300 equals 1e-306, inside the double range, so the mantissa's small size must not
  // push it into rejection.
  EXPECT_TRUE(parse_real("0.000001e-300", d));
  EXPECT_TRUE(parse_real("1e-40", f));  // a subnormal 32-bit value is kept
  EXPECT_GT(f, 0.0f);
}

// `read_i8` looks only at the first eight characters and drops the blanks among them. For example,
// "2003 01 01" keeps "2003 01 " and gives 200301, and "123456789" gives 12345678. An empty or
// all-blank field reads as 0. A period, a letter, a sign after digits or a lone sign is refused.
TEST(FixedForms, I8) {
  struct Case {
    const char* value;
    bool ok;
    int result;
  };
  const Case cases[] = {
      {"20030101 extra words", true, 20030101},
      {"2003 01 01", true, 200301},  // only 8 characters, blanks among them ignored
      {"123456789", true, 12345678},
      {"-5", true, -5},
      {"- 5", true, -5},
      {"1 2", true, 12},
      {"7", true, 7},
      {"", true, 0},
      {"        9", true, 0},  // nine is the ninth character
      {"12.5", false, 0},
      {"abc", false, 0},
      {"1234567-", false, 0},
      {"+", false, 0},
      {"2003-01-01", false, 0},
  };
  for (const Case& c : cases) {
    int v = -999;
    EXPECT_EQ(read_i8(c.value, v), c.ok) << c.value;
    EXPECT_EQ(v, c.ok ? c.result : -999) << c.value;
  }
}

// `read_l7` takes the first non-blank character of the first seven, after an optional period, and
// T or F decides the value whatever follows. A blank between the period and the letter, or a
// letter in column eight, is refused.
TEST(FixedForms, L7) {
  struct Case {
    const char* value;
    bool ok;
    bool result;
  };
  const Case cases[] = {
      {"T", true, true},          {"t", true, true},     {".TRUE.", true, true},
      {".true.", true, true},     {"TRUE", true, true},  {"Tomorrow", true, true},
      {"F", true, false},         {"f", true, false},    {".FALSE.", true, false},
      {" .F", true, false},       {"yes", false, false}, {"1", false, false},
      {".", false, false},        {".X", false, false},  {". T", false, false},
      {"       T", false, false},  // T is the eighth character
  };
  for (const Case& c : cases) {
    // Starting from the opposite of the expected value means a success that failed to write the
    // target is caught.
    bool v = !c.result;
    EXPECT_EQ(read_l7(c.value, v), c.ok) << c.value;
    if (c.ok) {
      EXPECT_EQ(v, c.result) << c.value;
    }
  }
}

TEST(FixedForms, TextAndFileNames) {
  // `text_field` pads with blanks or cuts to the given width.
  EXPECT_EQ(text_field("(m)", 6), "(m)   ");
  EXPECT_EQ(text_field("(ft^3)xyz", 6), "(ft^3)");
  EXPECT_EQ(trim_right("name  "), "name");
  EXPECT_EQ(trim_right("   "), "");

  EXPECT_EQ(file_name_field("plain.dat   "), "plain.dat");
  EXPECT_EQ(file_name_field("\"my waves.dat\""), "my waves.dat");
  // The closing quote becomes a blank; what follows stays part of the name.
  EXPECT_EQ(file_name_field("\"a b\" c"), "a b  c");
  // Without a closing quote the rest of the field is the name.
  EXPECT_EQ(file_name_field("\"open end.dat"), "open end.dat");
  // Only a leading double quote is special.
  EXPECT_EQ(file_name_field("a\"b\".dat"), "a\"b\".dat");
  EXPECT_EQ(file_name_field("'single.dat'"), "'single.dat'");
  // File names are cut to 255 characters.
  EXPECT_EQ(file_name_field(std::string(300, 'x')), std::string(255, 'x'));
}

// Free list input: four real items, each starting at 9 so that an unchanged
// item shows as 9.
TEST(FreeForm, ListRulesForReals) {
  using S = FreeStatus;
  // One reader serves four successive reads, so each status shows how the earlier items left the
  // reader's position.
  struct Case {
    const char* text;
    std::vector<S> status;
    std::vector<float> values;
  };
  const Case cases[] = {
      {"1 2 3 4", {S::Ok, S::Ok, S::Ok, S::Ok}, {1, 2, 3, 4}},
      {"1,2,3,4", {S::Ok, S::Ok, S::Ok, S::Ok}, {1, 2, 3, 4}},
      {"1 , 2 ,3,  4 extra", {S::Ok, S::Ok, S::Ok, S::Ok}, {1, 2, 3, 4}},
      {"1,,3,4", {S::Ok, S::Null, S::Ok, S::Ok}, {1, 9, 3, 4}},
      {"1 , , 3 4", {S::Ok, S::Null, S::Ok, S::Ok}, {1, 9, 3, 4}},
      {",2", {S::Null, S::Ok, S::EndOfLine, S::EndOfLine}, {9, 2, 9, 9}},
      {"3*5 7", {S::Ok, S::Ok, S::Ok, S::Ok}, {5, 5, 5, 7}},
      {"2*,8", {S::Null, S::Null, S::Ok, S::EndOfLine}, {9, 9, 8, 9}},
      {"2* 8", {S::Null, S::Null, S::Ok, S::EndOfLine}, {9, 9, 8, 9}},
      {"1 2*/ 4", {S::Ok, S::Null, S::Null, S::Slash}, {1, 9, 9, 9}},
      {"1 2/ 3 4", {S::Ok, S::Ok, S::Slash, S::Slash}, {1, 2, 9, 9}},
      {"1,/", {S::Ok, S::Slash, S::Slash, S::Slash}, {1, 9, 9, 9}},
      {"/ 1 2", {S::Slash, S::Slash, S::Slash, S::Slash}, {9, 9, 9, 9}},
      {"1 2", {S::Ok, S::Ok, S::EndOfLine, S::EndOfLine}, {1, 2, 9, 9}},
      {"1, 2,", {S::Ok, S::Ok, S::EndOfLine, S::EndOfLine}, {1, 2, 9, 9}},
      {"1.5D2, -2e-1 .5 7.", {S::Ok, S::Ok, S::Ok, S::Ok}, {150, -0.2f, 0.5f, 7}},
      {"6*2.5", {S::Ok, S::Ok, S::Ok, S::Ok}, {2.5f, 2.5f, 2.5f, 2.5f}},
      {"1 x 3 4", {S::Ok, S::BadData, S::BadData, S::BadData}, {1, 9, 9, 9}},
      {"1 '2' 3", {S::Ok, S::BadData, S::BadData, S::BadData}, {1, 9, 9, 9}},
      {"'2", {S::BadData, S::BadData, S::BadData, S::BadData}, {9, 9, 9, 9}},
      {"0*5", {S::BadData, S::BadData, S::BadData, S::BadData}, {9, 9, 9, 9}},
      {"2*x", {S::BadData, S::BadData, S::BadData, S::BadData}, {9, 9, 9, 9}},
      {"1 2;3", {S::Ok, S::BadData, S::BadData, S::BadData}, {1, 9, 9, 9}},
  };
  for (const Case& c : cases) {
    FreeReader reader(c.text);
    // Each item starts at 9. A Null, Slash, EndOfLine or BadData read must leave it at 9.
    float v[4] = {9, 9, 9, 9};
    for (int i = 0; i < 4; ++i) {
      // After a slash or bad data, every later read repeats that status. A repeat count r*v fills
      // r reads, and r* alone gives r null items. A zero count or a bad value after the star is
      // bad data.
      EXPECT_EQ(reader.read(v[i]), c.status[i]) << c.text << " item " << i + 1;
      EXPECT_EQ(v[i], c.values[i]) << c.text << " item " << i + 1;
    }
  }
}

TEST(FreeForm, IntegersDoublesAndCounts) {
  FreeReader r("10 -3 3.5");
  int a = 0, b = 0, c = 77;
  EXPECT_EQ(r.read(a), FreeStatus::Ok);
  EXPECT_EQ(r.read(b), FreeStatus::Ok);
  // An integer target refuses a token with a decimal point instead of truncating it.
  EXPECT_EQ(r.read(c), FreeStatus::BadData);  // a real where an integer belongs
  EXPECT_EQ(a, 10);
  EXPECT_EQ(b, -3);
  // As with reals, the refused read leaves the target at its old value.
  EXPECT_EQ(c, 77);

  FreeReader d("0.1 1.5D300");
  double x = 0, y = 0;
  EXPECT_EQ(d.read(x), FreeStatus::Ok);
  EXPECT_EQ(d.read(y), FreeStatus::Ok);
  EXPECT_EQ(x, 0.1);
  EXPECT_EQ(y, 1.5e300);

  FreeReader n("10,,30");
  float w[4] = {};
  // The fourth read meets the end of the line.
  for (float& v : w) n.read(v);
  // `items_taken` counts the null item but not the fourth read.
  EXPECT_EQ(n.items_taken(), 3);  // two values and the empty item between them
}

TEST(FreeForm, TextItems) {
  {  // the layout of a station line: integer, real, integer, text
    FreeReader r("10, 5.5, 100, 'my waves.dat' ignored");
    int cell = 0, events = 0;
    float depth = 0;
    std::string name;
    // `read_list` fills targets of mixed types in order and reports Complete once all four are
    // read. The trailing word after the quoted name is never read.
    EXPECT_EQ(read_list(r, cell, depth, events, name), ListOutcome::Complete);
    EXPECT_EQ(cell, 10);
    EXPECT_EQ(depth, 5.5f);
    EXPECT_EQ(events, 100);
    EXPECT_EQ(name, "my waves.dat");
  }
  struct Case {
    const char* text;
    std::vector<FreeStatus> status;
    std::vector<std::string> values;
  };
  using S = FreeStatus;
  // Quoted text keeps blanks, commas and slashes, and a doubled quote of the same kind stands for
  // one quote. Unquoted text ends at a blank, comma or slash, and keeps an inner apostrophe. An
  // unclosed quote runs to the end of the line and gives EndOfLine. Text directly after a closing
  // quote is bad data.
  const Case cases[] = {
      {"\"a \"\"b\"\" c\" next", {S::Ok, S::Ok}, {"a \"b\" c", "next"}},
      {"'it''s' \"it's\"", {S::Ok, S::Ok}, {"it's", "it's"}},
      {"abc/def", {S::Ok, S::Slash}, {"abc", "-"}},
      {"abc,def", {S::Ok, S::Ok}, {"abc", "def"}},
      {"a'b c", {S::Ok, S::Ok}, {"a'b", "c"}},
      {"2*abc", {S::Ok, S::Ok}, {"abc", "abc"}},
      {"'a/b, c' d", {S::Ok, S::Ok}, {"a/b, c", "d"}},
      {"'unterminated", {S::EndOfLine, S::EndOfLine}, {"-", "-"}},
      {"'abc'def", {S::BadData, S::BadData}, {"-", "-"}},
      {"'' x", {S::Ok, S::Ok}, {"", "x"}},
  };
  for (const Case& c : cases) {
    FreeReader r(c.text);
    for (int i = 0; i < 2; ++i) {
      // The "-" start value marks items the read did not set.
      std::string v = "-";
      EXPECT_EQ(r.read(v), c.status[i]) << c.text << " item " << i + 1;
      EXPECT_EQ(v, c.values[i]) << c.text << " item " << i + 1;
    }
  }
  {  // an unquoted path is cut at its first slash, which the reader reports
    FreeReader r("data/waves.dat 'data/levels.dat'");
    std::string v;
    EXPECT_EQ(r.read(v), FreeStatus::Ok);
    EXPECT_EQ(v, "data");
    // `cut_at_slash` is true only when an unquoted item ended at a slash. The quoted path keeps
    // its slash and reports false.
    EXPECT_TRUE(r.cut_at_slash());
    FreeReader q("'data/levels.dat'");
    EXPECT_EQ(q.read(v), FreeStatus::Ok);
    EXPECT_EQ(v, "data/levels.dat");
    EXPECT_FALSE(q.cut_at_slash());
  }
  const std::string longer(300, 'n');
  FreeReader r(longer);
  std::string v;
  // The length argument cuts the 300-character item to 255 characters and still reports Ok.
  EXPECT_EQ(r.read(v, 255), FreeStatus::Ok);
  EXPECT_EQ(v, std::string(255, 'n'));
}

TEST(FreeForm, ListOutcomes) {
  {
    FreeReader r("1 2");
    float a = 9, b = 9, c = 9;
    // EndedEarly is returned when the line runs out before the last target. The targets already
    // read keep their values.
    EXPECT_EQ(read_list(r, a, b, c), ListOutcome::EndedEarly);
    EXPECT_EQ(a, 1);  // what was read is kept
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 9);
  }
  {
    FreeReader r("1 2 /");
    float a = 9, b = 9, c = 9;
    // A slash before the last target ends the list as Complete and leaves the remaining targets
    // unchanged.
    EXPECT_EQ(read_list(r, a, b, c), ListOutcome::Complete);  // a slash: the line counts as read
    EXPECT_EQ(c, 9);
  }
  {
    FreeReader r(",");
    float a = 9;
    // A lone comma is a null item, which counts as read, so the list is Complete with `a`
    // unchanged.
    EXPECT_EQ(read_list(r, a), ListOutcome::Complete);
    EXPECT_EQ(a, 9);
  }
  {
    FreeReader r("1 x 3");
    float a = 9, b = 9, c = 9;
    // Bad data stops the list at the second item, and the third target is never written.
    EXPECT_EQ(read_list(r, a, b, c), ListOutcome::BadData);
    EXPECT_EQ(c, 9);
  }
}

}  // namespace
}  // namespace lotrema
