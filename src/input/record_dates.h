// Dates and times of the records of a time series file (wave files, the
// water level file): each record carries a calendar date YYYYMMDD and a time
// of day HHMM, and follows the record before it by the file's time step.
#pragma once

#include <string>
#include <string_view>

#include "core/state.h"
#include "input/data_file.h"

namespace lotrema {

// True when date (YYYYMMDD) is a day of the model's calendar (every year
// divisible by 4 a leap year), with a year of 1 or more.
bool is_calendar_date(const SimulationState& s, int date);

// A CalendarDate and HHMM time as written in a data file: "20000101 0300".
std::string date_and_time_text(int date, int time);

// The date and time a step of the given minutes after (date, time), by the
// model's calendar. The date is a valid one, and the step is shorter than a
// month.
void add_record_step(const SimulationState& s, int date, int time, int minutes, int& next_date,
                     int& next_time);

// A record of a time series must carry a calendar date and a time of day:
// otherwise a read error of the file naming the line.
void check_record_date(const SimulationState& s, const DataFile& f, int date, int time);

// The record just read must carry the expected date and time; otherwise the
// run stops with "<kind> <name>, line <n>: dated <found>, expected
// <expected> (<why>)".
void check_record_follows(SimulationState& s, std::string_view kind, std::string_view name,
                          long line, int date, int time, int expected_date, int expected_time,
                          std::string_view why);

}  // namespace lotrema
