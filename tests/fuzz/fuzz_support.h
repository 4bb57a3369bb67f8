// Shared pieces of the fuzz targets: a private scratch folder for the files a
// reader opens, a simulation state built afresh for every input without
// touching the heap, and the rule that only the program's own fatal errors
// are an expected end of a reader.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <new>
#include <ostream>
#include <string>
#include <string_view>

#include "core/messages.h"
#include "core/state.h"

namespace lotrema::fuzz {

// A folder of its own, removed at exit: in shared memory where the system has
// it (every input is written to a file, and a disk would dominate the time),
// else under the temporary folder. The name is never destroyed, so that the
// exit handler can still use it.
inline const std::filesystem::path& scratch() {
  static const std::filesystem::path* dir = [] {
    std::error_code ec;
    const bool shm = std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0;
    const std::filesystem::path base = shm ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "lotrema-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    auto* made = new std::filesystem::path(pattern);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratch(), ec);
    });
    return made;
  }();
  return *dir;
}

inline std::string write_file(const std::string& name, std::string_view bytes) {
  const std::string path = (scratch() / name).string();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// One state for every input, constructed in place in static storage: the
// record is large, and a fresh heap block for each input would cost page
// faults rather than zeroing.
class FreshState {
 public:
  FreshState() { state_ = new (storage_) SimulationState(); }
  ~FreshState() { state_->~SimulationState(); }
  FreshState(const FreshState&) = delete;
  FreshState& operator=(const FreshState&) = delete;
  SimulationState& operator*() { return *state_; }

 private:
  alignas(SimulationState) static inline unsigned char storage_[sizeof(SimulationState)];
  SimulationState* state_ = nullptr;
};

// Console and print output go nowhere.
inline std::ostream& null_stream() {
  static std::ostream sink(nullptr);
  return sink;
}

// Runs one reader on the state. A FatalError is the program's refusal of bad
// input, which is fine; any other exception would reach the user as a
// library message instead of a clear one, so it counts as a finding.
template <class F>
void run_reader(F&& f) {
  try {
    f();
  } catch (const FatalError&) {
  } catch (const std::exception& e) {
    std::fprintf(stderr, "unexpected exception: %s\n", e.what());
    std::abort();
  }
}

}  // namespace lotrema::fuzz
