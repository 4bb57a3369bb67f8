#include "core/messages.h"

#include <algorithm>

namespace lotrema {

std::string fatal_line(std::string_view text) {
  const std::size_t n = std::min<std::size_t>(text.size(), 73);
  std::string line = "ERROR: ";
  line.append(text.substr(0, n));
  line.resize(80, ' ');
  return line;
}

void fatal(std::string_view text) {
  throw FatalError(fatal_line(text));
}

namespace detail {

void FreeLineBuilder::new_record() {
  line_.push_back('\n');
  record_start_ = line_.size();
  line_.push_back(' ');
}

void FreeLineBuilder::text(std::string_view s) {
  const bool separate = after_number_ && !s.empty() && s.front() != ' ';
  after_number_ = false;
  if (fits(s.size() + (separate ? 1 : 0))) {
    if (separate) line_.push_back(' ');
    line_.append(s);
    return;
  }
  // The text does not fit in the rest of this record: it starts the next one,
  // whose leading blank also keeps it apart from a number before it.
  if (used() > 1) new_record();
  // A text longer than a whole record fills it to the last column and goes on
  // in the records that follow.
  while (!fits(s.size())) {
    const std::size_t room = record_length_ - used();
    line_.append(s.substr(0, room));
    s.remove_prefix(room);
    new_record();
  }
  line_.append(s);
}

void FreeLineBuilder::number(std::string_view digits) {
  if (!fits(digits.size()) && used() > 1) new_record();
  line_.append(digits);
  after_number_ = true;
}

}  // namespace detail

void PrintFreeLine::write() {
  *s_.prt << b_.str() << '\n';
  b_ = detail::FreeLineBuilder(kPrintRecordLength);
}

void input_error(SimulationState& s, std::initializer_list<std::string_view> lines) {
  for (std::string_view l : lines) console_line(s, l);
  fatal(lines.size() > 0 ? *lines.begin() : std::string_view());
}

void limit_error(SimulationState& s, std::initializer_list<std::string_view> lines, int limit) {
  for (std::string_view l : lines) console_line(s, l);
  console_line(s, " MAXIMUM NUMBER IS ", limit);
  fatal(lines.size() > 0 ? *lines.begin() : std::string_view());
}

}  // namespace lotrema
