// The program as a user starts it: command lines it refuses, a missing
// configuration file, a fatal error, and the fatal line itself.
#include <gtest/gtest.h>

#include <sstream>

#include "core/messages.h"
#include "driver/run.h"
#include "support/test_support.h"

namespace lotrema {
namespace {

using testing::lines_of;
using testing::run_lotrema;
using testing::ScratchDir;

// With no arguments the output is only the two-line prompt, with no reason and no usage text, and
// the exit status is kExitUsage.
TEST(CommandLine, RefusesAnythingButOneArgument) {
  ScratchDir dir;
  dir.write("a.cfg", "LOTREMA:\n");
  // Runs the program in the scratch directory with these arguments and captures its exit status
  // and output.
  const auto bare = run_lotrema(dir.path(), {});
  EXPECT_EQ(bare.status, kExitUsage);
  EXPECT_EQ(bare.output,
            " Lotrema Model Execution\n"
            " Please include a valid Lotrema configuration file on the command line.\n");
}

// A command line with arguments in the wrong order or missing a part: the
// line of old, then what is wrong, then the usage text; exit status 2.
TEST(CommandLine, WrongArgumentsAreNamedAndTheUsageFollows) {
  ScratchDir dir;
  dir.write("a.cfg", "LOTREMA:\n");
  struct Row {
    std::vector<std::string> args;
    std::string wrong;
  } rows[] = {
      {{"a.cfg", "extra"}, "one configuration file only: extra follows a.cfg"},
      {{"a.cfg", "--check"}, "--check must come before the configuration file"},
      {{"--check"}, "--check needs the configuration file right after it"},
      {{"--check", "--setup", "s.json"}, "--check needs the configuration file right after it"},
      {{"--check", "a.cfg", "--setup"}, "--setup needs the name of the setup file right after it"},
      {{"--setup", "s.json", "--check", "a.cfg"},
       "--setup goes only after --check CONFIGURATION-FILE"},
      {{"--check", "a.cfg", "--other", "x"}, "--other is not an option after --check FILE"},
      {{"--check", "a.cfg", "extra"}, "one configuration file only: extra follows a.cfg"},
      {{"--bogus"}, "--bogus is not an option"},
      {{"a.cfg", "--version"}, "--version stands alone on the command line"},
  };
  for (const Row& row : rows) {
    // Labels any failure in this row with its expected reason.
    SCOPED_TRACE(row.wrong);
    const auto run = run_lotrema(dir.path(), row.args);
    EXPECT_EQ(run.status, kExitUsage);
    // rfind at position 0 is a prefix test: the prompt and the reason line must open the output,
    // and the usage text may follow anywhere after them.
    EXPECT_EQ(run.output.rfind(" Lotrema Model Execution\n"
                               " Please include a valid Lotrema configuration file on the command "
                               "line.\n"
                               " The command line is refused: " +
                                   row.wrong + ".\n",
                               0),
              0u)
        << run.output;
    EXPECT_NE(run.output.find("Usage: lotrema CONFIGURATION-FILE"), std::string::npos);
  }
}

TEST(CommandLine, VersionHelpAndCheckOptions) {
  ScratchDir dir;
  // --version prints a single line and succeeds without any configuration file.
  const auto version = run_lotrema(dir.path(), {"--version"});
  EXPECT_EQ(version.status, kExitOk);
  EXPECT_EQ(version.output.rfind("lotrema ", 0), 0u);
  EXPECT_EQ(lines_of(version.output).size(), 1u);

  const auto help = run_lotrema(dir.path(), {"--help"});
  EXPECT_EQ(help.status, kExitOk);
  for (const char* part :
       {"Usage: lotrema CONFIGURATION-FILE", "--check", "Exit status", "docs/guide.md", "setup"})
    EXPECT_NE(help.output.find(part), std::string::npos) << part;

  // Options out of place are refused as any other wrong command line.
  dir.write("a.cfg", "LOTREMA:\n");
  // These three rows repeat cases from the table above, checking only the status.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--check"}, {"--check", "a.cfg", "--other", "x"}, {"--check", "a.cfg", "extra"}}) {
    const auto run = run_lotrema(dir.path(), args);
    EXPECT_EQ(run.status, kExitUsage);
  }
  // A check of a missing file is refused like a run of it.
  const auto missing = run_lotrema(dir.path(), {"--check", "absent.cfg"});
  EXPECT_EQ(missing.status, kExitUsage);
  EXPECT_NE(missing.output.find(" --> Cannot find the input file= absent.cfg"), std::string::npos);
}

// The first of the two lines is the prompt. The second begins with two blanks, the line's own
// blank before the text's, and the name is blank-padded to 256 characters.
TEST(CommandLine, MissingConfigurationFileIsNamedPaddedTo256) {
  ScratchDir dir;
  const auto run = run_lotrema(dir.path(), {"absent.cfg"});
  EXPECT_EQ(run.status, kExitUsage);
  const auto lines = lines_of(run.output);
  ASSERT_EQ(lines.size(), 2u);
  std::string name = "absent.cfg";
  name.resize(256, ' ');
  EXPECT_EQ(lines[1], "  --> Cannot find the input file= " + name);
}

// A configuration that exists but is rejected while reading exits with kExitFailure, not
// kExitUsage, and ends with the fatal line.
TEST(CommandLine, FatalErrorShowsErrorLineAndExitsOne) {
  ScratchDir dir;
  // A configuration without its header line is refused by the reader.
  dir.write("plain.cfg", "TITLE: no header here\n");
  const auto run = run_lotrema(dir.path(), {"plain.cfg"});
  EXPECT_EQ(run.status, kExitFailure);
  const auto lines = lines_of(run.output);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), fatal_line("Configuration file not targeted for Lotrema"));
  EXPECT_EQ(lines.back().substr(0, 50), "ERROR: Configuration file not targeted for Lotrema");
}

