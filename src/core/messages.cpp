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
