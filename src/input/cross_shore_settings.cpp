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

// ---- Plausible ranges of the cross-shore, sea-level and trend settings -----
// Values far beyond anything a beach shows are typing or unit mistakes; left
// in, they push the shoreline kilometres away and fill the result files with
// meaningless positions. The bounds are in metres (m2 for the energy) and are
// generous; the reasons are given in the user's documentation of the checks.
struct Bound {
  double lo, hi;
};
// b, the energy H2 the mean shoreline stands in equilibrium with: a mean wave
// of 10 m (100 m2) occurs on no coast.
constexpr Bound kEquilibriumOffset{-100.0, 100.0};
// S at the start: storms and seasons move a shoreline by tens of metres.
constexpr Bound kStartingS{-500.0, 500.0};
// A residual trend, m per year: the fastest chronic retreat of a coast (a delta
// cut from its sediment) is some tens of metres a year.
constexpr Bound kTrendRate{-100.0, 100.0};
// A rate of sea-level rise, m per year: subsiding delta cities see 0.1 to
// 0.25 m/yr relative rise; projections of the sea itself stay below 0.03.
constexpr Bound kSeaLevelRate{-1.0, 1.0};
// tan(beta) of the active profile: between 1:1000 and 1:1.
constexpr Bound kBruunSlope{0.001, 1.0};
// The width of the active profile: from a steep gravel beach (tens of metres)
// to the widest dissipative shelves (a few kilometres).
constexpr Bound kProfileWidth{10.0, 20000.0};
// The largest sea level of a record, as in the water level file: the largest
// tidal ranges with the highest storm surges stay within it.
constexpr double kLargestSeaLevel = 25.0;

bool feet_run(const SimulationState& s) {
  return s.length_factor != 1.0f;
}

// "TREND is 1000 m: it must lie in -100..100 m." The value and the bound in the
// unit of the file (unit 1 when the value has none of the run's units).
void check_bound(SimulationState& s, const std::string& what, double shown, Bound b, double unit,
                 const std::string& unit_text) {
  const double v = shown * unit;
  if (v >= b.lo && v <= b.hi) return;
  const std::string u = unit_text.empty() ? "" : " " + unit_text;
  refuse(s, what + " is " + number_text(shown) + u + ": it must lie in " +
                number_text(b.lo / unit) + ".." + number_text(b.hi / unit) + u + ".");
}

void check_plausible_settings(SimulationState& s) {
  const double lf = s.length_factor;
  const std::string len = feet_run(s) ? "ft" : "m";
  const std::string per_year = len + " per year";
  // Only values that act are checked: the whole-grid equilibrium values when
  // the response is on, the trend when it is.
  if (s.CROSSSHORE == 1) {
    check_bound(s, "EQOFFSET", s.EQOFFSET, kEquilibriumOffset, 1.0, "m2");
    check_bound(s, "EQINITIAL", s.EQINITIAL, kStartingS, lf, len);
    for (int k = 1; k <= s.NEQR; ++k) {
      const std::string line = "The offset b of EQCELLS line " + std::to_string(k);
      check_bound(s, line, s.EQR_OFFSET(k), kEquilibriumOffset, 1.0, "m2");
      if (s.EQR_HAS_INITIAL(k) != 0)
        check_bound(s, "The starting S of EQCELLS line " + std::to_string(k), s.EQR_INITIAL(k),
                    kStartingS, lf, len);
    }
  }
  check_bound(s, "TREND", s.TREND, kTrendRate, lf, per_year);
  for (int k = 1; k <= s.NTRR; ++k)
    check_bound(s, "The rate of TRENDCELLS line " + std::to_string(k), s.TRR_RATE(k), kTrendRate,
                lf, per_year);
  check_bound(s, "SEALEVELRATE", s.SEALEVELRATE, kSeaLevelRate, lf, per_year);
  if (s.bruun_slope_given) check_bound(s, "BRUUNSLOPE", s.BRUUNSLOPE, kBruunSlope, 1.0, "");
  if (s.profile_width_given) check_bound(s, "PROFILEWIDTH", s.PROFILEWIDTH, kProfileWidth, lf, len);
}

