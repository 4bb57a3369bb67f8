// Bad input and runaway runs, as a new user meets them: each row takes a small
// working case (20 cells, two groins, a three-hourly wave series), spoils it
// in one way and runs the program. A refused input ends with a non-zero exit
// status and the message that names what to change; a run that diverges stops
// at its step with exit status 1 and still writes its final reports; a
// byte-order mark changes nothing at all. No run may end with status 0 while
// an output file holds a number that is not finite.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <regex>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace lotrema::testing {
namespace {

const char* const kBaseConfig =
    "LOTREMA: bad input table\n"
    "TITLE: small coast with two groins\n"
    "PRFILE: run.prt\n"
    "INIFILE: shore.dat\n"
    "WAVEID: 10, 10.0, 24, waves.dat\n"
    "LOTUNITS: (m)\n"
    "WAVUNITS: (m)\n"
    "X0: 0.0\n"
    "AZIMUTH: 180.0\n"
    "NX: 20\n"
    "DX: 50.0\n"
    "SIMDATS: 20000101\n"
    "SIMDATE: 20000104\n"
    "DT: 3.0\n"
    "DTSAVE: 24.0\n"
    "K1: 0.5\n"
    "K2: 0.25\n"
    "GAMMA: 0.78\n"
    "HAMP: 1.0\n"
    "D50: 0.3\n"
    "BERMHT: 1.0\n"
    "DCLOS: 7.0\n"
    "PRWARN: F\n"
    "IXNDG: 6\n"
    "YNDG: 120.0\n"
    "PNDG: 0.1\n"
    "IXNDG: 12\n"
    "YNDG: 120.0\n"
    "PNDG: 0.1\n";

const char* const kBom = "\xEF\xBB\xBF";

// The files of one case, as lines, so that a row can spoil them.
struct Case {
  std::vector<std::string> config = lines_of(kBaseConfig);
  std::vector<std::string> shore;
  std::vector<std::string> waves;   // 24 three-hourly records from 1 January 2000
  std::vector<std::string> levels;  // water levels, written when a row gives them
  std::vector<std::string> sea;     // sea levels (sl.dat), written when a row gives them
  std::string config_end = "\n";    // line end of the configuration file
  std::string data_end = "\n";      // line end of the data files

  Case() {
    shore = {"header 1", "header 2", "header 3", "header 4"};
    for (int line = 0; line < 2; ++line) {
      std::string values;
      for (int k = 0; k < 10; ++k) values += "100.00 ";
      shore.push_back(values);
    }
    for (int k = 0; k < 24; ++k) {
      char record[60];
      std::snprintf(record, sizeof record, "200001%02d %02d00 1.20 8.0 10.0", 1 + k / 8,
                    (k % 8) * 3);
      waves.push_back(record);
    }
  }

  // Replaces the value of the first line of the keyword.
  void set(const std::string& keyword, const std::string& value) {
    for (auto& l : config)
      if (l.rfind(keyword + ":", 0) == 0) {
        l = keyword + ": " + value;
        return;
      }
    ADD_FAILURE() << "no line " << keyword;
  }
  void remove(const std::string& keyword) {
    std::erase_if(config, [&](const std::string& l) { return l.rfind(keyword + ":", 0) == 0; });
  }
  void add(const std::string& line) { config.push_back(line); }

  // Adds lines of the configuration.
  void add_lines(std::initializer_list<const char*> lines) {
    for (const char* l : lines) add(l);
  }
  // A tidal inlet over cells 15 and 16 with its shoals and bars, and one
  // dredging event of its ebb shoal on the second and third day.
  void add_inlet() {
    add_lines({"IINLS: 15",        "IINLE: 16",    "IBYPL1: 13",    "IBYPL2: 14",
               "IBYPR1: 18",       "IBYPR2: 19",   "VVSE: 100000",  "VVSF: 50000",
               "VVSBL: 12000",     "VVSBR: 12000", "VVSAL: 4500",   "VVSAR: 4500",
               "VVSEQ: 120000",    "VVSFQ: 60000", "VVSBQL: 15000", "VVSBQR: 15000",
               "VVSAQL: 6000",     "VVSAQR: 6000", "IMOR: 3",       "IDREDS: 20000102",
               "IDREDE: 20000103", "DRDAY: 2",     "DREDV: 1000"});
  }
  // Water levels switched on, 32 hourly records of which the first 24 are used.
  void add_water_levels() {
    add_lines({"KTMETDB: 1", "WLFILE: 24, levels.wl", "DTWL: 3.0"});
    for (int k = 0; k < 32; ++k) {
      char record[60];
      std::snprintf(record, sizeof record, "200001%02d %02d00 %.2f", 1 + k / 8, (k % 8) * 3,
                    0.1 * (k % 5));
      levels.push_back(record);
    }
  }