// "ERROR: " takes 7 columns and leaves 73 for the text, so a 74-character text loses its last
// character, and any shorter text, the empty one included, is padded with blanks to 80.
TEST(FatalLine, CutsTheTextAt73CharactersAndPadsTo80) {
  const std::string t73(73, 'x');
  const std::string t74 = t73 + "y";
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {t73, t73},
      {t74, t73},
      {" ERROR. TOO MANY SHORELINE CELLS.", " ERROR. TOO MANY SHORELINE CELLS."},
      {"", ""},
  };
  for (const auto& c : cases) {
    const std::string line = fatal_line(c.text);
    EXPECT_EQ(line.size(), 80u);
    EXPECT_EQ(line.substr(0, 7 + c.shown.size()), "ERROR: " + c.shown);
    EXPECT_EQ(line.find_first_not_of(' ', 7 + c.shown.size()), std::string::npos);
  }
}

TEST(FatalLine, FatalThrowsTheLine) {
  try {
    fatal("Cannot not open config file");
    // Reached only if fatal returns instead of throwing FatalError.
    FAIL() << "fatal returned";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.line(), fatal_line("Cannot not open config file"));
  }
}

TEST(FreeLine, BeginsWithOneBlankAndJoinsTextItems) {
  EXPECT_EQ(free_line(" --> Cannot find", "x"), "  --> Cannot findx");
  EXPECT_EQ(free_line(""), " ");
  SimulationState s;
  std::ostringstream console;
  s.console = &console;
  try {
    // limit_error writes the message lines to the console before throwing. The output is three
    // lines: each text with the line's leading blank, then a line giving the maximum passed in.
    limit_error(s, {" ERROR. TOO MANY SHORELINE CELLS.", " PLEASE CHANGE."}, 4000);
  } catch (const FatalError& e) {
    EXPECT_EQ(e.line(), fatal_line(" ERROR. TOO MANY SHORELINE CELLS."));
  }
  const auto lines = lines_of(console.str());
  // The middle line, " PLEASE CHANGE.", is not checked here, only counted.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "  ERROR. TOO MANY SHORELINE CELLS.");
  EXPECT_EQ(lines[2].rfind("  MAXIMUM NUMBER IS ", 0), 0u);
  EXPECT_NE(lines[2].find("4000"), std::string::npos);
}

}  // namespace
}  // namespace lotrema
