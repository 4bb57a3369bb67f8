#include "core/record_layout.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <stdexcept>

namespace lotrema {

// ---------------------------------------------------------------------------
// Parsing
// ---------------------------------------------------------------------------

// Recursive descent over the layout text. Blanks outside literals carry no
// meaning and are skipped wherever the parser looks at the next character.
class RecordLayout::Parser {
 public:
  Parser(std::string_view text, RecordLayout& layout) : text_(text), layout_(layout) {}

  void run() {
    if (next() != '(') fail("a layout starts with '('");
    ++pos_;
    parse_list(0);
    if (next() != '\0') fail("text after the closing ')'");
    // Control returns to the last group that closes at the top level, or to
    // the start when there is none.
    layout_.restart_ = last_top_group_;
  }

 private:
  // What came before the current position within one parenthesised list;
  // decides whether a comma, an item or the closing parenthesis may follow.
  enum class Prev { Start, Comma, Item, Slash, Scale };

  [[noreturn]] void fail(const char* what) const {
    throw std::invalid_argument("malformed record layout \"" + std::string(text_) + "\": " + what +
                                " (at column " + std::to_string(pos_ + 1) + ")");
  }

  // The next significant character, upper-cased; '\0' at the end.
  char next() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    if (pos_ >= text_.size()) return '\0';
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_])));
  }

  bool at_digit() {
    const char c = next();
    return c >= '0' && c <= '9';
  }

  // An unsigned number whose digits may be separated by blanks; at least one
  // digit must be present.
  long long number(long long limit) {
    if (!at_digit()) fail("a number is expected");
    long long v = 0;
    while (at_digit()) {
      v = v * 10 + (text_[pos_] - '0');
      if (v > limit) fail("number too large");
      ++pos_;
    }
    return v;
  }

  int width() {
    const long long w = number(kMaxWidth);
    if (w == 0) fail("a field width must be at least 1");
    return static_cast<int>(w);
  }

  int decimals() {
    if (next() != '.') fail("'.d' is expected after the width");
    ++pos_;
    return static_cast<int>(number(kMaxWidth));
  }

  void emit(OpKind kind, int repeat, int a = 0, int b = 0) {
    layout_.ops_.push_back(Op{kind, repeat, a, b});
  }

  void literal(char quote) {
    ++pos_;  // opening quote
    const std::size_t start = layout_.literals_.size();
    for (;;) {
      if (pos_ >= text_.size()) fail("unterminated literal");
      const char c = text_[pos_++];
      if (c == quote) {
        if (pos_ < text_.size() && text_[pos_] == quote) {
          ++pos_;  // a doubled quote stands for one
        } else {
          break;
        }
      }
      layout_.literals_.push_back(c);
    }
    emit(OpKind::Literal, 1, static_cast<int>(start),
         static_cast<int>(layout_.literals_.size() - start));
  }

  // The list of items after an opening parenthesis, up to and including the
  // matching closing one.
  void parse_list(int depth) {
    Prev prev = Prev::Start;
    for (;;) {
      const char c = next();
      if (c == '\0') fail("missing ')'");
      if (c == ')') {
        if (prev == Prev::Comma) fail("')' after ','");
        if (prev == Prev::Start && depth > 0) fail("empty group");
        ++pos_;
        return;
      }
      if (c == ',') {
        if (prev == Prev::Start || prev == Prev::Comma) fail("misplaced ','");
        ++pos_;
        prev = Prev::Comma;
        continue;
      }
      if (c == '/' || c == ':') {
        ++pos_;
        emit(c == '/' ? OpKind::NewLine : OpKind::Colon, 1);
        prev = Prev::Slash;
        continue;
      }
      // Anything else is an item; a comma must separate it from an item
      // before it, except after '/', ':' or a scale factor.
      if (prev == Prev::Item) fail("',' expected between items");
      prev = item(depth);
    }
  }

  Prev item(int depth) {
    char c = next();
    if (c == '\'' || c == '"') {
      literal(text_[pos_]);
      return Prev::Item;
    }
    bool negative = false;
    bool has_sign = false;
    if (c == '+' || c == '-') {
      negative = c == '-';
      has_sign = true;
      ++pos_;
      if (!at_digit()) fail("a number is expected after the sign");
    }
    const bool counted = at_digit();
    const long long count = counted ? number(1'000'000'000) : 1;
    c = next();
    if (c == 'P') {
      if (!counted) fail("a scale factor needs its value");
      if (count > kMaxScale) fail("scale factor too large");
      ++pos_;
      emit(OpKind::Scale, 1, static_cast<int>(negative ? -count : count));
      return Prev::Scale;
    }
    if (has_sign) fail("a sign is only allowed before P");
    if (counted && count == 0) fail("a repeat count must be at least 1");
    const int repeat = static_cast<int>(count);
    switch (c) {
      case '(': {
        if (depth + 1 >= kMaxDepth) fail("groups nested too deeply");
        ++pos_;
        const std::size_t begin = layout_.ops_.size();
        emit(OpKind::GroupBegin, repeat);
        parse_list(depth + 1);
        const std::size_t end = layout_.ops_.size();
        emit(OpKind::GroupEnd, 1, static_cast<int>(begin));
        layout_.ops_[begin].a = static_cast<int>(end);
        if (depth == 0) last_top_group_ = begin;
        return Prev::Item;
      }
      case '/':
        ++pos_;
        emit(OpKind::NewLine, repeat);
        return Prev::Slash;
      case 'X':
        ++pos_;
        emit(OpKind::Blanks, 1, repeat);
        return Prev::Item;
      case 'I': {
        ++pos_;
        const int w = width();
        emit(OpKind::Int, repeat, w);
        return Prev::Item;
      }
      case 'F':
      case 'E': {
        ++pos_;
        const int w = width();
        const int d = decimals();
        emit(c == 'F' ? OpKind::Fixed : OpKind::Exp, repeat, w, d);
        return Prev::Item;
      }
      case 'A': {
        ++pos_;
        const int w = at_digit() ? width() : -1;
        emit(OpKind::Text, repeat, w);
        return Prev::Item;
      }
      case '\'':
      case '"':
        fail("a literal cannot be repeated");
      case '\0':
        fail("missing ')'");
      default:
        fail(counted ? "a descriptor or '(' is expected after a count" : "unknown descriptor");
    }
  }

  std::string_view text_;
  RecordLayout& layout_;
  std::size_t pos_ = 0;
  std::size_t last_top_group_ = 0;
};

