// Water level file: a time series of still-water levels, one record per line
// (date YYYYMMDD, time of day HHMM, level), read at start-up when breakwater
// transmission is computed. The level in force shifts the depth at the
// breakwaters and at the groin tips. The records are used in order, each for
// the same number of time steps, and the series starts again at its first
// record after the last one.
#include "input/water_levels.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/messages.h"
#include "input/data_file.h"
#include "input/record_dates.h"

namespace lotrema {

namespace {

// Each step check writes its two lines to the print file, then stops the run.
[[noreturn]] void water_level_step_error(SimulationState& s, std::string_view line1,
                                         std::string_view line2, std::string_view fatal_text) {
  print_line(s, line1);
  print_line(s, line2);
  fatal(fatal_text);
}

// The largest water level, in metres above or below the datum of the
// structure depths, that a study can meet: the largest tidal ranges (about
// 16 m) with the highest storm surges (about 9 m) stay within it. A level
// beyond it is a unit or column mistake, and it would make the depth at a
// breakwater or a groin tip meaningless.
constexpr float kLargestWaterLevel = 25.0f;

// Reads record r (1-based) of the file into the series.
void read_record(SimulationState& s, DataFile& f, int r, std::vector<long>& record_line) {
  if (!f.next_line()) {
    f.end_of_file_error("water level record " + std::to_string(r) + " of the " +
                        std::to_string(s.NWL) + " records given on the WLFILE line");
  }
  int date = 0;
  int time = 0;
  float level = 0.0f;
  f.require_value(date, "the date of the water level record");
  f.require_value(time, "the time of day of the water level record");
  if (time < INT16_MIN || time > INT16_MAX) {
    f.read_error("the time of day " + std::to_string(time) + " is not an HHMM time");
  }
  f.require_value(level, "the water level");
  check_record_date(s, f, date, time);
  if (!(std::fabs(level * s.length_factor) <= kLargestWaterLevel)) {
    const bool feet = s.length_factor != 1.0f;
    char bound[80];
    std::snprintf(bound, sizeof bound, "%g %s", feet ? 82.0 : 25.0, feet ? "ft" : "m");
    char found[40];
    std::snprintf(found, sizeof found, "%g", static_cast<double>(level));
    f.read_error("the water level " + std::string(found) + " is beyond +-" + bound +
                 ", the largest level a coast meets");
  }
  s.wl_date.push_back(date);
  s.wl_time.push_back(static_cast<std::int16_t>(time));
  // Levels are kept in metres.
  s.wl_level.push_back(level * s.length_factor);
  record_line.push_back(f.line_number());
}

}  // namespace

bool read_water_levels(SimulationState& s) {
  console_line(s, "Reading WTRELFILE");
  const std::string_view name = trimmed_name(s.WLFILE);
  if (!s.wl_stream.is_open()) {
    data_file_fatal(s, "Computed transmission (KTMETDB) needs a water level file (WLFILE line)");
  }
  // The file's time step comes from its first two records.
  if (s.NWL < 2) {
    data_file_fatal(s, "Water level file " + std::string(name) + ": the WLFILE line gives " +
                           std::to_string(s.NWL) + " records, at least 2 are needed");
  }

  long line = 0;
  std::string buffer;
  DataFile f(s, s.wl_stream, name, line, buffer);
  // Entry 0 unused: records are numbered from 1. The tables grow with the
  // records actually read, so a count far beyond the file's length is reported
  // as a short file without claiming memory for it first.
  s.wl_date.assign(1, 0);
  s.wl_time.assign(1, 0);
  s.wl_level.assign(1, 0.0f);
  std::vector<long> record_line(1, 0);
  for (int r = 1; r <= s.NWL; ++r) read_record(s, f, r, record_line);

  // The step between records from the times of day of records 1 and 2 only;
  // their dates are not used, so records on two days give a negative step.
  const int time1 = s.wl_time[1];
  const int time2 = s.wl_time[2];
  const int hour1 = time1 / 100;
  const int hour2 = time2 / 100;
  const int minutes = (hour2 - hour1) * 60 + ((time2 - hour2 * 100) - (time1 - hour1 * 100));
  s.wl_step = static_cast<float>(minutes) / 60.0f;

  if (s.wl_step > 6.0f) {
    water_level_step_error(s, " ERROR.  Time step in water level file exceeds 6 hours.  Please",
                           " review and revise your input water level file.",
                           "ERROR. Water level time step exceeds 6 hours.");
  }
  if (s.DT > s.wl_step) {
    water_level_step_error(
        s, " ERROR. SIMULATION TIME STEP GREATER THAN TIME STEP IN WATER LEVEL FILE.",
        " PLEASE REVIEW AND REVISE YOUR .cfg AND INPUT WATER LEVEL FILE AS APPROPRIATE.",
        "ERROR. Simulation time step greater than water level time step.");
  }
  // Steps compared in thousandths of an hour.
  if (std::fmod(s.wl_step * 1000.0f, s.DT * 1000.0f) != 0.0f) {
    water_level_step_error(
        s, " ERROR. TIME STEP IN WATER LEVEL FILE MUST BE A MULTIPLE OF SIMULATION TIME STEP.",
        " PLEASE REVIEW AND REVISE YOUR WATER LEVEL FILE.",
        "ERROR. Water level time step not a multiple of simulation time step.");
  }
  // Every record follows the one before it by the step, so that a missing,
  // repeated or misdated record does not shift the levels after it.
  {
    char hours[40];
    std::snprintf(hours, sizeof hours, "%g hours", static_cast<double>(s.wl_step));
    const std::string why =
        std::string("the previous record plus the water level step of ") + hours;
    for (int r = 2; r <= s.NWL; ++r) {
      const auto k = static_cast<std::size_t>(r);
      int expected_date = 0, expected_time = 0;
      add_record_step(s, s.wl_date[k - 1], s.wl_time[k - 1], minutes, expected_date, expected_time);
      check_record_follows(s, "Water level file", name, record_line[k], s.wl_date[k], s.wl_time[k],
                           expected_date, expected_time, why);
    }
  }
  const float ratio = s.wl_step / s.DT;
  s.wl_ratio = ratio < 2147483647.0f ? static_cast<int>(std::lround(ratio)) : INT_MAX;
  // The series starts at its first record dated on or after the start, as
  // the wave files do: a run that starts later in the series takes the levels
  // of its own dates. (After the last record it goes back to record 1.)
  s.wl_first = 0;
  for (int r = 1; r <= s.NWL && s.wl_first == 0; ++r)
    if (s.wl_date[static_cast<std::size_t>(r)] >= s.SIMDATS) s.wl_first = r;
  if (s.wl_first == 0) {
    data_file_fatal(s, "Water level file " + std::string(name) +
                           " holds no record dated on or after the start date " +
                           std::to_string(s.SIMDATS));
  }
  s.wl_index = s.wl_first;
  return true;
}

void write_series_starts(SimulationState& s) {
  if (s.KTRANS == 1 && s.wl_first > 1 && static_cast<std::size_t>(s.wl_first) < s.wl_date.size()) {
    const auto r = static_cast<std::size_t>(s.wl_first);
    print_line(s, " WATER LEVEL FILE ", trimmed_name(s.WLFILE), ": ",
               std::to_string(s.wl_first - 1), " RECORDS BEFORE THE START SKIPPED");
    print_line(s, " FIRST RECORD USED: RECORD ", std::to_string(s.wl_first), ", DATED ",
               date_and_time_text(s.wl_date[r], s.wl_time[r]));
  }
  // The sea level is interpolated between records: the run starts within the
  // interval of the last record on or before its start.
  if (s.sea_level_file && s.sl_date.size() > 2 && s.sl_date[1] < s.SIMDATS) {
    std::size_t k = 1;
    while (k + 1 < s.sl_date.size() && s.sl_date[k + 1] <= s.SIMDATS) ++k;
    print_line(s, " SEA LEVEL FILE ", trimmed_name(s.SEALEVELFILE), ": THE RUN STARTS FROM RECORD ",
               std::to_string(k), ", DATED ", std::to_string(s.sl_date[k]));
  }
}

void advance_water_level(SimulationState& s) {
  const int ratio = s.wl_ratio > 0 ? s.wl_ratio : 1;
  if ((s.IT - 1) % ratio == 0) {
    ++s.wl_index;
    if (s.wl_index > s.NWL + 1) s.wl_index = 2;
  }
  const int record = s.wl_index - 1;
  if (record >= 1 && static_cast<std::size_t>(record) < s.wl_level.size()) {
    s.WLEVEL = s.wl_level[static_cast<std::size_t>(record)];
  }
}

}  // namespace lotrema
