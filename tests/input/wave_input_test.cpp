// Wave files: the start-up scan and the wave time step, the first event, the
// due events with their validity limits, and the event counter with its
// cycling warning.
#include "input/wave_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/messages.h"
#include "support/test_support.h"

namespace lotrema {
namespace {

using lotrema::testing::fatal_of;
using lotrema::testing::ScratchDir;

// Records of one day every `step` hours from hour 0: "date HHMM hz t zz".
std::string same_day_series(int date, int step, int count, const char* waves = "1.5 8 10") {
  std::string text;
  char line[80];
  for (int k = 0; k < count; ++k) {
    std::snprintf(line, sizeof line, "%d %04d %s\n", date, (k * step) * 100, waves);
    text += line;
  }
  return text;
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

class WaveInputTest : public ::testing::Test {
 protected:
  WaveInputTest() : s_(std::make_unique<SimulationState>()), s(*s_) {
    s.console = &console;
    s.prt = &prt;
    s.DT = 1.0f;
    s.SIMDATS = 20000101;
  }

  // Adds a wave station whose file holds text, opened as the configuration
  // reader would open it.
  std::string station(int cell, const std::string& text) {
    ++s.NSTATIONS;
    const std::string name = dir.write("station" + std::to_string(s.NSTATIONS) + ".wav", text);
    s.WCELL(s.NSTATIONS) = cell;
    s.wave_file_name.push_back(name);
    s.wave_stream.push_back(std::make_unique<std::ifstream>(name));
    s.wave_line.push_back(0);
    return name;
  }

  // One due step as the time loop runs it: read, then advance the counter.
  void wave_step() {
    read_wave_events(s);
    advance_event_counter(s);
  }

  ScratchDir dir;
  std::ostringstream console;
  std::ostringstream prt;
  std::unique_ptr<SimulationState> s_;
  SimulationState& s;
};

TEST_F(WaveInputTest, ThreeHourlySeriesWithHourlyStepsIsReadOnSteps1_4_7) {
  s.NWE = 8;
  station(5, same_day_series(20000101, 3, 8));
  scan_wave_files(s);
  EXPECT_EQ(s.DTWAVE, 3.0f);
  EXPECT_EQ(s.wave_ratio, 3);
  std::vector<int> due;
  for (int it = 1; it <= 9; ++it) {
    if (wave_event_due(s, it)) due.push_back(it);
  }
  EXPECT_EQ(due, (std::vector<int>{1, 4, 7}));
  // The second run of the checks, with the time-step checks of start-up, passes.
  check_wave_steps(s);
  EXPECT_EQ(s.wave_ratio, 3);
  EXPECT_EQ(prt.str(), "");
  // The table holds the dates and times of the NWE records.
  EXPECT_EQ(s.event_date[8], 20000101);
  EXPECT_EQ(s.event_time[8], 2100);
}

TEST_F(WaveInputTest, WaveStepChecksRefuseWhatTheTimeLoopCannotFollow) {
  struct Case {
    const char* what;
    std::string records;
    float dt;
    const char* line1;
    const char* line2;
    const char* fatal_text;
  };
  const Case cases[] = {
      {"not a multiple", same_day_series(20000101, 3, 2), 2.0f,
       " ERROR. TIME STEP IN WAVE FILE MUST BE A MULTIPLE OF SIMULATION TIME STEP.",
       " PLEASE REVIEW AND REVISE YOUR .cfg AND INPUT WAVE FILES AS APPROPRIATE.",
       "ERROR. Wave time step not a multiple of simulation time step"},
      {"DT too long", same_day_series(20000101, 3, 2), 6.0f,
       " ERROR. SIMULATION TIME STEP GREATER THAN TIME STEP IN WAVE FILE.",
       " PLEASE REVIEW AND REVISE YOUR .cfg AND INPUT WAVE FILES AS APPROPRIATE.",
       "ERROR. Simulation time step greater than wave time step"},
      {"across a month", "21000131 2100 1 8 0\n21000201 0000 1 8 0\n", 1.0f,
       " ERROR.  Time step in WAVEFILE exceeds one month.  Please",
       " review and revise your input wave files.", "ERROR. Wave time step exceeds one month."},
      {"across a year", "19991231 2100 1 8 0\n20000101 0000 1 8 0\n", 1.0f,
       " ERROR.  Time step in WAVEFILE exceeds one year.  Please",
       " review and revise your input wave files.", "ERROR. Wave time step exceeds one year."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto fresh = std::make_unique<SimulationState>();
    fresh->prt = &prt;
    fresh->console = &console;
    fresh->DT = c.dt;
    fresh->NWE = 2;
    fresh->NSTATIONS = 1;
    const std::string name = dir.write("checks.wav", c.records);
    fresh->wave_file_name.push_back(name);
    fresh->wave_stream.push_back(std::make_unique<std::ifstream>(name));
    fresh->wave_line.push_back(0);
    prt.str("");
    EXPECT_EQ(fatal_of([&] { scan_wave_files(*fresh); }), fatal_line(c.fatal_text));
    EXPECT_EQ(prt.str(), std::string(" ") + c.line1 + "\n " + c.line2 + "\n");
  }
}

TEST_F(WaveInputTest, StepWithinAMonthCountsWholeDays) {
  s.DT = 12.0f;
  s.NWE = 2;
  station(1, "20000110 1200 1 8 0\n20000112 0000 1 8 0\n");
  scan_wave_files(s);
  EXPECT_EQ(s.DTWAVE, 36.0f);
  EXPECT_EQ(s.wave_ratio, 3);
}

// Limits applied in order: once an event is calm, the later limits see the
// calm values, so only an angle limit that acts on a real event is counted.
TEST_F(WaveInputTest, EventsOutsideTheLimitsBecomeCalm) {
  struct Case {
    const char* waves;
    float hz, t, zz;
    int rejected;  // rejected-angle count after this event
  };
  const Case cases[] = {
      {"1.5 8 20", 1.5f, 8.0f, 20.0f, 0},  {"1.5 8 95", 0.0f, 0.1f, 0.0f, 1},
      {"0.05 8 10", 0.0f, 0.1f, 0.0f, 1},  {"0.05 8 -95", 0.0f, 0.1f, 0.0f, 1},
      {"99 8 0", 0.0f, 0.1f, 0.0f, 1},     {"2 0.05 0", 0.0f, 0.1f, 0.0f, 1},
      {"2 98.5 -95", 0.0f, 0.1f, 0.0f, 1}, {"0.1 0.1 -90", 0.1f, 0.1f, -90.0f, 1},
      {"98 98 90.5", 0.0f, 0.1f, 0.0f, 2},
  };
  std::string records;
  int hour = 0;
  for (const Case& c : cases) {
    char line[80];
    std::snprintf(line, sizeof line, "20000101 %04d %s\n", 100 * hour++, c.waves);
    records += line;
  }
  s.NWE = static_cast<int>(std::size(cases));
  station(1, records);
  scan_wave_files(s);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.waves);
    wave_step();
    EXPECT_EQ(s.HZS(1), c.hz);
    EXPECT_EQ(s.TS(1), c.t);
    EXPECT_EQ(s.ZZS(1), c.zz);
    EXPECT_EQ(s.rejected_angles, c.rejected);
  }
}

// Daily records for 1998 and 1999 (HZ = record number / 100), a run from 15 March 1999.
TEST_F(WaveInputTest, FirstEventMatchesMonthAndDayWhileTheFirstReadSkipsToTheStart) {
  const int month_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  std::string records;
  int index = 0;
  for (int year : {1998, 1999}) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= month_days[month - 1]; ++day) {
        ++index;
        char line[80];
        std::snprintf(line, sizeof line, "%d 0000 %.2f 8 0\n", year * 10000 + month * 100 + day,
                      index / 100.0);
        records += line;
      }
    }
  }
  s.DT = 24.0f;
  s.SIMDATS = 19990315;
  s.NWE = index;
  station(1, records);
  scan_wave_files(s);
  EXPECT_EQ(s.event_counter, 31 + 28 + 15);  // 15 March 1998
  wave_step();
  EXPECT_EQ(s.HZS(1), 4.39f);  // record 365 + 74: 15 March 1999
  wave_step();
  EXPECT_EQ(s.HZS(1), 4.40f);
  EXPECT_EQ(s.event_counter, 31 + 28 + 15 + 2);
}

