// Wave files: one per wave station, either a time series (one record per wave
// time step: date, time of day, height, period, angle) or a single constant
// condition. The start-up scan fixes the wave time step from the first two
// records of the last station's file and keeps the dates of its first NWE
// records; during the run every due step takes the next record of each file.
#include "input/wave_input.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/calendar.h"
#include "core/messages.h"
#include "input/data_file.h"
#include "input/record_dates.h"

namespace lotrema {

namespace {

constexpr std::string_view kReviseWaveFiles =
    " PLEASE REVIEW AND REVISE YOUR .cfg AND INPUT WAVE FILES AS APPROPRIATE.";

// A calm event: no waves reach the coast.
constexpr float kCalmHeight = 0.0f;
constexpr float kCalmPeriod = 0.1f;
constexpr float kCalmAngle = 0.0f;

bool blank_line(std::string_view line) {
  for (char c : line) {
    if (c != ' ' && c != '\t' && c != ',') return false;
  }
  return true;
}

std::string_view station_name(const SimulationState& s, int i) {
  if (static_cast<std::size_t>(i) < s.wave_file_name.size()) {
    return trimmed_name(s.wave_file_name[static_cast<std::size_t>(i)]);
  }
  return {};
}

// The open file of station i as a data file. Allocates nothing: the line
// counter and the line buffer live in the state.
DataFile station_file(SimulationState& s, int i) {
  const auto k = static_cast<std::size_t>(i);
  if (k >= s.wave_stream.size() || !s.wave_stream[k] || !s.wave_stream[k]->is_open() ||
      k >= s.wave_line.size()) {
    data_file_fatal(s, "Wave file of station " + std::to_string(i) + " is not open");
  }
  return DataFile(s, *s.wave_stream[k], station_name(s, i), s.wave_line[k], s.wave_buffer);
}

// The next record line. False at the end of the records, which may be
// followed by blank lines; a blank line with records after it is a read error.
bool next_record_line(DataFile& f) {
  if (!f.next_line()) return false;
  if (!blank_line(f.line())) return true;
  const long line = f.line_number();
  if (f.rest_is_blank()) return false;
  f.read_error_at(line, "a blank line among the wave records");
}

// Date and time of day (HHMM) of the current record.
void read_date_and_time(DataFile& f, int& date, int& time) {
  f.require_value(date, "the date of the wave record");
  f.require_value(time, "the time of day of the wave record");
  if (time < INT16_MIN || time > INT16_MAX) {
    f.read_error("the time of day " + std::to_string(time) + " is not an HHMM time");
  }
}

std::string wave_step_text(const SimulationState& s) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "the previous record plus the wave step of %g hours",
                static_cast<double>(s.wave_step_minutes) / 60.0);
  return buf;
}

// Every record of a station's series after the file's first must follow the
// previous one by the wave step; after the wrap at the end of the file the
// first record is read again and must be the one read at the start. A record
// deleted, duplicated or misdated would otherwise shift the series against
// the calendar (and against the other stations) without a trace.
void check_record_clock(SimulationState& s, int i, const DataFile& f, int date, int time) {
  check_record_date(s, f, date, time);
  SimulationState::WaveRecordClock& c = s.wave_clock(i);
  if (f.line_number() == 1) {
    if (!c.started) {
      c.started = true;
      c.first_date = date;
      c.first_time = time;
    } else {
      check_record_follows(s, "Wave file", f.name(), f.line_number(), date, time, c.first_date,
                           c.first_time, "the first record of the file, read again after its end");
    }
  } else {
    int expected_date = 0, expected_time = 0;
    add_record_step(s, c.last_date, c.last_time, s.wave_step_minutes, expected_date, expected_time);
    if (date != expected_date || time != expected_time)
      check_record_follows(s, "Wave file", f.name(), f.line_number(), date, time, expected_date,
                           expected_time, wave_step_text(s));
  }
  c.last_date = date;
  c.last_time = time;
}