  // The sea-level term on with a file of the given records and a slope of
  // the active profile.
  void add_sea_levels(std::initializer_list<const char*> records, const char* slope = "0.02") {
    add("SEALEVELFILE: sl.dat");
    add(std::string("BRUUNSLOPE: ") + slope);
    sea.assign(records.begin(), records.end());
  }
  // The equilibrium cross-shore response on, with the given extra lines.
  void add_cross_shore(std::initializer_list<const char*> lines) {
    add_lines({"CROSSSHORE: 1", "EQSLOPE: -0.02", "EQOFFSET: 1.0", "EQACCRETION: 0.01",
               "EQEROSION: 0.01"});
    add_lines(lines);
  }
  void add_map(const char* x, const char* y, const char* epsg) {
    add(std::string("ORIGINX: ") + x);
    add(std::string("ORIGINY: ") + y);
    add(std::string("EPSG: ") + epsg);
  }

  static std::string text(const std::vector<std::string>& lines, const std::string& end = "\n") {
    std::string t;
    for (const auto& l : lines) t += l + end;
    return t;
  }
  ProgramRun run(const ScratchDir& dir, bool check = false) const {
    dir.write("case.cfg", text(config, config_end));
    dir.write("shore.dat", text(shore, data_end));
    dir.write("waves.dat", text(waves, data_end));
    if (!levels.empty()) dir.write("levels.wl", text(levels, data_end));
    if (!sea.empty()) dir.write("sl.dat", text(sea, data_end));
    if (check) return run_lotrema(dir.path(), {"--check", "case.cfg"});
    return run_lotrema(dir.path(), {"case.cfg"});
  }
};

// How a row is expected to end.
enum class End {
  Refused,   // a fatal error: exit 1, the message on the console, the last line "ERROR: " + its
             // first line
  Diverged,  // the run stops at a step: exit 1, the message on the console and in the print file
  Normal,    // a normal run whose output files equal those of the unspoilt case
  Warned,    // a run to the end (exit 0) whose console and print file carry the message
  ConsoleWarned,  // a run to the end (exit 0) whose console carries the message
  RanAway,  // the cross-shore, sea-level or trend terms pushed the shoreline out of range: the
            // run stops at a step as a diverged one does
};

struct Row {
  const char* what;
  std::function<void(Case&)> spoil;
  End end;
  std::vector<std::string> message;  // Refused: the console lines of the message
  std::string fatal = {};            // Refused: the fatal text when it is not the first line
  bool before_banner = false;        // Warned: a warning of the reader, above the banner
};

const std::string kDiverged = " ERROR. ";
const std::string kStartDate = " ERROR. INCORRECT FORMAT ON SIMULATION START DATE.";

std::vector<std::string> start_date(const std::string& value) {
  return {kStartDate, " PLEASE CORRECT YOUR .cfg FILE.",
          " SIMDATS IS " + value + ": GIVE A DATE YYYYMMDD WITH YEAR, MONTH AND DAY OF 1 OR MORE."};
}
std::vector<std::string> dx(const std::string& value) {
  return {"DX must be > 0, or -1 to read the cell widths from DXFILE: DX is " + value + ".",
          "Please correct your .cfg file."};
}
const std::vector<std::string> kNoClosureDepth = {
    "DCLOS, the depth of closure, must be > 0: DCLOS is 0.", "Please correct your .cfg file."};
std::vector<std::string> wave_record(int line, const std::string& found,
                                     const std::string& expected) {
  return {"Wave file waves.dat, line " + std::to_string(line) + ": dated " + found + ", expected " +
          expected + " (the previous record plus the wave step of 3 hours)"};
}

std::vector<std::string> water_level(int line, const std::string& found,
                                     const std::string& expected) {
  return {"Water level file levels.wl, line " + std::to_string(line) + ": dated " + found +
          ", expected " + expected + " (the previous record plus the water level step of 3 hours)"};
}
std::vector<std::string> implausible(const std::string& text) {
  return {text, "Please correct your .cfg file."};
}
std::vector<std::string> print_moment(const std::string& date) {
  return implausible("PRDATE " + date + " (print moment 2) is not a calendar date YYYYMMDD.");
}

const std::vector<std::string> kSeaLevelCover = {
    " WARNING. THE SEA LEVEL FILE DOES NOT COVER THE WHOLE RUN:",
    " THE LEVEL IS HELD AT ITS FIRST OR LAST RECORD OUTSIDE THE FILE.",
    " sl.dat: RECORDS FROM 20000102 TO 20000103."};
std::vector<std::string> sea_level_record(int line, const std::string& what) {
  return {"Read error in file sl.dat, line " + std::to_string(line) + ": " + what};
}

std::vector<Row> rows() {
  return {
      // The cross-shore, sea-level and trend settings: plausible ranges.
      {"TREND 1000 m per year", [](Case& c) { c.add("TREND: 1000"); }, End::Refused,
       implausible("TREND is 1000 m per year: it must lie in -100..100 m per year.")},
      {"a TRENDCELLS rate of -200 m per year", [](Case& c) { c.add("TRENDCELLS: 3, 5, -200"); },
       End::Refused,
       implausible("The rate of TRENDCELLS line 1 is -200 m per year: it must lie in -100..100 m "
                   "per year.")},
      {"EQOFFSET 1000 m2", [](Case& c) { c.add_cross_shore({"EQOFFSET: 1000"}); }, End::Refused,
       implausible("EQOFFSET is 1000 m2: it must lie in -100..100 m2.")},
      {"an EQCELLS offset of -500 m2",
       [](Case& c) { c.add_cross_shore({"EQCELLS: 2, 4, -0.02, -500, 0.01, 0.01"}); }, End::Refused,
       implausible("The offset b of EQCELLS line 1 is -500 m2: it must lie in -100..100 m2.")},
      {"EQINITIAL 9999 m", [](Case& c) { c.add_cross_shore({"EQINITIAL: 9999"}); }, End::Refused,
       implausible("EQINITIAL is 9999 m: it must lie in -500..500 m.")},
      {"a starting S of 1e6 m on an EQCELLS line",
       [](Case& c) { c.add_cross_shore({"EQCELLS: 2, 4, -0.02, 1, 0.01, 0.01, 1e6"}); },
       End::Refused,
       implausible("The starting S of EQCELLS line 1 is 1e+06 m: it must lie in -500..500 m.")},
      {"SEALEVELRATE 5 m per year", [](Case& c) { c.add("SEALEVELRATE: 5"); }, End::Refused,
       implausible("SEALEVELRATE is 5 m per year: it must lie in -1..1 m per year.")},
      {"BRUUNSLOPE 5",
       [](Case& c) {
         c.add_lines({"SEALEVELRATE: 0.01", "BRUUNSLOPE: 5"});
       },
       End::Refused, implausible("BRUUNSLOPE is 5: it must lie in 0.001..1.")},
      {"PROFILEWIDTH 1e6 m",
       [](Case& c) {
         c.add_lines({"SEALEVELRATE: 0.01", "PROFILEWIDTH: 1e6"});
       },
       End::Refused, implausible("PROFILEWIDTH is 1e+06 m: it must lie in 10..20000 m.")},
      {"BRUUNSLOPE 0",
       [](Case& c) {
         c.add_lines({"SEALEVELRATE: 0.01", "BRUUNSLOPE: 0"});
       },
       End::Refused,
       implausible("BRUUNSLOPE, the slope of the active profile, must be > 0: it is 0.")},
      {"PROFILEWIDTH 0",
       [](Case& c) {
         c.add_lines({"SEALEVELRATE: 0.01", "PROFILEWIDTH: 0"});
       },
       End::Refused,
       implausible("PROFILEWIDTH, the width of the active profile, must be > 0: it is 0.")},
      // A shoreline pushed kilometres away ends the run; it never rests on the
      // -9999 "no seawall" line with exit status 0.
      {"an equilibrium slope of -1e-6 m2/m with fast rates",
       [](Case& c) {
         c.add_lines({"CROSSSHORE: 1", "EQSLOPE: -1e-6", "EQOFFSET: 0", "EQACCRETION: 1000",
                      "EQEROSION: 1000"});
       },
       End::RanAway,
       {}},
      {"a sea level rising 25 m in a day on a slope of 0.001",
       [](Case& c) {
         c.add_sea_levels({"20000101 0.0", "20000102 25.0"}, "0.001");
       },
       End::RanAway,
       {}},
      // The sea-level file.
      {"a sea-level file with a time column",
       [](Case& c) {
         c.add_sea_levels({"20000101 0000 0.00", "20000105 0000 0.10"});
       },
       End::Refused,
       sea_level_record(1,
                        "a record holds a date and a level only: a third value 0 follows (a "
                        "time column, or a decimal comma?)")},
      {"a sea-level file with decimal commas",
       [](Case& c) {
         c.add_sea_levels({"20000101 2,75", "20000105 2,80"});
       },
       End::Refused,
       sea_level_record(1,
                        "a record holds a date and a level only: a third value 75 follows (a "
                        "time column, or a decimal comma?)")},
      {"a sea level of 30 m",
       [](Case& c) {
         c.add_sea_levels({"20000101 0.0", "20000105 30.0"});
       },
       End::Refused,
       sea_level_record(2, "the sea level 30 is beyond +-25 m, the largest level a coast meets")},
      {"a sea-level file wholly before the run",
       [](Case& c) {
         c.add_sea_levels({"19990101 0.0", "19991231 0.1"});
       },
       End::Refused,
       {"Sea level file sl.dat: its records (19990101 to 19991231) lie wholly outside the run, so "
        "the level would never change"}},
      {"a sea-level file wholly after the run",
       [](Case& c) {
         c.add_sea_levels({"20000104 0.0", "20000301 0.1"});
       },
       End::Refused,
       {"Sea level file sl.dat: its records (20000104 to 20000301) lie wholly outside the run, so "
        "the level would never change"}},
      {"a sea-level file that covers part of the run",
       [](Case& c) {
         c.add_sea_levels({"20000102 0.0", "20000103 0.1"});
       },
       End::Warned, kSeaLevelCover},
      // Settings that move nothing, and a keyword with a hyphen.
      {"CROSSSHORE 1 without rate coefficients",
       [](Case& c) {
         c.add_lines({"CROSSSHORE: 1", "EQSLOPE: -0.02", "EQOFFSET: 1.0"});
       },
       End::Warned,
       {"WARNING: CROSSSHORE is 1 but no rate coefficient is given (EQACCRETION and",
        "  EQEROSION are 0 or absent): the cross-shore response moves nothing"}},
      {"EQCELLS without CROSSSHORE",
       [](Case& c) { c.add("EQCELLS: 2, 4, -0.02, 1.0, 0.01, 0.01"); },
       End::Warned,
       {"WARNING: EQCELLS lines are given but CROSSSHORE is not 1: the cross-shore",
        "  response is off and the EQCELLS lines are ignored"}},
      {"CROSS-SHORE for CROSSSHORE",
       [](Case& c) { c.add("CROSS-SHORE: 1"); },
       End::ConsoleWarned,
       {"WARNING: CROSS-SHORE on line 30 is not a keyword, ignored (CROSSSHORE is written "
        "without hyphens)"}},
      // The map placement.
      {"ORIGINX 1e12", [](Case& c) { c.add_map("1e12", "0", "32631"); }, End::Refused,
       implausible("ORIGINX is 1e+12: map coordinates in metres must lie in -1e+08..1e+08.")},
      {"ORIGINY -2e9", [](Case& c) { c.add_map("500000", "-2e9", "32631"); }, End::Refused,
       implausible("ORIGINY is -2e+09: map coordinates in metres must lie in -1e+08..1e+08.")},
      {"EPSG 99999999", [](Case& c) { c.add_map("500000", "0", "99999999"); }, End::Refused,
       implausible("EPSG 99999999 is not a code of the EPSG registry: its codes run up to 32767.")},
      {"EPSG 4326, a geographic system",
       [](Case& c) { c.add_map("500000", "0", "4326"); },
       End::Warned,
       {"WARNING: EPSG 4326 is a geographic system (degrees), not a projected one",
        "  in metres: the map placement of the grid (ORIGINX, ORIGINY) will be wrong"}},

      {"NX far beyond its capacity",
       [](Case& c) { c.set("NX", "2147483647"); },
       End::Refused,
       {" ERROR. TOO MANY SHORELINE CELLS.", " PLEASE CHANGE VALUE OF \"nx\" IN YOUR .spd FILE.",
        " MAXIMUM NUMBER IS  4000"}},
      {"SIMDATS missing", [](Case& c) { c.remove("SIMDATS"); }, End::Refused, start_date("0")},
      {"SIMDATS 0", [](Case& c) { c.set("SIMDATS", "0"); }, End::Refused, start_date("0")},
      {"SIMDATS negative", [](Case& c) { c.set("SIMDATS", "-1"); }, End::Refused, start_date("-1")},
      {"DX missing", [](Case& c) { c.remove("DX"); }, End::Refused, dx("0")},
      {"DX 0", [](Case& c) { c.set("DX", "0"); }, End::Refused, dx("0")},
      {"DX negative", [](Case& c) { c.set("DX", "-50"); }, End::Refused, dx("-50")},
      {"GAMMA 0",
       [](Case& c) { c.set("GAMMA", "0"); },
       End::Refused,
       {"GAMMA, the breaker index, must be > 0: GAMMA is 0.", "Please correct your .cfg file."}},
      {"GAMMA negative",
       [](Case& c) { c.set("GAMMA", "-0.78"); },
       End::Refused,
       {"GAMMA, the breaker index, must be > 0: GAMMA is -0.78.",
        "Please correct your .cfg file."}},
      {"K1 negative",
       [](Case& c) { c.set("K1", "-0.5"); },
       End::Refused,
       {"K1 must not be negative: K1 is -0.5.", "Please correct your .cfg file."}},
      {"K1 1e38", [](Case& c) { c.set("K1", "1e38"); }, End::Refused,
       implausible("K1 is 1e+38: it must lie in 0..10.")},
      {"K1 of the largest integer", [](Case& c) { c.set("K1", "2147483647"); }, End::Refused,
       implausible("K1 is 2.14748e+09: it must lie in 0..10.")},
      {"K2 of the largest integer", [](Case& c) { c.set("K2", "2147483647"); }, End::Refused,
       implausible("K2 is 2.14748e+09: it must lie in 0..10.")},
      {"BERMHT of the largest integer", [](Case& c) { c.set("BERMHT", "2147483647"); },
       End::Refused, implausible("BERMHT is 2.14748e+09 m: it must lie in -30..30 m.")},
      {"YADD 1e30",
       [](Case& c) {
         c.add_lines({"BFDATS: 20000102", "BFDATE: 20000103", "IBFS: 8", "IBFE: 10", "YADD: 1e30"});
       },
       End::Refused, implausible("YADD of beach fill 1 is 1e+30 m: it must lie in -2000..2000 m.")},
      {"YADD -1e30",
       [](Case& c) {
         c.add_lines(
             {"BFDATS: 20000102", "BFDATE: 20000103", "IBFS: 8", "IBFE: 10", "YADD: -1e30"});
       },
       End::Refused,
       implausible("YADD of beach fill 1 is -1e+30 m: it must lie in -2000..2000 m.")},
      {"QBP 1e30",
       [](Case& c) {
         c.add_lines({"BPDATS: 20000102", "BPDATE: 20000103", "IBPS: 8", "IBPE: 10", "QBP: 1e30"});
       },
       End::Refused,
       implausible("QBP of bypass operation 1 is 1e+30 m3 per hour: it must lie in "
                   "-100000..100000 m3 per hour.")},
      {"QBP -1e30",
       [](Case& c) {
         c.add_lines({"BPDATS: 20000102", "BPDATE: 20000103", "IBPS: 8", "IBPE: 10", "QBP: -1e30"});
       },
       End::Refused,
       implausible("QBP of bypass operation 1 is -1e+30 m3 per hour: it must lie in "
                   "-100000..100000 m3 per hour.")},
      {"VVSE 1e30",
       [](Case& c) {
         c.add_inlet();
         c.set("VVSE", "1e30");
       },
       End::Refused, implausible("VVSE of inlet 1 is 1e+30 m3: it must lie in 0..1e+10 m3.")},
      {"VVSE negative",
       [](Case& c) {
         c.add_inlet();
         c.set("VVSE", "-40000");
       },
       End::Refused, implausible("VVSE of inlet 1 is -40000 m3: it must lie in 0..1e+10 m3.")},
      {"VVSEQ 1e30",
       [](Case& c) {
         c.add_inlet();
         c.set("VVSEQ", "1e30");
       },
       End::Refused, implausible("VVSEQ of inlet 1 is 1e+30 m3: it must lie in 0..1e+10 m3.")},
      {"DREDV 1e30",
       [](Case& c) {
         c.add_inlet();
         c.set("DREDV", "1e30");
       },
       End::Refused,
       implausible(
           "DREDV of dredging event 1 of inlet 1 is 1e+30 m3: it must lie in 0..1e+10 m3.")},
      {"DREDV negative",
       [](Case& c) {
         c.add_inlet();
         c.set("DREDV", "-1000");
       },
       End::Refused,
       implausible(
           "DREDV of dredging event 1 of inlet 1 is -1000 m3: it must lie in 0..1e+10 m3.")},
      {"DRDAY negative",
       [](Case& c) {
         c.add_inlet();
         c.set("DRDAY", "-2");
       },
       End::Refused, implausible("DRDAY of dredging event 1 of inlet 1 must be > 0: it is -2.")},
      {"a dredging window that ends before it starts",
       [](Case& c) {
         c.add_inlet();
         c.set("IDREDE", "20000101");
       },
       End::Refused,
       implausible("Dredging event 1 of inlet 1 ends before it starts: IDREDS is 20000102, "
                   "IDREDE is 20000101.")},
      {"a dredging window after the run",
       [](Case& c) {
         c.add_inlet();
         c.set("IDREDS", "20010601");
         c.set("IDREDE", "20010630");
       },
       End::Warned,
       {"WARNING: Dredging event 1 of inlet 1 lies outside the run",
        "  (20010601 to 20010630): it dredges nothing"},
       "",
       true},
      {"waves of 3 m whose mean annualized transport overflows the print-date report",
       [](Case& c) {
         c.set("HAMP", "2.5");
         c.add("PRDATE: 2");
       },
       End::Warned,
       {"WARNING: numbers too large for their fields are written as asterisks",
        "  first in run.prt, in the record of time step 2 (date 20000101)"}},
      {"a breakwater with its tips reversed",
       [](Case& c) {
         c.add_lines(
             {"DBI1: 18", "DBY1: 150.0", "DBDEP1: 3.0", "DBI2: 14", "DBY2: 150.0", "DBDEP2: 3.0"});
       },
       End::Refused,
       {" ERROR. DETACHED BREAKWATER 1 HAS ITS TIPS REVERSED.",
        " ITS FIRST TIP (DBI1) IS AT CELL 18, ITS SECOND TIP (DBI2) AT CELL 14:",
        " GIVE THE LEFT TIP AS DBI1 AND THE RIGHT TIP AS DBI2. PLEASE CHANGE YOUR .cfg FILE."}},
      {"a PRDATE of 31 February",
       [](Case& c) {
         c.add_lines({"PRDATE: 5", "PRDATE: 20000231"});
       },
       End::Refused, print_moment("20000231")},
      {"a PRDATE of 29 February in a common year",
       [](Case& c) {
         c.add_lines({"PRDATE: 5", "PRDATE: 20010229"});
       },
       End::Refused, print_moment("20010229")},
      {"a PRDATE of day 0",
       [](Case& c) {
         c.add_lines({"PRDATE: 5", "PRDATE: 20000100"});
       },
       End::Refused, print_moment("20000100")},
      {"a configuration file with CR line ends",
       [](Case& c) { c.config_end = "\r"; },
       End::Normal,
       {}},
      {"data files with CR line ends", [](Case& c) { c.data_end = "\r"; }, End::Normal, {}},
      {"every file with CR LF line ends",
       [](Case& c) {
         c.config_end = "\r\n";
         c.data_end = "\r\n";
       },
       End::Normal,
       {}},
      {"a water level record deleted",
       [](Case& c) {
         c.add_water_levels();
         c.levels.erase(c.levels.begin() + 9);
       },
       End::Refused, water_level(10, "20000102 0600", "20000102 0300")},
      {"a water level record misdated",
       [](Case& c) {
         c.add_water_levels();
         c.levels[9].replace(0, 13, "20000103 0300");
       },
       End::Refused, water_level(10, "20000103 0300", "20000102 0300")},
      {"a water level of 1e30",
       [](Case& c) {
         c.add_water_levels();
         c.levels[4] = "20000101 1200 1e30";
       },
       End::Refused,
       {"Read error in file levels.wl, line 5: the water level 1e+30 is beyond +-25 m, the "
        "largest level a coast meets"}},
      {"groin permeability above 1",
       [](Case& c) { c.set("PNDG", "1.5"); },
       End::Refused,
       {"PNDG of the non-diffracting groin at cell 6 must lie in 0..1: it is 1.5.",
        "Please correct your .cfg file."}},
      {"DCLOS missing", [](Case& c) { c.remove("DCLOS"); }, End::Refused, kNoClosureDepth},
      {"four IXNDG lines, three YNDG lines",
       [](Case& c) {
         c.add("IXNDG: 15");
         c.add("YNDG: 120.0");
         c.add("IXNDG: 18");
       },
       End::Refused,
       {"Non-diffracting groins: 4 IXNDG lines but 3 YNDG lines.",
        "Give one YNDG line for every IXNDG line: the k-th YNDG line belongs to the k-th IXNDG "
        "line."}},
      {"a wave record deleted", [](Case& c) { c.waves.erase(c.waves.begin() + 9); }, End::Refused,
       wave_record(10, "20000102 0600", "20000102 0300")},
      {"a wave record duplicated", [](Case& c) { c.waves.insert(c.waves.begin() + 9, c.waves[9]); },
       End::Refused, wave_record(11, "20000102 0300", "20000102 0600")},
      {"a wave record misdated", [](Case& c) { c.waves[9].replace(0, 13, "20000103 0300"); },
       End::Refused, wave_record(10, "20000103 0300", "20000102 0300")},
      {"HAMP 10", [](Case& c) { c.set("HAMP", "10"); }, End::Diverged, {}},
      {"a station depth of 0",
       [](Case& c) { c.set("WAVEID", "10, 0.0, 24, waves.dat"); },
       End::Refused,
       {"The depth on WAVEID line 1 (station at cell 10) must be > 0: it is 0.",
        "Please correct your .cfg file."}},
      {"D50 1e-30", [](Case& c) { c.set("D50", "1e-30"); }, End::Diverged, {}},
      {"X0 at the end of the 32-bit range",
       [](Case& c) { c.set("X0", "-2147483648"); },
       End::Refused,
       {"X0 -2.14748e+09 is too far from 0 for the cell widths: cell edges coincide.",
        "Cell edges X0 + DX(1) + ... are 32-bit reals: X0 and the edge of cell 1 are the same. "
        "Give X0 nearer to 0 (or wider cells)."}},
      {"a byte-order mark before the configuration",
       [](Case& c) { c.config[0] = kBom + c.config[0]; },
       End::Normal,
       {}},
      {"a byte-order mark before every data file",
       [](Case& c) {
         c.shore[0] = kBom + c.shore[0];
         c.waves[0] = kBom + c.waves[0];
       },
       End::Normal,
       {}},
      {"a misspelt keyword (DCLOSE)",
       [](Case& c) {
         c.remove("DCLOS");
         c.add("DCLOSE: 7");
       },
       End::Refused,
       {"WARNING: DCLOSE on line 29 is not a keyword, ignored", kNoClosureDepth[0],
        kNoClosureDepth[1]}},
  };
}

const char* const kOutputFiles[] = {"run.prt", "run.slo", "run.qtr", "run.off",
                                    "run.mqn", "run.mqr", "run.mql", "run.xsh"};

bool holds_non_finite(const std::string& text) {
  static const std::regex non_finite(R"((^|[^A-Za-z])(nan|inf)([^A-Za-z]|$))", std::regex::icase);
  return std::regex_search(text, non_finite);
}

// A refused input: exit status 1, the row's message lines on the console,
// and the fatal line of its first line (after a warning, of the next) last.
void expect_refused(const ProgramRun& run, const Row& row) {
  EXPECT_EQ(run.status, 1);
  std::string expected;
  for (const auto& l : row.message) expected += " " + l + "\n";
  EXPECT_NE(run.output.find(expected), std::string::npos) << run.output;
  const std::string& first = !row.fatal.empty()                        ? row.fatal
                             : row.message[0].rfind("WARNING", 0) == 0 ? row.message[1]
                                                                       : row.message[0];
  EXPECT_EQ(lines_of(run.output).back(), fatal_line(first));
}

TEST(BadInput, EachRowEndsAsItShould) {
  // The unspoilt case runs normally; its files are what a byte-order mark must not change.
  ScratchDir reference;
  const ProgramRun good = Case().run(reference);
  ASSERT_EQ(good.status, 0) << good.output;

  for (const Row& row : rows()) {
    SCOPED_TRACE(row.what);
    ScratchDir dir;
    Case c;
    row.spoil(c);
    const ProgramRun run = c.run(dir);
    const auto console = lines_of(run.output);
    ASSERT_FALSE(console.empty());

    for (const char* name : kOutputFiles) {
      if (run.status == 0 && std::filesystem::exists(dir.file(name))) {
        EXPECT_FALSE(holds_non_finite(dir.read(name))) << name;
      }
    }
    switch (row.end) {
      case End::Refused:
        expect_refused(run, row);
        break;
      case End::Diverged: {
        EXPECT_EQ(run.status, 1);
        std::string message;
        for (const auto& l : console)
          if (l.rfind(" " + kDiverged, 0) == 0) message = l;
        EXPECT_NE(message.find(" NOT A FINITE NUMBER "), std::string::npos) << run.output;
        EXPECT_NE(message.find(" AT TIME STEP "), std::string::npos);
        // The print file carries the message, the early stop and the final reports.
        const std::string prt = dir.read("run.prt");
        EXPECT_NE(prt.find(message + "\n"), std::string::npos);
        EXPECT_NE(prt.find(" EXECUTION STOPPED DURING TIME STEP"), std::string::npos);
        EXPECT_NE(prt.find(" CALCULATED FINAL SHORELINE POSITION (M)"), std::string::npos);
        EXPECT_EQ(console.back(), " Model run completed");
        break;
      }
      case End::Warned: {
        EXPECT_EQ(run.status, 0) << run.output;
        std::string expected;
        for (const auto& l : row.message) expected += " " + l + "\n";
        EXPECT_NE(run.output.find(expected), std::string::npos) << run.output;
        // In the print file, after the banner unless the row says otherwise.
        const std::string prt = dir.read("run.prt");
        EXPECT_NE(prt.find(expected), std::string::npos);
        if (!row.before_banner) {
          EXPECT_GT(prt.find(expected), prt.find("L O T R E M A"));
        }
        break;
      }
      case End::RanAway: {
        EXPECT_EQ(run.status, 1);
        std::string message;
        for (const auto& l : console)
          if (l.rfind(" " + kDiverged, 0) == 0) message = l;
        EXPECT_NE(message.find(" MOVED MORE THAN 10000 M AT TIME STEP "), std::string::npos)
            << run.output;
        const std::string prt = dir.read("run.prt");
        EXPECT_NE(prt.find(message + "\n"), std::string::npos);
        EXPECT_NE(prt.find(" EXECUTION STOPPED DURING TIME STEP"), std::string::npos);
        EXPECT_EQ(console.back(), " Model run completed");
        break;
      }
      case End::ConsoleWarned: {
        EXPECT_EQ(run.status, 0) << run.output;
        std::string expected;
        for (const auto& l : row.message) expected += " " + l + "\n";
        EXPECT_NE(run.output.find(expected), std::string::npos) << run.output;
        break;
      }
      case End::Normal:
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output, good.output);
        for (const char* name : kOutputFiles)
          EXPECT_EQ(dir.read(name), reference.read(name)) << name;
        break;
    }
  }
}

