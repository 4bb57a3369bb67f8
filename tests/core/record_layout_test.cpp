/*
 * Exercises RecordLayout, which parses a parenthesised layout of descriptors (I, F, E, A, X, P,
 * quotes, slashes, colons and repeated groups) once and then renders a list of FieldValue items
 * into newline-ended lines. It also covers the RecordValues builder that collects those items and
 * the free-form number helpers free_int and free_real. Single-field cases pin the width, rounding
 * and overflow rules of each descriptor. Whole-layout cases cover the program's own layouts and
 * what happens when items run out or outlast the layout. Further tests check appending into a
 * caller's buffer, the overflow count that format returns, and the exceptions thrown for malformed
 * layouts or mismatched items.
 */
#include "core/record_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace lotrema {
namespace {

// Builders for one item of each kind, with every other member zeroed or empty, so a case reads as
// a layout, a kind and a value.
FieldValue I(long long v) {
  return FieldValue{FieldValue::Kind::Int, v, 0.0, {}};
}
FieldValue R(double v) {
  return FieldValue{FieldValue::Kind::Real, 0, v, {}};
}
FieldValue T(std::string_view s) {
  return FieldValue{FieldValue::Kind::Text, 0, 0.0, s};
}

// Parses the layout on every call, so a malformed layout throws std::invalid_argument from the
// constructor here, while an item that does not suit its descriptor throws std::logic_error from
// render.
std::string render(std::string_view layout, const std::vector<FieldValue>& values) {
  return RecordLayout(layout).render(values);
}

// ---------------------------------------------------------------------------
// Single fields: the number conventions readers of the files rely on.
// ---------------------------------------------------------------------------

struct FieldCase {
  const char* layout;
  FieldValue value;
  // Renders appends the one newline that the single line of a one-field layout ends with.
  const char* expected;  // the line without its newline
};

class FieldTest : public ::testing::TestWithParam<FieldCase> {};

// gtest picks this overload up to name a parameter in listings and failures as its layout and
// expected text.
void PrintTo(const FieldCase& c, std::ostream* os) {
  *os << c.layout << " -> " << c.expected;
}

TEST_P(FieldTest, Renders) {
  const FieldCase& c = GetParam();
  // The layout is streamed as well, so a failure names the descriptor that broke.
  EXPECT_EQ(render(c.layout, {c.value}), std::string(c.expected) + "\n") << c.layout;
}

// Used below to show that non-finite values print as right-aligned NaN or Inf text, and as stars
// when the field is too narrow for them.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The minus sign counts toward the width: I3 holds -99 exactly, while 1000 needs four columns and
// I2 with -10 needs three, so both fields fill with stars.
INSTANTIATE_TEST_SUITE_P(Integers, FieldTest,
                         ::testing::Values(FieldCase{"(I8)", I(19900101), "19900101"},
                                           FieldCase{"(I8)", I(-42), "     -42"},
                                           FieldCase{"(I3)", I(-99), "-99"},
                                           FieldCase{"(I3)", I(1000), "***"},
                                           FieldCase{"(I2)", I(-10), "**"},
                                           FieldCase{"(I1)", I(0), "0"}));

// Worked example: F7.2 of 9999.995 rounds to 10000.00, which is eight characters, so the seven
// columns become stars. F4.2 of 0.5 fits "0.50" exactly, F3.2 drops the zero to ".50", and F3.2 of
// -0.5 would need "-.50", four characters, so it overflows. -0.001 keeps its sign after rounding
// to zero, but an exact -0.0 does not.
INSTANTIATE_TEST_SUITE_P(
    Fixed, FieldTest,
    ::testing::Values(
        FieldCase{"(F11.2)", R(1234.567), "    1234.57"},
        FieldCase{"(F7.2)", R(123456.0), "*******"},  // too wide
        FieldCase{"(F7.2)", R(9999.995), "*******"},  // rounds up out of the field
        FieldCase{"(F7.2)", R(-0.001), "  -0.00"},    // negative, rounds to zero
        FieldCase{"(F7.2)", R(-0.0), "   0.00"},      // an exact zero is unsigned
        // Ties and near-ties round the exact binary value: 0.125 and 0.375 are
        // exact halves (to even), 2.675 is stored just below its half and
        // 99.995 just above.
        FieldCase{"(F5.2)", R(0.125), " 0.12"}, FieldCase{"(F5.2)", R(0.375), " 0.38"},
        FieldCase{"(F4.0)", R(2.5), "  2."}, FieldCase{"(F4.0)", R(3.5), "  4."},
        FieldCase{"(F5.2)", R(2.675), " 2.67"}, FieldCase{"(F7.2)", R(99.995), " 100.00"},
        FieldCase{"(F16.0)", R(123.0), "            123."}, FieldCase{"(F7.0)", R(0.4), "     0."},
        FieldCase{"(F7.0)", R(-0.4), "    -0."}, FieldCase{"(F2.0)", R(0.4), "0."},
        // The leading zero goes only when that is the only way to fit.
        FieldCase{"(F4.2)", R(0.5), "0.50"}, FieldCase{"(F3.2)", R(0.5), ".50"},
        FieldCase{"(F5.2)", R(-0.5), "-0.50"}, FieldCase{"(F4.2)", R(-0.5), "-.50"},
        FieldCase{"(F3.2)", R(-0.5), "***"}, FieldCase{"(F1.0)", R(0.4), "*"},
        FieldCase{"(F7.2)", R(kNaN), "    NaN"}, FieldCase{"(F7.2)", R(kInf), "    Inf"},
        FieldCase{"(F7.2)", R(-kInf), "   -Inf"}, FieldCase{"(F3.1)", R(-kInf), "***"},
        FieldCase{"(F14.2)", R(1e300), "**************"},
        FieldCase{"(F12.10)", R(1e-300), "0.0000000000"},
        // A float prints as its own binary value, not as the decimal it came from.
        FieldCase{"(F12.9)", R(static_cast<double>(0.1f)), " 0.100000001"},
        // An integer item under F prints as the equal real.
        FieldCase{"(F5.1)", I(3), "  3.0"}));

// The plain E form is a fraction 0.dddd with a two-digit signed exponent. A kP scale factor moves
// k digits before the point and keeps d+1 significant digits for k of 1 or 2, as 1.2346E+03 and
// 12.346E+02 show, while -1P gives 0.0123E+05. A three-digit exponent drops the E. 9.99996 rounds
// to 10.0000, so the mantissa becomes 1.0000 and the exponent rises to 01.
INSTANTIATE_TEST_SUITE_P(
    Exponent, FieldTest,
    ::testing::Values(FieldCase{"(E10.4)", R(1234.5678), "0.1235E+04"},
                      FieldCase{"(E9.4)", R(1234.5678), ".1235E+04"},
                      FieldCase{"(E11.4)", R(-1234.5678), "-0.1235E+04"},
                      FieldCase{"(E10.4)", R(-1234.5678), "-.1235E+04"},
                      FieldCase{"(E9.4)", R(-1234.5678), "*********"},
                      FieldCase{"(E12.4)", R(0.0), "  0.0000E+00"},
                      FieldCase{"(E12.3)", R(0.000123456), "   0.123E-03"},
                      FieldCase{"(1PE14.4)", R(1234.5678), "    1.2346E+03"},
                      FieldCase{"(1P,E14.4)", R(-98765.4321), "   -9.8765E+04"},
                      FieldCase{"(1PE14.4)", R(1.5e-12), "    1.5000E-12"},
                      FieldCase{"(1PE14.4)", R(0.0), "    0.0000E+00"},
                      FieldCase{"(1PE11.4)", R(9.99996), " 1.0000E+01"},  // carry into exponent
                      FieldCase{"(1PE12.4)", R(1e123), "  1.0000+123"},
                      FieldCase{"(1PE12.4)", R(-1e-200), " -1.0000-200"},
                      FieldCase{"(2PE12.4)", R(1234.5678), "  12.346E+02"},
                      FieldCase{"(-1PE12.4)", R(1234.5678), "  0.0123E+05"},
                      FieldCase{"(1PE9.4)", R(1234.5678), "*********"},
                      FieldCase{"(E10.3)", R(kNaN), "       NaN"}));

// A4 keeps the leftmost four characters of a longer text, A8 right-aligns a shorter one, and a
// bare A takes the text at its own length, trailing blanks and the empty text included.
INSTANTIATE_TEST_SUITE_P(Text, FieldTest,
                         ::testing::Values(FieldCase{"(A4)", T(" RUN: "), " RUN"},
                                           FieldCase{"(A8)", T("abc"), "     abc"},
                                           FieldCase{"(A3)", T("abc"), "abc"},
                                           FieldCase{"(A)", T("x  y "), "x  y "},
                                           FieldCase{"(A)", T(""), ""}));

// ---------------------------------------------------------------------------
// Whole layouts of the program, and format control.
// ---------------------------------------------------------------------------

struct LayoutCase {
  // What PrintTo shows for the case.
  const char* name;
  const char* layout;
  std::vector<FieldValue> values;
  std::string expected;
};

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// Short names in test listings instead of the bytes of the case.
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

TEST_P(LayoutTest, Renders) {
  const LayoutCase& c = GetParam();
  EXPECT_EQ(render(c.layout, c.values), c.expected) << c.layout;
}

// Rendered under A70 in RunTitle, so the text is right-aligned behind six blanks, and its own
// trailing blanks stay in the line, unlike the blanks from a trailing X.
const char kTitle64[] = "SAMPLE RUN                                                      ";
// 64 characters plus the terminator, which fixes the A70 padding in RunTitle at exactly six
// blanks.
static_assert(sizeof kTitle64 == 65);

// BreakingWaveHeight repeats (10F7.2) after the heading, so twelve reals give a line of ten and a
// line of two, with 9.999 shown as 10.00. HeadingWithoutValues shows that the slash still ends the
// heading line when no reals follow. In ParameterLine the integer 1 under F5.1 prints as 1.0. In
// TransportTable F7.0 keeps the trailing point, -0.2 prints as "-0.", 2.5 rounds to even and 1e7
// overflows.
INSTANTIATE_TEST_SUITE_P(
    ProgramLayouts, LayoutTest,
    ::testing::Values(
        LayoutCase{"BreakingWaveHeight",
                   "(/,1X,'BREAKING WAVE HEIGHT ',A,' DATE IS ',I8,/,(10F7.2))",
                   {T("(M)   "), I(19900101), R(0.5), R(1), R(1.25), R(2), R(3), R(4), R(5), R(6),
                    R(7), R(8), R(9.999), R(-10)},
                   "\n BREAKING WAVE HEIGHT (M)    DATE IS 19900101\n"
                   "   0.50   1.00   1.25   2.00   3.00   4.00   5.00   6.00   7.00   8.00\n"
                   "  10.00 -10.00\n"},
        LayoutCase{
            "HeadingWithoutValues", "(1X,'HEAD',I8,/,(10F7.2))", {I(5)}, " HEAD       5\n\n"},
        LayoutCase{"LastTimestep",
                   "(/,1X,'OUTPUT LAST TIMESTEP NO.',I8,' DATE IS ',I8,/)",
                   {I(120), I(19900106)},
                   "\n OUTPUT LAST TIMESTEP NO.     120 DATE IS 19900106\n\n"},
        LayoutCase{"RunTitle",
                   "(1X,A4,1X,A70)",
                   {T(" RUN: "), T(kTitle64)},
                   "  RUN       " + std::string(kTitle64) + "\n"},
        LayoutCase{"ParameterLine",
                   "(A,I3,A,F5.1,2(A,F7.1),A,F7.2)",
                   {T(" NWAVES ="), I(3), T("    NWFIL ="), I(1), T("    DCLOS ="), R(8.0),
                    T("  ABH ="), R(1.5), T("   D50 ="), R(0.25)},
                   " NWAVES =  3    NWFIL =  1.0    DCLOS =    8.0  ABH =    1.5   D50 =   0.25\n"},
        LayoutCase{"TransportHeading",
                   "(2A,I8,A,I8)",
                   {T(" MEAN ANNUALIZED NET TRANSPORT"), T(" (M3) FROM "), I(19900101), T(" TO "),
                    I(19910101)},
                   " MEAN ANNUALIZED NET TRANSPORT (M3) FROM 19900101 TO 19910101\n"},
        LayoutCase{"TotalVolume",
                   "(1X,'CALCULATED TOTAL VOLUMETRIC CHANGE = ',1PE14.4,' (M3)')",
                   {R(-1234.5678)},
                   " CALCULATED TOTAL VOLUMETRIC CHANGE =    -1.2346E+03 (M3)\n"},
        LayoutCase{"ResultRecordWithBlanks",
                   "(I8,   4F14.2)",
                   {I(19900101), R(1), R(2), R(3), R(4)},
                   "19900101          1.00          2.00          3.00          4.00\n"},
        LayoutCase{"TransportTable",
                   "(10F7.0)",
                   {R(1234.4), R(-0.2), R(2.5), R(1e7)},
                   "  1234.    -0.     2.*******\n"}));

// Output stops at the first data descriptor that has no item left, so the literals before it are
// written and the later ones are not. When items outlast the layout, a new line starts and
// rendering resumes at the last top-level group with its repeat count, or at the whole layout if
// there is none. For example, (I3,2(1X,I2)) with six items gives "  1  2  3", then "  4  5", then
// "  6". 1P also multiplies a later F value by ten until 0P resets it.
INSTANTIATE_TEST_SUITE_P(
    FormatControl, LayoutTest,
    ::testing::Values(
        LayoutCase{"NoItems", "(10F11.2)", {}, "\n"},
        LayoutCase{
            "LiteralsBeforeFirstDataDescriptor", "(/,1X,'OUTPUT',I8,'!')", {}, "\n OUTPUT\n"},
        LayoutCase{"LiteralsAfterLastItem", "(I2,' end',I2,' never')", {I(1)}, " 1 end\n"},
        LayoutCase{"RevertsToWholeLayout", "(I2,'|')", {I(1), I(2)}, " 1|\n 2|\n"},
        LayoutCase{"RevertsToLastGroupWithItsCount",
                   "(I3,2(1X,I2))",
                   {I(1), I(2), I(3), I(4), I(5), I(6)},
                   "  1  2  3\n  4  5\n  6\n"},  // the 1X before the missing item leaves no blank
        LayoutCase{
            "RevertsToLastOfSeveralGroups", "((I1),'|',(I2))", {I(1), I(2), I(3)}, "1| 2\n 3\n"},
        LayoutCase{"NestedGroups",
                   "(2(A,2(I2)),'!')",
                   {T("a"), I(1), I(2), T("b"), I(3), I(4)},
                   "a 1 2b 3 4!\n"},
        LayoutCase{"ColonStopsBeforeSeparator", "(3(I2,:,','))", {I(1), I(2), I(3)}, " 1, 2, 3\n"},
        LayoutCase{"SlashesWithAndWithoutCommas",
                   "(I1/I1,2/,I1//)",
                   {I(1), I(2), I(3)},
                   "1\n2\n\n3\n\n\n"},
        LayoutCase{"QuotesAndCase",
                   "('It''s',1x,\"a \"\"b\"\"\",i2,f4.1,1pe9.2)",
                   {I(7), R(0.5), R(50)},
                   "It's a \"b\" 7 0.5 5.00E+01\n"},
        LayoutCase{"ScaleFactorAlsoScalesLaterF",
                   "(1P,E10.3,F8.2,0P,F6.2)",
                   {R(5.0), R(1.5), R(1.5)},
                   " 5.000E+00   15.00  1.50\n"},
        LayoutCase{"TrailingBlanksAreDropped", "(I2,3X)", {I(1)}, " 1\n"}));

// Reverting to the group gives ten values per line: 23 values make lines of 10, 10 and 3, and each
// field is built with printf's %11.2f as the reference.
TEST(RecordLayoutTest, TenPerLineForLongArrays) {
  RecordValues v;
  // Appends f(k) for each k from the first through the last bound.
  v.add_generated(1, 23, [](long long k) { return k * 1.5; });
  const std::string out = RecordLayout("(10F11.2)").render(v.view());
  std::string expected;
  for (int k = 1; k <= 23; ++k) {
    char field[16];
    std::snprintf(field, sizeof field, "%11.2f", k * 1.5);
    expected += field;
    if (k % 10 == 0 || k == 23) expected += '\n';
  }
  EXPECT_EQ(out, expected);

  // Exactly two full lines: no empty third line.
  v.clear();
  v.add_generated(1, 20, [](long long) { return 0.0; });
  std::string line;
  for (int k = 0; k < 10; ++k) line += "       0.00";
  // Twenty values fill two lines exactly, and the layout ends there without starting a third.
  EXPECT_EQ(RecordLayout("(10F11.2)").render(v.view()), line + "\n" + line + "\n");
}

TEST(RecordLayoutTest, ResultRecordKeepsAllValuesOnOneLine) {
  // A repeat count of 4001 keeps every value on one line of 8 + 4001 × 14 characters plus the
  // newline.
  const RecordLayout layout("(I8,4001F14.2)");
  RecordValues v;
  v.add(20001231).add_generated(1, 4001, [](long long k) { return k * 0.01; });
  std::string out;
  layout.format(v, out);
  ASSERT_EQ(out.size(), 8u + 4001u * 14u + 1u);
  EXPECT_EQ(out.substr(0, 8 + 28), "20001231          0.01          0.02");
  EXPECT_EQ(out.substr(out.size() - 15), "         40.01\n");

  // Fewer values than the count: the line simply ends after the last one.
  v.clear();
  // Missing values get no blank fields: the line ends right after the last item.
  v.add(20001231).add(1.0);
  EXPECT_EQ(layout.render(v.view()), "20001231          1.00\n");
}

// format appends to what out already holds. Once cleared, the same string is refilled in place,
// which the unchanged data pointer on the third render checks.
TEST(RecordLayoutTest, FormatAppendsAndReusesCapacity) {
  const RecordLayout layout("(10F7.2)");
  RecordValues v;
  v.add_generated(1, 15, [](long long k) { return static_cast<double>(k); });
  std::string out = "before\n";
  layout.format(v, out);
  EXPECT_TRUE(out.starts_with("before\n   1.00   2.00")) << out;
  out.clear();
  layout.format(v, out);
  const std::string first = out;
  const char* data = out.data();
  out.clear();
  layout.format(v, out);
  EXPECT_EQ(out, first);
  EXPECT_EQ(out.data(), data);
}

// The three write_record overloads take the builder, a view, or a view with a caller's scratch
// buffer, and each writes the same line.
TEST(RecordLayoutTest, WriteRecordWritesTheFormattedLines) {
  const RecordLayout layout("(2A,I8)");
  RecordValues v;
  v.add(" A").add("B").add(12);
  std::ostringstream os;
  write_record(os, layout, v);
  write_record(os, layout, v.view());
  std::string buffer;
  write_record(os, layout, v.view(), buffer);
  EXPECT_EQ(os.str(), " AB      12\n AB      12\n AB      12\n");
}

// format returns how many fields it filled with stars. Here 999999. fits in seven columns, while
// 1e7, -1e6 ("-1000000.") and 123456789 under I8 overflow.
TEST(RecordLayoutTest, CountsTheFieldsShownAsAsterisks) {
  // 1e7 needs 9 columns in F7.0, 123456789 10 in I8; the literal stars of a
  // heading are no overflow.
  const RecordLayout layout("(' ***',3F7.0,I8)");
  RecordValues v;
  v.add(999999.0).add(1.0e7).add(-1.0e6).add(123456789);
  std::string out;
  EXPECT_EQ(layout.format(v, out), 3);
  EXPECT_EQ(out, " ***999999." + std::string(7 + 7 + 8, '*') + "\n");
  RecordValues fits;
  fits.add(1.0).add(2.0).add(3.0).add(4);
  std::ostringstream os;
  // write_record returns the same count, which is 0 when every value fits.
  EXPECT_EQ(write_record(os, layout, fits), 0);
}

// Mismatches throw std::logic_error during rendering: text under I, F or E, numbers under A, and a
// real under I. An integer under F is accepted, as the Fixed cases show.
TEST(RecordLayoutTest, ItemsThatDoNotSuitTheirDescriptorThrow) {
  const struct {
    const char* layout;
    FieldValue value;
  } cases[] = {{"(I8)", T("x")}, {"(F7.2)", T("x")}, {"(E10.3)", T("x")},
               {"(A)", I(1)},    {"(A4)", R(1.0)},   {"(I8)", R(1.0)}};
  for (const auto& c : cases) {
    EXPECT_THROW(render(c.layout, {c.value}), std::logic_error) << c.layout;
  }
}

// Items remaining with no data descriptor in the part that would repeat throw, because nothing
// could consume them. With no items, the literal is written once.
TEST(RecordLayoutTest, RepeatedPartWithoutDataDescriptorThrows) {
  EXPECT_THROW(render("('x')", {I(1)}), std::logic_error);
  EXPECT_THROW(render("(I5,('x'))", {I(1), I(2)}), std::logic_error);
  EXPECT_EQ(render("('x')", {}), "x\n");
}

TEST(RecordLayoutTest, MalformedLayoutsThrow) {
  const char* bad[] = {
      "",           "I5",    "(I5",     "(I5))",       "(I5)x",     "(F7)",   "(F7.)",
      "(E10)",      "(Q5)",  "('abc)",  "(I0)",        "(0I5)",     "(2'x')", "(I5,,I5)",
      "(,I5)",      "(I5,)", "(I5 I5)", "(2())",       "(P,E10.2)", "(-1X)",  "(I1001)",
      "(I5'text')", "(5)",   "(2,I5)",  "(100P,E9.2)", "(H5)",
  };
  // Each is rejected while parsing, before any item is involved.
  for (const char* layout : bad) {
    EXPECT_THROW(RecordLayout{layout}, std::invalid_argument) << layout;
  }
  // Nesting beyond the limit.
  std::string deep = "(" + std::string(RecordLayout::kMaxDepth, '(') + "I1" +
                     std::string(RecordLayout::kMaxDepth + 1, ')');
  // deep opens kMaxDepth + 1 parentheses, the outer one included, and closes every one, so only
  // the depth is at fault.
  EXPECT_THROW(RecordLayout{deep}, std::invalid_argument);
}

// ---------------------------------------------------------------------------
// The item builder.
// ---------------------------------------------------------------------------

TEST(RecordValuesTest, AddsEveryKindOfItem) {
  RecordValues v;
  const std::string owned = "text";
  // Each add returns the builder so calls chain. int, long long and size_t become Int, and a float
  // widens to its exact double.
  v.add(1).add(2LL).add(std::size_t{3}).add(0.1f).add(0.25).add("lit").add(owned);
  const auto items = v.view();
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items[2].kind, FieldValue::Kind::Int);
  EXPECT_EQ(items[2].i, 3);
  EXPECT_EQ(items[3].kind, FieldValue::Kind::Real);
  EXPECT_EQ(items[3].r, static_cast<double>(0.1f));
  EXPECT_EQ(items[5].s, "lit");
  // The text item points into owned, so that string must outlive any use of items.
  EXPECT_EQ(items[6].s.data(), owned.data());  // a view, not a copy
}