[[noreturn]] void wave_step_error(SimulationState& s, std::string_view line1,
                                  std::string_view fatal_text) {
  print_line(s, line1);
  print_line(s, " review and revise your input wave files.");
  fatal(fatal_text);
}

// The wave time step in hours from the dates and times of two consecutive
// records. Steps that cross the end of a month or a year are refused.
// The step in minutes is kept in wave_step_minutes.
float wave_time_step(SimulationState& s, int date1, int time1, int date2, int time2) {
  const int hour1 = time1 / 100;
  const int hour2 = time2 / 100;
  int minutes = (hour2 - hour1) * 60 + ((time2 - hour2 * 100) - (time1 - hour1 * 100));
  if (date1 != date2) {
    const DateParts d1 = split_date(date1);
    const DateParts d2 = split_date(date2);
    if (d1.year != d2.year) {
      wave_step_error(s, " ERROR.  Time step in WAVEFILE exceeds one year.  Please",
                      "ERROR. Wave time step exceeds one year.");
    }
    if (d1.month != d2.month) {
      wave_step_error(s, " ERROR.  Time step in WAVEFILE exceeds one month.  Please",
                      "ERROR. Wave time step exceeds one month.");
    }
    minutes += (d2.day - d1.day) * 24 * 60;
  }
  s.wave_step_minutes = minutes;
  return static_cast<float>(minutes) / 60.0f;
}

// The event counter starts at the first of the NWE records that falls on the
// start's month and day, whatever its year; at 1 when none does.
void choose_first_event(SimulationState& s) {
  s.event_counter = 1;
  const DateParts start = split_date(s.SIMDATS);
  for (int j = 1; j <= s.NWE; ++j) {
    const DateParts d = split_date(s.event_date[static_cast<std::size_t>(j)]);
    if (d.month == start.month && d.day == start.day) {
      s.event_counter = j;
      return;
    }
  }
}

void write_cycling_warning(SimulationState& s) {
  constexpr std::string_view kIndent = "                                            ";  // 44
  constexpr std::string_view kStars =
      "***************************************************************";
  const int first_date = s.event_date.size() > 1 ? s.event_date[1] : 0;
  print_line(s, kIndent, kStars, " WARNING: Current wave event exceeds maximum number of wave    ",
             "          events as specified in control file(*.lot).          ",
             "          Cycling back to first wave event.                    ",
             "          Specified maximum number of wave events: ", s.NWE, " ",
             "          Current simulation date is:             ", s.CURDATE,
             "          Newly cycled wave event date is:        ", first_date, kStars);
}

// Reads the next record of station i's time series into hz, t, zz. Returns
// true when the file had to go back to its first record.
bool read_series_record(SimulationState& s, int i, float& hz, float& t, float& zz) {
  DataFile f = station_file(s, i);
  // Until the first record of the run is found, records dated before the
  // start are skipped; afterwards every read takes the next record.
  const bool find_start = s.wave_records(i) == 0;
  bool wrapped = false;
  for (;;) {
    if (!next_record_line(f)) {
      if (find_start) {
        data_file_fatal(s, "Wave file " + std::string(f.name()) +
                               " holds no record dated on or after the start date " +
                               std::to_string(s.SIMDATS));
      }
      if (wrapped) {
        data_file_fatal(s, "Wave file " + std::string(f.name()) + " holds no wave record");
      }
      // End of the series: go back to its first record and go on from there.
      f.rewind();
      wrapped = true;
      continue;
    }
    int date = 0;
    int time = 0;
    read_date_and_time(f, date, time);
    f.require_value(hz, "the wave height");
    f.require_value(t, "the wave period");
    f.require_value(zz, "the wave angle");
    check_record_clock(s, i, f, date, time);
    if (find_start && date < s.SIMDATS) {
      ++s.wave_skipped(i);
      continue;
    }
    // Which record the series started from, when it did not start at its
    // first (a run that starts later than its files; runs that start with
    // their files print nothing more).
    if (find_start && s.wave_skipped(i) > 0) {
      print_line(s, " WAVE FILE ", f.name(), ": ", std::to_string(s.wave_skipped(i)),
                 " RECORDS BEFORE THE START SKIPPED");
      print_line(s, " FIRST RECORD USED: DATED ", date_and_time_text(date, time));
    }
    ++s.wave_records(i);
    return wrapped;
  }
}

