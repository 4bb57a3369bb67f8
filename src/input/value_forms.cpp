/*
 * Parses numbers and the fixed-form and free-form fields of configuration values. canonical_real
 * checks a real token and rewrites it so std::from_chars can parse it, and parse_real_as uses its
 * estimated magnitude to tell overflow from underflow. FreeReader keeps its position, slash,
 * broken and repeat state across calls. next_item makes one item, handling repeat counts, empty
 * items and the slash, and uses scan_value for the raw token. The typed read overloads convert
 * that item, and once an item is bad, every later read is bad data too.
 */
#include "input/value_forms.h"

#include <charconv>
#include <climits>
#include <system_error>

namespace lotrema {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool ends_unquoted(char c) {
  return is_blank(c) || c == ',' || c == '/';
}

// Checks the shape of a real constant and copies it into buf in the form that
// std::from_chars accepts: no leading plus, and the exponent letter turned
// into 'e'. Also estimates the decimal exponent of the leading significant
// digit, which tells an overflow from an underflow when the value does not fit.
bool canonical_real(std::string_view t, char* buf, std::size_t cap, std::size_t& len,
                    long long& magnitude) {
  std::size_t i = 0;
  len = 0;
  // Each input character gives at most one output character, since a leading plus is dropped, so a
  // token shorter than cap keeps every write inside buf.
  if (t.empty() || t.size() + 1 > cap) return false;
  if (t[i] == '+' || t[i] == '-') {
    if (t[i] == '-') buf[len++] = '-';
    ++i;
  }
  std::size_t int_digits = 0, frac_digits = 0;
  long long int_significant = 0;  // integer digits after leading zeros
  long long frac_leading_zeros = 0;
  bool frac_significant = false;
  while (i < t.size() && is_digit(t[i])) {
    // Counts integer digits from the first nonzero one, so "00123" gives 3 and "000" gives 0.
    if (int_significant > 0 || t[i] != '0') ++int_significant;
    buf[len++] = t[i++];
    ++int_digits;
  }
  if (i < t.size() && t[i] == '.') {
    buf[len++] = t[i++];
    while (i < t.size() && is_digit(t[i])) {
      if (!frac_significant) {
        if (t[i] == '0')
          ++frac_leading_zeros;
        else
          frac_significant = true;
      }
      buf[len++] = t[i++];
      ++frac_digits;
    }
  }
  if (int_digits + frac_digits == 0) return false;
  long long exponent = 0;
  if (i < t.size()) {
    const char e = t[i];
    if (e != 'e' && e != 'E' && e != 'd' && e != 'D' && e != 'q' && e != 'Q') return false;
    buf[len++] = 'e';
    ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
      negative = t[i] == '-';
      buf[len++] = t[i++];
    }
    const std::size_t first = i;
    while (i < t.size() && is_digit(t[i])) {
      // The exponent stops growing past a billion so it cannot overflow, but its digits are still
      // copied; its sign alone still settles overflow against underflow.
      if (exponent < 1000000000LL) exponent = exponent * 10 + (t[i] - '0');
      buf[len++] = t[i++];
    }
    // The exponent needs at least one digit and must end the token, so "1e", "1e+" and "1e3x" are
    // refused.
    if (i == first || i != t.size()) return false;
    if (negative) exponent = -exponent;
  }
  // The exponent of the leading digit, plus one. For example, "12.5E3" gives 3 + 2 = 5 and "0.005"
  // gives 0 - 2 = -2; only its sign is used.
  magnitude = exponent + (int_significant > 0 ? int_significant : -frac_leading_zeros);
  return true;
}

template <class T>
bool parse_real_as(std::string_view token, T& out) {
  char buf[512];
  std::size_t len = 0;
  long long magnitude = 0;
  if (!canonical_real(token, buf, sizeof buf, len, magnitude)) return false;
  T value{};
  const auto r = std::from_chars(buf, buf + len, value);
  // from_chars must consume the whole canonical text, or the token is refused.
  if (r.ptr != buf + len) return false;
  if (r.ec == std::errc::result_out_of_range) {
    // Too large for the type is bad data; too small reads as a signed zero.
    if (magnitude > 0) return false;
    // buf starts with '-' only for a negative token, so an underflow keeps the token's sign.
    value = buf[0] == '-' ? -T(0) : T(0);
  } else if (r.ec != std::errc()) {
    return false;
  }
  out = value;
  return true;
}

}  // namespace

