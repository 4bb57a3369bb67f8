/*
 * Builds the JSON setup file that describes a run: its input files with sizes and SHA-256 digests,
 * units, run period and steps, grid (with map coordinates when georeferenced), end conditions,
 * structures, wave stations, profile terms and every keyword the reader kept. setup_text drives
 * one JsonWriter through a fixed sequence of section writers, each reading the state directly or
 * through Keywords, which finds kept keyword values by name and writes them in their own kind.
 * write_setup_file writes that text at most once per run and only after the input has been read.
 * It refuses a --setup path that names one of the run's input files, and otherwise derives the
 * name from the print file's base name, as the result files do.
 */
#include "output/setup_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

#include "core/messages.h"
#include "core/version.h"
#include "output/file_hash.h"
#include "output/json_writer.h"
#include "output/result_files.h"

namespace lotrema {

namespace {

// Conversion factors to metres; the volume factor is the yard cubed.
constexpr double kFoot = 0.3048;
constexpr double kYard = 0.9144;

// Only blanks are stripped, at both ends; an all-blank text gives an empty string.
std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The date is split by integer division into YYYY, MM and DD, each zero-padded to its width.
std::string iso_date(int date) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date / 10000, date / 100 % 100, date % 100);
  return buf;
}

// A date YYYYMMDD with a year, a month and a day that can be shown as one.
bool calendar_date(int date) {
  // A run given as 120 steps splits into year 0, month 1 and day 20, and fails here because the
  // year is below 1.
  const int year = date / 10000, month = date / 100 % 100, day = date % 100;
  return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// The keyword values the reader kept, by name.
class Keywords {
 public:
  // Keeps a reference to the state, so the state must outlive this object.
  explicit Keywords(const SimulationState& s) : s_(s) {}
  // A linear search in which the first kept value with the name wins.
  const KeywordValue* find(std::string_view name) const {
    for (const KeywordValue& v : s_.keyword_values)
      if (v.name == name) return &v;
    return nullptr;
  }
  // Entry k (0-based) of a keyword, written in its own kind; null when absent.
  void write(JsonWriter& w, std::string_view name, std::size_t k = 0) const {
    const KeywordValue* v = find(name);
    // An absent keyword, or an entry index past its values, writes a JSON null.
    if (v == nullptr || k >= v->values.size()) return w.null();
    write_value(w, *v, v->values[k]);
  }
  // Values are kept as doubles and written in the keyword's declared kind: an Int is truncated by
  // the cast, a Float is narrowed, and a Bool is true for any nonzero value.
  static void write_value(JsonWriter& w, const KeywordValue& v, double x) {
    switch (v.kind) {
      case KeywordValue::Kind::Int:
        return w.value(static_cast<long long>(x));
      case KeywordValue::Kind::Float:
        return w.value(static_cast<float>(x));
      case KeywordValue::Kind::Double:
        return w.value(x);
      case KeywordValue::Kind::Bool:
        return w.value(x != 0.0);
    }
  }
  // Unlike write, this gives the fallback (0 by default) for an absent keyword or entry.
  double number(std::string_view name, std::size_t k = 0, double fallback = 0.0) const {
    const KeywordValue* v = find(name);
    return v != nullptr && k < v->values.size() ? v->values[k] : fallback;
  }

 private:
  const SimulationState& s_;
};

// The count of a table: the entries of its opening keyword that the run holds.
int table_count(int count, int capacity) {
  // Negative counts give 0 and counts past the capacity are cut to it, so the table loops stay
  // within the arrays.
  return std::clamp(count, 0, capacity);
}

// An input file's path together with the role it plays in the run.
struct Named {
  std::string role, name;
};

// The input files of the run with their roles, in the order of the setup file.
std::vector<Named> input_files(const SimulationState& s) {
  // This order is kept both in the "files" array and in the --setup overwrite check.
  std::vector<Named> files;
  files.push_back({"configuration", s.config_name});
  // The cell-width file is listed only for variable widths, which a first DX of -1 marks.
  if (s.ndx_values > 0 && s.DX(1) == -1.0f && !s.DXFILE.empty())
    files.push_back({"cell_widths", trimmed(s.DXFILE)});
  if (!s.INIFILE.empty()) files.push_back({"initial_shoreline", s.INIFILE});
  // The regional contour file is listed only for IREG 1 or 3.
  if (!s.REGFILE.empty() && (s.IREG == 1 || s.IREG == 3))
    files.push_back({"regional_contour", s.REGFILE});
  // Station file names are indexed from 1.
  for (int i = 1; i <= s.NSTATIONS; ++i)
    files.push_back(
        {"wave_station_" + std::to_string(i), s.wave_file_name[static_cast<std::size_t>(i)]});
  if (!s.WLFILE.empty()) files.push_back({"water_levels", s.WLFILE});
  if (!s.SEALEVELFILE.empty()) files.push_back({"sea_level", s.SEALEVELFILE});
  if (!s.STARTSTATE.empty()) files.push_back({"start_state", s.STARTSTATE});
  return files;
}

void write_files(JsonWriter& w, const SimulationState& s) {
  const std::vector<Named> files = input_files(s);
  w.key("files");
  w.begin_array();
  for (const Named& f : files) {
    // Each file is read for its digest; a file that cannot be read gets null for both bytes and
    // sha256.
    const FileDigest d = digest_file(f.name);
    w.begin_object();
    w.member("role", f.role);
    w.member("name", f.name);
    w.key("bytes");
    if (d.read)
      w.value(static_cast<unsigned long long>(d.bytes));
    else
      w.null();
    w.key("sha256");
    if (d.read)
      w.value(d.sha256);
    else
      w.null();
    w.end_object();
  }
  w.end_array();
}

void write_units(JsonWriter& w, const SimulationState& s) {
  const bool feet = s.unit_system == 2;
  // A wave height factor below 0.5 is taken as feet (0.3048), otherwise as metres (1).
  const bool wave_feet = s.wave_height_factor < 0.5f;
  w.key("units");
  w.begin_object();
  w.member("length", feet ? "ft" : "m");
  w.member("length_to_m", feet ? kFoot : 1.0);
  w.member("volume", feet ? "yd3" : "m3");
  w.member("volume_to_m3", feet ? kYard * kYard * kYard : 1.0);
  w.member("wave_height", wave_feet ? "ft" : "m");
  w.member("wave_height_to_m", wave_feet ? kFoot : 1.0);
  w.end_object();
}

void write_run(JsonWriter& w, const SimulationState& s) {
  w.key("run");
  w.begin_object();
  // A run given as a number of steps (SIMDATS = SIMDATE = the count) has no
  // dates: null rather than a "date" of year 0.
  w.key("start");
  if (calendar_date(s.SIMDATS))
    w.value(iso_date(s.SIMDATS));
  else
    w.null();
  w.key("end");
  if (calendar_date(s.SIMDATE))
    w.value(iso_date(s.SIMDATE));
  else
    w.null();
  // The raw integers are written as well, so a run given as a step count still shows its values.
  w.member("start_date", s.SIMDATS);
  w.member("end_date", s.SIMDATE);
  w.member("dt_hours", s.DT);
  w.member("dtsave_hours", s.DTSAVE);
  w.member("steps", s.NTS);
  w.member("save_every_steps", s.NSAVE);
  w.member("print_file", trimmed(s.PRFILE));
  w.key("results_base");
  const std::string print_name = trimmed(s.PRFILE);
  // This is the same base-name rule open_result_files uses, so the value is the prefix of the .slo
  // and other result files.
  w.value(result_base_name(print_name.empty() ? s.config_name : print_name));
  w.key("print_moments");
  w.begin_array();
  // Print moments are 1-based and capped at kMaxPrintMoments.
  for (int k = 1; k <= table_count(s.NOUT, kMaxPrintMoments); ++k) w.value(s.PRDATE(k));
  w.end_array();
  w.end_object();
}

void write_numbers(JsonWriter& w, std::string_view name, const std::vector<double>& v) {
  w.key(name);
  w.begin_array();
  for (double x : v) w.value(x);
  w.end_array();
}

void write_grid(JsonWriter& w, const SimulationState& s, const Keywords& kw) {
  const int n = s.NX;
  // An NX outside 1..kMaxCells leaves dx, and with it the centre and boundary arrays, empty.
  const bool sized = n >= 1 && n <= kMaxCells;
  // Variability is judged from the DX keyword as configured, not from the state's DX array.
  const bool variable = kw.number("DX") == -1.0;
  // Widths in the configuration's unit: the configured width for every cell,
  // or the cell-width file as read (once it has been read).
  std::vector<float> dx;
  if (sized && !variable)
    dx.assign(static_cast<std::size_t>(n), static_cast<float>(kw.number("DX")));
  // dx_read has a slot 0 followed by one entry per cell, so n+1 entries means the file has been
  // read; slot 0 is skipped.
  if (sized && variable && s.dx_read.size() == static_cast<std::size_t>(n) + 1)
    dx.assign(s.dx_read.begin() + 1, s.dx_read.end());
  // Boundaries and centres in double precision from the widths.
  std::vector<double> boundary, centre;
  if (!dx.empty()) {
    boundary.push_back(s.X0);
    // With X0 = 0 and widths 100 and 100, the boundaries are 0, 100 and 200 and the centres 50 and
    // 150: n+1 boundaries and n centres.
    for (float d : dx) boundary.push_back(boundary.back() + static_cast<double>(d));
    for (std::size_t i = 0; i < dx.size(); ++i)
      centre.push_back(0.5 * (boundary[i] + boundary[i + 1]));
  }

  w.key("grid");
  w.begin_object();
  w.member("nx", n);
  w.member("x0", s.X0);
  w.member("azimuth", s.AZIMUTH);
  w.member("variable", variable);
  w.key("cell_width_file");
  if (variable)
    w.value(trimmed(s.DXFILE));
  else
    w.null();
  w.key("dx");
  w.begin_array();
  for (float d : dx) w.value(d);
  w.end_array();
  write_numbers(w, "x_centre", centre);
  write_numbers(w, "x_boundary", boundary);
  w.key("map");
  // Map coordinates are written only when exactly 7 georeferencing lines were read.
  if (s.georef_lines != 7) {
    w.null();
  } else {
    // Map position of a point of the baseline (y = 0): +x runs along the
    // bearing AZIMUTH, measured clockwise from north.
    const double f = s.unit_system == 2 ? kFoot : 1.0;
    const double az = static_cast<double>(s.AZIMUTH) * std::numbers::pi / 180.0;
    // With the bearing clockwise from north, east takes the sine and north the cosine: at azimuth
    // 90 only the east coordinate grows along the baseline.
    const double se = std::sin(az), sn = std::cos(az);
    auto east = [&](double x) { return s.ORIGINX + f * (x - static_cast<double>(s.X0)) * se; };
    auto north = [&](double x) { return s.ORIGINY + f * (x - static_cast<double>(s.X0)) * sn; };
    std::vector<double> ce, cn, be, bn;
    for (double x : centre) {
      ce.push_back(east(x));
      cn.push_back(north(x));
    }
    for (double x : boundary) {
      be.push_back(east(x));
      bn.push_back(north(x));
    }
    w.begin_object();
    w.member("origin_x", s.ORIGINX);
    w.member("origin_y", s.ORIGINY);
    w.member("epsg", s.EPSG);
    write_numbers(w, "centre_x", ce);
    write_numbers(w, "centre_y", cn);
    write_numbers(w, "boundary_x", be);
    write_numbers(w, "boundary_y", bn);
    w.end_object();
  }
  w.end_object();
}

void write_ends(JsonWriter& w, const Keywords& kw) {
  w.key("ends");
  w.begin_object();
  // Keyword names are built from the side prefix, for example LBCTYPE and RBCTYPE.
  for (const char* side : {"L", "R"}) {
    const std::string p(side);
    w.key(p == "L" ? "left" : "right");
    w.begin_object();
    w.key("type");
    kw.write(w, p + "BCTYPE");
    w.key("movement");
    kw.write(w, p + "MOVY");
    w.key("movement_period");
    kw.write(w, p + "MOVPER");
    w.key("groin_distance");
    kw.write(w, p + "GROINY");
    w.end_object();
  }
  w.end_object();
}

// An array of table entries: `count` objects whose members are the given
// keywords' k-th values.
struct Member {
  const char* name;
  const char* keyword;
};
// Members named after the k-th values of the given keywords.
void write_members(JsonWriter& w, const Keywords& kw, std::size_t k,
                   std::initializer_list<Member> members) {
  // A member whose keyword is absent or has too few entries is written as null.
  for (const Member& m : members) {
    w.key(m.name);
    kw.write(w, m.keyword, k);
  }
}

// Writes count rows, each with the same member list filled from entry k of each keyword.
void write_table(JsonWriter& w, const Keywords& kw, std::string_view name, int count,
                 std::initializer_list<Member> members) {
  w.key(name);
  w.begin_array();
  for (int k = 0; k < count; ++k) {
    w.begin_object();
    write_members(w, kw, static_cast<std::size_t>(k), members);
    w.end_object();
  }
  w.end_array();
}

void write_breakwaters(JsonWriter& w, const SimulationState& s, const Keywords& kw) {
  const int n = table_count(s.NDB, kMaxBreakwaters);
  w.key("breakwaters");
  w.begin_array();
  for (int k = 0; k < n; ++k) {
    const auto i = static_cast<std::size_t>(k);
    w.begin_object();
    write_members(w, kw, i,
                  {{"cell1", "DBI1"},
                   {"y1", "DBY1"},
                   {"depth1", "DBDEP1"},
                   {"cell2", "DBI2"},
                   {"y2", "DBY2"},
                   {"depth2", "DBDEP2"}});
    // Either the given coefficient or the computed transmission and its method.
    w.key("transmission");
    // With KTRANS 1 the transmission is computed, so the coefficient is null and the method is
    // given; otherwise the reverse holds.
    if (s.KTRANS == 1)
      w.null();
    else
      kw.write(w, "TRANDB", i);
    w.key("method");
    if (s.KTRANS == 1)
      kw.write(w, "KTMETDB", i);
    else
      w.null();
    write_members(w, kw, i,
                  {{"crest_height", "HDB"},
                   {"crest_width", "BDB"},
                   {"seaward_slope", "SSDB"},
                   {"shoreward_slope", "SHSDB"},
                   {"stone_size", "D50DB"},
                   {"code", "PDB"}});
    w.end_object();
  }
  w.end_array();
}

void write_inlets(JsonWriter& w, const SimulationState& s, const Keywords& kw) {
  const int n = table_count(s.NINL, kMaxInlets);
  w.key("inlets");
  w.begin_array();
  for (int k = 1; k <= n; ++k) {
    // k is 1-based for the state's accessors, and i is 0-based for the keyword entries and
    // dredge_table.
    const auto i = static_cast<std::size_t>(k - 1);
    w.begin_object();
    // An unnamed inlet gets "Inlet" followed by its number, for example Inlet3.
    w.member("name", s.inlet_named(k) != 0 ? trimmed(s.INLNAME(k)) : "Inlet" + std::to_string(k));
    w.member("named", s.inlet_named(k) != 0);
    w.key("first");
    kw.write(w, "IINLS", i);
    w.key("last");
    kw.write(w, "IINLE", i);
    for (const char* key : {"IBYPL1", "IBYPL2", "IBYPR1", "IBYPR2", "VVSE",  "VVSF",   "VVSBL",
                            "VVSBR",  "VVSAL",  "VVSAR",  "VVSEQ",  "VVSFQ", "VVSBQL", "VVSBQR",
                            "VVSAQL", "VVSAQR", "YINLL",  "YINLR",  "JBCL",  "JBCR"}) {
      w.key(key);
      kw.write(w, key, i);
    }
    w.key("dredging");
    w.begin_array();
    // Slot 1 is skipped; slots 2 through NDRED(k) map to elements 1 and up, so slot 2 reads
    // element 1.
    if (!s.dredge_table.empty() && !s.dredge_table[i].empty()) {
      for (int slot = 2; slot <= s.NDRED(k); ++slot) {
        const auto& e = s.dredge_table[i][static_cast<std::size_t>(slot - 1)];
        w.begin_object();
        w.member("code", e.IMOR);
        w.member("start", e.IDREDS);
        w.member("end", e.IDREDE);
        w.member("volume_per_step", e.rate);
        w.end_object();
      }
    }
    w.end_array();
    w.end_object();
  }
  w.end_array();
}

void write_structures(JsonWriter& w, const SimulationState& s, const Keywords& kw) {
  w.key("structures");
  w.begin_object();
  write_table(w, kw, "nondiffracting_groins", table_count(s.NNDG, kMaxGroinsPerKind),
              {{"cell", "IXNDG"}, {"tip_y", "YNDG"}, {"permeability", "PNDG"}});
  write_table(w, kw, "diffracting_groins", table_count(s.NDG, kMaxGroinsPerKind),
              {{"cell", "IXDG"}, {"tip_y", "YDG"}, {"tip_depth", "DDG"}, {"permeability", "PDG"}});
  write_breakwaters(w, s, kw);
  write_table(w, kw, "seawalls", table_count(s.NSW, kMaxSeawalls),
              {{"first", "ISWBEG"}, {"last", "ISWEND"}, {"y1", "SWY1"}, {"y2", "SWY2"}});
  write_table(w, kw, "fills", table_count(s.NBF, kMaxFills),
              {{"start", "BFDATS"},
               {"end", "BFDATE"},
               {"first", "IBFS"},
               {"last", "IBFE"},
               {"advance", "YADD"}});
  write_table(w, kw, "bypass", table_count(s.NBP, kMaxBypass),
              {{"start", "BPDATS"},
               {"end", "BPDATE"},
               {"first", "IBPS"},
               {"last", "IBPE"},
               {"rate", "QBP"}});
  write_inlets(w, s, kw);
  w.end_object();
}

void write_stations(JsonWriter& w, const SimulationState& s) {
  w.key("wave_stations");
  w.begin_array();
  for (int i = 1; i <= s.NSTATIONS; ++i) {
    const auto k = static_cast<std::size_t>(i);
    w.begin_object();
    w.member("cell", s.WCELL(i));
    // The depth as read is used when it was recorded for this station number; otherwise WMDEP is
    // used.
    w.member("depth", k < s.station_depth_read.size() ? s.station_depth_read[k] : s.WMDEP(i));
    // Every station is given the same event count, NWE.
    w.member("events", s.NWE);
    w.member("file", s.wave_file_name[k]);
    w.end_object();
  }
  w.end_array();
  w.key("water_levels");
  if (s.WLFILE.empty()) {
    w.null();
  } else {
    w.begin_object();
    w.member("file", s.WLFILE);
    w.member("records", s.NWL);
    w.member("dt_hours", s.DTWL);
    w.key("read");  // only a run that computes breakwater transmission reads it
    w.value(s.KTRANS == 1);
    w.end_object();
  }
}

// The terms that move the shoreline besides the longshore transport: which
// are on, the slope the sea-level term uses, and the cell ranges with values
// of their own (lengths in the run's unit).
void write_profile_terms(JsonWriter& w, const SimulationState& s) {
  // Lengths kept in metres are divided by this factor to give the run's unit.
  const double lf = s.length_factor;
  w.key("profile_terms");
  w.begin_object();
  w.member("cross_shore", s.CROSSSHORE == 1);
  w.key("sea_level");
  // A sea-level file takes precedence over a rate when both are set.
  if (s.sea_level_file)
    w.value("file");
  else if (s.sea_level_rate)
    w.value("rate");
  else
    w.null();
  w.key("bruun_slope");
  if (s.sea_level_file || s.sea_level_rate)
    w.value(s.bruun_slope);
  else
    w.null();
  w.member("trend", s.trend_on);
  if (s.CROSSSHORE == 2) {
    // Present only when the response to the fall velocity is on.
    w.key("fall_velocity_response");
    w.begin_object();
    w.member("fall_velocity", s.sf_fall_velocity);
    w.member("memory_factor", s.sf_memory_factor);
    // True when the ratio was not given and was therefore fitted.
    w.member("ratio_fitted", !s.sf_ratio_given);
    w.key("sigma");
    w.begin_array();
    // One value is written per cell, 1 through N.
    for (int j = 1; j <= s.N; ++j) w.value(s.SF_SIGMA(j));
    w.end_array();
    w.key("ratio");
    w.begin_array();
    for (int j = 1; j <= s.N; ++j) w.value(s.SF_RATIO(j));
    w.end_array();
    w.end_object();
  }
  w.key("cross_shore_ranges");
  w.begin_array();
  for (int k = 1; k <= s.NEQR; ++k) {
    w.begin_object();
    w.member("first", s.EQR_FIRST(k));
    w.member("last", s.EQR_LAST(k));
    w.member("slope", s.EQR_SLOPE(k));
    w.member("offset", s.EQR_OFFSET(k));
    w.member("accretion", s.EQR_ACCRETION(k));
    w.member("erosion", s.EQR_EROSION(k));
    w.key("initial");
    // A range without an initial value writes null.
    if (s.EQR_HAS_INITIAL(k) != 0)
      w.value(static_cast<double>(s.EQR_INITIAL(k)) / lf);
    else
      w.null();
    w.end_object();
  }
  w.end_array();
  w.key("trend_ranges");
  w.begin_array();
  for (int k = 1; k <= s.NTRR; ++k) {
    w.begin_object();
    w.member("first", s.TRR_FIRST(k));
    w.member("last", s.TRR_LAST(k));
    w.member("rate_per_year", static_cast<double>(s.TRR_RATE(k)) / lf);
    w.end_object();
  }
  w.end_array();
  w.end_object();
}

void write_keywords(JsonWriter& w, const SimulationState& s) {
  w.key("keywords");
  w.begin_object();
  for (const KeywordValue& v : s.keyword_values) {
    // The values of the response to the fall velocity describe a run only
    // when it is on; left out otherwise, the setup file of every run that
    // does not use it stays as it was before the response existed.
    const bool fall_velocity_keyword =
        v.name == "SFRATE" || v.name == "SFMEMORY" || v.name == "SFRATIO";
    if (fall_velocity_keyword && s.CROSSSHORE != 2) continue;
    w.key(v.name);
    // A scalar keyword writes its first value; an empty one writes 0 in its kind.
    if (!v.list) {
      Keywords::write_value(w, v, v.values.empty() ? 0.0 : v.values.front());
      continue;
    }
    w.begin_array();
    for (double x : v.values) Keywords::write_value(w, v, x);
    w.end_array();
  }
  w.end_object();
}

}  // namespace