void read_constant_record(SimulationState& s, int i, float& hz, float& t, float& zz) {
  DataFile f = station_file(s, i);
  f.rewind();
  if (!next_record_line(f)) f.end_of_file_error("the wave height, period and angle");
  f.require_value(hz, "the wave height");
  f.require_value(t, "the wave period");
  f.require_value(zz, "the wave angle");
  ++s.wave_records(i);
}

}  // namespace

void scan_wave_files(SimulationState& s) {
  if (s.NSTATIONS < 1) data_file_fatal(s, "No wave station is given (no WAVEID line)");
  if (s.NSTATIONS > kMaxStations) {
    data_file_fatal(s, "Too many wave stations: at most " + std::to_string(kMaxStations));
  }
  if (s.NWE < 0) data_file_fatal(s, "The number of wave events NWE must not be negative");
  if (s.NWE > kMaxWaveEvents) {
    data_file_fatal(s, "Too many wave events: NWE is at most " + std::to_string(kMaxWaveEvents));
  }
  const auto stations = static_cast<std::size_t>(s.NSTATIONS) + 1;
  if (s.wave_line.size() < stations) s.wave_line.resize(stations, 0);
  for (int i = 1; i <= s.NSTATIONS; ++i) {
    station_file(s, i);  // every station's file must be open
    s.wave_records(i) = 0;
    s.wave_skipped(i) = 0;
    s.wave_clock(i) = SimulationState::WaveRecordClock{};
  }
  s.wave_step_minutes = 0;

  if (s.NWE > 0) {
    const auto entries = static_cast<std::size_t>(s.NWE) + 1;
    s.event_date.assign(entries, 0);
    s.event_time.assign(entries, 0);
    // The dates of the first NWE records of the last station's file; the
    // first two records also fix the wave time step, so a series of one
    // event still needs a second record.
    DataFile f = station_file(s, s.NSTATIONS);
    f.rewind();
    const int records = s.NWE > 2 ? s.NWE : 2;
    int date[3] = {0, 0, 0};
    int time[3] = {0, 0, 0};
    int previous_date = 0, previous_time = 0;
    for (int r = 1; r <= records; ++r) {
      if (!next_record_line(f)) {
        f.end_of_file_error(r <= s.NWE ? "wave record " + std::to_string(r) +
                                             " of the NWE = " + std::to_string(s.NWE) + " records"
                                       : std::string("the second wave record"));
      }
      int d = 0;
      int t = 0;
      read_date_and_time(f, d, t);
      check_record_date(s, f, d, t);
      if (r <= 2) {
        date[r] = d;
        time[r] = t;
      }
      // The first two records fix the wave step; the later ones of the scan
      // must follow it (a step that is not positive is refused below).
      if (r == 2) s.DTWAVE = wave_time_step(s, date[1], time[1], date[2], time[2]);
      if (r > 2 && s.wave_step_minutes > 0) {
        int expected_date = 0, expected_time = 0;
        add_record_step(s, previous_date, previous_time, s.wave_step_minutes, expected_date,
                        expected_time);
        if (d != expected_date || t != expected_time)
          check_record_follows(s, "Wave file", f.name(), f.line_number(), d, t, expected_date,
                               expected_time, wave_step_text(s));
      }
      previous_date = d;
      previous_time = t;
      if (r <= s.NWE) {
        s.event_date[static_cast<std::size_t>(r)] = d;
        s.event_time[static_cast<std::size_t>(r)] = static_cast<std::int16_t>(t);
      }
    }
    f.rewind();
  } else {
    s.DTWAVE = s.DT;  // constant waves hold for every step
  }
  choose_first_event(s);
  check_wave_steps(s);
}