RecordLayout::RecordLayout(std::string_view layout) : text_(layout) {
  Parser(layout, *this).run();
  ops_.shrink_to_fit();
}

// ---------------------------------------------------------------------------
// Fields
// ---------------------------------------------------------------------------

namespace {

// Room for any field the limits allow: at most 309 integer digits of a double
// plus kMaxWidth + kMaxScale decimals.
constexpr int kBufferSize = 2048;

// Output of one record: blanks from X are held back until something follows
// them on the same line, so a layout ending in nX leaves no trailing blanks.
struct LineWriter {
  std::string& out;
  int pending_blanks = 0;

  void flush_blanks() {
    if (pending_blanks > 0) out.append(static_cast<std::size_t>(pending_blanks), ' ');
    pending_blanks = 0;
  }
  void end_line() {
    pending_blanks = 0;
    out.push_back('\n');
  }
  void text(std::string_view s) {
    flush_blanks();
    out.append(s);
  }
  int overflowed = 0;  // fields shown as asterisks

  void stars(int w) {
    ++overflowed;
    flush_blanks();
    out.append(static_cast<std::size_t>(w), '*');
  }
  // s right-justified in w columns; asterisks when it is too long.
  void right(std::string_view s, int w) {
    if (static_cast<int>(s.size()) > w) return stars(w);
    flush_blanks();
    out.append(static_cast<std::size_t>(w) - s.size(), ' ');
    out.append(s);
  }
};

// NaN and the infinities, for both F and E fields.
bool put_non_finite(LineWriter& lw, double v, int w) {
  if (std::isnan(v)) {
    lw.right("NaN", w);
    return true;
  }
  if (std::isinf(v)) {
    lw.right(v < 0 ? "-Inf" : "Inf", w);
    return true;
  }
  return false;
}

// The conversions below use std::to_chars, which writes exactly the characters
// printf writes for the same conversion in the C locale (the shortest-path
// algorithms round the exact binary value, as printf does), without parsing a
// format and without the locale: it is most of the cost of the result files.
void put_int(LineWriter& lw, long long v, int w) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  lw.right(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)), w);
}

// printf's "%.*f" (fixed) or "%.*e" (scientific) of a into buf; the length, or
// -1 when it does not fit.
int print_real(char* buf, int size, double a, std::chars_format form, int precision) {
  // One place is kept for the terminating zero that printf would write.
  const auto r = std::to_chars(buf, buf + size - 1, a, form, precision);
  if (r.ec != std::errc()) return -1;
  *r.ptr = '\0';
  return static_cast<int>(r.ptr - buf);
}