bool parse_integer(std::string_view t, int& out) {
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    negative = t[i] == '-';
    ++i;
  }
  if (i == t.size()) return false;
  long long v = 0;
  // A negative value may reach 2147483648 so that "-2147483648" reads as INT_MIN; v is a long
  // long, so it never overflows before this check.
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  for (; i < t.size(); ++i) {
    if (!is_digit(t[i])) return false;
    v = v * 10 + (t[i] - '0');
    if (v > limit) return false;
  }
  // Negating 2147483648 as a long long and narrowing it gives exactly INT_MIN.
  out = static_cast<int>(negative ? -v : v);
  return true;
}

bool parse_real(std::string_view token, float& out) {
  return parse_real_as(token, out);
}
bool parse_real(std::string_view token, double& out) {
  return parse_real_as(token, out);
}

std::string text_field(std::string_view value, std::size_t n) {
  std::string field(value.substr(0, n));
  // substr cuts a longer value to n characters; resize pads a shorter one with blanks.
  field.resize(n, ' ');
  return field;
}

std::string_view trim_right(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  return text.substr(0, n);
}

bool remove_byte_order_mark(std::string& first_line) {
  // rfind from position 0 only tests whether the line starts with the mark.
  if (first_line.rfind("\xEF\xBB\xBF", 0) != 0) return false;
  first_line.erase(0, 3);
  return true;
}

std::string file_name_field(std::string_view value) {
  std::string field(value.substr(0, 255));
  if (!field.empty() && field[0] == '"') {
    field.erase(0, 1);
    const std::size_t close = field.find('"');
    // For "\"a b\" x", the field becomes "a b  x" once the opening quote is gone and the closing
    // one is a blank.
    if (close != std::string::npos) field[close] = ' ';
  }
  return std::string(trim_right(field));
}

bool read_i8(std::string_view value, int& out) {
  char digits[8];
  std::size_t n = 0;
  // At most 8 characters are kept, so digits cannot overflow. From "2003 01 01", the first eight
  // give "2003 01 ", which reads as 200301.
  for (char c : value.substr(0, 8))
    if (!is_blank(c)) digits[n++] = c;
  if (n == 0) {  // an all-blank field reads as zero
    out = 0;
    return true;
  }
  return parse_integer(std::string_view(digits, n), out);
}

bool read_l7(std::string_view value, bool& out) {
  const std::string_view field = value.substr(0, 7);
  std::size_t i = 0;
  while (i < field.size() && is_blank(field[i])) ++i;
  // Only the letter after the optional period counts, so ".TRUE." and "Tx" both read as true.
  if (i < field.size() && field[i] == '.') ++i;
  if (i >= field.size()) return false;
  switch (field[i]) {
    case 'T':
    case 't':
      out = true;
      return true;
    case 'F':
    case 'f':
      out = false;
      return true;
    default:
      return false;
  }
}

// ---- FreeReader ------------------------------------------------------------------

void FreeReader::skip_separator() {
  while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
  // At most one comma is eaten, so in "1,,2" the second comma becomes an empty item on the next
  // call.
  if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
}

// One value starting at pos_ (not a separator): a quoted text or an unquoted token.
FreeReader::Item FreeReader::scan_value() {
  Item item;
  const char c = text_[pos_];
  if (c == '\'' || c == '"') {
    std::size_t i = pos_ + 1;
    for (;;) {
      // An unclosed quote is reported as EndOfLine but marked quoted, so a numeric read turns it
      // into bad data.
      if (i >= text_.size()) {  // no closing quote on the line
        pos_ = text_.size();
        item.status = FreeStatus::EndOfLine;
        item.quoted = true;
        return item;
      }
      if (text_[i] == c) {
        if (i + 1 < text_.size() && text_[i + 1] == c) {
          i += 2;  // a doubled quote stands for one quote
          continue;
        }
        break;
      }
      ++i;
    }
    // The token still holds doubled quotes; read(std::string&) collapses them.
    item.token = text_.substr(pos_ + 1, i - pos_ - 1);
    item.quoted = true;
    item.quote = c;
    pos_ = i + 1;
    // A closing quote followed directly by text, as in 'ab'c, is bad data.
    if (pos_ < text_.size() && !ends_unquoted(text_[pos_])) item.status = FreeStatus::BadData;
    return item;
  }
  std::size_t i = pos_;
  while (i < text_.size() && !ends_unquoted(text_[i])) ++i;
  item.token = text_.substr(pos_, i - pos_);
  item.cut_at_slash = i < text_.size() && text_[i] == '/';
  pos_ = i;
  return item;
}