TEST_F(WaveInputTest, CounterStartsAt1WithoutAMatchingDayOrWithConstantWaves) {
  s.SIMDATS = 20000102;
  s.NWE = 4;
  station(1, same_day_series(20000101, 3, 4));
  EXPECT_EQ(fatal_of([&] { scan_wave_files(s); }), "");
  EXPECT_EQ(s.event_counter, 1);

  auto constant = std::make_unique<SimulationState>();
  constant->prt = &prt;
  constant->DT = 6.0f;
  constant->NWE = 0;
  constant->NSTATIONS = 1;
  const std::string name = dir.write("constant.wav", "1.2 7 15\n");
  constant->wave_file_name.push_back(name);
  constant->wave_stream.push_back(std::make_unique<std::ifstream>(name));
  constant->wave_line.push_back(0);
  scan_wave_files(*constant);
  EXPECT_EQ(constant->event_counter, 1);
  EXPECT_EQ(constant->DTWAVE, 6.0f);
  EXPECT_EQ(constant->wave_ratio, 1);
  // Every step reads the one line again, and no cycling warning is ever written.
  for (int step = 1; step <= 3; ++step) {
    read_wave_events(*constant);
    advance_event_counter(*constant);
    EXPECT_EQ(constant->HZS(1), 1.2f);
    EXPECT_EQ(constant->TS(1), 7.0f);
    EXPECT_EQ(constant->ZZS(1), 15.0f);
  }
  EXPECT_EQ(constant->event_counter, 1);
  EXPECT_EQ(prt.str(), "");
}

