// Settings of the cross-shore terms. The equilibrium parameters are metric in
// every run (the wave energy is H^2 in m2, whatever unit the file uses):
// EQSLOPE in m2/m, EQOFFSET in m2, EQACCRETION and EQEROSION in 1/(m2 h).
// Lengths that a user reads off the shoreline (the starting S, the sea levels,
// the sea-level rate, the trend, the profile width) are in the run's length
// unit and converted to metres here.
#include "input/cross_shore_settings.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/calendar.h"
#include "core/messages.h"
#include "input/data_file.h"

namespace lotrema {

namespace {

constexpr double kHoursPerYear = 24.0 * 365.25;

std::string number_text(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

[[noreturn]] void refuse(SimulationState& s, const std::string& what) {
  input_error(s, {what, "Please correct your .cfg file."});
}

void check_finite(SimulationState& s, const char* keyword, float v) {
  if (!std::isfinite(v))
    refuse(s, std::string(keyword) + " is not a finite number after conversion to metres.");
}

// Equilibrium parameters of one line (the whole grid, or an EQCELLS line).
void check_equilibrium(SimulationState& s, const std::string& where, float a, float b, float cp,
                       float cm) {
  if (!(a < 0.0f))
    refuse(s, where + ": the slope a (EQSLOPE) must be < 0: it is " + number_text(a) + ".");
  if (!std::isfinite(b)) refuse(s, where + ": the offset b (EQOFFSET) is not finite.");
  if (!(cp >= 0.0f) || !std::isfinite(cp))
    refuse(s, where + ": C+ (EQACCRETION) must be >= 0: it is " + number_text(cp) + ".");
  if (!(cm >= 0.0f) || !std::isfinite(cm))
    refuse(s, where + ": C- (EQEROSION) must be >= 0: it is " + number_text(cm) + ".");
}

void check_range(SimulationState& s, const char* keyword, int line, int first, int last) {
  if (first < 1 || last > s.N || first > last)
    refuse(s, std::string(keyword) + " line " + std::to_string(line) + ": cells " +
                  std::to_string(first) + " to " + std::to_string(last) + " must lie within 1 to " +
                  std::to_string(s.N) + ", the first not after the last.");
}

int day_number(int date) {
  const DateParts d = split_date(date);
  static const int before[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const long y = d.year;
  long n = 365 * y + (y + 3) / 4 + before[d.month] + d.day;
  if (d.month > 2 && y % 4 == 0) ++n;
  return static_cast<int>(n);
}

bool valid_date(int date) {
  if (date < 10101 || date > 99991231) return false;
  const DateParts d = split_date(date);
  if (d.month < 1 || d.month > 12 || d.day < 1) return false;
  static const int length[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d.day > length[d.month]) return false;
  return !(d.month == 2 && d.day == 29 && d.year % 4 != 0);
}

}  // namespace

double days_after_start(const SimulationState& s, int date) {
  // Counted from the start of the first run of a chain of continued runs.
  return static_cast<double>(day_number(date) - day_number(run_origin(s)));
}

void check_cross_shore_settings(SimulationState& s) {
  const float lf = s.length_factor;
  const int n = s.N;
  if (s.CROSSSHORE != 0 && s.CROSSSHORE != 1)
    refuse(s, "CROSSSHORE must be 0 (off) or 1 (equilibrium response): CROSSSHORE is " +
                  std::to_string(s.CROSSSHORE) + ".");
  if (s.sea_level_file && s.sea_level_rate)
    refuse(s, "Give either SEALEVELFILE or SEALEVELRATE, not both.");
  if (s.BRUUNSLOPE != 0.0f && s.PROFILEWIDTH != 0.0f)
    refuse(s, "Give either BRUUNSLOPE or PROFILEWIDTH, not both.");
  if (s.BRUUNSLOPE != 0.0f && !(s.BRUUNSLOPE > 0.0f && std::isfinite(s.BRUUNSLOPE)))
    refuse(s, "BRUUNSLOPE, the slope of the active profile, must be > 0: it is " +
                  number_text(s.BRUUNSLOPE) + ".");
  if (s.PROFILEWIDTH != 0.0f && !(s.PROFILEWIDTH > 0.0f))
    refuse(s, "PROFILEWIDTH, the width of the active profile, must be > 0: it is " +
                  number_text(s.PROFILEWIDTH) + ".");

  s.EQINITIAL *= lf;
  s.SEALEVELRATE *= lf;
  s.PROFILEWIDTH *= lf;
  s.TREND *= lf;
  check_finite(s, "EQINITIAL", s.EQINITIAL);
  check_finite(s, "SEALEVELRATE", s.SEALEVELRATE);
  check_finite(s, "PROFILEWIDTH", s.PROFILEWIDTH);
  check_finite(s, "TREND", s.TREND);

  for (int k = 1; k <= s.NEQR; ++k) {
    check_range(s, "EQCELLS", k, s.EQR_FIRST(k), s.EQR_LAST(k));
    s.EQR_INITIAL(k) *= lf;
    check_finite(s, "EQCELLS", s.EQR_INITIAL(k));
  }
  for (int k = 1; k <= s.NTRR; ++k) {
    check_range(s, "TRENDCELLS", k, s.TRR_FIRST(k), s.TRR_LAST(k));
    s.TRR_RATE(k) *= lf;
    check_finite(s, "TRENDCELLS", s.TRR_RATE(k));
  }

  if (s.CROSSSHORE == 1) {
    // The whole-grid values hold wherever no EQCELLS line reaches; they are
    // checked only when some cell uses them.
    int covered = 0;
    for (int j = 1; j <= n; ++j) {
      bool in_range = false;
      for (int k = 1; k <= s.NEQR; ++k)
        in_range = in_range || (j >= s.EQR_FIRST(k) && j <= s.EQR_LAST(k));
      covered += in_range ? 1 : 0;
    }
    if (covered < n)
      check_equilibrium(s, "Cross-shore response", s.EQSLOPE, s.EQOFFSET, s.EQACCRETION,
                        s.EQEROSION);
    for (int k = 1; k <= s.NEQR; ++k)
      check_equilibrium(s, "EQCELLS line " + std::to_string(k), s.EQR_SLOPE(k), s.EQR_OFFSET(k),
                        s.EQR_ACCRETION(k), s.EQR_EROSION(k));
    for (int j = 1; j <= n; ++j) {
      s.XSA(j) = s.EQSLOPE;
      s.XSB(j) = s.EQOFFSET;
      s.XSCP(j) = s.EQACCRETION;
      s.XSCM(j) = s.EQEROSION;
      s.XSS(j) = s.EQINITIAL;
    }
    for (int k = 1; k <= s.NEQR; ++k) {
      for (int j = s.EQR_FIRST(k); j <= s.EQR_LAST(k); ++j) {
        s.XSA(j) = s.EQR_SLOPE(k);
        s.XSB(j) = s.EQR_OFFSET(k);
        s.XSCP(j) = s.EQR_ACCRETION(k);
        s.XSCM(j) = s.EQR_EROSION(k);
        if (s.EQR_HAS_INITIAL(k) != 0) s.XSS(j) = s.EQR_INITIAL(k);
      }
    }
    for (int j = 1; j <= n; ++j) {
      s.XSS0(j) = s.XSS(j);
      s.xs_memo_energy(j) = -1.0f;  // no energy is negative: the first step forms its factor
    }
  }

  if (s.trend_on) {
    // The trend of each cell as a movement per time step.
    const double per_step = static_cast<double>(s.DT) / kHoursPerYear;
    for (int j = 1; j <= n; ++j) s.XTRSTEP(j) = s.TREND * per_step;
    for (int k = 1; k <= s.NTRR; ++k)
      for (int j = s.TRR_FIRST(k); j <= s.TRR_LAST(k); ++j) s.XTRSTEP(j) = s.TRR_RATE(k) * per_step;
  }

  s.profile_terms_on = s.CROSSSHORE != 0 || s.sea_level_file || s.sea_level_rate || s.trend_on;
}

void read_sea_level_file(SimulationState& s) {
  const std::string_view name = trimmed_name(s.SEALEVELFILE);
  long line = 0;
  std::string buffer;
  DataFile f(s, s.sl_stream, name, line, buffer);
  s.sl_day.assign(1, 0.0);  // entry 0 unused: records are numbered from 1
  s.sl_level.assign(1, 0.0);
  s.sl_date.assign(1, 0);
  int last_date = 0;
  while (f.next_line()) {
    int date = 0;
    if (!f.next_value(date)) continue;  // a blank line
    float level = 0.0f;
    f.require_value(level, "the sea level");
    if (!valid_date(date))
      f.read_error("the date " + std::to_string(date) + " is not a YYYYMMDD date");
    if (s.sl_day.size() > 1 && date <= last_date)
      f.read_error("the date " + std::to_string(date) + " does not follow the date before it");
    if (!std::isfinite(level * s.length_factor)) f.read_error("the sea level is not finite");
    last_date = date;
    s.sl_day.push_back(days_after_start(s, date));
    s.sl_date.push_back(date);
    s.sl_level.push_back(static_cast<double>(level * s.length_factor));
  }
  if (s.sl_day.size() < 3)
    data_file_fatal(s, "Sea level file " + std::string(name) +
                           ": at least two records (date, level) are needed");
  const double start = days_after_start(s, s.SIMDATS);  // 0 unless the run continues another
  const double run_days = static_cast<double>(s.NTS) * s.DT / 24.0;
  if (s.sl_day[1] > start || s.sl_day.back() < start + run_days) {
    print_line(s, " WARNING. THE SEA LEVEL FILE DOES NOT COVER THE WHOLE RUN:");
    print_line(s, " THE LEVEL IS HELD AT ITS FIRST OR LAST RECORD OUTSIDE THE FILE.");
  }
}

}  // namespace lotrema
