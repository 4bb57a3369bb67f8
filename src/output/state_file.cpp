#include "output/state_file.h"

#include <cstdio>
#include <fstream>

#include "core/messages.h"
#include "core/state_items.h"

namespace lotrema {

namespace {

// Values are written so that they read back to the same bits: 9 significant
// digits for a 32-bit real, 17 for a 64-bit one.
void write_value(std::ostream& out, StateItem::Kind kind, const void* data, int k) {
  char text[40];
  switch (kind) {
    case StateItem::Kind::Int:
      std::snprintf(text, sizeof text, "%d", static_cast<const int*>(data)[k]);
      break;
    case StateItem::Kind::Long:
      std::snprintf(text, sizeof text, "%lld",
                    static_cast<long long>(static_cast<const std::int64_t*>(data)[k]));
      break;
    case StateItem::Kind::Bool:
      std::snprintf(text, sizeof text, "%d", static_cast<const bool*>(data)[k] ? 1 : 0);
      break;
    case StateItem::Kind::Float:
      std::snprintf(text, sizeof text, "%.9g",
                    static_cast<double>(static_cast<const float*>(data)[k]));
      break;
    case StateItem::Kind::Double:
      std::snprintf(text, sizeof text, "%.17g", static_cast<const double*>(data)[k]);
      break;
  }
  out << ' ' << text;
}

}  // namespace

std::string dated_state_name(const std::string& name, int date) {
  const std::size_t slash = name.find_last_of('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = name.find_last_of('.');
  const std::string stamp = std::to_string(date);
  if (dot == std::string::npos || dot <= start) return name + "." + stamp;
  return name.substr(0, dot) + "." + stamp + name.substr(dot);
}

void write_state_file(SimulationState& s, const std::string& file) {
  std::ofstream out(file, std::ios::out | std::ios::trunc);
  if (!out.is_open()) fatal("Cannot write the state file " + file);
  out << kStateFileTitle << ' ' << kStateFileVersion << '\n';
  // The clock of the chain: the steps of this run are added to those before
  // it, and the first run's start date is kept.
  const int steps = s.steps_before + s.IT;
  const int origin = s.chain_start != 0 ? s.chain_start : s.SIMDATS;
  for_each_state_item(s, [&](const StateItem& item) {
    out << item.name << ' ' << static_cast<char>(item.kind) << ' ' << item.count;
    const std::string_view name = item.name;
    if (name == "STEPS") {
      out << ' ' << steps;
    } else if (name == "CHAIN_START") {
      out << ' ' << origin;
    } else {
      for (int k = 0; k < item.count; ++k) write_value(out, item.kind, item.data, k);
    }
    out << '\n';
  });
  out << "END\n";
  out.close();
  if (!out) fatal("Cannot write the state file " + file);
  print_line(s, " STATE SAVED TO ", file, " AT DATE ", s.CURDATE, " AFTER TIME STEP ", s.IT);
}

void save_due_states(SimulationState& s) {
  while (s.save_state_next <= s.NSAVESTATEDATE) {
    const int date = s.SAVESTATEDATE(s.save_state_next);
    if (s.CURDATE < date) return;
    // A date the run passed between two steps is saved at the first midnight
    // on or after it; a state is only saved at midnight, where a run can start.
    if (s.cal.time_of_day != 0) return;
    write_state_file(s, dated_state_name(s.SAVESTATE, date));
    ++s.save_state_next;
  }
}

void save_final_state(SimulationState& s) {
  if (s.SAVESTATE.empty() || s.ERRFLAG != 0 || s.check_only) return;
  write_state_file(s, s.SAVESTATE);
}

}  // namespace lotrema