// The warning as the print file lays it out, a box with one text per
// 80-column record: the 44 blanks alone on the first record, each 63-character
// text on its own record after the record's blank, a number and the single
// blank after it on the line of their text.
std::string cycling_warning(int nwe, int curdate, int first_date) {
  const std::string stars = "***************************************************************";
  return " " + std::string(44, ' ') + "\n" +  //
         " " + stars + "\n" +
         "  WARNING: Current wave event exceeds maximum number of wave    \n"
         "           events as specified in control file(*.lot).          \n"
         "           Cycling back to first wave event.                    \n"
         "           Specified maximum number of wave events:  " +
         std::to_string(nwe) + " \n" +
         "           Current simulation date is:              " + std::to_string(curdate) + "\n" +
         "           Newly cycled wave event date is:         " + std::to_string(first_date) +
         "\n" + " " + stars + "\n";
}

// A series of exactly NWE records: the counter cycles after the last record
// and announces the wrap; the next read goes back to the first record without
// a second warning.
TEST_F(WaveInputTest, CounterCyclesAndTheNextReadWrapsToTheFirstRecord) {
  s.NWE = 3;
  s.DT = 3.0f;
  s.CURDATE = 20000101;
  station(1, "20000101 0000 1.1 8 0\n20000101 0300 1.2 8 0\n20000101 0600 1.3 8 0\n");
  station(9, "20000101 0000 2.1 8 0\n20000101 0300 2.2 8 0\n20000101 0600 2.3 8 0\n");
  scan_wave_files(s);
  wave_step();
  wave_step();
  EXPECT_EQ(prt.str(), "");
  wave_step();
  EXPECT_EQ(s.HZS(2), 2.3f);
  EXPECT_EQ(prt.str(), cycling_warning(3, 20000101, 20000101));
  EXPECT_EQ(s.event_counter, 1);
  wave_step();
  EXPECT_EQ(s.HZS(1), 1.1f);
  EXPECT_EQ(s.HZS(2), 2.1f);
  EXPECT_EQ(s.event_counter, 2);
  EXPECT_EQ(count_of(prt.str(), "Cycling back"), 1);
}

