// The print file of whole runs (a variable grid's grid line, the bundled
// example free of warnings) and the run summary that the example script ends
// with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "case_builder.h"

namespace lotrema::testing {
namespace {

TEST(PrintFileOfARun, VariableGridPrintsDxVaries) {
  ScratchDir dir;
  CoastCase coast;
  coast.cells = 20;
  coast.dx = -1.0;
  coast.shoreline = std::vector<double>(20, 50.0);
  coast.extra = "DXFILE: widths.dat\n";
  dir.write("widths.dat",
            CoastCase::profile(std::vector<double>{20, 20, 20, 20, 20, 25, 25, 25, 25, 25,  //
                                                   30, 30, 30, 30, 30, 35, 35, 35, 35, 35}));
  const ProgramRun run = coast.run(dir);
  ASSERT_EQ(run.status, 0) << run.output;
  const auto lines = lines_of(dir.read("run.prt"));
  std::vector<std::string> grid;
  for (const auto& l : lines)
    if (l.rfind(" DX =", 0) == 0) grid.push_back(l);
  // 30 days of hourly steps.
  EXPECT_EQ(grid,
            std::vector<std::string>{
                " DX = VARIES    DT =    1.00    ISSTART =  1    N =      20    NTS =    720"});
}

// The example cases ship to show sound runs: their print files carry no
// warning and no error, and their consoles no warning.
class BundledExample : public ::testing::TestWithParam<const char*> {};

TEST_P(BundledExample, RunsWithoutWarnings) {
  ScratchDir dir;
  const std::filesystem::path examples = std::filesystem::path(LOTREMA_SOURCE_DIR) / "examples";
  for (const auto& entry : std::filesystem::directory_iterator(examples)) {
    if (entry.is_regular_file())
      std::filesystem::copy_file(entry.path(), dir.path() / entry.path().filename());
  }
  std::filesystem::create_directory(dir.path() / "out");
  const std::string cfg = GetParam();
  const std::string base = "out/" + cfg.substr(0, cfg.size() - 4);

  // A check first: it accepts the example, writes the setup file and nothing
  // else (no print file, no result or inlet volume file: no step was run).
  const auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
      names.push_back(std::filesystem::relative(e.path(), dir.path()).generic_string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = listing();
  const ProgramRun check = run_lotrema(dir.path(), {"--check", cfg});
  ASSERT_EQ(check.status, 0) << check.output;
  EXPECT_EQ(lines_of(check.output).back().rfind(" Input checked: " + cfg + " is ready to run", 0),
            0u)
      << check.output;
  std::vector<std::string> expected = before;
  expected.push_back(base + ".setup.json");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listing(), expected);
  const std::string checked = dir.read(base + ".setup.json");

  const ProgramRun run = run_lotrema(dir.path(), {cfg});
  ASSERT_EQ(run.status, 0) << run.output;
  // The run describes itself as the check did, but for its mode.
  std::string ran = dir.read(base + ".setup.json");
  const std::string mode = "\"mode\": \"run\"";
  ASSERT_NE(ran.find(mode), std::string::npos);
  ran.replace(ran.find(mode), mode.size(), "\"mode\": \"check\"");
  EXPECT_EQ(ran, checked);
  const std::string prt = dir.read("out/" + cfg.substr(0, cfg.size() - 4) + ".prt");
  ASSERT_NE(prt.find("SIGN CONVENTION"), std::string::npos);
  for (const char* word : {"WARNING", "Warning", "ERROR", "Cycling"}) {
    EXPECT_EQ(prt.find(word), std::string::npos) << word;
    EXPECT_EQ(run.output.find(word), std::string::npos) << word;
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, BundledExample,
                         ::testing::Values("example.cfg", "nourishment.cfg", "inlet.cfg",
                                           "diffracting_groins.cfg", "breakwater.cfg",
                                           "pocket_beach.cfg"),
                         [](const auto& info) {
                           std::string name = info.param;
                           name = name.substr(0, name.size() - 4);
                           for (char& c : name)
                             if (c == '.' || c == '-') c = '_';
                           return name;
                         });

// ---- The run summary ------------------------------------------------------

ProgramRun summarize(const ScratchDir& dir, const std::string& args) {
  const std::string cmd = "cd '" + dir.path().string() +
                          "' && bash '" LOTREMA_SOURCE_DIR "/scripts/summarize-run.sh' " + args +
                          " 2>&1";
  ProgramRun run;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (pipe == nullptr) return run;
  char buf[4096];
  std::size_t got;
  while ((got = fread(buf, 1, sizeof buf, pipe)) > 0) run.output.append(buf, got);
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

// Result files of four cells, written by hand: the change is the last
// shoreline record minus the first, and the transport is taken from the last
// mean annual record.
void write_small_run(const ScratchDir& dir, const std::string& base, bool feet) {
  dir.write(base + "prt", feet ? "  AMERICAN CUSTOMARY UNITS\n" : "  METRIC UNITS\n");
  dir.write(base + "slo",
            "Shoreline Position Output\n"
            "20000101         10.00         20.00         30.00         40.00\n"
            "20000201         11.00         20.50         27.25         40.00\n"
            "20010101         12.50         19.00         33.00         39.90\n");
  dir.write(
      base + "mqn",
      "Mean Annual Net Transport Rate\n"
      "20000601            100.            200.            300.            400.            500.\n"
      "20010101          -1500.             10.              0.           2500.         123456.\n");
}

TEST(RunSummary, ChangeRangeAndTransportFromTheResultFiles) {
  ScratchDir dir;
  write_small_run(dir, "study.", false);
  const ProgramRun run = summarize(dir, "study.prt");
  EXPECT_EQ(run.status, 0) << run.output;
  // Changes +2.50, -1.00, +3.00, -0.10: mean 4.40 / 4.
  EXPECT_EQ(run.output,
            "Shoreline change from 20000101 to 20010101 (m, + seaward):\n"
            "  largest advance        +3.00  at cell 3\n"
            "  largest retreat        -1.00  at cell 2\n"
            "  mean change            +1.10  over 4 cells\n"
            "Mean annual net transport at 20010101 (m3/yr, + towards increasing x):\n"
            "  boundary     1          -1500  (left end)\n"
            "  boundary     2            +10\n"
            "  boundary     3             +0\n"
            "  boundary     4          +2500\n"
            "  boundary     5        +123456  (right end)\n"
            "Files:\n"
            "  print file    study.prt\n"
            "  result files  study.slo .qtr .off .mqn .mqr .mql\n");
}

TEST(RunSummary, UnitsNamingLabelsAndRefusals) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "out");
  // A print file without a dot after its first character: the result files
  // take the whole name and a dot; feet and cubic yards from the print file.
  write_small_run(dir, "out/run.", true);
  std::filesystem::rename(dir.path() / "out/run.prt", dir.path() / "out/run");
  ProgramRun run = summarize(dir, "out/run 4=groin 5");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("(ft, + seaward)"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("(yd3/yr, + towards increasing x)"), std::string::npos);
  EXPECT_NE(run.output.find("  boundary     4          +2500  (groin)\n"
                            "  boundary     5        +123456  (right end)\n"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("result files  out/run.slo"), std::string::npos);

  struct Case {
    const char* args;
    int status;
    const char* message;
  } cases[] = {
      {"", 2, "Usage:"},
      {"out/run x", 2, "Not a boundary number: x"},
      {"out/run 6", 1, "Boundary 6 is outside 1..5"},
      {"missing.prt", 1, "Cannot read missing.slo"},
  };
  for (const Case& c : cases) {
    run = summarize(dir, c.args);
    EXPECT_EQ(run.status, c.status) << c.args;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.args << ": " << run.output;
  }
  // A value too wide for its field is shown as asterisks and named, not
  // taken for a number.
  dir.write("out/run.slo",
            "Shoreline Position Output\n20000101 1.00 2.00\n20000102 1.50 **************\n");
  run = summarize(dir, "out/run");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("value of cell 2 is not a number"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace lotrema::testing
