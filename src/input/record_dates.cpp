/*
 * Validates, formats and advances the date and time of time-series records, and stops the run when
 * a record is off its expected date. add_record_step yields the expected date and time that
 * check_record_follows compares against; it expects a valid date, which check_record_date guards.
 */
#include "input/record_dates.h"

#include <cstdint>
#include <cstdio>

#include "core/calendar.h"

namespace lotrema {

bool is_calendar_date(const SimulationState& s, int date) {
  const DateParts d = split_date(date);
  return d.year >= 1 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
         d.day <= days_in_month(s, d.year, d.month);
}

std::string date_and_time_text(int date, int time) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%d %04d", date, time);
  return buf;
}

void add_record_step(const SimulationState& s, int date, int time, int minutes, int& next_date,
                     int& next_time) {
  // Within the day only the clock moves: the calendar below would give the
  // same date back.
  if (date > 0 && minutes >= 0 && time >= 0) {
    // Minutes past midnight plus the step, e.g. 0930 + 90 gives 660, so 1100 on the same day.
    const long long within = (time / 100) * 60LL + time % 100 + minutes;
    if (within < 24 * 60) {
      next_date = date;
      next_time = static_cast<int>((within / 60) * 100 + within % 60);
      return;
    }
  }
  const DateParts d = split_date(date);
  long long year = d.year, month = d.month, day = d.day;
  // Splits into whole days and leftover minutes: 2300 + 90 gives 1470, one day and 30 minutes, so
  // 0030 of the next day.
  long long total = (time / 100) * 60LL + time % 100 + minutes;
  long long days = total / (24 * 60);
  total -= days * 24 * 60;
  // Steps one day at a time so that month lengths and the year change come from days_in_month.
  for (; days > 0; --days) {
    if (++day > days_in_month(s, static_cast<int>(year), static_cast<int>(month))) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  }
  const long long date_value = year * 10000 + month * 100 + day;
  // Clamped so that a very large year cannot overflow int.
  next_date = date_value > INT32_MAX ? INT32_MAX : static_cast<int>(date_value);
  next_time = static_cast<int>((total / 60) * 100 + total % 60);
}

void check_record_date(const SimulationState& s, const DataFile& f, int date, int time) {
  if (!is_calendar_date(s, date)) {
    f.read_error(std::to_string(date) + " is not a date of the form YYYYMMDD");
  }
  // Accepts 0000 to 2359 only.
  if (time < 0 || time / 100 > 23 || time % 100 > 59) {
    f.read_error("the time of day " + std::to_string(time) + " is not an HHMM time");
  }
}

void check_record_follows(SimulationState& s, std::string_view kind, std::string_view name,
                          long line, int date, int time, int expected_date, int expected_time,
                          std::string_view why) {
  // Only an exact match of both date and time passes.
  if (date == expected_date && time == expected_time) return;
  data_file_fatal(s, std::string(kind) + " " + std::string(name) + ", line " +
                         std::to_string(line) + ": dated " + date_and_time_text(date, time) +
                         ", expected " + date_and_time_text(expected_date, expected_time) + " (" +
                         std::string(why) + ")");
}

}  // namespace lotrema