// Fw.d under scale factor k: the value times 10^k with d decimals.
void put_fixed(LineWriter& lw, double v, int w, int d, int k) {
  if (put_non_finite(lw, v, w)) return;
  // A negative value keeps its sign even when it rounds to zero ("-0.00");
  // an exact zero has none, whatever the sign bit says.
  const bool negative = v < 0;
  const double a = std::fabs(v);

  // digits = round(a * 10^(d+k)) as a decimal string without leading zeros;
  // the field is those digits with the point placed d from the right. Using
  // d+k decimals keeps the scaling exact.
  char buf[kBufferSize];
  const int shift = d + k;
  int n = shift >= 0 ? print_real(buf, kBufferSize, a, std::chars_format::fixed, shift)
                     // Rounding to tens or coarser only arises with a large
                     // negative scale factor; the product is close enough there.
                     : print_real(buf, kBufferSize, a * std::pow(10.0, shift),
                                  std::chars_format::fixed, 0);
  if (n < 0 || n >= kBufferSize) return lw.stars(w);  // far wider than any field
  int nd = 0;
  for (int i = 0; i < n; ++i) {
    if (buf[i] == '.' || (nd == 0 && buf[i] == '0')) continue;
    buf[nd++] = buf[i];
  }

  const int int_digits = nd > d ? nd - d : 0;
  // Below one the zero before the point is shown when there is room; with no
  // decimals it is the only digit and always stays.
  bool lead_zero = int_digits == 0;
  int len = (negative ? 1 : 0) + int_digits + (lead_zero ? 1 : 0) + 1 + d;
  if (len > w && lead_zero && d > 0) {
    lead_zero = false;
    --len;
  }
  if (len > w) return lw.stars(w);

  lw.flush_blanks();
  std::string& out = lw.out;
  out.append(static_cast<std::size_t>(w - len), ' ');
  if (negative) out.push_back('-');
  if (lead_zero) out.push_back('0');
  out.append(buf, static_cast<std::size_t>(int_digits));
  out.push_back('.');
  if (nd < d) out.append(static_cast<std::size_t>(d - nd), '0');
  out.append(buf + int_digits, static_cast<std::size_t>(nd - int_digits));
}

// Ew.d under scale factor k. Without a scale factor the form is 0.dddd with d
// digits; with k > 0 there are k digits before the point and d-k+1 after it;
// with k < 0 the point is followed by -k zeros and d+k digits. The exponent is
// written E+nn, or +nnn without the letter when it needs three digits.
void put_exp(LineWriter& lw, double v, int w, int d, int k) {
  if (put_non_finite(lw, v, w)) return;
  const int digits = k <= 0 ? d + k : d + 1;
  if (digits < 1 || k > d + 1) return lw.stars(w);  // scale factor outside what d allows
  const bool negative = v < 0;
  const double a = std::fabs(v);

  char buf[kBufferSize];
  const int n = print_real(buf, kBufferSize, a, std::chars_format::scientific, digits - 1);
  if (n < 0 || n >= kBufferSize) return lw.stars(w);
  // buf is "D.DDDDe+XX" (no point when one digit): gather the digits in place
  // and read the exponent.
  int nd = 0;
  int i = 0;
  for (; i < n && buf[i] != 'e'; ++i) {
    if (buf[i] != '.') buf[nd++] = buf[i];
  }
  const int printf_exp = std::atoi(buf + i + 1);
  const int exponent = a == 0.0 ? 0 : printf_exp + 1 - k;
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude > 999) return lw.stars(w);

  bool lead_zero = k <= 0;  // optional zero of the 0.dddd form
  const int mantissa = k <= 0 ? 1 - k + digits : digits + 1;
  int len = (negative ? 1 : 0) + (lead_zero ? 1 : 0) + mantissa + 4;
  if (len > w && lead_zero) {
    lead_zero = false;
    --len;
  }
  if (len > w) return lw.stars(w);

  lw.flush_blanks();
  std::string& out = lw.out;
  out.append(static_cast<std::size_t>(w - len), ' ');
  if (negative) out.push_back('-');
  if (k <= 0) {
    if (lead_zero) out.push_back('0');
    out.push_back('.');
    out.append(static_cast<std::size_t>(-k), '0');
    out.append(buf, static_cast<std::size_t>(digits));
  } else {
    out.append(buf, static_cast<std::size_t>(k));
    out.push_back('.');
    out.append(buf + k, static_cast<std::size_t>(digits - k));
  }
  char e[8];
  if (magnitude <= 99) {
    std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', magnitude);
  } else {
    std::snprintf(e, sizeof e, "%c%03d", exponent < 0 ? '-' : '+', magnitude);
  }
  out.append(e, 4);
}

void put_text(LineWriter& lw, std::string_view s, int w) {
  if (w < 0) return lw.text(s);
  if (static_cast<int>(s.size()) >= w) return lw.text(s.substr(0, static_cast<std::size_t>(w)));
  lw.right(s, w);
}

[[noreturn]] void item_mismatch(const std::string& layout, std::size_t index, const char* what) {
  throw std::logic_error("record layout \"" + layout + "\": item " + std::to_string(index + 1) +
                         " is " + what);
}

}  // namespace

// ---------------------------------------------------------------------------
// Format control
// ---------------------------------------------------------------------------