std::string setup_file_name(const SimulationState& s) {
  // A --setup path wins; otherwise, for example, the print file case.prt gives case.setup.json.
  if (!s.setup_path.empty()) return s.setup_path;
  const std::string print_name = trimmed(s.PRFILE);
  return result_base_name(print_name.empty() ? s.config_name : print_name) + "setup.json";
}

// An empty error writes null; the section calls below fix the order of the keys in the file.
std::string setup_text(const SimulationState& s, std::string_view error) {
  const Keywords kw(s);
  JsonWriter w;
  w.begin_object();
  w.member("layout", kSetupLayout);
  w.key("program");
  w.begin_object();
  w.member("name", "lotrema");
  w.member("version", kProgramVersion);
  w.end_object();
  w.member("mode", s.check_only ? "check" : "run");
  w.key("error");
  if (error.empty())
    w.null();
  else
    w.value(error);
  w.member("title", trimmed(s.TITLE));
  w.member("configuration", s.config_name);
  write_files(w, s);
  write_units(w, s);
  write_run(w, s);
  write_grid(w, s, kw);
  write_ends(w, kw);
  write_structures(w, s, kw);
  write_stations(w, s);
  write_profile_terms(w, s);
  write_keywords(w, s);
  w.end_object();
  return w.text();
}