TEST(RecordValuesTest, RangesAndClear) {
  const std::vector<float> heights = {0.5f, 1.5f};
  const std::array<int, 2> dates = {19900101, 19900102};
  const double plain[] = {7.0, 8.0, 9.0};
  RecordValues v;
  // Ranges come from a container, a std::array, a plain array and an iterator pair: 2 + 2 + 3 + 2
  // = 9 items, in order.
  v.add_range(heights).add_range(dates).add_range(plain).add_range(plain + 1, plain + 3);
  ASSERT_EQ(v.size(), 9u);
  EXPECT_EQ(RecordLayout("(2F4.1,2I9,5F3.0)").render(v.view()),
            " 0.5 1.5 19900101 19900102 7. 8. 9. 8. 9.\n");

  v.clear();
  EXPECT_TRUE(v.empty());
  // A first index above the last adds nothing.
  v.add_generated(5, 4, [](long long) { return 1.0; });  // empty index range
  EXPECT_TRUE(v.empty());
}

// ---------------------------------------------------------------------------
// Free-form numbers.
// ---------------------------------------------------------------------------

TEST(FreeFormTest, Integers) {
  // A leading blank and then the number, with no padding to a width.
  EXPECT_EQ(free_int(42), " 42");
  EXPECT_EQ(free_int(-7), " -7");
  EXPECT_EQ(free_int(0), " 0");
}