FreeReader::Item FreeReader::next_item() {
  Item item;
  // Once set, broken_ makes every later call return bad data.
  if (broken_) {
    item.status = FreeStatus::BadData;
    return item;
  }
  // Copies of a repeated item are handed out before the text is looked at again, and each one
  // counts as taken.
  if (repeat_left_ > 0) {
    --repeat_left_;
    ++items_taken_;
    return repeat_item_;
  }
  // slash_ stays set, so every read after a slash returns Slash.
  if (slash_) {
    item.status = FreeStatus::Slash;
    return item;
  }
  while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
  if (pos_ >= text_.size()) {
    item.status = FreeStatus::EndOfLine;
    return item;
  }
  const char c = text_[pos_];
  if (c == ',') {  // an empty item: a leading comma, or the second of two commas
    ++pos_;
    ++items_taken_;
    item.status = FreeStatus::Null;
    return item;
  }
  if (c == '/') {
    slash_ = true;
    item.status = FreeStatus::Slash;
    return item;
  }
  // A repeat count: digits followed by '*'.
  std::size_t j = pos_;
  while (j < text_.size() && is_digit(text_[j])) ++j;
  long repeat = 1;
  // Digits count as a repeat only when '*' follows them. "3*2.5" gives three items of 2.5, "2*"
  // gives two empty items and "0*" is bad data; "25" alone is read as a value.
  if (j > pos_ && j < text_.size() && text_[j] == '*') {
    int r = 0;
    if (!parse_integer(text_.substr(pos_, j - pos_), r) || r < 1) {
      broken_ = true;
      item.status = FreeStatus::BadData;
      return item;
    }
    repeat = r;
    pos_ = j + 1;
    // A count followed by a separator, a slash or the end of the line stands for that many empty
    // items.
    if (pos_ >= text_.size() || ends_unquoted(text_[pos_])) {
      item.status = FreeStatus::Null;  // r* stands for r empty items
    } else {
      item = scan_value();
    }
  } else {
    item = scan_value();
  }
  if (item.status == FreeStatus::BadData) {
    broken_ = true;
    return item;
  }
  // An item that ran off the line is neither counted nor repeated.
  if (item.status == FreeStatus::EndOfLine) return item;
  skip_separator();
  ++items_taken_;
  // This call returns the first copy; for "r*", repeat_item_ is an empty item, so its copies are
  // empty too.
  repeat_left_ = repeat - 1;
  repeat_item_ = item;
  return item;
}

FreeStatus FreeReader::read(int& v) {
  const Item item = next_item();
  // This test comes before the status test, so an unclosed quote is bad data here rather than an
  // early end of the line.
  if (item.quoted) {  // a text where a number belongs, closed or not
    broken_ = true;
    return FreeStatus::BadData;
  }
  if (item.status != FreeStatus::Ok) return item.status;
  int value = 0;
  if (!parse_integer(item.token, value)) {
    broken_ = true;
    return FreeStatus::BadData;
  }
  v = value;
  return FreeStatus::Ok;
}

FreeStatus FreeReader::read(float& v) {
  const Item item = next_item();
  if (item.quoted) {  // a text where a number belongs, closed or not
    broken_ = true;
    return FreeStatus::BadData;
  }
  if (item.status != FreeStatus::Ok) return item.status;
  float value = 0.0f;
  if (!parse_real(item.token, value)) {
    broken_ = true;
    return FreeStatus::BadData;
  }
  v = value;
  return FreeStatus::Ok;
}

FreeStatus FreeReader::read(double& v) {
  const Item item = next_item();
  if (item.quoted) {  // a text where a number belongs, closed or not
    broken_ = true;
    return FreeStatus::BadData;
  }
  if (item.status != FreeStatus::Ok) return item.status;
  double value = 0.0;
  if (!parse_real(item.token, value)) {
    broken_ = true;
    return FreeStatus::BadData;
  }
  v = value;
  return FreeStatus::Ok;
}

FreeStatus FreeReader::read(std::string& v, std::size_t max_length) {
  const Item item = next_item();
  // The flag is reset on every text read and is set only for an Ok unquoted item.
  cut_at_slash_ = item.status == FreeStatus::Ok && item.cut_at_slash;
  if (item.status != FreeStatus::Ok) return item.status;
  std::string value;
  if (item.quoted) {
    for (std::size_t i = 0; i < item.token.size(); ++i) {
      value.push_back(item.token[i]);
      // Skips the second quote of each pair, so the token it''s gives it's.
      if (item.token[i] == item.quote) ++i;  // the second of a doubled quote
    }
  } else {
    value.assign(item.token);
  }
  if (value.size() > max_length) value.resize(max_length);
  v = std::move(value);
  return FreeStatus::Ok;
}

}  // namespace lotrema
