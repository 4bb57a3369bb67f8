#include "core/calendar.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/messages.h"

namespace lotrema {

namespace {

// Largest number of units per day of the running calendar: finer than a
// tenth of a millisecond, and small enough that a position plus a step never
// comes near the range of 64-bit integers.
constexpr std::int64_t kMaxDayUnits = 1000000000;
// Whole days of a step beyond a month all act alike (the month-end rule moves
// to day 1 of the next month), so a huge step is held at this many days.
constexpr double kMaxStepDays = 1.0e12;
// CalendarDates are 32-bit: the year must stay well inside 214748.
constexpr double kMaxCalendarYear = 214000.0;

long long floor_div(long long a, long long b) {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Number of years y in first..last with y divisible by 4.
long long leap_years(long long first, long long last) {
  if (last < first) return 0;
  return floor_div(last, 4) - floor_div(first - 1, 4);
}

int month_length_or_zero(const SimulationState& s, int month) {
  if (month < 1 || month > 12) return 0;
  return static_cast<int>(s.month_length(month));
}

int calendar_date(long long year, long long month, long long day) {
  const long long d = year * 10000 + month * 100 + day;
  return static_cast<int>(std::clamp<long long>(d, INT_MIN, INT_MAX));
}

// Days from the start date to the end date by the month sums, with a leap day
// for every year divisible by 4 in the range that the two months select.
long long run_days(const SimulationState& s, const DateParts& st, const DateParts& en) {
  const int lo = std::min(st.month, en.month);
  const int hi = std::max(st.month, en.month);
  long long month_sum = 0;
  for (int m = lo; m < hi; ++m) month_sum += month_length_or_zero(s, m);
  long long e = en.day - st.day;
  if (en.month < st.month) e = -e;
  long long days = e + month_sum;
  if (en.month < st.month) days = -days;
  days = static_cast<long long>(en.year - st.year) * 365 + days;
  // A start in January or February counts its own year's 29 February; an end
  // in January or February does not count the end year's.
  const long long first = st.month <= 2 ? st.year : st.year + 1LL;
  const long long last = en.month >= 3 ? en.year : en.year - 1LL;
  return days + leap_years(first, last);
}

// The line that names a refused date: "SIMDATS IS 0; ...".
std::string not_a_date(const char* keyword, int value) {
  return std::string(" ") + keyword + " IS " + std::to_string(value) +
         ": GIVE A DATE YYYYMMDD WITH YEAR, MONTH AND DAY OF 1 OR MORE.";
}

void time_step_error(SimulationState& s, const char* line1, const char* line2,
                     const char* fatal_text) {
  print_line(s, line1);
  print_line(s, line2);
  fatal(fatal_text);
}

}  // namespace

DateParts split_date(int date) {
  const int y = date / 10000;
  const int m = date / 100 - y * 100;
  return {y, m, date - m * 100 - y * 10000};
}

int days_in_month(const SimulationState& s, int year, int month) {
  int days = month_length_or_zero(s, month);
  if (month == 2 && year % 4 == 0) days += 1;
  return days;
}

void set_calendar_step(CalendarPosition& c, float dt_hours) {
  const double step = static_cast<double>(dt_hours) / 24.0;  // days per step
  double whole = std::floor(step);
  const double part = step - whole;
  whole = std::min(whole, kMaxStepDays);
  const double tolerance = 1.0e-6 * step;
  // Convergents h/k of the continued fraction of the part of a day: the first
  // one within the tolerance is the simplest fraction of that accuracy.
  std::int64_t h0 = 0, h1 = 1, k0 = 1, k1 = 0;
  std::int64_t p = 0, q = 1;
  double x = part;
  for (int term = 0; term < 64; ++term) {
    const double a = std::floor(x);
    if (a * static_cast<double>(k1) + static_cast<double>(k0) > static_cast<double>(kMaxDayUnits))
      break;
    const auto ai = static_cast<std::int64_t>(a);
    const std::int64_t h2 = ai * h1 + h0;
    const std::int64_t k2 = ai * k1 + k0;
    h0 = h1;
    h1 = h2;
    k0 = k1;
    k1 = k2;
    p = h1;
    q = k1;
    if (std::fabs(static_cast<double>(p) / static_cast<double>(q) - part) <= tolerance) break;
    const double rest = x - a;
    if (!(rest > 0.0)) break;
    x = 1.0 / rest;
  }
  if (p >= q) {  // the part rounded up to a whole day
    whole += 1.0;
    p -= q;
  }
  c.step_days = static_cast<std::int64_t>(whole);
  c.step_part = p;
  c.day_units = q;
  c.time_of_day = 0;
}

void compute_run_length(SimulationState& s) {
  if (!(s.DT > 0.0f)) input_error(s, {"DT must be > 0."});
  s.STEPSDAY = 24.0f / s.DT;
  const DateParts st = split_date(s.SIMDATS);
  if (st.month > 12 || st.day > 31)
    input_error(s, {" ERROR. INCORRECT FORMAT ON SIMULATION START DATE.",
                    " PLEASE CORRECT YOUR .cfg FILE."});
  if (s.SIMDATS < s.SIMDATE) {
    // A missing, zero or negative start date, or one without a month or a
    // day, would start the calendar in year 0 and count the run from there
    // (thousands of years of steps). The small equal pair of the step-count
    // form below is not a date and is left alone.
    if (st.year < 1 || st.month < 1 || st.day < 1)
      input_error(s, {" ERROR. INCORRECT FORMAT ON SIMULATION START DATE.",
                      " PLEASE CORRECT YOUR .cfg FILE.", not_a_date("SIMDATS", s.SIMDATS)});
    const DateParts en = split_date(s.SIMDATE);
    // The month sums read the month table: an end month past December has no length.
    if (en.month > 12)
      input_error(s, {" ERROR. INCORRECT FORMAT ON SIMULATION ENDING DATE.",
                      " PLEASE CORRECT YOUR .cfg FILE."});
    if (en.year < 1 || en.month < 1 || en.day < 1)
      input_error(s, {" ERROR. INCORRECT FORMAT ON SIMULATION ENDING DATE.",
                      " PLEASE CORRECT YOUR .cfg FILE.", not_a_date("SIMDATE", s.SIMDATE)});
    const long long days = run_days(s, st, en);
    // The number of steps is formed in 32-bit reals, halves rounded away from zero.
    const float steps = static_cast<float>(days) * s.STEPSDAY;
    if (!(steps > -2147483648.0f && steps < 2147483648.0f))
      input_error(s, {"Run too long: NTS exceeds 2147483647; check SIMDATS, SIMDATE and DT"});
    s.run_days_steps = steps;
    s.ntsFromDays = true;
    s.NTS = static_cast<int>(std::lround(steps));
  } else {
    if (s.SIMDATE >= 18000000)
      input_error(s, {" ERROR. SIMULATION ENDING DATE MUST BE LATER THAN",
                      " THE STARTING DATE. PLEASE CORRECT YOUR .cfg FILE."});
    // A small end date equal to the start is the number of steps itself.
    s.NTS = s.SIMDATE;
    s.run_days_steps = 0.0f;
    s.ntsFromDays = false;
  }
  if (s.NTS < 1) input_error(s, {"NTS must be at least 1: check SIMDATS, SIMDATE and DT"});
  // The calendar never runs ahead of the simulated time, so its last year is
  // bounded by the run's length in days.
  const double years = static_cast<double>(s.NTS) * (static_cast<double>(s.DT) / 24.0) / 365.0;
  if (static_cast<double>(st.year) + years + 2.0 > kMaxCalendarYear)
    input_error(s, {"Run too long for the calendar: check SIMDATS, SIMDATE and DT"});

  CalendarPosition& c = s.cal;
  c = CalendarPosition{};
  c.year = st.year;
  c.month = st.month;
  c.day = st.day;
  set_calendar_step(c, s.DT);
}

void check_time_steps(SimulationState& s) {
  if (!(s.DT > 0.0f)) fatal("DT must be > 0.");
  if (!(s.DTSAVE > 0.0f)) fatal("DTSAVE must be > 0.");
  // Steps are compared in thousandths of an hour, as 32-bit reals.
  const float dt = s.DT * 1000.0f;
  if (s.DT > s.DTWAVE)
    time_step_error(s, " ERROR. SIMULATION TIME STEP GREATER THAN TIME STEP IN WAVE FILE.",
                    " PLEASE REVIEW AND REVISE YOUR .cfg AND INPUT WAVE FILES AS APPROPRIATE.",
                    "ERROR. Simulation time step greater than wave time step");
  if (std::fmod(s.DTWAVE * 1000.0f, dt) != 0.0f)
    time_step_error(s, " ERROR. TIME STEP IN WAVE FILE MUST BE A MULTIPLE OF SIMULATION TIME STEP.",
                    " PLEASE REVIEW AND REVISE YOUR .cfg AND INPUT WAVE FILES AS APPROPRIATE.",
                    "ERROR. Wave time step not a multiple of simulation time step");
  if (std::fmod(s.DTSAVE * 1000.0f, dt) != 0.0f)
    time_step_error(s, " ERROR. DTSAVE MUST BE A MULTIPLE OF SIMULATION TIME STEP.",
                    " PLEASE  REVIEW AND REVISE YOUR .cfg FILE.",
                    "ERROR. DTSAVE not a multiple of simulation time step.");
  // An interval longer than any run saves only at the first step and the end.
  const float ratio = s.DTSAVE / s.DT;
  s.NSAVE = ratio < 2147483647.0f ? static_cast<int>(std::lround(ratio)) : INT_MAX;
  if (s.KTRANS == 1) {
    if (dt > s.DTWL * 1000.0f)
      time_step_error(
          s, " ERROR. SIMULATION TIME STEP GREATER THAN TIME STEP IN WATER LEVEL FILE.",
          " PLEASE REVIEW AND REVISE YOUR .cfg AND INPUT WATER LEVEL FILES AS APPROPRIATE.",
          "ERROR. Simulation time step greater than water level time step");
    if (std::fmod(s.DTWL * 1000.0f, dt) != 0.0f)
      time_step_error(
          s, " ERROR. TIME STEP IN WATER LEVEL FILE MUST BE A MULTIPLE OF SIMULATION TIME STEP.",
          " PLEASE REVIEW AND REVISE YOUR .cfg AND INPUT WATER LEVEL FILES AS APPROPRIATE.",
          "ERROR. Water level time step not a multiple of simulation time step");
  }
}

long long step_position(const SimulationState& s, CalendarPosition& c) {
  const std::int64_t t = c.time_of_day + c.step_part;
  long long d = c.day + c.step_days + t / c.day_units;
  c.time_of_day = t % c.day_units;
  // A start on day 0 (or earlier) begins at midnight of day 1.
  if (d < 1) {
    d = 1;
    c.time_of_day = 0;
  }
  const long long reached = d;
  // Past the month's end: day 1 of the next month at the same time of day;
  // whole days beyond that (steps longer than a day) are dropped.
  if (d > days_in_month(s, c.year, c.month)) {
    c.month += 1;
    d = 1;
  }
  c.day = static_cast<int>(d);
  if (c.month == 13 && !c.year_latch) {
    c.month = 1;
    c.year += 1;
    c.year_latch = true;
    c.rollovers += 1;
  }
  if (c.month >= 2 && c.year_latch) c.year_latch = false;
  return reached;
}

void advance_calendar(SimulationState& s) {
  CalendarPosition& c = s.cal;
  const int day_before = c.day;
  const long long reached = step_position(s, c);
  if (c.day_latch && reached != day_before) c.day_latch = false;
  s.CURDATE = calendar_date(c.year, c.month, c.day);
  // The next step's date by the same rule, on a copy.
  CalendarPosition next = c;
  step_position(s, next);
  s.NEXTDATE = calendar_date(next.year, next.month, next.day);
}

int run_origin(const SimulationState& s) {
  return s.chain_start != 0 ? s.chain_start : s.SIMDATS;
}

bool anniversary_due(const SimulationState& s) {
  if (s.IT == s.NTS) return true;
  const long long target = static_cast<long long>(run_origin(s)) + 10000LL * s.cal.rollovers;
  return !s.cal.day_latch && static_cast<long long>(s.CURDATE) == target;
}

void mark_anniversary(SimulationState& s) {
  s.cal.day_latch = true;
}

}  // namespace lotrema