bool write_setup_file(SimulationState& s, std::string_view error) {
  // Returns true without writing when the file was already written or the input is unread; the
  // flag is set first, so a failed write is not tried again.
  if (s.setup_written || !s.input_read) return true;
  s.setup_written = true;
  const std::string name = setup_file_name(s);
  const bool given = !s.setup_path.empty();
  if (given) {
    // The same file under another name (./case.cfg, a link) is found too.
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const Named& f : input_files(s)) {
      const std::string input = trimmed(f.name);
      if (input.empty()) continue;
      // A plain text comparison catches identical paths; with the error code, equivalent gives
      // false instead of throwing, for instance when the setup file does not exist yet.
      const bool same = input == name || fs::equivalent(fs::path(input), fs::path(name), ec);
      if (same) {
        std::string role = f.role;
        // The role is shown with blanks instead of underscores, for example "wave station 2".
        std::replace(role.begin(), role.end(), '_', ' ');
        console_line(s, "The setup file " + name +
                            " given with --setup is an input file of the "
                            "run (the " +
                            role + " file): it is not written over.");
        return false;
      }
    }
  }
  const std::string text = setup_text(s, error);
  // Binary mode writes the text byte for byte, with no newline translation.
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  if (out.is_open()) out << text;
  // Success needs the file to have opened and the stream to still be good after the write.
  if (out.is_open() && out) return true;
  // A failure on the derived name is only a warning and still returns true; a failure on a given
  // --setup path returns false.
  if (!given) {
    console_line(s, "WARNING: cannot write the setup file ", name);
    return true;
  }
  console_line(s, "The setup file " + name +
                      " given with --setup cannot be written: " + std::strerror(errno) + ".");
  return false;
}

}  // namespace lotrema