// Values that round to at least 0.001 and below 1e7 print plain, rounded to six decimals with
// trailing zeros trimmed down to one. Others print with six decimals and an exponent of as many
// digits as it needs. So 0.00099999999 becomes 0.001, 9999999.7 rounds to 1e7 and so takes the
// exponent form, and the float 0.1 shows as 0.1.
TEST(FreeFormTest, Reals) {
  const struct {
    double v;
    const char* expected;
  } cases[] = {
      {5.0, " 5.0"},
      {0.125, " 0.125"},
      {0.0, " 0.0"},
      {-0.0, " 0.0"},
      {-2.5, " -2.5"},
      {3.14159265, " 3.141593"},
      {static_cast<double>(0.1f), " 0.1"},
      {0.001, " 0.001"},
      {0.00099999999, " 0.001"},  // rounds into the plain range
      {0.0009, " 9.000000E-04"},
      {1234567.0, " 1234567.0"},
      {9999999.7, " 1.000000E+07"},  // rounds out of the plain range
      {1e7, " 1.000000E+07"},
      {123456789.0, " 1.234568E+08"},
      {-1e-20, " -1.000000E-20"},
      {1e200, " 1.000000E+200"},
      {kNaN, " NaN"},
      {-kInf, " -Inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(free_real(c.v), c.expected) << c.v;
}

}  // namespace
}  // namespace lotrema
