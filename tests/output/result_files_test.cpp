// Result files: names, layouts, the records and reading them back.
#include "output/result_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/messages.h"
#include "support/test_support.h"

namespace lotrema {
namespace {

namespace fs = std::filesystem;

using TempDir = testing::ScratchDir;

std::vector<std::string> read_lines(const std::string& name) {
  std::ifstream in(name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Post-processing view of a record: a plain whitespace split.
std::vector<double> split_numbers(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> v;
  for (double x; in >> x;) v.push_back(x);
  return v;
}

struct ResultFixture {
  std::unique_ptr<SimulationState> s = std::make_unique<SimulationState>();
  std::ostringstream console, prt;
  TempDir dir;

  explicit ResultFixture(bool feet = false) {
    SimulationState& st = *s;
    st.console = &console;
    st.prt = &prt;
    st.unit_system = feet ? 2 : 1;
    st.feet = feet;
    st.length_factor = feet ? 0.3048f : 1.0f;
    st.yard_factor = feet ? 0.9144f : 1.0f;
    st.wave_height_factor = 1.0f;
    st.N = 3;
    st.DT = 3.0f;
    st.STEPSDAY = 8.0f;
    st.PRFILE = dir.file("run.prt");
    for (int i = 1; i <= 3; ++i) {
      st.Y(i) = 10.0 * i + 0.25;
      st.YREG(i) = 100.0f;
      st.YREG0(i) = 300.0f + i;
    }
    for (int i = 1; i <= 4; ++i) st.Q(i) = 0.001f * static_cast<float>(i);
  }
};

TEST(ResultFiles, BaseNameTakesTheFirstDotOfTheFilesOwnName) {
  struct Case {
    const char* path;
    const char* base;
  };
  const Case cases[] = {
      {"run1.prt", "run1."},
      {"run1.prt.old", "run1."},
      {"run", "run."},          // no dot: the whole name
      {"study.cfg", "study."},  // configuration name as the fall-back
      {"./run.prt", "./run."},  // a dot of the directory part is skipped
      {"../study/run.prt", "../study/run."},
      {"data.v2/run", "data.v2/run."},
      {"run.prt   ", "run."},  // trailing blanks dropped
      {".prt", ".prt."},       // a leading dot is no extension
  };
  for (const Case& c : cases) EXPECT_EQ(result_base_name(c.path), c.base) << c.path;
}

TEST(ResultFiles, LayoutTextCarriesTheValueCountAsFourDigits) {
  EXPECT_EQ(result_layout_text(4, true), "(I8,   4F14.2)");
  EXPECT_EQ(result_layout_text(4, false), "(I8,   4F16.0)");
  EXPECT_EQ(result_layout_text(4001, true), "(I8,4001F14.2)");
}

TEST(ResultFiles, ThreeCellRecordsHoldTheDateAndOneValuePerCellOrBoundary) {
  ResultFixture f;
  SimulationState& s = *f.s;
  open_result_files(s);
  EXPECT_EQ(s.base_name, f.dir.file("run."));
  s.CURDATE = 19990101;
  write_state_records(s);
  close_result_files(s);

  const auto slo = read_lines(f.dir.file("run.slo"));
  ASSERT_EQ(slo.size(), 2u);
  EXPECT_EQ(slo[0], "Shoreline Position Output");
  // Date in 8 columns, positions Y + YREG in 14 columns with 2 decimals.
  EXPECT_EQ(slo[1], "19990101        110.25        120.25        130.25");

  const auto qtr = read_lines(f.dir.file("run.qtr"));
  ASSERT_EQ(qtr.size(), 2u);
  EXPECT_EQ(qtr[0], "Net Transport Rate");
  const auto q = split_numbers(qtr[1]);
  ASSERT_EQ(q.size(), 5u);  // date and N+1 boundaries
  for (int i = 1; i <= 4; ++i) {
    // m3/s to m3/year: 3600 * 24 * 365.25 = 31 557 600 s.
    EXPECT_NEAR(q[static_cast<std::size_t>(i)], 0.001 * i * 31557600.0, 1.0) << i;
  }
  EXPECT_EQ(qtr[1].size(), 8u + 4u * 16u);

  const auto off = read_lines(f.dir.file("run.off"));
  ASSERT_EQ(off.size(), 2u);
  EXPECT_EQ(off[0], "Calculated Offshore Contour");
  EXPECT_EQ(off[1], "19990101        401.00        402.00        403.00");

  const char* titles[] = {"Mean Annual Net Transport Rate",
                          "Mean Annual Transport Rate to the Right",
                          "Mean Annual Transport Rate to the Left"};
  const char* ext[] = {"mqn", "mqr", "mql"};
  for (int k = 0; k < 3; ++k) {
    const auto lines = read_lines(f.dir.file(std::string("run.") + ext[k]));
    ASSERT_EQ(lines.size(), 1u) << ext[k];  // the title only: no mean record yet
    EXPECT_EQ(lines[0], titles[k]);
  }
}

TEST(ResultFiles, FeetRunShowsFeetAndCubicYards) {
  ResultFixture f(true);
  SimulationState& s = *f.s;
  open_result_files(s);
  s.CURDATE = 20000229;
  write_state_records(s);
  s.VNET(1) = 7645.54858f;  // 10000 cubic yards
  write_mean_record(s, ResultFile::Mqn, 8);
  close_result_files(s);

  const auto slo = split_numbers(read_lines(f.dir.file("run.slo"))[1]);
  ASSERT_EQ(slo.size(), 4u);
  EXPECT_EQ(slo[0], 20000229);
  EXPECT_NEAR(slo[1], 110.25 / 0.3048, 0.006);
  const auto qtr = split_numbers(read_lines(f.dir.file("run.qtr"))[1]);
  EXPECT_NEAR(qtr[2], 0.002 * 31557600.0 / (0.9144 * 0.9144 * 0.9144), 1.0);
  // 10000 yd3 in 8 steps of 3 hours (one day): 10000 * 365.25 yd3 per year.
  const auto mqn = split_numbers(read_lines(f.dir.file("run.mqn"))[1]);
  ASSERT_EQ(mqn.size(), 5u);
  EXPECT_NEAR(mqn[1], 3652500.0, 1.0);
  EXPECT_EQ(mqn[2], 0.0);
}

TEST(ResultFiles, WithoutAPrintFileTheConfigurationNameGivesTheBase) {
  ResultFixture f;
  SimulationState& s = *f.s;
  s.PRTOUT = false;
  s.PRFILE.clear();
  s.config_name = f.dir.file("study.cfg");
  open_result_files(s);
  close_result_files(s);
  for (const char* ext : {"slo", "qtr", "off", "mqn", "mqr", "mql"}) {
    EXPECT_TRUE(fs::exists(f.dir.file(std::string("study.") + ext))) << ext;
  }
}

TEST(ResultFiles, AnUnwritableResultFileIsAFatalErrorNamingIt) {
  ResultFixture f;
  SimulationState& s = *f.s;
  s.PRFILE = f.dir.file("missing/run.prt");
  try {
    open_result_files(s);
    FAIL() << "expected a fatal error";
  } catch (const FatalError& e) {
    EXPECT_NE(e.line().find("Cannot open result file"), std::string::npos);
  }
  EXPECT_NE(f.console.str().find("missing/run.slo"), std::string::npos);
}

// The records of a run as the driver writes them: step 1, every NSAVE steps,
// the mean annual records of a report, and the end of the run. A reader that
// only splits on blanks finds the date and N or N+1 numbers on every line.
TEST(ResultFiles, PostProcessingReadsEveryRecordWithAWhitespaceSplit) {
  ResultFixture f;
  SimulationState& s = *f.s;
  s.NTS = 10;
  s.NSAVE = 4;
  open_result_files(s);
  std::vector<double> saved;
  for (s.IT = 1; s.IT <= s.NTS; ++s.IT) {
    s.CURDATE = 19990101 + s.IT;
    s.Y(2) -= 0.5;  // some change between records
    s.VNET(3) += 1000.0f;
    if (s.IT == 1) {
      write_state_records(s);
      saved.push_back(s.CURDATE);
    }
    if (s.IT % s.NSAVE == 0) {
      write_state_records(s);
      saved.push_back(s.CURDATE);
    }
    if (s.IT == 5) {
      for (ResultFile m : {ResultFile::Mqn, ResultFile::Mql, ResultFile::Mqr})
        write_mean_record(s, m, s.IT);
    }
  }
  s.IT = s.NTS;
  write_state_records(s);
  saved.push_back(s.CURDATE);
  for (ResultFile m : {ResultFile::Mqn, ResultFile::Mql, ResultFile::Mqr})
    write_mean_record(s, m, s.NTS);
  close_result_files(s);

  const struct {
    const char* ext;
    std::size_t values;
  } files[] = {{"slo", 3}, {"qtr", 4}, {"off", 3}, {"mqn", 4}, {"mqr", 4}, {"mql", 4}};
  for (const auto& file : files) {
    const auto lines = read_lines(f.dir.file(std::string("run.") + file.ext));
    ASSERT_GE(lines.size(), 2u) << file.ext;
    std::vector<double> dates;
    for (std::size_t k = 1; k < lines.size(); ++k) {
      const auto v = split_numbers(lines[k]);
      ASSERT_EQ(v.size(), file.values + 1) << file.ext << " record " << k;
      dates.push_back(v[0]);
    }
    if (file.values == 3 || std::string(file.ext) == "qtr") {
      EXPECT_EQ(dates, saved) << file.ext;
    } else {
      EXPECT_EQ(dates, (std::vector<double>{19990106, 19990111})) << file.ext;
    }
  }
  // The mean annual net rate at the end: 10000 m3 over 10 steps of 3 hours.
  const auto mqn = read_lines(f.dir.file("run.mqn"));
  EXPECT_NEAR(split_numbers(mqn.back())[3], 10000.0 / 10.0 * 365.25 * 8.0, 1.0);
  // The shoreline after ten steps of -0.5 m at cell 2.
  const auto slo = read_lines(f.dir.file("run.slo"));
  EXPECT_NEAR(split_numbers(slo.back())[2], 120.25 - 5.0, 1e-9);
}

}  // namespace
}  // namespace lotrema
