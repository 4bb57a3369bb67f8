// Helpers shared by the tests: a scratch directory, small files, and running the
// built program as a user would.
#pragma once

#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/messages.h"

namespace lotrema::testing {

// A fresh directory under the system's temporary directory, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = std::filesystem::temp_directory_path() /
            ("lotrema-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  // Writes text to a file in the directory and returns its full name.
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out << text;
    return file(name);
  }
  std::string read(const std::string& name) const { return read_file(file(name)); }

  static std::string read_file(const std::string& full) {
    std::ifstream in(full, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

 private:
  std::filesystem::path path_;
};

struct ProgramRun {
  int status = -1;     // exit status
  std::string output;  // standard output
};

// Runs the built program in directory `dir` with the given arguments (each
// argument single-quoted for the shell); standard error is discarded.
inline ProgramRun run_lotrema(const std::filesystem::path& dir,
                              const std::vector<std::string>& args) {
  std::string cmd = "cd '" + dir.string() + "' && '" LOTREMA_BINARY "'";
  for (const auto& a : args) cmd += " '" + a + "'";
  cmd += " 2>/dev/null";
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

// Runs f and returns the fatal line it stopped with, or "" when it returned.
template <class F>
std::string fatal_of(F&& f) {
  try {
    f();
  } catch (const FatalError& e) {
    return e.line();
  }
  return "";
}

// Splits text into lines (without the newline characters).
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

}  // namespace lotrema::testing
