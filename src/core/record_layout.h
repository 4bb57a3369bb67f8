// Fixed-layout records in edit-descriptor notation, and the free-form layout of
// numbers on message lines.
//
// Every fixed-layout line of the program's output files goes through this
// writer, so that all of them follow one set of conventions: the layout text,
// e.g. "(1X,'SHORE ',I8,/,(10F7.2))", is parsed once into a compact list of
// operations; format() then walks that list the way a formatted WRITE walks its
// format, consuming one item per data descriptor:
//
//   Iw      integer, right-justified in w columns
//   Fw.d    real with d decimals in w columns
//   Ew.d    real in exponent form; kP before it (1PE14.4 or 1P,E14.4) sets a
//           scale factor that stays in force for later F and E descriptors
//   A, Aw   text as it is, or in w columns (cut to its first w characters, or
//           right-justified when shorter)
//   nX      n blanks (only written when something follows on the line)
//   /       end of line; n/ ends n lines
//   :       stop here when no items remain
//   '...'   literal; '' inside it is one quote ("..." with "" likewise)
//   r(...)  group repeated r times; rI8, rF7.2, ... repeat a descriptor
//
// Letters may be in either case and blanks between the parts of a layout are
// ignored. Output stops at the first data descriptor for which no item remains,
// or at the final parenthesis once the items are used up; literals, blanks and
// line ends met before that point are still written. When items remain at the
// final parenthesis, the line ends and the layout starts again at its last
// top-level group (with that group's repeat count), or at its beginning when it
// has none: (10F11.2) thus writes ten values per line. Every record ends with a
// newline.
//
// Numbers that do not fit their field are shown as w asterisks. Reals are
// rounded correctly from their exact binary value (ties to even).
#pragma once

#include <concepts>
#include <cstddef>
#include <iosfwd>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace lotrema {

// One item of a record. A text item only refers to its characters: they must
// outlive the formatting of the record.
struct FieldValue {
  enum class Kind { Int, Real, Text } kind = Kind::Int;
  long long i = 0;
  double r = 0.0;
  std::string_view s;
};

// The items of one record, in order. Meant to be kept and reused: clear()
// keeps the capacity, so refilling it for each record allocates nothing once
// it has grown to the largest record.
class RecordValues {
 public:
  RecordValues& add(int v) { return add(static_cast<long long>(v)); }
  RecordValues& add(long long v) {
    items_.push_back(FieldValue{FieldValue::Kind::Int, v, 0.0, {}});
    return *this;
  }
  // Other integer types (long, std::size_t, ...). Characters and booleans are
  // refused: they are almost always a mistake for a number or a text.
  template <std::integral T>
  RecordValues& add(T v) {
    return add(static_cast<long long>(v));
  }
  RecordValues& add(bool) = delete;
  RecordValues& add(char) = delete;

  // A float converts exactly to double, so it prints as its own binary value.
  RecordValues& add(float v) { return add(static_cast<double>(v)); }
  RecordValues& add(double v) {
    items_.push_back(FieldValue{FieldValue::Kind::Real, 0, v, {}});
    return *this;
  }

  RecordValues& add(std::string_view s) {
    items_.push_back(FieldValue{FieldValue::Kind::Text, 0, 0.0, s});
    return *this;
  }
  RecordValues& add(const char* s) { return add(std::string_view(s)); }
  // The record keeps a view of the text: a temporary string would be gone
  // before the record is written.
  RecordValues& add(std::string&&) = delete;

  // Adds every element of a range (anything std::begin/std::end accept).
  template <class Range>
  RecordValues& add_range(const Range& r) {
    using std::begin;
    using std::end;
    for (auto it = begin(r), last = end(r); it != last; ++it) add(*it);
    return *this;
  }
  template <class T>
  RecordValues& add_range(const T* first, const T* last) {
    for (; first != last; ++first) add(*first);
    return *this;
  }
  // Adds fn(k) for k = first..last (both included; nothing when last < first).
  // Lets a caller write derived values, e.g. heights divided by a unit factor,
  // without a temporary array.
  template <class Fn>
  RecordValues& add_generated(long long first, long long last, Fn&& fn) {
    for (long long k = first; k <= last; ++k) add(fn(k));
    return *this;
  }

  void clear() { items_.clear(); }
  void reserve(std::size_t n) { items_.reserve(n); }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  std::span<const FieldValue> view() const { return items_; }

 private:
  std::vector<FieldValue> items_;
};

class RecordLayout {
 public:
  // Parses a layout such as "(I8,4001F14.2)". Throws std::invalid_argument
  // when the text is not a well-formed layout.
  explicit RecordLayout(std::string_view layout);

  // Appends the record's lines to out, each ending with '\n'. Allocates
  // nothing when out already has the capacity for them. Throws
  // std::logic_error when an item does not suit its descriptor (a text under
  // I, F or E, a number under A, a real under I) or when items remain but the
  // part of the layout that would be repeated consumes none. Integers are
  // accepted under F and E and print as the equal real.
  // Returns the number of fields shown as asterisks (numbers too wide for them).
  int format(std::span<const FieldValue> values, std::string& out) const;
  int format(const RecordValues& values, std::string& out) const {
    return format(values.view(), out);
  }

  // The record as a new string; for tests and one-off lines.
  std::string render(std::span<const FieldValue> values) const;

  // The layout as it was given.
  const std::string& text() const { return text_; }

  // Largest field width, scale factor and nesting depth a layout may use.
  static constexpr int kMaxWidth = 1000;
  static constexpr int kMaxScale = 99;
  static constexpr int kMaxDepth = 16;

 private:
  enum class OpKind : unsigned char {
    Literal,     // a = offset into literals_, b = length
    Blanks,      // a = count
    NewLine,     // repeat = count
    Colon,       // stop when no items remain
    Scale,       // a = k
    Int,         // a = w
    Fixed,       // a = w, b = d
    Exp,         // a = w, b = d
    Text,        // a = w, or -1 for the item's own length
    GroupBegin,  // repeat, a = index of the matching GroupEnd
    GroupEnd,    // a = index of the matching GroupBegin
  };
  struct Op {
    OpKind kind;
    int repeat;
    int a;
    int b;
  };
  class Parser;

  std::string text_;
  std::string literals_;
  std::vector<Op> ops_;
  std::size_t restart_ = 0;  // where control returns when items remain at the end
};

// Formats the record and writes it to os, through a per-thread buffer that is
// reused from one call to the next.
// Returns the number of fields shown as asterisks.
int write_record(std::ostream& os, const RecordLayout& layout, std::span<const FieldValue> values);
inline int write_record(std::ostream& os, const RecordLayout& layout, const RecordValues& values) {
  return write_record(os, layout, values.view());
}
// The same with a buffer of the caller's.
int write_record(std::ostream& os, const RecordLayout& layout, std::span<const FieldValue> values,
                 std::string& buffer);

// Free-form numbers for message lines. Nothing else in the program formats
// numbers for its files in free form, so all such lines look alike.
//
// An integer: one blank, then its digits (" 42", " -7").
std::string free_int(long long v);
// A real: one blank, then up to 7 significant digits. Plain decimal for
// 1e-3 <= |v| < 1e7 (after rounding), trailing zeros dropped but at least one
// digit after the point (" 5.0", " 0.125"); exponent form otherwise
// (" 1.234568E+08"). Zero is " 0.0", not-a-number " NaN", infinities " Inf"
// and " -Inf".
std::string free_real(double v);

}  // namespace lotrema
