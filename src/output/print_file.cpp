/*
 * Writes the opening sections of the printed run report. These are the banner on the console and
 * in the print file, the title and unit system, and the echo of groins, breakwaters, fills, grid,
 * wave and factor parameters. They continue with the optional cross-shore, sea-level and trend
 * terms, and the initial shoreline. Tables go through write_table, which refills the shared
 * OutputWork value list and formats it by a fixed record layout such as (10F11.2); single lines go
 * through print_line. Stored lengths are divided by length_factor before printing.
 * write_initial_shoreline also copies Y into YINIT, YMAX and YMIN, so the recorded start is
 * whatever Y holds when it is called.
 */
#include "output/print_file.h"

#include <cstdio>
#include <string>

#include "core/messages.h"
#include "core/record_layout.h"
#include "output/result_files.h"

namespace lotrema {

namespace {

// The banner's institution lines: the program's own name and the groups that
// stand behind it, in spaced capitals; the third line holds only "&".
constexpr const char* kInstitution[4] = {
    "        L O T R E M A   S H O R E L I N E   M O D E L L I N G",
    "     L O N G S H O R E   T R A N S P O R T   L A B O R A T O R Y",
    "                                &",
    "              T I D A L   I N L E T   S T U D I E S",
};

// The product name in block letters, each row split into a left text of 42
// characters (L O T R) and a right text of 33 (E M A).
constexpr const char* kBlockLeft[12] = {
    "   **         ******   ********  *******  ", "   **        ********  ********  ******** ",
    "   **        **    **     **     **    ** ", "   **        **    **     **     **    ** ",
    "   **        **    **     **     **    ** ", "   **        **    **     **     ******** ",
    "   **        **    **     **     *******  ", "   **        **    **     **     **  **   ",
    "   **        **    **     **     **   **  ", "   **        **    **     **     **    ** ",
    "   ********  ********     **     **    ** ", "   ********   ******      **     **    ** ",
};
// Right halves of the same twelve rows. write_banner passes kBlockLeft[row] and kBlockRight[row]
// together to print_line for each row.
constexpr const char* kBlockRight[12] = {
    " ********  **    **    ****      ", " ********  ***  ***   ******     ",
    " **        ********  **    **    ", " **        ** ** **  **    **    ",
    " **        **    **  **    **    ", " ******    **    **  ********    ",
    " ******    **    **  ********    ", " **        **    **  **    **    ",
    " **        **    **  **    **    ", " **        **    **  **    **    ",
    " ********  **    **  **    **    ", " ********  **    **  **    **    ",
};

// Selects the (FT) labels. unit_system 1 is the metric case named by write_title_and_units.
bool feet_run(const SimulationState& s) {
  return s.unit_system == 2;
}

// An empty line in the print file only, unlike console_raw, which the console part of the banner
// uses.
void empty_print_line(SimulationState& s) {
  print_raw(s, "");
}

// A list of values by a repeating layout such as (10F11.2).
template <class Fn>
void write_table(SimulationState& s, const RecordLayout& layout, int first, int last, Fn&& value) {
  // The state's single OutputWork buffer is reused, so clearing it discards anything a caller had
  // added to w.values.
  OutputWork& w = output_work(s);
  w.values.clear();
  // Indices first..last, inclusive, are passed to value as long long. The layout repeats, ten
  // values to a line.
  w.values.add_generated(first, last, value);
  write_values(*s.prt, layout, w);
}

// Each layout is parsed once, on first use, and kept in a function-local static.
const RecordLayout& int7_table() {
  static const RecordLayout layout("(10I7)");
  return layout;
}
const RecordLayout& int10_table() {
  static const RecordLayout layout("(10I10)");
  return layout;
}
const RecordLayout& real_table() {
  static const RecordLayout layout("(10F11.2)");
  return layout;
}

// Breakwater tips of the tip list built by the input checks, without the grid
// end markers: the tips keep their configuration order there, already in
// metres.
bool is_breakwater_tip(const SimulationState& s, int k) {
  // Only cells 1..N+1 count as tips; the other entries of the list are grid end markers, which are
  // skipped.
  const int cell = s.IBWTIP(k);
  return cell >= 1 && cell <= s.N + 1;
}

}  // namespace

void write_banner(SimulationState& s) {
  console_raw(s, "");
  console_raw(s, "");
  console_line(s, "+-------------------------------------+");
  console_line(s, "              Lotrema ");
  console_line(s, "+-------------------------------------+");
  console_line(s, "    Ver. 1 release 1.00 , MAR 2012");
  console_line(s, "           Lotrema_v1r1.exe       ");
  console_raw(s, "");
  console_raw(s, "");

  // A form feed starts the banner on a new page of the print file.
  print_line(s, "\f");
  for (const char* line : kInstitution) print_line(s, line);
  empty_print_line(s);
  empty_print_line(s);
  for (int row = 0; row < 12; ++row) print_line(s, kBlockLeft[row], kBlockRight[row]);
  empty_print_line(s);
  empty_print_line(s);
  print_line(s, "                             +---------+");
  print_line(s, "                             | Lotrema |");
  print_line(s, "                             +---------+");
  print_line(s, "                   Ver. 1 release 1.00 , MAR 2012");
  print_line(s, "                          Lotrema_v1r1.exe       ");
  empty_print_line(s);
  empty_print_line(s);
  empty_print_line(s);
}

void write_title_and_units(SimulationState& s) {
  static const RecordLayout title_line("(1X,A4,1X,A70)");
  // The title is a 64-character field: a shorter title is blank-padded, so
  // that it always stands 7 blanks after "RUN".
  std::string title = s.TITLE;
  // For example, a 10-character title gets 54 blanks, and a longer title is cut to 64 characters.
  title.resize(64, ' ');
  OutputWork& w = output_work(s);
  w.values.clear();
  w.values.add(" RUN: ").add(std::string_view(title));
  write_values(*s.prt, title_line, w);
  empty_print_line(s);
  empty_print_line(s);
  // Any unit_system other than 1 is reported as customary units.
  if (s.unit_system == 1) {
    print_line(s, " METRIC UNITS");
  } else {
    print_line(s, " AMERICAN CUSTOMARY UNITS");
    // The metres note is printed only when wave_height_factor is exactly 1.
    if (s.wave_height_factor == 1.0f) print_line(s, " Wave heights input and reported in meters");
    print_line(s, " Median Grain Size (D50) input and reported in     millimeters");
  }
  empty_print_line(s);
}

void write_input_echo(SimulationState& s) {
  const float lf = s.length_factor;

  // Each block is printed only when its count is positive, so a run without groins, breakwaters or
  // fills skips that block.
  if (s.NGROIN > 0) {
    print_line(s, " GROIN X-COORDINATES");
    write_table(s, int7_table(), 1, s.NGROIN,
                [&](long long k) { return s.IG(static_cast<int>(k)); });
    print_line(s, " DISTANCE TO GROIN TIPS FROM X-AXIS");
    // Divided by length_factor, as every length in this echo is.
    write_table(s, real_table(), 1, s.NGROIN,
                [&](long long k) { return s.YG(static_cast<int>(k)) / lf; });
    print_line(s, " GROIN PERMEABILITIES");
    write_table(s, real_table(), 1, s.NGROIN,
                [&](long long k) { return s.PG(static_cast<int>(k)); });
    empty_print_line(s);
  }

  if (s.NDB > 0) {
    OutputWork& w = output_work(s);
    print_line(s, " X-COORDINATES OF DETACHED BREAKWATER TIPS");
    w.values.clear();
    // Tips are filtered in list order, so the number printed can be below NBWTIP.
    for (int k = 1; k <= s.NBWTIP; ++k) {
      if (is_breakwater_tip(s, k)) w.values.add(s.IBWTIP(k));
    }
    write_values(*s.prt, int7_table(), w);
    print_line(s, " DISTANCE TO BREAKWATER TIPS FROM X-AXIS");
    w.values.clear();
    for (int k = 1; k <= s.NBWTIP; ++k) {
      if (is_breakwater_tip(s, k)) w.values.add(s.YBWTIP(k) / lf);
    }
    write_values(*s.prt, real_table(), w);
    print_line(s, " DETACHED BREAKWATER TRANSMISSION COEFFICIENTS");
    // KTRANS 1 prints VARIABLE in place of the per-breakwater coefficients.
    if (s.KTRANS == 1) {
      print_line(s, " VARIABLE");
    } else {
      write_table(s, real_table(), 1, s.NDB,
                  [&](long long k) { return s.TRANDB(static_cast<int>(k)); });
    }
    empty_print_line(s);
  }

  if (s.NBF > 0) {
    print_line(s, " DATES OR TIME STEPS WHEN FILLS START");
    write_table(s, int10_table(), 1, s.NBF,
                [&](long long k) { return s.BFDATS(static_cast<int>(k)); });
    print_line(s, " DATES OR TIME STEPS WHEN FILLS END");
    write_table(s, int10_table(), 1, s.NBF,
                [&](long long k) { return s.BFDATE(static_cast<int>(k)); });
    print_line(s, " CELL INDEX WHERE FILLS START");
    write_table(s, int7_table(), 1, s.NBF,
                [&](long long k) { return s.IBFS(static_cast<int>(k)); });
    print_line(s, " CELL INDEX WHERE FILLS END");
    write_table(s, int7_table(), 1, s.NBF,
                [&](long long k) { return s.IBFE(static_cast<int>(k)); });
    empty_print_line(s);
  }

  OutputWork& w = output_work(s);
  // A variable grid has no single DX, so its layout has no F7.1 field for it.
  if (s.variable_grid) {
    static const RecordLayout grid_line("(A,F8.2,A,I3,A,I8,A,I7)");
    w.values.clear();
    w.values.add(" DX = VARIES    DT =").add(s.DT).add("    ISSTART =").add(s.ISSTART);
    w.values.add("    N =").add(s.N).add("    NTS =").add(s.NTS);
    write_values(*s.prt, grid_line, w);
  } else {
    static const RecordLayout grid_line("(A,F7.1,A,F8.2,A,I3,A,I8,A,I7)");
    w.values.clear();
    w.values.add(" DX =").add(s.DX(1) / lf).add("    DT =").add(s.DT);
    w.values.add("    ISSTART =").add(s.ISSTART).add("    N =").add(s.N);
    w.values.add("    NTS =").add(s.NTS);
    write_values(*s.prt, grid_line, w);
  }

  // The station count goes through an F descriptor, so it is shown as a real.
  static const RecordLayout wave_line("(A,I3,A,F5.1,2(A,F7.1),A,F7.2)");
  w.values.clear();
  // NSTATIONS is cast to float to match the F5.1 descriptor; for example, 3 stations print as 3.0.
  w.values.add(" NWAVES =").add(s.NWAVES).add("    NWFIL =").add(static_cast<float>(s.NSTATIONS));
  w.values.add("    DCLOS =").add(s.DCLOS / lf).add("  ABH =").add(s.BERMHT / lf);
  w.values.add("   D50 =").add(s.D50);
  write_values(*s.prt, wave_line, w);

  // ZCNGA is shown in the degrees it was configured in.
  static const RecordLayout factor_line("(A,F4.1,2(A,F5.1),A,F7.2,A,F8.2)");
  w.values.clear();
  w.values.add(" HCNGF =").add(s.HAMP).add("    ZCNGF =").add(s.THETAAMP);
  // THETADEL is held in radians, and multiplying by 180/3.141593 converts it back; for example,
  // 0.5236 gives about 30.0.
  w.values.add("    ZCNGA =").add(s.THETADEL * 180.0f / 3.141593f);
  w.values.add("    K1 =").add(s.K1).add("    K2 =").add(s.K2);
  write_values(*s.prt, factor_line, w);
  empty_print_line(s);

  static const RecordLayout depth_line("(A,F6.1)");
  // One line per station, with its WMDEP divided by length_factor.
  for (int k = 1; k <= s.NSTATIONS; ++k) {
    w.values.clear();
    w.values.add("    WMDEP  = ").add(s.WMDEP(k) / lf);
    write_values(*s.prt, depth_line, w);
  }
  empty_print_line(s);

  // Where the grid lies on a map, when the configuration says so (map
  // coordinates of the origin, the left end of the baseline, in CRS units).
  if (s.georef_lines == 7) {
    static const RecordLayout map_line("(A,F14.3,A,F14.3,A,I6)");  // 68 columns
    w.values.clear();
    w.values.add("  MAP ORIGIN:  E =").add(s.ORIGINX).add("   N =").add(s.ORIGINY);
    w.values.add("   EPSG =").add(s.EPSG);
    write_values(*s.prt, map_line, w);
    empty_print_line(s);
  }
  // The cross-shore echo follows the depths only when profile terms are on.
  if (s.profile_terms_on) write_cross_shore_echo(s);
}

void write_cross_shore_echo(SimulationState& s) {
  const float lf = s.length_factor;
  const std::string unit = feet_run(s) ? "(FT)" : "(M)";
  if (s.CROSSSHORE == 1) {
    print_line(s, " CROSS-SHORE EQUILIBRIUM RESPONSE: ON.  DS/DT = -C E**0.5 (E - A S - B)");
    print_line(s, " E = H**2 (M2) AT THE STATION DEPTH; S STARTS AT", s.EQINITIAL / lf, unit);
    print_line(s, "  EQSLOPE A (M2/M) =", s.EQSLOPE, "  EQOFFSET B (M2) =", s.EQOFFSET);
    print_line(s, "  EQACCRETION C+ (1/(M2 H)) =", s.EQACCRETION,
               "  EQEROSION C- (1/(M2 H)) =", s.EQEROSION);
    // One line per equilibrium region. S0 appears only for regions with their own initial value.
    for (int k = 1; k <= s.NEQR; ++k) {
      PrintFreeLine line(s);
      line.add("  EQCELLS").add(s.EQR_FIRST(k)).add("TO").add(s.EQR_LAST(k));
      line.add(": A =").add(s.EQR_SLOPE(k)).add(" B =").add(s.EQR_OFFSET(k));
      line.add(" C+ =").add(s.EQR_ACCRETION(k)).add(" C- =").add(s.EQR_EROSION(k));
      if (s.EQR_HAS_INITIAL(k) != 0) line.add(" S0 =").add(s.EQR_INITIAL(k) / lf);
      line.write();
    }
  }
  if (s.CROSSSHORE == 2) {
    // Ranges of SF_SIGMA and SF_RATIO over cells 1..N, where cell 1 seeds both ends. With N of 0,
    // all four stay 0.
    double sigma_lo = 0.0, sigma_hi = 0.0, ratio_lo = 0.0, ratio_hi = 0.0;
    for (int j = 1; j <= s.N; ++j) {
      const bool first = j == 1;
      sigma_lo = first || s.SF_SIGMA(j) < sigma_lo ? s.SF_SIGMA(j) : sigma_lo;
      sigma_hi = first || s.SF_SIGMA(j) > sigma_hi ? s.SF_SIGMA(j) : sigma_hi;
      ratio_lo = first || s.SF_RATIO(j) < ratio_lo ? s.SF_RATIO(j) : ratio_lo;
      ratio_hi = first || s.SF_RATIO(j) > ratio_hi ? s.SF_RATIO(j) : ratio_hi;
    }
    print_line(s, " CROSS-SHORE RESPONSE TO THE FALL VELOCITY: ON.  S STARTS AT 0");
    print_line(s, "  DS/DT = C P**0.5 (OMEGA_EQ - OMEGA) / SIGMA, OMEGA = H/(W T)");
    print_line(s, "  C = C+ ON ACCRETION, R C+ ON EROSION; P THE WAVE POWER (W/M)");
    print_line(s, "  SFRATE C+ (M/S PER (W/M)**0.5) =", s.SFRATE,
               "  SFMEMORY PHI (DAYS) =", s.SFMEMORY);
    print_line(s, "  FALL VELOCITY W (M/S) =", static_cast<float>(s.sf_fall_velocity));
    print_line(s, "  SIGMA OVER THE WAVE RECORD =", static_cast<float>(sigma_lo), "TO",
               static_cast<float>(sigma_hi));
    // The label shows whether R came from the configuration or was fitted; the range is printed
    // either way.
    print_line(s, s.sf_ratio_given ? "  SFRATIO R =" : "  R FITTED OVER THE WAVE RECORD =",
               static_cast<float>(ratio_lo), "TO", static_cast<float>(ratio_hi));
  }
  // When both sea_level_file and sea_level_rate are set, only the file line is printed.
  if (s.sea_level_file || s.sea_level_rate) {
    if (s.sea_level_file) {
      std::string name = s.SEALEVELFILE;
      // Trailing blanks of the fixed-width name are cut. For an all-blank name, npos + 1 wraps to
      // 0 and the name becomes empty.
      name.erase(name.find_last_not_of(' ') + 1);
      print_line(s, " SEA-LEVEL RISE (BRUUN RULE): ON.  SEA LEVEL FROM FILE " + name);
    } else {
      print_line(s, " SEA-LEVEL RISE (BRUUN RULE): ON.  RATE", s.SEALEVELRATE / lf, unit,
                 "PER YEAR");
    }
    print_line(s, "  SLOPE OF THE ACTIVE PROFILE TAN(BETA) =", s.bruun_slope);
  }
  if (s.trend_on) {
    print_line(s, " RESIDUAL TREND: ON.  RATE", s.TREND / lf, unit, "PER YEAR");
    // Per-region trend rates follow the global rate, one line each, with rates divided by
    // length_factor.
    for (int k = 1; k <= s.NTRR; ++k)
      print_line(s, "  TRENDCELLS", s.TRR_FIRST(k), "TO", s.TRR_LAST(k), ": RATE",
                 s.TRR_RATE(k) / lf);
  }
  empty_print_line(s);
}

void write_initial_shoreline(SimulationState& s) {
  // The working shoreline exists from here on: keep its start for the change
  // reports and open the record of the extreme positions.
  for (int i = 1; i <= s.N; ++i) {
    // YINIT becomes the baseline for the change reports, and YMAX and YMIN start level with Y.
    s.YINIT(i) = s.Y(i);
    s.YMAX(i) = s.Y(i);
    s.YMIN(i) = s.Y(i);
  }
  print_line(s,
             feet_run(s) ? " INITIAL SHORELINE POSITION (FT)" : " INITIAL SHORELINE POSITION (M)");
  const float lf = s.length_factor;
  write_table(s, real_table(), 1, s.N, [&](long long i) {
    // The printed position is Y plus YREG, divided by length_factor. For example, Y 40, YREG 10
    // and length_factor 2 print 25.00.
    return (s.Y(static_cast<int>(i)) + s.YREG(static_cast<int>(i))) / lf;
  });
}

}  // namespace lotrema
