// Console and print-file lines, and the fatal-error routine.
//
// Free-form records begin with one blank, then the items one after the other:
// texts as they are, numbers in the free layout of the record writer (each
// number preceded by one blank; a word right after a number gets one blank). Message
// literals that begin with a blank therefore show two leading blanks.
//
// A fatal error ends the run at once: fatal() throws FatalError, which the
// program's entry point turns into the console line "ERROR: " + text (at most
// 73 characters of it, the line blank-padded to 80) and exit status 1. Files
// already written are left as they stand.
#pragma once

#include <cctype>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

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

namespace detail {
// Items of a free-form record. Texts follow each other without a separator;
// a text that follows a number and begins with a letter or digit is set off
// from it by one blank, so that a number never runs into the next word (texts
// that begin with a blank or a punctuation mark are written as they are).
struct FreeLineBuilder {
  std::string line = " ";
  bool after_number = false;

  void text(std::string_view s) {
    if (after_number && !s.empty() && std::isalnum(static_cast<unsigned char>(s.front())))
      line.push_back(' ');
    line.append(s);
    after_number = false;
  }
  void add(std::string_view s) { text(s); }
  void add(const char* s) { text(s); }
  void add(const std::string& s) { text(s); }
  template <class T>
  requires std::is_integral_v<T>
  void add(T v) {
    line.append(free_int(static_cast<long long>(v)));
    after_number = true;
  }
  template <class T>
  requires std::is_floating_point_v<T>
  void add(T v) {
    line.append(free_real(static_cast<double>(v)));
    after_number = true;
  }
};
}  // namespace detail

// One free-form record: a blank, then the items.
template <class... Items>
std::string free_line(const Items&... items) {
  detail::FreeLineBuilder b;
  (b.add(items), ...);
  return std::move(b.line);
}

template <class... Items>
void console_line(SimulationState& s, const Items&... items) {
  *s.console << free_line(items...) << '\n';
}

template <class... Items>
void print_line(SimulationState& s, const Items&... items) {
  *s.prt << free_line(items...) << '\n';
}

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
