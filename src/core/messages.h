// Console and print-file lines, and the fatal-error routine.
//
// Free-form records begin with one blank, then the items one after the other:
// texts as they are, numbers in the free layout of the record writer (each
// number preceded by one blank). A text that follows a number and begins with
// a non-blank character is set off from it by one blank, so that a number never
// runs into the next item. Message literals that begin with a blank therefore
// show two leading blanks.
//
// The print file has records of 80 characters: a free line longer than that
// continues on the next record. An item that does not fit in the rest of the
// current record starts a new record, which begins with one blank; a text too
// long for a whole record is split at column 80. The console has no record
// length: a console line is one record whatever its length.
//
// A fatal error ends the run at once: fatal() throws FatalError, which the
// program's entry point turns into the console line "ERROR: " + text (at most
// 73 characters of it, the line blank-padded to 80) and exit status 1. Files
// already written are left as they stand.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/record_layout.h"
#include "core/state.h"

namespace lotrema {

class FatalError : public std::runtime_error {
 public:
  explicit FatalError(std::string line) : std::runtime_error(line), line_(std::move(line)) {}
  // The whole console line, "ERROR: " and the text, padded to 80 characters.
  const std::string& line() const { return line_; }

 private:
  std::string line_;
};

// "ERROR: " followed by the first min(73, length) characters of text, blank-padded to 80.
std::string fatal_line(std::string_view text);

[[noreturn]] void fatal(std::string_view text);

// Record length of the print file's free lines.
inline constexpr std::size_t kPrintRecordLength = 80;

namespace detail {
// Items of a free-form line, placed record by record. With a record length of
// 0 the line is one record of any length; otherwise records are separated by
// '\n' and none is longer than the record length.
class FreeLineBuilder {
 public:
  explicit FreeLineBuilder(std::size_t record_length = 0) : record_length_(record_length) {}

  void add(std::string_view s) { text(s); }
  void add(const char* s) { text(s); }
  void add(const std::string& s) { text(s); }
  template <class T>
  requires std::is_integral_v<T>
  void add(T v) { number(free_int(static_cast<long long>(v))); }
  template <class T>
  requires std::is_floating_point_v<T>
  void add(T v) { number(free_real(static_cast<double>(v))); }

  // The records written so far, joined by '\n' (no final newline).
  const std::string& str() const { return line_; }
  std::string take() { return std::move(line_); }

 private:
  void text(std::string_view s);
  void number(std::string_view digits);
  std::size_t used() const { return line_.size() - record_start_; }
  bool fits(std::size_t n) const { return record_length_ == 0 || used() + n <= record_length_; }
  // Ends the current record and begins the next with its blank.
  void new_record();

  std::string line_ = " ";
  std::size_t record_length_;
  std::size_t record_start_ = 0;  // where the current record begins in line_
  bool after_number_ = false;
};
}  // namespace detail

// One free-form record: a blank, then the items (console form: no record length).
template <class... Items>
std::string free_line(const Items&... items) {
  detail::FreeLineBuilder b;
  (b.add(items), ...);
  return b.take();
}

// The same items as the print file lays them out: records of at most 80
// characters, joined by '\n'.
template <class... Items>
std::string print_free_line(const Items&... items) {
  detail::FreeLineBuilder b(kPrintRecordLength);
  (b.add(items), ...);
  return b.take();
}

template <class... Items>
void console_line(SimulationState& s, const Items&... items) {
  *s.console << free_line(items...) << '\n';
}

template <class... Items>
void print_line(SimulationState& s, const Items&... items) {
  *s.prt << print_free_line(items...) << '\n';
}

// A print-file free line whose items are only known as it is built, such as a
// label followed by one value per cell:
//   PrintFreeLine line(s);
//   line.add(" HRF:");
//   for (...) line.add(value);
//   line.write();
class PrintFreeLine {
 public:
  explicit PrintFreeLine(SimulationState& s) : s_(s), b_(kPrintRecordLength) {}
  template <class T>
  PrintFreeLine& add(const T& item) {
    b_.add(item);
    return *this;
  }
  // Writes the line's records to the print file and starts a new line.
  void write();

 private:
  SimulationState& s_;
  detail::FreeLineBuilder b_;
};

// A line written exactly as given (no leading blank added): used for the few
// console lines that start in column 1.
inline void console_raw(SimulationState& s, std::string_view text) {
  *s.console << text << '\n';
}
inline void print_raw(SimulationState& s, std::string_view text) {
  *s.prt << text << '\n';
}

// The usual pattern of an input error: every message line on the console, then
// the fatal stop with the first line as its text.
[[noreturn]] void input_error(SimulationState& s, std::initializer_list<std::string_view> lines);
// The same for a limit: the lines, then " MAXIMUM NUMBER IS " and the limit.
[[noreturn]] void limit_error(SimulationState& s, std::initializer_list<std::string_view> lines,
                              int limit);

}  // namespace lotrema