// A series longer than NWE but shorter than the run: the counter's warning
// comes first, the reader goes on, and its own wrap at the end of the file is
// announced again.
TEST_F(WaveInputTest, WrapAtTheEndOfALongerSeriesIsAnnounced) {
  s.NWE = 2;
  s.DT = 3.0f;
  station(1, same_day_series(20000101, 3, 3, "1.5 8 0") + "\n\n");  // trailing blank lines
  scan_wave_files(s);
  for (int k = 1; k <= 3; ++k) wave_step();
  EXPECT_EQ(count_of(prt.str(), "Cycling back"), 1);
  wave_step();  // past the end: back to the first record
  EXPECT_EQ(count_of(prt.str(), "Cycling back"), 2);
  EXPECT_EQ(s.wave_line[1], 1);
  EXPECT_EQ(s.event_counter, 2);
}

TEST_F(WaveInputTest, ReadErrorsNameTheFileAndTheLine) {
  s.NWE = 3;
  const std::string name =
      station(1, "20000101 0000 1.5 8 0\n20000101 0100 1.5x 8 0\n20000101 0200 1 8 0\n");
  scan_wave_files(s);  // the scan reads only dates and times
  wave_step();
  const std::string text = "Read error in file " + name + ", line 2: \"1.5x\" is not a number";
  EXPECT_EQ(fatal_of([&] { read_wave_events(s); }), fatal_line(text));
  EXPECT_NE(console.str().find(" " + text + "\n"), std::string::npos);

  struct Case {
    const char* what;
    int nwe;
    int start;
    std::string records;
    std::string message;  // after "Read error in file <name>" or "Wave file <name>"
  };
  const Case cases[] = {
      {"fewer records than NWE", 5, 20000101, same_day_series(20000101, 1, 3),
       ", line 4: the file ends where wave record 4 of the NWE = 5 records was expected"},
      {"a series of one record", 1, 20000101, same_day_series(20000101, 1, 1),
       ", line 2: the file ends where the second wave record was expected"},
      {"a time missing", 2, 20000101, "20000101 0000 1 8 0\n20000101\n",
       ", line 2: the time of day of the wave record is missing"},
      {"nothing on or after the start", 2, 20000201, same_day_series(20000101, 1, 2),
       " holds no record dated on or after the start date 20000201"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto fresh = std::make_unique<SimulationState>();
    fresh->prt = &prt;
    fresh->console = &console;
    fresh->NWE = c.nwe;
    fresh->DT = 1.0f;
    fresh->SIMDATS = c.start;
    fresh->NSTATIONS = 1;
    const std::string file = dir.write("errors.wav", c.records);
    fresh->wave_file_name.push_back(file);
    fresh->wave_stream.push_back(std::make_unique<std::ifstream>(file));
    fresh->wave_line.push_back(0);
    const std::string fatal = fatal_of([&] {
      scan_wave_files(*fresh);
      read_wave_events(*fresh);
    });
    const std::string prefix = c.message[0] == ',' ? "Read error in file " : "Wave file ";
    EXPECT_EQ(fatal, fatal_line(prefix + file + c.message));
  }
}

// Every record of a series after the file's first must follow the previous
// one by the wave step (the model's calendar: every fourth year a leap year,
// months and years rolled over); after the wrap at the end of the file the
// first record comes again. A deleted, duplicated or misdated record is named
// with the expected and the found date and time, at the start-up scan for the
// records it reads, and otherwise when the run reads it.
TEST_F(WaveInputTest, RecordsMustFollowTheWaveStep) {
  const std::string ok = "20000101 0000 1 8 0\n20000101 0300 1 8 0\n20000101 0600 1 8 0\n";
  const std::string step3 = " (the previous record plus the wave step of 3 hours)";
  struct Case {
    const char* what;
    std::string scanned;  // file of station 2, scanned at start-up
    std::string other;    // file of station 1, read only during the run
    std::string message;  // after "Wave file <name>"; empty: no refusal in 8 reads
    bool in_scanned_file;
  } cases[] = {
      {"in step, through the wrap", ok, ok, "", true},
      {"into a new year", "19991231 1800 1 8 0\n19991231 2100 1 8 0\n20000101 0000 1 8 0\n", ok, "",
       true},
      {"into the 29 February of 1900",
       "19000228 1800 1 8 0\n19000228 2100 1 8 0\n19000229 0000 1 8 0\n", ok, "", true},
      {"deleted", "20000101 0000 1 8 0\n20000101 0300 1 8 0\n20000101 0900 1 8 0\n", ok,
       ", line 3: dated 20000101 0900, expected 20000101 0600" + step3, true},
      {"duplicated", "20000101 0000 1 8 0\n20000101 0300 1 8 0\n20000101 0300 1 8 0\n", ok,
       ", line 3: dated 20000101 0300, expected 20000101 0600" + step3, true},
      {"misdated in the other station's file", ok,
       "20000101 0000 1 8 0\n20000101 0300 1 8 0\n20000102 0600 1 8 0\n",
       ", line 3: dated 20000102 0600, expected 20000101 0600" + step3, false},
      {"a step on from a time of day of 2100", ok,
       "20000101 1500 1 8 0\n20000101 1800 1 8 0\n20000101 2100 1 8 0\n20000102 0100 1 8 0\n",
       ", line 4: dated 20000102 0100, expected 20000102 0000" + step3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto fresh = std::make_unique<SimulationState>();
    SimulationState& f = *fresh;
    f.prt = &prt;
    f.console = &console;
    f.NWE = 3;
    f.DT = 3.0f;
    f.SIMDATS = 19000101;
    std::string names[3];
    for (int i = 1; i <= 2; ++i) {
      names[i] = dir.write("clock" + std::to_string(i) + ".wav", i == 1 ? c.other : c.scanned);
      ++f.NSTATIONS;
      f.wave_file_name.push_back(names[i]);
      f.wave_stream.push_back(std::make_unique<std::ifstream>(names[i]));
      f.wave_line.push_back(0);
    }
    const std::string fatal = fatal_of([&] {
      scan_wave_files(f);
      for (int k = 1; k <= 8; ++k) {
        read_wave_events(f);
        advance_event_counter(f);
      }
    });
    if (c.message.empty()) {
      EXPECT_EQ(fatal, "");
      continue;
    }
    const std::string text = "Wave file " + names[c.in_scanned_file ? 2 : 1] + c.message;
    EXPECT_EQ(fatal, fatal_line(text));
    EXPECT_NE(console.str().find(" " + text + "\n"), std::string::npos) << console.str();
  }

  // Records that are no date or time of day at all.
  for (const auto& [record, what] :
       {std::pair{"20001301 0300 1 8 0", "20001301 is not a date of the form YYYYMMDD"},
        {"19990229 0300 1 8 0", "19990229 is not a date of the form YYYYMMDD"},
        {"20000101 0360 1 8 0", "the time of day 360 is not an HHMM time"},
        {"20000101 2400 1 8 0", "the time of day 2400 is not an HHMM time"}}) {
    SCOPED_TRACE(record);
    auto fresh = std::make_unique<SimulationState>();
    fresh->console = &console;
    fresh->NWE = 2;
    fresh->DT = 3.0f;
    fresh->NSTATIONS = 1;
    const std::string name = dir.write("bad.wav", "20000101 0000 1 8 0\n" + std::string(record));
    fresh->wave_file_name.push_back(name);
    fresh->wave_stream.push_back(std::make_unique<std::ifstream>(name));
    fresh->wave_line.push_back(0);
    EXPECT_EQ(fatal_of([&] { scan_wave_files(*fresh); }),
              fatal_line("Read error in file " + name + ", line 2: " + what));
  }
}

// A byte-order mark before the first record is skipped.
TEST_F(WaveInputTest, ByteOrderMarkIsSkipped) {
  s.NWE = 3;
  s.DT = 3.0f;
  station(1, "\xEF\xBB\xBF" + same_day_series(20000101, 3, 3, "1.5 8 0"));
  scan_wave_files(s);
  EXPECT_EQ(s.event_date[1], 20000101);
  for (int k = 1; k <= 4; ++k) wave_step();  // through the wrap, back to the first record
  EXPECT_EQ(s.HZS(1), 1.5f);
}

}  // namespace
}  // namespace lotrema
