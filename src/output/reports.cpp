#include "output/reports.h"

#include <cmath>
#include <string>

#include "core/branch_free.h"
#include "core/calendar.h"
#include "core/messages.h"
#include "core/record_layout.h"
#include "output/result_files.h"

namespace lotrema {

namespace {

// Every fixed layout of the reports, parsed once.
struct ReportLayouts {
  RecordLayout position_table{"(10F11.2)"};
  RecordLayout volume_table{"(10F7.0)"};
  RecordLayout wave_table{"(10F7.2)"};
  RecordLayout position_after{"(1X,A,I8,A,I8)"};
  RecordLayout volume_heading{"(2A,I8,A,I8)"};
  RecordLayout anniversary_position{
      "(/,1X,'SHORELINE POSITION ',A,' AFTER ',I3,' YEARS  =',I8,' TIME STEPS.  DATE IS ',I8)"};
  RecordLayout anniversary_change{
      "(/,1X,'SHORELINE CHANGE ',A,' AFTER ',I3,' YEARS  =',I8,' TIME STEPS.  DATE IS ',I8)"};
  RecordLayout anniversary_console{
      "(/,1X,'CALCULATED ',I3,' YEARS  =',I8,' TIME STEPS.  DATE IS ',I8)"};
  RecordLayout breaking_angle{
      "(/,1X,'BREAKING WAVE ANGLE TO X-AXIS (Deg). DATE IS ',I8,/,(10F7.2))"};
  RecordLayout offshore_angle{
      "(/,1X,'OFFSHORE WAVE ANGLE TO X-AXIS (Deg). DATE IS ',I8,/,(10F7.2))"};
  RecordLayout breaking_height{"(/,1X,'BREAKING WAVE HEIGHT ',A,' DATE IS ',I8,/,(10F7.2))"};
  RecordLayout offshore_height{"(/,1X,'OFFSHORE WAVE HEIGHT ',A,' DATE IS ',I8,/,(10F7.2))"};
  RecordLayout last_timestep{"(/,1X,'OUTPUT LAST TIMESTEP NO.',I8,' DATE IS ',I8,/)"};
  RecordLayout last_transport_metric{
      "(/,1X,'LONGSHORE TRANSPORT FOR LAST TIME STEP *100  (M3/SEC)',/,(10F7.2))"};
  RecordLayout last_transport_feet{
      "(/,1X,'LONGSHORE TRANSPORT FOR LAST TIME STEP *100 (YARDS3/SEC)',/,(10F7.2))"};
  RecordLayout total_metric{"(1X,'CALCULATED TOTAL VOLUMETRIC CHANGE = ',1PE14.4,' (M3)')"};
  RecordLayout total_feet{"(1X,'CALCULATED TOTAL VOLUMETRIC CHANGE = ',1PE14.4,' (YARDS3)')"};
  RecordLayout term_volume{"(1X,A47,1PE14.4)"};
};

const ReportLayouts& layouts() {
  static const ReportLayouts l;
  return l;
}

// Headings of the four volume tables of the anniversary report, as two texts
// each, by variant: metric in thousands, metric, feet in thousands, feet.
constexpr const char* kVolumeHeading[4][4][2] = {
    {{" GROSS TRANSPORT VOLUME (M3/1000) FROM", " "},
     {" GROSS TRANSPORT VOLUME (M3) FROM", " "},
     {" GROSS TRANSPORT VOLUME", " (YARDS3/1000) FROM "},
     {" GROSS TRANSPORT VOLUME", " (YARDS3) FROM "}},
    {{" NET TRANSPORT VOLUME (M3/1000) FROM", " "},
     {" NET TRANSPORT VOLUME (M3) FROM", " "},
     {" NET TRANSPORT VOLUME", " (YARDS3/1000) FROM "},
     {" NET TRANSPORT VOLUME", " (YARDS3) FROM "}},
    {{" TRANSPORT VOLUME TO THE LEFT (M3/1000)", " FROM "},
     {" TRANSPORT VOLUME TO THE LEFT (M3)", " FROM "},
     {" TRANSPORT VOLUME TO THE LEFT", " (YARDS3/1000) FROM "},
     {" TRANSPORT VOLUME TO THE LEFT", " (YARDS3) FROM "}},
    {{" TRANSPORT VOLUME TO THE RIGHT (M3/1000)", " FROM "},
     {" TRANSPORT VOLUME TO THE RIGHT (M3)", " FROM "},
     {" TRANSPORT VOLUME TO THE RIGHT", " (YARDS3/1000) FROM "},
     {" TRANSPORT VOLUME TO THE RIGHT", " (YARDS3) FROM "}},
};

// The mean annualized tables of the print-date report: first text and unit
// texts (same variants as above).
constexpr const char* kMeanHeading[3] = {
    " MEAN ANNUALIZED NET TRANSPORT",
    " MEAN ANNUALIZED TRANSPORT TO THE LEFT",
    " MEAN ANNUALIZED TRANSPORT TO THE RIGHT",
};
constexpr const char* kMeanUnit[4] = {" (M3/1000) FROM ", " (M3) FROM ", " (YARDS3/1000) FROM ",
                                      " (YARDS3) FROM "};

// Heading of the final mean annual tables, by unit (metric, feet).
constexpr const char* kFinalMeanHeading[3][2] = {
    {" MEAN NET ANNUAL TRANSPORT (M3/1000) ", " MEAN NET ANNUAL TRANSPORT (YARDS3/1000)"},
    {" MEAN ANNUAL TRANSPORT TO THE LEFT (M3/1000) ",
     " MEAN ANNUAL TRANSPORT TO THE LEFT (YARDS3/1000)"},
    {" MEAN ANNUAL TRANSPORT TO THE RIGHT (M3/1000) ",
     " MEAN ANNUAL TRANSPORT TO THE RIGHT (YARDS3/1000)"},
};

// A volume heading falls beyond "/1000" when the largest gross volume in the
// user's unit exceeds this.
constexpr float kThousandsLimit = 100000.0f;

bool feet_run(const SimulationState& s) {
  return s.unit_system == 2;
}

float yard_cube(const SimulationState& s) {
  return s.yard_factor * s.yard_factor * s.yard_factor;
}

float wave_factor(const SimulationState& s) {
  return s.wave_height_factor > 0.0f ? s.wave_height_factor : 1.0f;
}

int variant(const SimulationState& s, bool thousands) {
  return (feet_run(s) ? 2 : 0) + (thousands ? 0 : 1);
}

void empty_line(SimulationState& s) {
  print_raw(s, "");
}

// The accumulated volume and the result file of the net, leftward and
// rightward tables, in the order the reports show them.
struct MeanTable {
  BoundaryArray<float> SimulationState::*volume;
  ResultFile file;
};
constexpr MeanTable kMeanTables[3] = {
    {&SimulationState::VNET, ResultFile::Mqn},
    {&SimulationState::VLEFT, ResultFile::Mql},
    {&SimulationState::VRIGHT, ResultFile::Mqr},
};

// Shoreline positions from the x-axis in the user's unit, by (10F11.2).
void write_positions(SimulationState& s, const CellArray<double>& y) {
  OutputWork& w = output_work(s);
  const float lf = s.length_factor;
  w.values.clear();
  w.values.add_generated(1, s.N, [&](long long i) {
    const int c = static_cast<int>(i);
    return (y(c) + s.YREG(c)) / lf;
  });
  write_values(*s.prt, layouts().position_table, w);
}

// A dated wave table: the heading layout ends in the (10F7.2) group of the
// values per boundary.
template <class Fn>
void write_wave_table(SimulationState& s, const RecordLayout& layout, bool with_unit, int date,
                      Fn&& value) {
  OutputWork& w = output_work(s);
  w.values.clear();
  if (with_unit) w.values.add(std::string_view(w.wave_unit));
  w.values.add(date).add_generated(1, s.N + 1, value);
  write_values(*s.prt, layout, w);
}

void write_volume_heading(SimulationState& s, const char* first, const char* unit) {
  OutputWork& w = output_work(s);
  w.values.clear();
  w.values.add(first).add(unit).add(s.SIMDATS).add(" TO ").add(s.CURDATE);
  write_values(*s.prt, layouts().volume_heading, w);
}

// Volume change of a cell since the start, m3: the shoreline change over the
// active profile height. Changes below 0.1 mm are rounding noise of the
// solver, not sand.
double cell_volume_change(const SimulationState& s, int i) {
  double dy = s.Y(i) - s.YINIT(i);
  if (std::fabs(dy) < 0.0001) dy = 0.0;
  return s.DX(i) * dy * (s.DCLOS + s.BERMHT);
}

// A free line of one value per detached breakwater, five to a line.
template <class Fn>
void write_breakwater_values(SimulationState& s, const char* label, Fn&& value) {
  constexpr int kPerLine = 5;
  PrintFreeLine line(s);
  line.add(label);
  for (int k = 1; k <= s.NDB; ++k) {
    if (k > 1 && (k - 1) % kPerLine == 0) line.write();
    line.add(value(k));
  }
  line.write();
}

// The number of time steps the final means divide by: those of the run, or,
// when an error ended it early, those actually run.
int steps_run(const SimulationState& s) {
  // A run continued from a saved state counts the steps of the runs before it.
  return (s.ERRFLAG != 0 ? s.IT : s.NTS) + s.steps_before;
}

void write_wave_statistics(SimulationState& s) {
  const bool feet = feet_run(s);
  const int run = steps_run(s);
  const float steps = static_cast<float>(run > 0 ? run : 1);
  const float yd3 = yard_cube(s);
  const ReportLayouts& l = layouts();
  OutputWork& w = output_work(s);

  empty_line(s);
  empty_line(s);
  print_line(s, " ********************");
  print_line(s, " OUTPUT OF UNDIFFRACTED BREAKING WAVE STATISITCS");
  print_line(s, " N.B. THESE VALUES ARE NOT SMOOTHED!");
  print_line(s, feet ? " AVERAGE UNDIFFRACTED BREAKING WAVE HEIGHTS (FT)."
                     : " AVERAGE UNDIFFRACTED BREAKING WAVE HEIGHTS (M).");
  w.values.clear();
  w.values.add_generated(1, s.N + 1,
                         [&](long long i) { return s.stat_height(static_cast<int>(i)) / steps; });
  write_values(*s.prt, l.wave_table, w);
  empty_line(s);

  print_line(s, " AVERAGE UNDIFFRACTED BREAKING WAVE ANGLE TO SHORELINE (DEG)");
  w.values.clear();
  w.values.add_generated(1, s.N + 1, [&](long long i) {
    return s.stat_angle(static_cast<int>(i)) / steps * 180.0f / s.PI;
  });
  write_values(*s.prt, l.wave_table, w);
  empty_line(s);

  print_line(
      s, feet ? " AVERAGE LONGSHORE TRANSPORT RATE BASED ON UNDIFFRACTED WAVES *100 (YARDS3/SEC)"
              : " AVERAGE LONGSHORE TRANSPORT RATE BASED ON UNDIFFRACTED WAVES *100 (M3/SEC)");
  w.values.clear();
  w.values.add_generated(1, s.N + 1, [&](long long i) {
    const float mean = s.stat_transport(static_cast<int>(i)) / steps;
    return feet ? mean * 100.0f / yd3 : mean * 100.0f;
  });
  write_values(*s.prt, l.wave_table, w);
  empty_line(s);
}

}  // namespace

// ---------------------------------------------------------------------------
// Accumulations of the time loop
// ---------------------------------------------------------------------------

void accumulate_transport(SimulationState& s) {
  // Volumes moved past each boundary during the step (m3), kept in 32 bits.
  for (int i = 1; i <= s.N + 1; ++i) {
    s.VNET(i) += s.Q(i) * s.DT * 3600.0f;
    s.VLEFT(i) += s.QLEFT(i) * s.DT * 3600.0f;
    s.VRIGHT(i) += s.QRIGHT(i) * s.DT * 3600.0f;
    s.VGROSS(i) += s.QGROSS(i) * s.DT * 3600.0f;
  }
}

void add_wave_statistics(SimulationState& s) {
  const float lf = s.length_factor;
  const int nb = s.N + 1;
  // The angles and the sums without a library call first, free of branches
  // (in vector registers), then the sums that need a sine.
  float angle[kMaxBoundaries];
  for (int i = 1; i <= nb; ++i) {
    // A shoreline angle stored at 900 or more carries a marker of 999.
    const float shore = s.SHORANG(i);
    const float unmarked = shore - 999.0f;
    angle[i - 1] = s.ZB(i) - select(shore >= 900.0f, unmarked, shore);
    s.stat_height(i) += s.HB(i) / lf;
    s.stat_angle(i) += angle[i - 1];
  }
  for (int i = 1; i <= nb; ++i) {
    // The transport factor A1*Cg turns H^2 sin(2a) into the bulk transport
    // rate of the undiffracted wave, m3/s.
    const float height = s.HB(i);
    s.stat_transport(i) += height * height * (s.A1 * s.CGB(i)) * std::sin(2.0f * angle[i - 1]);
  }
  ++s.stat_count;
}

void accumulate_wave_statistics(SimulationState& s) {
  // The last step is added once by the final report, whatever its waves.
  if (s.IT >= s.NTS) return;
  add_wave_statistics(s);
}

// ---------------------------------------------------------------------------
// Reports of the time loop
// ---------------------------------------------------------------------------

bool print_moment_due(const SimulationState& s) {
  if (s.NOUT <= 0 || s.print_moment_next < 1 || s.print_moment_next > s.NOUT) return false;
  // The anniversary report of the last step covers a print moment there.
  if (s.IT == s.NTS) return false;
  const int moment = s.PRDATE(s.print_moment_next);
  return moment == s.IT + s.steps_before || moment == s.CURDATE;
}

bool yearly_report_due(const SimulationState& s) {
  return s.IT == s.NTS || anniversary_due(s);
}

void write_print_date_report(SimulationState& s) {
  const ReportLayouts& l = layouts();
  OutputWork& w = output_work(s);
  const bool feet = feet_run(s);

  empty_line(s);
  w.values.clear();
  w.values.add(feet ? " SHORELINE POSITION (FT) AFTER " : " SHORELINE POSITION (M) AFTER ");
  w.values.add(s.IT).add(" TIME STEPS. DATE IS ").add(s.CURDATE);
  write_values(*s.prt, l.position_after, w);
  write_positions(s, s.Y);
  empty_line(s);

  // The heading follows the choice of the latest anniversary report, and the
  // values follow their heading.
  const float scale = s.thousands ? 0.001f : 1.0f;
  const char* unit = kMeanUnit[variant(s, s.thousands)];
  for (int t = 0; t < 3; ++t) {
    const BoundaryArray<float>& volume = s.*(kMeanTables[t].volume);
    write_volume_heading(s, kMeanHeading[t], unit);
    w.values.clear();
    w.values.add_generated(1, s.N + 1, [&](long long i) {
      return mean_annual(s, volume(static_cast<int>(i)), s.IT + s.steps_before) * scale;
    });
    write_values(*s.prt, l.volume_table, w);
    write_mean_record(s, kMeanTables[t].file, s.IT + s.steps_before);
    empty_line(s);
  }
}

void write_anniversary_report(SimulationState& s) {
  const ReportLayouts& l = layouts();
  OutputWork& w = output_work(s);
  const int years = (s.CURDATE - run_origin(s)) / 10000;
  const float lf = s.length_factor;
  const float wf = wave_factor(s);
  const float deg = 180.0f / s.PI;

  w.values.clear();
  w.values.add(std::string_view(w.length_unit)).add(years).add(s.IT).add(s.CURDATE);
  write_values(*s.prt, l.anniversary_position, w);
  write_positions(s, s.Y);

  w.values.clear();
  w.values.add(std::string_view(w.length_unit)).add(years).add(s.IT).add(s.CURDATE);
  write_values(*s.prt, l.anniversary_change, w);
  w.values.clear();
  w.values.add(years).add(s.IT).add(s.CURDATE);
  write_values(*s.console, l.anniversary_console, w);
  w.values.clear();
  w.values.add_generated(1, s.N, [&](long long i) {
    const int c = static_cast<int>(i);
    return (s.Y(c) - s.YINIT(c)) / lf;
  });
  write_values(*s.prt, l.position_table, w);

  // Undiffracted waves of the step, as the breaking computation left them.
  write_wave_table(s, l.breaking_angle, false, s.CURDATE,
                   [&](long long i) { return s.ZB(static_cast<int>(i)) * deg; });
  write_wave_table(s, l.offshore_angle, false, s.CURDATE,
                   [&](long long i) { return s.ZOFF(static_cast<int>(i)) * deg; });
  write_wave_table(s, l.breaking_height, true, s.CURDATE,
                   [&](long long i) { return s.HB(static_cast<int>(i)) / wf; });
  write_wave_table(s, l.offshore_height, true, s.CURDATE,
                   [&](long long i) { return s.HRF(static_cast<int>(i)) / wf; });

  const float yd3 = yard_cube(s);
  float largest = 0.0f;
  for (int i = 1; i <= s.N + 1; ++i) {
    const float gross = s.VGROSS(i) / yd3;
    if (gross > largest) largest = gross;
  }
  s.thousands = largest > kThousandsLimit;
  const float scale = s.thousands ? 0.001f : 1.0f;
  const int v = variant(s, s.thousands);

  empty_line(s);
  empty_line(s);
  print_raw(s, " ********************");  // a free line, written without building one
  const BoundaryArray<float>* volumes[4] = {&s.VGROSS, &s.VNET, &s.VLEFT, &s.VRIGHT};
  for (int t = 0; t < 4; ++t) {
    write_volume_heading(s, kVolumeHeading[t][v][0], kVolumeHeading[t][v][1]);
    const BoundaryArray<float>& volume = *volumes[t];
    w.values.clear();
    w.values.add_generated(1, s.N + 1,
                           [&](long long i) { return volume(static_cast<int>(i)) / yd3 * scale; });
    write_values(*s.prt, l.volume_table, w);
    if (t > 0) write_mean_record(s, kMeanTables[t - 1].file, s.IT + s.steps_before);
    empty_line(s);
  }
}

void write_due_reports(SimulationState& s) {
  // The seawardmost and landwardmost positions of the run. (Stored on every
  // cell as a choice of the two values, which is the same as storing only when
  // the position is beyond the extreme, and runs without branches in vector
  // registers.)
  for (int i = 1; i <= s.N; ++i) {
    s.YMAX(i) = s.Y(i) > s.YMAX(i) ? s.Y(i) : s.YMAX(i);
    s.YMIN(i) = s.Y(i) < s.YMIN(i) ? s.Y(i) : s.YMIN(i);
  }
  if (print_moment_due(s)) {
    write_print_date_report(s);
    ++s.print_moment_next;
  }
  if (yearly_report_due(s)) {
    write_anniversary_report(s);
    mark_anniversary(s);
  }
}

void write_last_step_wave_report(SimulationState& s) {
  const ReportLayouts& l = layouts();
  const float wf = wave_factor(s);
  const float deg = 180.0f / s.PI;
  empty_line(s);
  empty_line(s);
  print_raw(s, " ********************");
  print_raw(s, "  LAST TIME STEP. DIFFRACTED WAVES ALONGSHORE");
  write_wave_table(s, l.breaking_height, true, s.NEXTDATE,
                   [&](long long i) { return s.HBD(static_cast<int>(i)) / wf; });
  write_wave_table(s, l.breaking_angle, false, s.NEXTDATE,
                   [&](long long i) { return s.ZBD(static_cast<int>(i)) * deg; });
}

// ---------------------------------------------------------------------------
// Final reports
// ---------------------------------------------------------------------------

void write_final_reports(SimulationState& s) {
  const ReportLayouts& l = layouts();
  OutputWork& w = output_work(s);
  const bool feet = feet_run(s);
  const int unit = feet ? 1 : 0;
  const float lf = s.length_factor;
  const float yd3 = yard_cube(s);

  if (s.long_step_flag) {
    print_line(s, " ", " CUMULATIVE SHORELINE CHANGE RESULTING FROM LONG TIME STEP IS");
    w.values.clear();
    w.values.add_generated(
        1, s.N, [&](long long i) { return s.long_step_change(static_cast<int>(i)) / lf; });
    write_values(*s.prt, l.position_table, w);
  }

  // Mean annual transport over the whole run (the steps actually run, when
  // an error ended it early).
  for (int t = 0; t < 3; ++t) {
    const BoundaryArray<float>& volume = s.*(kMeanTables[t].volume);
    empty_line(s);
    print_line(s, kFinalMeanHeading[t][unit]);
    w.values.clear();
    w.values.add_generated(1, s.N + 1, [&](long long i) {
      return final_mean_annual(s, volume(static_cast<int>(i)), steps_run(s)) / 1000.0f;
    });
    write_values(*s.prt, l.volume_table, w);
    write_mean_record(s, kMeanTables[t].file, steps_run(s), true);
  }

  write_state_records(s);

  w.values.clear();
  w.values.add(s.IT).add(s.CURDATE);
  write_values(*s.prt, l.last_timestep, w);

  print_line(s, " OFFSHORE WAVE DATA INPUT:");
  print_line(s, "  HZ =", s.HZ / wave_factor(s), " T =", s.T, "    ZZ =", s.ZZ);
  empty_line(s);
  // The time loop leaves the last step of the run out of the statistics; it
  // is added here, once. A run ended early has its last step in them already
  // (when that step got as far as its breaking waves).
  if (s.IT >= s.NTS) add_wave_statistics(s);
  write_wave_statistics(s);

  w.values.clear();
  w.values.add_generated(1, s.N + 1, [&](long long i) {
    const float q = s.Q(static_cast<int>(i));
    return feet ? q * 100.0f / yd3 : q * 100.0f;
  });
  write_values(*s.prt, feet ? l.last_transport_feet : l.last_transport_metric, w);
  empty_line(s);

  print_line(s, feet ? " CALCULATED FINAL SHORELINE POSITION (FT)"
                     : " CALCULATED FINAL SHORELINE POSITION (M)");
  write_positions(s, s.Y);
  empty_line(s);
  print_line(s, feet ? " CALCULATED SEAWARDMOST SHORELINE POSITION (FT)"
                     : " CALCULATED SEAWARDMOST SHORELINE POSITION (M)");
  write_positions(s, s.YMAX);
  empty_line(s);
  print_line(s, feet ? " CALCULATED LANDWARDMOST SHORELINE POSITION (FT)"
                     : " CALCULATED LANDWARDMOST SHORELINE POSITION (M)");
  write_positions(s, s.YMIN);
  empty_line(s);
  print_line(s, " CALCULATED REPRESENTATIVE OFFSHORE CONTOUR",
             feet ? " POSITION (FT)" : " POSITION (M)");
  w.values.clear();
  w.values.add_generated(1, s.N, [&](long long i) {
    const int c = static_cast<int>(i);
    return (s.YREG0(c) + s.YREG(c)) / lf;
  });
  write_values(*s.prt, l.position_table, w);

  if (s.NDB > 0) {
    empty_line(s);
    print_line(s, " DETACHED BREAKWATER KT STATISTICS: ");
    // Without any evaluation (the coefficients were given, not computed) the
    // coefficient in force is all three.
    const bool computed = s.NKTEVAL > 0;
    write_breakwater_values(s, " AVG KT VALUE(S)  = ", [&](int k) {
      return computed ? s.KTSUM(k) / static_cast<float>(s.NKTEVAL) : s.TRANDB(k);
    });
    write_breakwater_values(
        s, " MAX KT VALUE(S)  = ", [&](int k) { return computed ? s.KTMAX(k) : s.TRANDB(k); });
    write_breakwater_values(
        s, " MIN KT VALUE(S)  = ", [&](int k) { return computed ? s.KTMIN(k) : s.TRANDB(k); });
    empty_line(s);
  }

  if (s.rejected_angles > 0) {
    console_line(s, "WARNING: Wave Angle is greater than 90 deg         or less than -90 deg.");
    console_line(s, "Number of Occurrences : ", s.rejected_angles);
    print_line(s, "WARNING: Wave Angle is greater than 90 deg   or less than -90 deg.");
    print_line(s, "Number of Occurrences : ", s.rejected_angles);
  }

  empty_line(s);
  print_line(s, feet ? " CALCULATED VOLUME CHANGE (CY PER GRID CELL) "
                     : " CALCULATED VOLUME CHANGE (M3 PER GRID CELL) ");
  w.values.clear();
  w.values.add_generated(
      1, s.N, [&](long long i) { return cell_volume_change(s, static_cast<int>(i)) / yd3; });
  write_values(*s.prt, l.position_table, w);

  empty_line(s);
  print_line(s, feet ? " CALCULATED VOLUME CHANGE (CY PER LINEAR FT) "
                     : " CALCULATED VOLUME CHANGE (M3 PER LINEAR M) ");
  w.values.clear();
  w.values.add_generated(1, s.N, [&](long long i) {
    const int c = static_cast<int>(i);
    return cell_volume_change(s, c) / s.DX(c) * lf / yd3;
  });
  write_values(*s.prt, l.position_table, w);

  double total = 0.0;
  for (int i = 1; i <= s.N; ++i) total += cell_volume_change(s, i);
  empty_line(s);
  w.values.clear();
  w.values.add(total / yd3);
  write_values(*s.prt, feet ? l.total_feet : l.total_metric, w);
  if (s.profile_terms_on) write_volume_by_term(s);
}

void write_volume_by_term(SimulationState& s) {
  const ReportLayouts& l = layouts();
  OutputWork& w = output_work(s);
  const double yd3 = yard_cube(s);
  const double depth = static_cast<double>(s.DCLOS) + s.BERMHT;
  // Each term's shoreline movement of every cell over the active profile
  // height; the longshore part is what the three terms leave of the change.
  double cross = 0.0, sea = 0.0, trend = 0.0, longshore = 0.0;
  for (int i = 1; i <= s.N; ++i) {
    const double dx = s.DX(i);
    const double dxs = s.XSS(i) - s.XSS0(i);
    cross += dx * dxs * depth;
    sea += dx * s.XSLR(i) * depth;
    trend += dx * s.XTRD(i) * depth;
    longshore += dx * ((s.Y(i) - s.YINIT(i)) - dxs - s.XSLR(i) - s.XTRD(i)) * depth;
  }
  empty_line(s);
  print_line(s, feet_run(s) ? " VOLUME CHANGE BY TERM (YARDS3)" : " VOLUME CHANGE BY TERM (M3)");
  const struct {
    const char* label;
    double value;
  } rows[4] = {{" LONGSHORE TRANSPORT, STRUCTURES AND SOURCES =", longshore},
               {" CROSS-SHORE EXCHANGE WITH THE ACTIVE PROFILE =", cross},
               {" SEA-LEVEL RISE (BRUUN RULE: PROFILE SHIFT) =", sea},
               {" RESIDUAL TREND =", trend}};
  for (const auto& row : rows) {
    w.values.clear();
    w.values.add(row.label).add(row.value / yd3);
    write_values(*s.prt, l.term_volume, w);
  }
}

}  // namespace lotrema