// --check on the same table: refused input ends as the run does (exit 1, the
// run's own message, its fatal line last); input whose trouble only shows
// while the model steps passes the check. A check writes the setup file, with
// the error it stopped on, and never a print or result file.
TEST(BadInput, CheckRefusesWhatTheRunRefusesAndWritesNoResults) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.what);
    ScratchDir dir;
    Case c;
    row.spoil(c);
    const ProgramRun check = c.run(dir, true);
    const auto console = lines_of(check.output);
    ASSERT_FALSE(console.empty());
    for (const char* name : kOutputFiles) EXPECT_FALSE(std::filesystem::exists(dir.file(name)));
    const std::string setup = dir.read("run.setup.json");
    if (row.end == End::Refused) {
      expect_refused(check, row);
      // The configuration was read: the setup file says why the input was refused.
      ASSERT_FALSE(setup.empty());
      EXPECT_EQ(setup.find("\"error\": null"), std::string::npos);
    } else {
      EXPECT_EQ(check.status, 0) << check.output;
      EXPECT_EQ(console.back().rfind(" Input checked: case.cfg is ready to run", 0), 0u);
      EXPECT_NE(setup.find("\"error\": null"), std::string::npos);
    }
  }
}

// A print file that cannot be opened: the message of old, after the line that
// names the file and the reason. Nothing is written.
TEST(BadInput, PrintFileThatCannotBeOpenedIsNamedWithTheReason) {
  for (const bool check : {false, true}) {
    ScratchDir dir;
    Case c;
    c.set("PRFILE", "out/run.prt");
    const ProgramRun run = c.run(dir, check);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(" out/run.prt: No such file or directory\n"), std::string::npos)
        << run.output;
    EXPECT_EQ(lines_of(run.output).back(), fatal_line("Cannot not open prtfil file"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("out")));
  }
}