int RecordLayout::format(std::span<const FieldValue> values, std::string& out) const {
  LineWriter lw{out};
  const std::size_t count = values.size();
  std::size_t next_item = 0;
  std::size_t items_at_restart = 0;
  int scale = 0;

  // Open groups: index of the GroupBegin and the passes still to run.
  struct Open {
    std::size_t begin;
    int remaining;
  };
  Open stack[kMaxDepth];
  int depth = 0;

  std::size_t pc = 0;
  for (;;) {
    if (pc == ops_.size()) {  // final parenthesis
      if (next_item == count) break;
      if (next_item == items_at_restart) {
        // The repeated part takes no items: it would repeat for ever.
        throw std::logic_error("record layout \"" + text_ + "\" takes no items but " +
                               std::to_string(count - next_item) + " remain");
      }
      items_at_restart = next_item;
      lw.end_line();
      pc = restart_;
      continue;
    }
    const Op& op = ops_[pc];
    switch (op.kind) {
      case OpKind::Literal:
        lw.text(std::string_view(literals_).substr(static_cast<std::size_t>(op.a),
                                                   static_cast<std::size_t>(op.b)));
        break;
      case OpKind::Blanks:
        lw.pending_blanks += op.a;
        break;
      case OpKind::NewLine:
        for (int r = 0; r < op.repeat; ++r) lw.end_line();
        break;
      case OpKind::Colon:
        if (next_item == count) goto done;
        break;
      case OpKind::Scale:
        scale = op.a;
        break;
      case OpKind::GroupBegin:
        stack[depth++] = Open{pc, op.repeat};
        break;
      case OpKind::GroupEnd:
        if (--stack[depth - 1].remaining > 0) {
          pc = stack[depth - 1].begin + 1;
          continue;
        }
        --depth;
        break;
      case OpKind::Int:
      case OpKind::Fixed:
      case OpKind::Exp:
      case OpKind::Text:
        for (int r = 0; r < op.repeat; ++r) {
          if (next_item == count) goto done;
          const FieldValue& v = values[next_item];
          using K = FieldValue::Kind;
          if (op.kind == OpKind::Text) {
            if (v.kind != K::Text) item_mismatch(text_, next_item, "a number under A");
            put_text(lw, v.s, op.a);
          } else if (v.kind == K::Text) {
            item_mismatch(text_, next_item, "a text under a numeric descriptor");
          } else if (op.kind == OpKind::Int) {
            if (v.kind != K::Int) item_mismatch(text_, next_item, "a real under I");
            put_int(lw, v.i, op.a);
          } else {
            const double x = v.kind == K::Int ? static_cast<double>(v.i) : v.r;
            if (op.kind == OpKind::Fixed) {
              put_fixed(lw, x, op.a, op.b, scale);
            } else {
              put_exp(lw, x, op.a, op.b, scale);
            }
          }
          ++next_item;
        }
        break;
    }
    ++pc;
  }
done:
  lw.end_line();
  return lw.overflowed;
}

std::string RecordLayout::render(std::span<const FieldValue> values) const {
  std::string out;
  format(values, out);
  return out;
}

int write_record(std::ostream& os, const RecordLayout& layout, std::span<const FieldValue> values,
                 std::string& buffer) {
  buffer.clear();
  const int overflowed = layout.format(values, buffer);
  os.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  return overflowed;
}

int write_record(std::ostream& os, const RecordLayout& layout, std::span<const FieldValue> values) {
  thread_local std::string buffer;
  return write_record(os, layout, values, buffer);
}

// ---------------------------------------------------------------------------
// Free-form numbers
// ---------------------------------------------------------------------------

std::string free_int(long long v) {
  char buf[24];
  const int n = std::snprintf(buf, sizeof buf, " %lld", v);
  return std::string(buf, static_cast<std::size_t>(n));
}

std::string free_real(double v) {
  if (std::isnan(v)) return " NaN";
  if (std::isinf(v)) return v < 0 ? " -Inf" : " Inf";
  if (v == 0.0) return " 0.0";
  char buf[64];
  // Seven significant digits decide the form, so a value that rounds up to
  // 1e7 is written in exponent form.
  std::snprintf(buf, sizeof buf, "%.6e", v);
  const char* e = buf;
  while (*e != 'e') ++e;
  const int exponent = std::atoi(e + 1);
  if (exponent < -3 || exponent > 6) {
    std::snprintf(buf, sizeof buf, "%.6E", v);
    return std::string(" ") + buf;
  }
  int n = std::snprintf(buf, sizeof buf, "%.*f", 6 - exponent, v);
  std::string s(" ");
  s.append(buf, static_cast<std::size_t>(n));
  if (s.find('.') == std::string::npos) {
    s += ".0";
  } else {
    while (s.back() == '0' && s[s.size() - 2] != '.') s.pop_back();
  }
  return s;
}

}  // namespace lotrema
