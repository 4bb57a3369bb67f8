// A run that continues another from its saved state. The test of exactness is
// the split run: a run from A to C, and the same configuration run from A to
// B (saving its state) and from B to C (starting from it), must give the same
// records from B on, byte for byte, in every result file: the continued run
// carries the whole state of the loop and the clock of the first run.
// Also: the refusals of a state file that does not fit the run, and the time
// series that start later than their files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "case_builder.h"

namespace lotrema::testing {
namespace {

constexpr double kPi = 3.14159265358979;

int month_days(int year, int month) {
  static const int length[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return length[month] + (month == 2 && year % 4 == 0 ? 1 : 0);
}

// Calls f(date, hhmm, hours) for every record of a series from `first` (at
// 0000) up to, not including, `last`, every `step` hours (a divisor of 24).
// The hours count from 1 January 1998, so that two series of the same
// quantity that begin on different days agree on their common days.
template <class F>
void each_record(int first, int last, int step, F&& f) {
  int y = 1998, m = 1, d = 1;
  double hours = 0.0;
  for (;;) {
    const int date = y * 10000 + m * 100 + d;
    if (date >= last) return;
    for (int h = 0; h < 24; h += step, hours += step)
      if (date >= first) f(date, h * 100, hours);
    if (++d > month_days(y, m)) {
      d = 1;
      if (++m > 12) {
        m = 1;
        ++y;
      }
    }
  }
}

// Waves that change every record: heights of 0.6 to 1.6 m, angles swinging
// from one side to the other over nine days, so that the transport reverses.
std::string wave_series(int first, int last) {
  std::string text;
  each_record(first, last, 3, [&](int date, int time, double hours) {
    const double day = hours / 24.0;
    char line[80];
    std::snprintf(line, sizeof line, "%d %04d %.2f %.2f %.1f\n", date, time,
                  1.1 + 0.5 * std::sin(2.0 * kPi * day / 5.0),
                  7.0 + std::sin(2.0 * kPi * day / 3.0), 18.0 * std::sin(2.0 * kPi * day / 9.0));
    text += line;
  });
  return text;
}

std::string level_series(int first, int last) {
  std::string text;
  each_record(first, last, 3, [&](int date, int time, double hours) {
    char line[60];
    std::snprintf(line, sizeof line, "%d %04d %.2f\n", date, time,
                  0.8 * std::sin(2.0 * kPi * hours / 12.42));
    text += line;
  });
  return text;
}

int record_count(const std::string& text) {
  return static_cast<int>(lines_of(text).size());
}

// A 60-cell coast with a gentle bulge, one wave station, 3-hour steps.
struct SplitCase {
  const char* label;
  std::string extra;         // structures and terms
  bool levels = false;       // a water level file (computed transmission)
  bool sea_file = false;     // a sea-level file
  bool own_contour = false;  // IREG 0: the offshore contour follows the shoreline

  std::string config(const char* prt, int start, int end, const std::string& more) const {
    std::string c = std::string("LOTREMA:\nTITLE: split run\nPRFILE: ") + prt +
                    "\nINIFILE: shore.dat\n" +
                    (own_contour ? "" : "REGFILE: contour.dat\nIREG: 3\n") + "WAVEID: 30, 10.0, " +
                    std::to_string(record_count(wave_series(19991201, 20000401))) +
                    ", waves.dat\nLOTUNITS: (m)\nWAVUNITS: (m)\nX0: 0.0\n"
                    "NX: 60\nDX: 50.0\nSIMDATS: " +
                    std::to_string(start) + "\nSIMDATE: " + std::to_string(end) +
                    "\nDT: 3.0\nDTWL: 3.0\nDTSAVE: 24.0\nK1: 0.5\nK2: 0.25\nD50: 0.3\nBERMHT: 1.0\n"
                    "DCLOS: 7.0\nPRWARN: F\nPRDATE: 20000115\nPRDATE: 20000215\n" +
                    extra + more;
    if (levels)
      c += "WLFILE: " + std::to_string(record_count(level_series(20000101, 20000401))) +
           ", levels.dat\n";
    return c;
  }

  void write_inputs(const ScratchDir& dir) const {
    std::vector<double> shore(60);
    for (int i = 0; i < 60; ++i)
      shore[static_cast<std::size_t>(i)] = 100.0 + 15.0 * std::sin(kPi * i / 59.0);
    dir.write("shore.dat", CoastCase::profile(shore));
    dir.write("contour.dat", CoastCase::profile(std::vector<double>(60, 0.0)));
    dir.write("waves.dat", wave_series(19991201, 20000401));
    if (levels) dir.write("levels.dat", level_series(20000101, 20000401));
    if (sea_file)
      dir.write("sea.dat", "19991201 -0.05\n20000110 0.02\n20000220 0.10\n20000410 0.12\n");
  }
};

const char* const kProfileTerms =
    "CROSSSHORE: 1\nEQSLOPE: -0.1\nEQOFFSET: 1.3\nEQACCRETION: 0.05\nEQEROSION: 0.2\n"
    "TREND: -0.4\n";

std::vector<SplitCase> split_cases() {
  std::vector<SplitCase> cases;
  SplitCase profile{"cross-shore, sea-level file and trend",
                    kProfileTerms + std::string("SEALEVELFILE: sea.dat\nBRUUNSLOPE: 0.02\n")};
  profile.sea_file = true;
  cases.push_back(profile);
  // Groins of both kinds, a seawall, a fill across B, a bypass scheduled by
  // step numbers across B (step 248 is B), and an inlet with dredging across B.
  cases.push_back({"groins, seawall, fill, bypass and an inlet",
                   kProfileTerms + std::string("SEALEVELRATE: 0.02\n") +
                       "IXNDG: 8\nYNDG: 130.0\nPNDG: 0.1\n"
                       "IXNDG: 40\nYNDG: 110.0\nPNDG: 0.1\nIXNDG: 43\nYNDG: 110.0\nPNDG: 0.1\n"
                       "IXDG: 52\nYDG: 160.0\nDDG: 2.5\nPDG: 0.1\n"
                       "ISWBEG: 12\nISWEND: 15\nSWY1: 100.0\nSWY2: 100.0\n"
                       "BFDATS: 20000125\nBFDATE: 20000210\nIBFS: 18\nIBFE: 22\nYADD: 0.5\n"
                       "BPDATS: 200\nBPDATE: 300\nIBPS: 3\nIBPE: 6\nQBP: 20.0\n"
                       "IINLS: 40\nIINLE: 42\nINLNAME: Pass\nIBYPL1: 34\nIBYPL2: 38\n"
                       "IBYPR1: 45\nIBYPR2: 49\nJBCL: 0.5\nJBCR: 0.5\n"
                       "VVSE: 1000000\nVVSF: 500000\nVVSBL: 120000\nVVSBR: 120000\n"
                       "VVSAL: 45000\nVVSAR: 45000\nVVSEQ: 1200000\nVVSFQ: 600000\n"
                       "VVSBQL: 150000\nVVSBQR: 150000\nVVSAQL: 60000\nVVSAQR: 60000\n"
                       "IMOR: 4\nIDREDS: 20000125\nIDREDE: 20000210\nDRDAY: 17\nDREDV: 40000\n"});
  // Two detached breakwaters close enough to the shore to be reached by the
  // salient, with transmission computed from the water level.
  SplitCase breakwaters{
      "detached breakwaters, transmission and water levels",
      kProfileTerms + std::string("SEALEVELRATE: 0.02\n") +
          "DBI1: 20\nDBY1: 115.5\nDBDEP1: 2.0\nDBI2: 25\nDBY2: 115.5\n"
          "DBDEP2: 2.0\nKTMETDB: 3\nHDB: 2.5\nBDB: 4.0\nSSDB: 0.5\nSHSDB: 0.5\nD50DB: 0.3\n"
          "DBI1: 33\nDBY1: 122.0\nDBDEP1: 2.5\nDBI2: 38\nDBY2: 122.0\n"
          "DBDEP2: 2.5\nKTMETDB: 3\nHDB: 3.0\nBDB: 4.0\nSSDB: 0.5\nSHSDB: 0.5\nD50DB: 0.3\n"};
  breakwaters.levels = true;
  breakwaters.own_contour = true;
  cases.push_back(breakwaters);
  // The response to the fall velocity: its memory goes on across B, and the
  // normalisation over the wave record is the whole run's.
  cases.push_back({"the response to the fall velocity",
                   "CROSSSHORE: 2\nSFRATE: 2.0E-7\nSFMEMORY: 10\nTREND: -0.4\n"});
  return cases;
}

// The records of a result file dated on or after `from`, as text lines.
std::vector<std::string> records_from(const std::string& text, long from) {
  std::vector<std::string> kept;
  const auto lines = lines_of(text);
  for (std::size_t k = 1; k < lines.size(); ++k)
    if (std::stol(lines[k].substr(0, 8)) >= from) kept.push_back(lines[k]);
  return kept;
}

const char* const kResultFiles[] = {"slo", "qtr", "off", "xsh", "mqn", "mqr", "mql"};

TEST(SavedStateRun, SplitRunGivesTheRecordsOfTheWholeRunFromTheSplitOn) {
  for (const SplitCase& k : split_cases()) {
    SCOPED_TRACE(k.label);
    ScratchDir dir;
    k.write_inputs(dir);
    dir.write("whole.cfg", k.config("whole.prt", 20000101, 20000301,
                                    "SAVESTATEDATE: 20000201\n"
                                    "SAVESTATE: whole.state\n"));
    dir.write("first.cfg", k.config("first.prt", 20000101, 20000201, "SAVESTATE: first.state\n"));
    dir.write("second.cfg",
              k.config("second.prt", 20000201, 20000301, "STARTSTATE: first.state\n"));
    // The same continuation from the state the whole run saved on its way.
    dir.write("third.cfg",
              k.config("third.prt", 20000201, 20000301, "STARTSTATE: whole.20000201.state\n"));
    for (const char* cfg : {"whole.cfg", "first.cfg", "second.cfg", "third.cfg"}) {
      const auto run = run_lotrema(dir.path(), {cfg});
      ASSERT_EQ(run.status, 0) << cfg << "\n" << run.output;
    }
    for (const char* ext : kResultFiles) {
      const auto whole = records_from(dir.read(std::string("whole.") + ext), 20000201);
      const auto second = records_from(dir.read(std::string("second.") + ext), 0);
      const auto third = records_from(dir.read(std::string("third.") + ext), 0);
      ASSERT_GE(whole.size(), 2u) << ext;
      EXPECT_EQ(second, whole) << ext;
      EXPECT_EQ(third, whole) << ext;
    }
    // The first part ends where the second starts: its last shoreline record
    // is the second part's first.
    const auto first_slo = records_from(dir.read("first.slo"), 0);
    EXPECT_EQ(first_slo.back(), records_from(dir.read("second.slo"), 0).front());
    // The shoreline moved from B on (the test would be empty otherwise).
    const auto slo = records_from(dir.read("whole.slo"), 20000201);
    EXPECT_NE(slo.front().substr(8), slo.back().substr(8));
  }
}

TEST(SavedStateRun, StateFileIsVersionedTextThatReadsBackToTheSameBits) {
  ScratchDir dir;
  const SplitCase k = split_cases()[0];
  k.write_inputs(dir);
  dir.write("a.cfg", k.config("a.prt", 20000101, 20000201, "SAVESTATE: a.state\n"));
  ASSERT_EQ(run_lotrema(dir.path(), {"a.cfg"}).status, 0);
  const auto lines = lines_of(dir.read("a.state"));
  ASSERT_GT(lines.size(), 10u);
  EXPECT_EQ(lines.front(), "LOTREMA STATE 1");
  EXPECT_EQ(lines.back(), "END");
  // Every line a name, a kind, a count and that many values; the shoreline
  // (64-bit) with 17 significant digits, in the working frame (from YREG).
  bool seen_y = false;
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    std::istringstream words(lines[i]);
    std::string name, kind;
    long count = -1;
    ASSERT_TRUE(words >> name >> kind >> count) << lines[i];
    std::vector<std::string> values;
    for (std::string v; words >> v;) values.push_back(v);
    EXPECT_EQ(static_cast<long>(values.size()), count) << lines[i];
    if (name == "Y") {
      seen_y = true;
      EXPECT_EQ(kind, "d");
      EXPECT_EQ(count, 60);
      // The last slo record shows Y + YREG (YREG 0 here) with 2 decimals.
      const auto slo = read_records(dir.read("a.slo"));
      EXPECT_NEAR(std::stod(values[29]), slo.back().values[29], 0.006);
    }
    if (name == "DATE") {
      EXPECT_EQ(values.at(0), "20000201");
    }
    if (name == "STEPS") {
      EXPECT_EQ(values.at(0), "248");  // 31 days of 8 steps
    }
  }
  EXPECT_TRUE(seen_y);
}

// A state that does not fit the run is refused, naming the file, what
// differs and both values; a broken state file likewise, never a crash.
TEST(SavedStateRun, StateThatDoesNotFitTheRunIsRefused) {
  ScratchDir dir;
  const SplitCase k = split_cases()[1];
  k.write_inputs(dir);
  dir.write("a.cfg", k.config("a.prt", 20000101, 20000201, "SAVESTATE: a.state\n"));
  ASSERT_EQ(run_lotrema(dir.path(), {"a.cfg"}).status, 0);
  const std::string state = dir.read("a.state");
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = state;
    const std::size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return t.replace(at, from.size(), to);
  };
  const std::string second = k.config("b.prt", 20000201, 20000301, "STARTSTATE: b.state\n");
  auto with = [&](const std::string& from, const std::string& to) {
    std::string c = second;
    const std::size_t at = c.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return c.replace(at, from.size(), to);
  };
  struct Case {
    const char* label;
    std::string config;
    std::string state_text;  // "" the state as saved
    std::string expected;
  } cases[] = {
      {"another grid", with("NX: 60", "NX: 59"), "",
       "State file b.state: N differs: 60 in the state file, 59 in this run"},
      {"a groin moved", with("YNDG: 130.0", "YNDG: 131.0"), "",
       "State file b.state: YG(1) differs: 130 in the state file, 131 in this run"},
      {"one inlet fewer", with("IINLS: 40", "IINLS: 41"), "",
       "State file b.state: IINLS(1) differs: 40 in the state file, 41 in this run"},
      {"another time step", with("DT: 3.0", "DT: 1.0"), "",
       "State file b.state: DT differs: 3 in the state file, 1 in this run"},
      {"another start date", with("SIMDATS: 20000201", "SIMDATS: 20000202"), "",
       "State file b.state: the state is dated 20000201, the run starts on SIMDATS 20000202"},
      {"another version", second, replaced("LOTREMA STATE 1", "LOTREMA STATE 7"),
       "State file b.state: line 1: version 7; this program reads version 1"},
      {"not a state file", second, "20000101 0000 1.0 8.0 0.0\n",
       "State file b.state: line 1: not a state file"},
      {"cut short", second, state.substr(0, state.size() / 2), "State file b.state: line "},
      {"no end line", second, replaced("END\n", ""), "State file b.state: the file is cut short"},
      {"a value that is not a number", second, replaced("\nYMAX d 60 ", "\nYMAX d 60 x"),
       "is not a number"},
      {"an item missing", second, replaced("\nVVSE f 1 ", "\nVVSX f 1 "),
       "State file b.state: the item VVSE is missing"},
      {"no such file", with("b.state", "none.state"), "", "Cannot open the state file none.state"},
      // A state saved without the response to the fall velocity has no memory
      // for a run that uses it.
      {"the fall-velocity response on",
       with("CROSSSHORE: 1", "CROSSSHORE: 2\nSFRATE: 1.0E-7\nSFMEMORY: 10"), "",
       "the item SF_SIGMA holds 0 values, this run needs 60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    dir.write("b.state", c.state_text.empty() ? state : c.state_text);
    dir.write("b.cfg", c.config);
    const auto run = run_lotrema(dir.path(), {"b.cfg"});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
  }
  // A state saved before the response existed lacks its (empty) items: a run
  // without the response takes it.
  std::string before;
  for (const std::string& line : lines_of(state))
    if (line.rfind("SF_", 0) != 0) before += line + "\n";
  ASSERT_NE(before.size(), state.size());
  dir.write("b.state", before);
  dir.write("b.cfg", second);
  const auto run = run_lotrema(dir.path(), {"b.cfg"});
  EXPECT_EQ(run.status, 0) << run.output;
}

TEST(SavedStateRun, SaveDatesOutsideTheRunOrWithoutAFileAreRefused) {
  const SplitCase k = split_cases()[0];
  ScratchDir dir;
  k.write_inputs(dir);
  struct Case {
    std::string lines, expected;
  } cases[] = {
      {"SAVESTATEDATE: 20000115\n", "SAVESTATEDATE needs a SAVESTATE file name"},
      {"SAVESTATE: s.state\nSAVESTATEDATE: 20000101\n",
       "SAVESTATEDATE 20000101: give a date YYYYMMDD after SIMDATS and not after SIMDATE"},
      {"SAVESTATE: s.state\nSAVESTATEDATE: 20000301\n", "SAVESTATEDATE 20000301: give a date"},
      {"SAVESTATE: s.state\nSAVESTATEDATE: 20000231\n", "SAVESTATEDATE 20000231: give a date"},
      {"SAVESTATE: s.state\nSAVESTATEDATE: 20000120\nSAVESTATEDATE: 20000110\n",
       "SAVESTATEDATE 20000110 does not follow the date before it"},
      // The state would be written over the configuration itself.
      {"SAVESTATE: ./run.cfg\n",
       "SAVESTATE ./run.cfg names an input file of the run (run.cfg): the state would be "
       "written over it"},
  };
  for (const Case& c : cases) {
    const std::string config = k.config("run.prt", 20000101, 20000201, c.lines);
    dir.write("run.cfg", config);
    const auto run = run_lotrema(dir.path(), {"run.cfg"});
    EXPECT_EQ(run.status, 1) << c.lines;
    EXPECT_NE(run.output.find(c.expected), std::string::npos) << c.lines << run.output;
    EXPECT_EQ(dir.read("run.cfg"), config) << c.lines;
  }
  // Two dates in order: two dated states beside the final one.
  dir.write("run.cfg", k.config("run.prt", 20000101, 20000201,
                                "SAVESTATE: s.state\nSAVESTATEDATE: 20000110\n"
                                "SAVESTATEDATE: 20000120\n"));
  ASSERT_EQ(run_lotrema(dir.path(), {"run.cfg"}).status, 0);
  for (const char* name : {"s.state", "s.20000110.state", "s.20000120.state"})
    EXPECT_TRUE(std::filesystem::exists(dir.path() / name)) << name;
  EXPECT_NE(dir.read("s.20000110.state").find("\nDATE i 1 20000110\n"), std::string::npos);
}

// Water levels and waves whose files begin before the run: the records dated
// before the start are skipped, the run takes the same levels and waves as
// one whose files begin at its start, and the print file names the first
// record used. A run that starts with its files prints no such line.
TEST(SavedStateRun, SeriesThatBeginBeforeTheStartAreSkippedToIt) {
  SplitCase k = split_cases()[2];
  ScratchDir early, exact;
  for (const ScratchDir* dir : {&early, &exact}) {
    k.write_inputs(*dir);
    dir->write("run.cfg", k.config("run.prt", 20000101, 20000201, ""));
  }
  // A year of levels and a month of waves before the start, in the early case.
  const std::string year_early = level_series(19990101, 20000401);
  early.write("levels.dat", year_early);
  std::string cfg = early.read("run.cfg");
  const std::size_t at = cfg.find("WLFILE: ");
  cfg.replace(at, cfg.find(',', at) - at, "WLFILE: " + std::to_string(record_count(year_early)));
  early.write("run.cfg", cfg);
  const std::string exact_waves = wave_series(20000101, 20000401);
  exact.write("waves.dat", exact_waves);
  cfg = exact.read("run.cfg");
  const std::size_t station = cfg.find("WAVEID: ");
  cfg.replace(station, cfg.find('\n', station) - station,
              "WAVEID: 30, 10.0, " + std::to_string(record_count(exact_waves)) + ", waves.dat");
  exact.write("run.cfg", cfg);
  for (const ScratchDir* dir : {&early, &exact}) {
    const auto run = run_lotrema(dir->path(), {"run.cfg"});
    ASSERT_EQ(run.status, 0) << run.output;
  }
  for (const char* ext : kResultFiles)
    EXPECT_EQ(early.read(std::string("run.") + ext), exact.read(std::string("run.") + ext)) << ext;
  const std::string prt = early.read("run.prt");
  EXPECT_NE(prt.find("WATER LEVEL FILE levels.dat: 2920 RECORDS BEFORE THE START SKIPPED"),
            std::string::npos);
  EXPECT_NE(prt.find("FIRST RECORD USED: RECORD 2921, DATED 20000101 0000"), std::string::npos);
  EXPECT_NE(prt.find("WAVE FILE waves.dat: 248 RECORDS BEFORE THE START SKIPPED"),
            std::string::npos);
  EXPECT_NE(prt.find("FIRST RECORD USED: DATED 20000101 0000"), std::string::npos);
  EXPECT_EQ(exact.read("run.prt").find("BEFORE THE START SKIPPED"), std::string::npos);
}

TEST(SavedStateRun, SeaLevelFileNamesTheRecordTheRunStartsFrom) {
  const SplitCase k = split_cases()[0];
  ScratchDir dir;
  k.write_inputs(dir);
  dir.write("run.cfg", k.config("run.prt", 20000201, 20000210, ""));
  const auto run = run_lotrema(dir.path(), {"run.cfg"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(dir.read("run.prt").find(
                "SEA LEVEL FILE sea.dat: THE RUN STARTS FROM RECORD 2, DATED 20000110"),
            std::string::npos);
}

TEST(SavedStateRun, WaterLevelFileWithNoRecordFromTheStartIsRefused) {
  SplitCase k = split_cases()[2];
  ScratchDir dir;
  k.write_inputs(dir);
  dir.write("levels.dat", level_series(19990101, 19990201));
  std::string cfg = k.config("run.prt", 20000101, 20000201, "");
  const std::size_t at = cfg.find("WLFILE: ");
  cfg.replace(at, cfg.find(',', at) - at, "WLFILE: 248");
  dir.write("run.cfg", cfg);
  const auto run = run_lotrema(dir.path(), {"run.cfg"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("Water level file levels.dat holds no record dated on or after the "
                            "start date 20000101"),
            std::string::npos)
      << run.output;
}

}  // namespace
}  // namespace lotrema::testing