// --check --setup F: F must not be one of the run's input files (which it
// would overwrite with JSON), and an F that cannot be written is an error.
// Either way the exit status is 1 and the input files are untouched.
TEST(BadInput, CheckRefusesASetupFileItCannotOrMustNotWrite) {
  struct SetupRow {
    const char* target;
    std::string message;
  } rows[] = {
      {"case.cfg",
       "The setup file case.cfg given with --setup is an input file of the run (the "
       "configuration file): it is not written over."},
      {"./waves.dat",
       "The setup file ./waves.dat given with --setup is an input file of the run (the wave "
       "station 1 file): it is not written over."},
      {"shore.dat",
       "The setup file shore.dat given with --setup is an input file of the run (the initial "
       "shoreline file): it is not written over."},
      {"absent/s.json",
       "The setup file absent/s.json given with --setup cannot be written: No such file or "
       "directory."},
  };
  for (const SetupRow& row : rows) {
    SCOPED_TRACE(row.target);
    ScratchDir dir;
    const Case c;
    c.run(dir, true);  // writes the files
    const std::string config = dir.read("case.cfg");
    const std::string waves = dir.read("waves.dat");
    const std::string shore = dir.read("shore.dat");
    const ProgramRun run = run_lotrema(dir.path(), {"--check", "case.cfg", "--setup", row.target});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(" " + row.message + "\n"), std::string::npos) << run.output;
    EXPECT_EQ(lines_of(run.output).back().rfind("ERROR: ", 0), 0u);
    EXPECT_EQ(dir.read("case.cfg"), config);
    EXPECT_EQ(dir.read("waves.dat"), waves);
    EXPECT_EQ(dir.read("shore.dat"), shore);
  }
  // A good target is written, exit 0.
  ScratchDir dir;
  Case().run(dir, true);
  const ProgramRun good = run_lotrema(dir.path(), {"--check", "case.cfg", "--setup", "s.json"});
  EXPECT_EQ(good.status, 0) << good.output;
  EXPECT_NE(dir.read("s.json").find("\"error\": null"), std::string::npos);
}

// A run given as a number of steps (SIMDATS = SIMDATE = the count) has no
// dates: the setup file says null, never a "date" of year 0.
TEST(BadInput, ARunInStepsHasNoDatesInTheSetupFile) {
  ScratchDir dir;
  Case c;
  c.set("SIMDATS", "16");
  c.set("SIMDATE", "16");
  const ProgramRun run = c.run(dir, true);
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string setup = dir.read("run.setup.json");
  EXPECT_NE(setup.find("\"start\": null"), std::string::npos);
  EXPECT_NE(setup.find("\"end\": null"), std::string::npos);
  EXPECT_EQ(setup.find("0000-"), std::string::npos);
}

// The echo of the sea-level term names the file after a blank.
TEST(BadInput, SeaLevelEchoNamesTheFile) {
  ScratchDir dir;
  Case c;
  c.add_sea_levels({"20000101 0.0", "20000105 0.1"});
  const ProgramRun run = c.run(dir);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(dir.read("run.prt").find(" SEA LEVEL FROM FILE sl.dat\n"), std::string::npos);
}

}  // namespace
}  // namespace lotrema::testing