// The response to the fall velocity: c+ (SFRATE), phi (SFMEMORY) and, when
// given, r (SFRATIO). The memory is counted in wave records, so the waves must
// be a time series; the fall velocity needs the grain size.
// c+ in m/s per (W/m)^0.5: published values lie between 1e-9 and 1e-7; at
// 1e-5 a beach under common waves moves by tens of metres a day.
constexpr Bound kFallVelocityRate{0.0, 1.0e-5};
// phi in days: from the few days of a single storm's memory to the five years
// beyond which the memory is a trend rather than a response.
constexpr Bound kFallVelocityMemory{1.0, 2000.0};
// r, erosion over accretion: values fitted on beaches lie between 0.5 and 5.
constexpr Bound kFallVelocityRatio{0.0, 100.0};

void check_fall_velocity_settings(SimulationState& s) {
  if (!std::isfinite(s.SFRATE)) refuse(s, "SFRATE is not a finite number.");
  check_bound(s, "SFRATE", s.SFRATE, kFallVelocityRate, 1.0, "m/s per (W/m)^0.5");
  if (!std::isfinite(s.SFMEMORY)) refuse(s, "SFMEMORY is not a finite number.");
  check_bound(s, "SFMEMORY", s.SFMEMORY, kFallVelocityMemory, 1.0, "days");
  if (s.sf_ratio_given) {
    if (!std::isfinite(s.SFRATIO)) refuse(s, "SFRATIO is not a finite number.");
    check_bound(s, "SFRATIO", s.SFRATIO, kFallVelocityRatio, 1.0, "");
  }
  if (s.NWE < 1)
    refuse(s,
           "CROSSSHORE 2 needs a time series of waves (NWE of the WAVEID line at least 1): "
           "its memory counts wave records.");
  if (!(s.D50 > 0.0f))
    refuse(s, "CROSSSHORE 2 needs the grain size D50 for the fall velocity: D50 is " +
                  number_text(s.D50) + ".");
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
  if (s.CROSSSHORE < 0 || s.CROSSSHORE > 2)
    refuse(s,
           "CROSSSHORE must be 0 (off), 1 (equilibrium response to the wave energy) or 2 "
           "(response to the fall velocity): CROSSSHORE is " +
               std::to_string(s.CROSSSHORE) + ".");
  if (s.CROSSSHORE == 2) check_fall_velocity_settings(s);
  if (s.sea_level_file && s.sea_level_rate)
    refuse(s, "Give either SEALEVELFILE or SEALEVELRATE, not both.");
  if (s.bruun_slope_given && s.profile_width_given)
    refuse(s, "Give either BRUUNSLOPE or PROFILEWIDTH, not both.");
  // A line given with 0 is refused: 0 is no slope and no width, not "derive it".
  if (s.bruun_slope_given && !(s.BRUUNSLOPE > 0.0f && std::isfinite(s.BRUUNSLOPE)))
    refuse(s, "BRUUNSLOPE, the slope of the active profile, must be > 0: it is " +
                  number_text(s.BRUUNSLOPE) + ".");
  if (s.profile_width_given && !(s.PROFILEWIDTH > 0.0f))
    refuse(s, "PROFILEWIDTH, the width of the active profile, must be > 0: it is " +
                  number_text(s.PROFILEWIDTH) + ".");
  check_plausible_settings(s);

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
  if (s.CROSSSHORE == 2) {
    // S starts at 0: the initial shoreline is taken as the beach in
    // equilibrium with the memory it starts with.
    for (int j = 1; j <= n; ++j) s.XSS(j) = s.XSS0(j) = 0.0;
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
    // A third value is a time column or a decimal comma (2,75): either way the
    // level taken would be the wrong one.
    double extra = 0.0;
    if (f.next_value(extra))
      f.read_error("a record holds a date and a level only: a third value " + number_text(extra) +
                   " follows (a time column, or a decimal comma?)");
    if (!valid_date(date))
      f.read_error("the date " + std::to_string(date) + " is not a YYYYMMDD date");
    if (s.sl_day.size() > 1 && date <= last_date)
      f.read_error("the date " + std::to_string(date) + " does not follow the date before it");
    if (!std::isfinite(level * s.length_factor)) f.read_error("the sea level is not finite");
    if (!(std::fabs(static_cast<double>(level) * s.length_factor) <= kLargestSeaLevel)) {
      const bool feet = feet_run(s);
      f.read_error("the sea level " + number_text(level) + " is beyond +-" +
                   (feet ? "82 ft" : "25 m") + ", the largest level a coast meets");
    }
    if (s.sl_day.size() == 1) s.sl_first_date = date;
    last_date = date;
    s.sl_day.push_back(days_after_start(s, date));
    s.sl_date.push_back(date);
    s.sl_level.push_back(static_cast<double>(level * s.length_factor));
  }
  if (s.sl_day.size() < 3)
    data_file_fatal(s, "Sea level file " + std::string(name) +
                           ": at least two records (date, level) are needed");
  s.sl_last_date = last_date;
  const double start = days_after_start(s, s.SIMDATS);  // 0 unless the run continues another
  const double run_days = static_cast<double>(s.NTS) * s.DT / 24.0;
  // Records that all lie before the start or after the end hold the level
  // still over the whole run: no sea-level term at all, which is not what a
  // file was given for.
  if (s.sl_day.back() <= start || s.sl_day[1] >= start + run_days)
    data_file_fatal(s, "Sea level file " + std::string(name) + ": its records (" +
                           std::to_string(s.sl_first_date) + " to " + std::to_string(last_date) +
                           ") lie wholly outside the run, so the level would never change");
  // Said after the banner (warn_sea_level_cover), where the print file's
  // warnings belong.
  s.sl_partial_cover = s.sl_day[1] > start || s.sl_day.back() < start + run_days;
}