void check_wave_steps(SimulationState& s) {
  if (s.DT > s.DTWAVE) {
    print_line(s, " ERROR. SIMULATION TIME STEP GREATER THAN TIME STEP IN WAVE FILE.");
    print_line(s, kReviseWaveFiles);
    fatal("ERROR. Simulation time step greater than wave time step");
  }
  // Steps compared in thousandths of an hour.
  if (std::fmod(s.DTWAVE * 1000.0f, s.DT * 1000.0f) != 0.0f) {
    print_line(s, " ERROR. TIME STEP IN WAVE FILE MUST BE A MULTIPLE OF SIMULATION TIME STEP.");
    print_line(s, kReviseWaveFiles);
    fatal("ERROR. Wave time step not a multiple of simulation time step");
  }
  s.wave_ratio = static_cast<int>(std::lround(s.DTWAVE / s.DT));
}

bool wave_event_due(const SimulationState& s, int it) {
  if (s.wave_ratio <= 1) return true;
  return (it - 1) % s.wave_ratio == 0;
}

void read_wave_events(SimulationState& s) {
  bool wrapped = false;
  for (int i = 1; i <= s.NSTATIONS; ++i) {
    float hz = 0.0f;
    float t = 0.0f;
    float zz = 0.0f;
    if (s.NWE > 0) {
      if (read_series_record(s, i, hz, t, zz)) {
        wrapped = true;
        // The scanned file is back at its first record: the counter follows it.
        if (i == s.NSTATIONS) s.event_counter = 1;
      }
    } else {
      read_constant_record(s, i, hz, t, zz);
    }
    // Validity limits, in this order; a rejected event becomes a calm one.
    if (hz < 0.1f || t < 0.1f) {
      hz = kCalmHeight;
      t = kCalmPeriod;
      zz = kCalmAngle;
    }
    if (hz > 98.0f || t > 98.0f) {
      hz = kCalmHeight;
      t = kCalmPeriod;
      zz = kCalmAngle;
    }
    if (zz > 90.0f || zz < -90.0f) {
      hz = kCalmHeight;
      t = kCalmPeriod;
      zz = kCalmAngle;
      ++s.rejected_angles;
    }
    s.HZS(i) = hz;
    s.TS(i) = t;
    s.ZZS(i) = zz;
  }
  // A warning written by the event counter after the previous read announces
  // the wrap of this read; otherwise the wrap is announced now.
  if (wrapped && !s.cycle_warned) write_cycling_warning(s);
  s.cycle_warned = false;
}

void advance_event_counter(SimulationState& s) {
  if (s.NWE <= 0) return;  // constant waves have no event series
  ++s.event_counter;
  if (s.event_counter > s.NWE) {
    s.event_counter = 1;
    write_cycling_warning(s);
    s.cycle_warned = true;
  }
}

void read_station_series(SimulationState& s, int i, std::vector<float>& height,
                         std::vector<float>& period, std::vector<int>& date) {
  height.clear();
  period.clear();
  date.clear();
  DataFile f = station_file(s, i);
  f.rewind();
  for (int r = 1; r <= s.NWE; ++r) {
    if (!next_record_line(f))
      f.end_of_file_error("wave record " + std::to_string(r) +
                          " of the NWE = " + std::to_string(s.NWE) + " records");
    int d = 0;
    int time = 0;
    float hz = 0.0f, t = 0.0f, zz = 0.0f;
    read_date_and_time(f, d, time);
    f.require_value(hz, "the wave height");
    f.require_value(t, "the wave period");
    f.require_value(zz, "the wave angle");
    // The validity limits of read_wave_events.
    const bool valid =
        hz >= 0.1f && t >= 0.1f && hz <= 98.0f && t <= 98.0f && zz <= 90.0f && zz >= -90.0f;
    height.push_back(valid ? hz : kCalmHeight);
    period.push_back(valid ? t : kCalmPeriod);
    date.push_back(d);
  }
  f.rewind();
}

}  // namespace lotrema
