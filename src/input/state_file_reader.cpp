/*
 * Reads a start-state text file and applies it to a run. parse_state_file checks the header
 * "LOTREMA STATE 1". It then reads one item per line (name, one-letter kind, count, values) up to
 * END, and refuses malformed, duplicated or cut-short input. load_start_state checks the save
 * dates and the SAVESTATE name, and resets the chain clock. When STARTSTATE is given, it parses
 * that file, checks its date and clock, and keeps the parsed data in s.start_state.
 * apply_start_state must run after it: checked items must equal the run's values exactly, and
 * every other item is overwritten from the file.
 */
#include "input/state_file_reader.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/calendar.h"
#include "core/messages.h"
#include "core/state_items.h"
#include "input/data_file.h"

namespace lotrema {

namespace {

// The only version accepted; a file of any other version is refused at its first line.
constexpr int kVersion = 1;
// No item holds more values than the kept diffraction coefficients of the
// largest tip list over the largest grid.
constexpr long long kMostValues = static_cast<long long>(kMaxTips) * kMaxBoundaries;

// Prefixes every message with the file name; data_file_fatal does not return, so callers may use
// values as if the check had passed.
[[noreturn]] void refuse(SimulationState& s, const std::string& file, const std::string& text) {
  data_file_fatal(s, "State file " + file + ": " + text);
}

[[noreturn]] void refuse_line(SimulationState& s, const std::string& file, int line,
                              const std::string& text) {
  refuse(s, file, "line " + std::to_string(line) + ": " + text);
}

// One value of an item, parsed exactly as its kind was written.
bool parse_value(char kind, const std::string& word, double& out) {
  const char* begin = word.c_str();
  char* end = nullptr;
  // Cleared so an ERANGE left by an earlier call is not taken for this one.
  errno = 0;
  switch (kind) {
    case 'i':
    case 'l':
    case 'b': {
      const long long v = std::strtoll(begin, &end, 10);
      if (end == begin || *end != '\0' || errno == ERANGE) return false;
      if (kind == 'i' &&
          (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()))
        return false;
      if (kind == 'b' && v != 0 && v != 1) return false;
      if (kind == 'l' && (v < -(1LL << 53) || v > (1LL << 53))) return false;
      out = static_cast<double>(v);
      return true;
    }
    case 'f': {
      // Parsed with strtof, so the value carries the float rounding a float item holds.
      const float v = std::strtof(begin, &end);
      if (end == begin || *end != '\0') return false;
      out = static_cast<double>(v);
      return true;
    }
    case 'd': {
      const double v = std::strtod(begin, &end);
      if (end == begin || *end != '\0') return false;
      out = v;
      return true;
    }
    default:
      return false;
  }
}

// Words for the refusal of a value that does not parse under its kind.
const char* kind_text(char kind) {
  switch (kind) {
    case 'i':
    case 'l':
      return "an integer";
    case 'b':
      return "0 or 1";
    case 'f':
    case 'd':
      return "a number";
    default:
      return "a value";
  }
}

// For reals, 9 significant digits for a float and 17 for a double reproduce the value exactly, so
// two values that differ never print alike. Integer kinds print with no decimals; 40 characters
// hold any of these.
std::string value_text(char kind, double v) {
  char text[40];
  if (kind == 'f' || kind == 'd')
    std::snprintf(text, sizeof text, kind == 'f' ? "%.9g" : "%.17g", v);
  else
    std::snprintf(text, sizeof text, "%.0f", v);
  return text;
}

// Reads element k of the item's array, viewed as its kind, as a double; a Long is exact only
// within ±2^53.
double stored_value(const StateItem& item, int k) {
  switch (item.kind) {
    case StateItem::Kind::Int:
      return static_cast<const int*>(item.data)[k];
    case StateItem::Kind::Long:
      return static_cast<double>(static_cast<const std::int64_t*>(item.data)[k]);
    case StateItem::Kind::Bool:
      return static_cast<const bool*>(item.data)[k] ? 1.0 : 0.0;
    case StateItem::Kind::Float:
      return static_cast<const float*>(item.data)[k];
    case StateItem::Kind::Double:
      return static_cast<const double*>(item.data)[k];
  }
  return 0.0;
}

// apply_start_state checks that the file's kind equals the item's kind first, so an Int value here
// already lies in int range and is whole.
void store_value(const StateItem& item, int k, double v) {
  switch (item.kind) {
    case StateItem::Kind::Int:
      static_cast<int*>(item.data)[k] = static_cast<int>(v);
      break;
    case StateItem::Kind::Long:
      static_cast<std::int64_t*>(item.data)[k] = static_cast<std::int64_t>(v);
      break;
    case StateItem::Kind::Bool:
      static_cast<bool*>(item.data)[k] = v != 0.0;
      break;
    case StateItem::Kind::Float:
      static_cast<float*>(item.data)[k] = static_cast<float>(v);
      break;
    case StateItem::Kind::Double:
      static_cast<double*>(item.data)[k] = v;
      break;
  }
}

// The same value, bit for bit where it is a real (a NaN equals a NaN).
bool same_value(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

// The returned reference points into d.items and stays valid while d is unchanged.
const StateFileItem& required(SimulationState& s, const StartStateData& d, const char* name) {
  const StateFileItem* item = d.find(name);
  if (item == nullptr) refuse(s, d.file, std::string("the item ") + name + " is missing");
  return *item;
}

// A one-value item of the file.
double single(SimulationState& s, const StartStateData& d, const char* name) {
  const StateFileItem& item = required(s, d, name);
  if (item.values.size() != 1)
    refuse_line(s, d.file, item.line, std::string("the item ") + name + " must hold one value");
  return item.values[0];
}

}  // namespace

// Linear search returning the first match; names are unique, because parse_state_file refuses
// duplicates.
const StateFileItem* StartStateData::find(const std::string& name) const {
  for (const StateFileItem& item : items)
    if (item.name == name) return &item;
  return nullptr;
}

StartStateData parse_state_file(SimulationState& s, std::istream& in, const std::string& name) {
  StartStateData d;
  d.file = name;
  std::string text;
  int line = 0;
  // A file with no first line is refused outright.
  if (!std::getline(in, text)) refuse(s, name, "the file is empty");
  ++line;
  {
    std::istringstream first(text);
    std::string w1, w2, extra;
    long long version = 0;
    // The first line must be exactly three words: LOTREMA, STATE and an integer version; a fourth
    // word is refused.
    if (!(first >> w1 >> w2) || w1 + " " + w2 != "LOTREMA STATE" || !(first >> version) ||
        (first >> extra))
      refuse_line(s, name, 1, "not a state file (its first line must read \"LOTREMA STATE 1\")");
    if (version != kVersion)
      refuse_line(s, name, 1,
                  "version " + std::to_string(version) + "; this program reads version " +
                      std::to_string(kVersion));
    d.version = static_cast<int>(version);
  }
  bool ended = false;
  while (std::getline(in, text)) {
    ++line;
    // Drops the carriage return of a CRLF line end.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    std::istringstream words(text);
    StateFileItem item;
    std::string kind, word;
    // Empty and whitespace-only lines are skipped.
    if (!(words >> item.name)) continue;  // a blank line
    if (item.name == "END") {
      if (words >> word) refuse_line(s, name, line, "text after END");
      ended = true;
      break;
    }
    // The kind must be exactly one letter out of i, l, b, f, d.
    if (!(words >> kind) || kind.size() != 1 ||
        std::string("ilbfd").find(kind[0]) == std::string::npos)
      refuse_line(s, name, line, "the item " + item.name + " has no kind (i, l, b, f or d)");
    item.kind = kind[0];
    item.line = line;
    long long count = -1;
    if (!(words >> word)) refuse_line(s, name, line, "the item " + item.name + " has no count");
    {
      char* end = nullptr;
      errno = 0;
      count = std::strtoll(word.c_str(), &end, 10);
      // A count of 0 is accepted, giving an item with no values, such as an empty table.
      if (end == word.c_str() || *end != '\0' || errno == ERANGE || count < 0 ||
          count > kMostValues)
        refuse_line(s, name, line,
                    "the count " + word + " of the item " + item.name + " is not a count");
    }
    // All values of an item must stand on its own line; a shortfall reports how many were found.
    for (long long k = 0; k < count; ++k) {
      if (!(words >> word))
        refuse_line(s, name, line,
                    "the item " + item.name + " holds " + std::to_string(k) + " values, " +
                        std::to_string(count) + " are given");
      double v = 0.0;
      if (!parse_value(item.kind, word, v))
        refuse_line(s, name, line,
                    "value " + std::to_string(k + 1) + " of " + item.name + ", " + word +
                        ", is not " + kind_text(item.kind));
      item.values.push_back(v);
    }
    if (words >> word)
      refuse_line(
          s, name, line,
          "the item " + item.name + " holds more than its " + std::to_string(count) + " values");
    // Checked after parsing, so the message names the line of the second occurrence.
    if (d.find(item.name) != nullptr)
      refuse_line(s, name, line, "the item " + item.name + " is given twice");
    d.items.push_back(std::move(item));
  }
  // Lines after END are never read; without END the file counts as truncated.
  if (!ended) refuse(s, name, "the file is cut short (no END line)");
  return d;
}

void load_start_state(SimulationState& s) {
  if (s.NSAVESTATEDATE > 0 && s.SAVESTATE.empty())
    data_file_fatal(s, "SAVESTATEDATE needs a SAVESTATE file name");
  for (int k = 1; k <= s.NSAVESTATEDATE; ++k) {
    const int date = s.SAVESTATEDATE(k);
    const DateParts p = split_date(date);
    // A date is read as YYYYMMDD, must be at least 18000000, and needs a real month and a day
    // within that month.
    const bool dated = date >= 18000000 && p.month >= 1 && p.month <= 12 && p.day >= 1 &&
                       p.day <= days_in_month(s, p.year, p.month);
    if (!dated || date <= s.SIMDATS || date > s.SIMDATE)
      data_file_fatal(s, "SAVESTATEDATE " + std::to_string(date) +
                             ": give a date YYYYMMDD after SIMDATS and not after SIMDATE");
    // Save dates must rise strictly.
    if (k > 1 && date <= s.SAVESTATEDATE(k - 1))
      data_file_fatal(
          s, "SAVESTATEDATE " + std::to_string(date) + " does not follow the date before it");
  }
  // The state is written at the end of the run: a name that is one of the
  // run's own input files would destroy that file (the start state itself may
  // be written over: it has been read by then).
  if (!s.SAVESTATE.empty()) {
    // Trailing blanks and tabs are ignored on both sides of the comparison.
    auto blank_trimmed = [](std::string_view v) {
      while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
      return std::string(v);
    };
    const std::string save = blank_trimmed(s.SAVESTATE);
    std::vector<std::string> inputs = {s.config_name, s.DXFILE, s.INIFILE,
                                       s.REGFILE,     s.WLFILE, s.SEALEVELFILE};
    for (std::size_t i = 1; i < s.wave_file_name.size(); ++i) inputs.push_back(s.wave_file_name[i]);
    for (const std::string& given : inputs) {
      const std::string input = blank_trimmed(given);
      if (input.empty()) continue;
      std::error_code ec;
      // The text test catches an identical spelling. equivalent catches the same file under
      // another path; with an error_code it returns false instead of throwing, for instance when
      // the save file does not exist yet.
      if (input == save || std::filesystem::equivalent(input, save, ec))
        data_file_fatal(s, "SAVESTATE " + save + " names an input file of the run (" + input +
                               "): the state would be written over it");
    }
  }
  // Values for a run that starts fresh; replaced below when a start state is read.
  s.save_state_next = 1;
  s.chain_start = s.SIMDATS;
  s.steps_before = 0;
  if (s.STARTSTATE.empty()) return;

  const std::string& name = s.STARTSTATE;
  std::ifstream in(name);
  if (!in.is_open()) data_file_fatal(s, "Cannot open the state file " + name + " (STARTSTATE)");
  // Kept in shared ownership on the state until apply_start_state uses it.
  auto d = std::make_shared<StartStateData>(parse_state_file(s, in, name));
  const int date = static_cast<int>(single(s, *d, "DATE"));
  // The state must be dated the run's first day.
  if (date != s.SIMDATS)
    refuse(s, name,
           "the state is dated " + std::to_string(date) + ", the run starts on SIMDATS " +
               std::to_string(s.SIMDATS) + ": they must be the same day");
  // Only a state saved at time of day 0 can start a run.
  if (single(s, *d, "TIME_OF_DAY") != 0.0)
    refuse(s, name,
           "the state was saved during the day of " + std::to_string(date) +
               "; a run starts from a state saved at midnight");
  const double steps = single(s, *d, "STEPS");
  const double origin = single(s, *d, "CHAIN_START");
  // STEPS must fit an int, and the chain cannot start after the state's date.
  if (steps < 0.0 || steps > 2.0e9 || origin > date)
    refuse(s, name, "the clock of the runs before (STEPS, CHAIN_START) is out of range");
  s.steps_before = static_cast<int>(steps);
  s.chain_start = static_cast<int>(origin);
  s.start_state = std::move(d);
}

void apply_start_state(SimulationState& s) {
  if (!s.start_state) return;
  const StartStateData& d = *s.start_state;
  // Captured before the items are written, so the value restored after them is start-up's.
  const int date = s.CURDATE;
  for_each_state_item(s, [&](const StateItem& item) {
    // A table this run keeps empty (a process it does not use) may be absent:
    // a state saved before the process existed serves a run without it.
    if (item.table && !item.check && item.count == 0 && d.find(item.name) == nullptr) return;
    const StateFileItem& found = required(s, d, item.name);
    // A kind mismatch is refused before any value is compared or stored.
    if (found.kind != static_cast<char>(item.kind))
      refuse_line(s, d.file, found.line,
                  std::string("the item ") + item.name + " is of kind " + found.kind + ", not " +
                      static_cast<char>(item.kind));
    const int count = static_cast<int>(found.values.size());
    if (item.check) {
      // The grid and the structures: the run's own must be the file's.
      if (!item.table && count == 1 && !same_value(found.values[0], stored_value(item, 0)))
        refuse(s, d.file,
               std::string(item.name) + " differs: " + value_text(found.kind, found.values[0]) +
                   " in the state file, " + value_text(found.kind, stored_value(item, 0)) +
                   " in this run");
      // The count is compared before the elements, so the loop never reads past the run's array.
      if (count != item.count)
        refuse(s, d.file,
               std::string(item.name) + " differs: " + std::to_string(count) +
                   " values in the state file, " + std::to_string(item.count) + " in this run");
      for (int k = 0; k < count; ++k) {
        if (same_value(found.values[static_cast<std::size_t>(k)], stored_value(item, k))) continue;
        refuse(s, d.file,
               std::string(item.name) + "(" + std::to_string(k + 1) + ") differs: " +
                   value_text(found.kind, found.values[static_cast<std::size_t>(k)]) +
                   " in the state file, " + value_text(found.kind, stored_value(item, k)) +
                   " in this run");
      }
      return;
    }
    // A non-checked item must hold exactly the run's count; its values then overwrite the run's.
    if (count != item.count)
      refuse_line(s, d.file, found.line,
                  std::string("the item ") + item.name + " holds " + std::to_string(count) +
                      " values, this run needs " + std::to_string(item.count));
    for (int k = 0; k < count; ++k) store_value(item, k, found.values[static_cast<std::size_t>(k)]);
  });
  // The clock items keep the values start-up gave them: the date is the run's
  // start (checked), and the chain's clock was taken when the file was read.
  s.CURDATE = date;
  // Taken again from the file; these are the same values load_start_state took.
  s.steps_before = static_cast<int>(single(s, d, "STEPS"));
  s.chain_start = static_cast<int>(single(s, d, "CHAIN_START"));
}

}  // namespace lotrema