void warn_idle_cross_shore_settings(SimulationState& s) {
  auto warn = [&](const char* first, const char* second) {
    for (const char* line : {first, second}) {
      console_line(s, line);
      print_line(s, line);
    }
  };
  if (s.CROSSSHORE == 2 && !(s.SFRATE > 0.0f)) {
    warn("WARNING: CROSSSHORE is 2 but SFRATE is 0 or absent: the cross-shore",
         "  response moves nothing");
  }
  if (s.CROSSSHORE == 1) {
    // Without a rate coefficient S never moves; EQCELLS lines may give them.
    bool any_rate = s.EQACCRETION > 0.0f || s.EQEROSION > 0.0f;
    for (int k = 1; k <= s.NEQR; ++k)
      any_rate = any_rate || s.EQR_ACCRETION(k) > 0.0f || s.EQR_EROSION(k) > 0.0f;
    if (!any_rate)
      warn("WARNING: CROSSSHORE is 1 but no rate coefficient is given (EQACCRETION and",
           "  EQEROSION are 0 or absent): the cross-shore response moves nothing");
  } else if (s.NEQR > 0) {
    warn("WARNING: EQCELLS lines are given but CROSSSHORE is not 1: the cross-shore",
         "  response is off and the EQCELLS lines are ignored");
  }
}

void warn_sea_level_cover(SimulationState& s) {
  if (!s.sl_partial_cover) return;
  const std::string_view name = trimmed_name(s.SEALEVELFILE);
  std::string span = " ";
  span.append(name);
  span.append(": RECORDS FROM ").append(std::to_string(s.sl_first_date));
  span.append(" TO ").append(std::to_string(s.sl_last_date)).append(".");
  for (const char* line : {" WARNING. THE SEA LEVEL FILE DOES NOT COVER THE WHOLE RUN:",
                           " THE LEVEL IS HELD AT ITS FIRST OR LAST RECORD OUTSIDE THE FILE."}) {
    console_line(s, line);
    print_line(s, line);
  }
  console_line(s, span);
  print_line(s, span);
}

}  // namespace lotrema
