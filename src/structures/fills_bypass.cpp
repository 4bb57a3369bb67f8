// Beach fills and sand bypassing.
//
// A fill of advance YADD over a window of D days raises the shoreline of its
// cells by YADD / (D STEPSDAY) in each step of the window, so that the whole
// advance is built once the window has passed (the sand volume is the advance
// times the fill length times the active profile height). A bypass operation
// of QBP cubic metres per hour over a placement length L adds QBP / L / 3600
// m3/s per metre to the source QSRC of each of its cells; the shoreline update
// turns a source into a shoreline advance of DT 3600 QSRC / (DCLOS + BERMHT)
// per step.
#include "structures/fills_bypass.h"

#include <string>

#include "core/calendar.h"
#include "core/messages.h"

namespace lotrema {

namespace {

bool is_date(int value) {
  return value > kFirstDateValue;
}

// A CalendarDate that names a day of the calendar: month 1..12 and a day of
// that month (29 February only in a year divisible by 4). The duration of a
// fill reads the month table, and a day that does not exist would make the
// duration disagree with the steps on which the fill acts.
bool is_calendar_day(const SimulationState& s, int date) {
  const DateParts p = split_date(date);
  if (p.month < 1 || p.month > 12) return false;
  return p.day >= 1 && p.day <= days_in_month(s, p.year, p.month);
}

void empty_line(SimulationState& s) {
  print_raw(s, "");
}

// ---- Beach fills ------------------------------------------------------------------

void fill_values_line(SimulationState& s, int k) {
  print_line(s, " BEACH FILL " + std::to_string(k) + ":  BFDATS =", s.BFDATS(k),
             "  BFDATE =", s.BFDATE(k));
}

[[noreturn]] void fill_error(SimulationState& s, int k, const char* what_lines,
                             const char* what_text) {
  print_line(s, " ERROR. BEACH FILL", k, what_lines);
  fill_values_line(s, k);
  print_line(s, " PLEASE CORRECT YOUR .cfg FILE.");
  s.prt->flush();
  fatal("ERROR. Beach fill " + std::to_string(k) + what_text);
}

void setup_fill(SimulationState& s, int k) {
  const int start = s.BFDATS(k);
  const int end = s.BFDATE(k);
  // Every fill is timed in the form of fill 1's start; a fill in the other
  // form never meets its window.
  if (is_date(start) != is_date(s.BFDATS(1))) {
    print_line(s, " WARNING. BEACH FILL", k,
               is_date(start) ? " IS TIMED BY DATES BUT FILL 1 BY"
                              : " IS TIMED BY TIME STEPS BUT FILL 1 BY");
    print_line(s, is_date(start) ? " TIME STEPS. ALL FILLS ARE TIMED AS FILL 1 IS: THIS FILL"
                                 : " DATES. ALL FILLS ARE TIMED AS FILL 1 IS: THIS FILL");
    print_line(s, " WILL NOT ACT.");
    empty_line(s);
  }
  if (is_date(start)) {
    if (!is_calendar_day(s, start) || !is_calendar_day(s, end)) {
      print_line(s, " ERROR. INCORRECT FORMAT ON BEACH FILL DATES.");
      print_line(s, " PLEASE CORRECT YOUR .spd FILE.");
      fill_values_line(s, k);
      s.prt->flush();
      fatal("ERROR. Incorrect format on beach fill dates.");
    }
  } else {
    // Steps count from 1: a window reaching back before step 1 would spread
    // the advance over steps that never come.
    if (start < 1) fill_error(s, k, " STARTS BEFORE TIME STEP 1.", " starts before time step 1.");
    if (is_date(end))
      fill_error(s, k, " STARTS AT A TIME STEP BUT ENDS ON A DATE.",
                 " starts at a time step but ends on a date.");
  }
  // An empty or reversed window would divide the advance by zero or by a
  // negative number of steps.
  if (end < start) fill_error(s, k, " ENDS BEFORE IT STARTS.", " ends before it starts.");

  if (is_date(start)) {
    const int days = fill_duration_days(s, start, end);
    s.YADD(k) = s.YADD(k) / (static_cast<float>(days) * s.STEPSDAY);
  } else {
    s.YADD(k) = s.YADD(k) / static_cast<float>(end - start + 1);
  }
}

// ---- Bypass operations ----------------------------------------------------------

void bypass_values_line(SimulationState& s, int k) {
  print_line(s, " BYPASS OPERATION " + std::to_string(k) + ":  BPDATS =", s.BPDATS(k),
             "  BPDATE =", s.BPDATE(k));
}

[[noreturn]] void bypass_error(SimulationState& s, int k, const char* what_lines,
                               const char* what_text) {
  print_line(s, " ERROR. BYPASS OPERATION", k, what_lines);
  bypass_values_line(s, k);
  print_line(s, " PLEASE CORRECT YOUR .cfg FILE.");
  empty_line(s);
  s.prt->flush();
  fatal("ERROR. Bypass operation " + std::to_string(k) + what_text);
}

void bypass_warning(SimulationState& s, const char* line1, const char* line2) {
  print_line(s, line1);
  print_line(s, line2);
  empty_line(s);
}

void setup_bypass_operation(SimulationState& s, int k) {
  const int start = s.BPDATS(k);
  const int end = s.BPDATE(k);
  // The window against the run, compared as given (step numbers included).
  if (start < s.SIMDATS)
    bypass_warning(s, " WARNING. BYPASS OPERATION STARTS BEFORE THE", " SIMULATION HAS STARTED.");
  if (start > s.SIMDATE)
    bypass_warning(s, " WARNING. BYPASS OPERATION STARTS AFTER THE", " SIMULATION HAS ENDED.");
  if (end < s.SIMDATS)
    bypass_warning(s, " WARNING. BYPASS OPERATION ENDS BEFORE THE", " SIMULATION HAS STARTED.");
  if (end > s.SIMDATE)
    bypass_warning(s, " WARNING. BYPASS OPERATION ENDS AFTER THE", " SIMULATION HAS ENDED.");
  // Every operation is timed in the form of operation 1's start; one in the
  // other form never meets its window.
  if (is_date(start) != is_date(s.BPDATS(1))) {
    print_line(s, " WARNING. BYPASS OPERATION", k,
               is_date(start) ? " IS TIMED BY DATES BUT OPERATION 1"
                              : " IS TIMED BY TIME STEPS BUT OPERATION 1");
    print_line(s, is_date(start) ? " BY TIME STEPS. ALL OPERATIONS ARE TIMED AS OPERATION 1 IS:"
                                 : " BY DATES. ALL OPERATIONS ARE TIMED AS OPERATION 1 IS:");
    print_line(s, " THIS OPERATION WILL NOT ACT.");
    empty_line(s);
  }

  if (s.IBPS(k) <= 0 || s.IBPE(k) > s.N) {
    print_line(s, " ERROR. BYPASSED MATERIAL IS PLACED OUTSIDE ");
    print_line(s, " CALCULATION GRID. PLEASE CORRECT YOUR ");
    print_line(s, " SPATIAL DOMAIN FILE.");
    empty_line(s);
    s.prt->flush();
    fatal("ERROR. Bypassed material placed outside calculation grid.");
  }
  if (s.IBPS(k) > s.IBPE(k)) {
    print_line(s, " ERROR. START X-COORDINATE OF PLACEMENT OF ");
    print_line(s, " BYPASS MATERIAL IS .GT. THE END X-COORDINATE.");
    print_line(s, " PLEASE CORRECT YOUR SPATIAL DOMAIN FILE.");
    empty_line(s);
    s.prt->flush();
    fatal("ERROR. Bypass start coordinate is greater than end coordinate.");
  }

  if (is_date(start)) {
    if (!is_calendar_day(s, start) || !is_calendar_day(s, end)) {
      print_line(s, " ERROR. INCORRECT FORMAT ON BYPASS OPERATION DATES.");
      print_line(s, " PLEASE CORRECT YOUR .cfg FILE.");
      bypass_values_line(s, k);
      empty_line(s);
      s.prt->flush();
      fatal("ERROR. Incorrect format on bypass operation dates.");
    }
  } else if (is_date(end)) {
    bypass_error(s, k, " STARTS AT A TIME STEP BUT ENDS ON A DATE.",
                 " starts at a time step but ends on a date.");
  }
  if (end < start) bypass_error(s, k, " ENDS BEFORE IT STARTS.", " ends before it starts.");
  // The shoreline of an inlet cell is not moved by the transport: sand placed
  // there would vanish on every step with waves.
  for (int c = s.IBPS(k); c <= s.IBPE(k); ++c) {
    if (s.INLCELL(c) != 0)
      bypass_error(s, k, " PLACES SAND ON AN INLET CELL.", " places sand on an inlet cell.");
  }

  // Volume per hour to m3 per hour per metre of the placement length.
  float length = 0.0f;
  for (int c = s.IBPS(k); c <= s.IBPE(k); ++c) length += s.DX(c);
  const float v = s.yard_factor;
  const float v3 = v * v * v;
  s.QBP(k) = s.QBP(k) * v3 / length;
}

// Operation 1 given by QQDATS, QQDATE, IQQS or IQQE alone places nothing: only
// BPDATS lines count operations.
bool lone_first_operation(const SimulationState& s) {
  return s.NBP == 0 && (s.BPDATS(1) != 0 || s.BPDATE(1) != 0 || s.IBPS(1) != 0 || s.IBPE(1) != 0);
}

}  // namespace

int fill_duration_days(const SimulationState& s, int start_date, int end_date) {
  const DateParts st = split_date(start_date);
  const DateParts en = split_date(end_date);
  int months = 0;
  if (en.month > st.month) {
    for (int m = st.month; m < en.month; ++m) months += static_cast<int>(s.month_length(m));
  } else if (en.month < st.month) {
    for (int m = en.month; m < st.month; ++m) months -= static_cast<int>(s.month_length(m));
  }
  return 365 * (en.year - st.year) + months + (en.day - st.day) + 1;
}

void setup_fills_and_bypass(SimulationState& s) {
  // Fills: each its own checks, then its advance per step.
  for (int k = 1; k <= s.NBF; ++k) setup_fill(s, k);

  if (s.NBP > kMaxBypass) {
    print_line(s, " ERROR. TOO MANY BYPASSING OPERATIONS.");
    print_line(s, " PLEASE CHANGE VALUE OF \"NBP\" IN YOUR SPATIAL DOMAIN FILE.");
    print_line(s, " MAXIMUM NUMBER IS ", kMaxBypass);
    empty_line(s);
    s.prt->flush();
    fatal("ERROR. Too many bypassing operations.");
  }
  if (lone_first_operation(s)) {
    print_line(s, " WARNING. QQDATS, QQDATE, IQQS OR IQQE GIVEN WITHOUT A BPDATS LINE:");
    print_line(s, " NO BYPASS OPERATION IS MODELLED.");
    empty_line(s);
  }
  // Operations: each its warnings and checks, then its rate.
  for (int k = 1; k <= s.NBP; ++k) setup_bypass_operation(s, k);
}

void apply_bypass_sources(SimulationState& s) {
  const int n = s.N;
  for (int c = 1; c <= n + 1; ++c) s.QSRC(c) = 0.0;
  if (s.NBP <= 0) return;
  const int now = is_date(s.BPDATS(1)) ? s.CURDATE : s.IT + s.steps_before;
  for (int k = 1; k <= s.NBP; ++k) {
    if (s.BPDATS(k) > now || now > s.BPDATE(k)) continue;
    const double rate = s.QBP(k) / 3600.0;
    for (int c = s.IBPS(k); c <= s.IBPE(k); ++c) s.QSRC(c) += rate;
  }
}

void apply_fills(SimulationState& s) {
  if (s.NBF <= 0) return;
  const int now = is_date(s.BFDATS(1)) ? s.CURDATE : s.IT + s.steps_before;
  for (int k = 1; k <= s.NBF; ++k) {
    if (s.BFDATS(k) > now || now > s.BFDATE(k)) continue;
    const float advance = s.YADD(k);
    for (int c = s.IBFS(k); c <= s.IBFE(k); ++c) s.Y(c) += advance;
  }
}

}  // namespace lotrema
