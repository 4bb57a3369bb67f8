// Fuzz target of the configuration reader and the input checks: the input is
// a configuration file. The files it names are opened (not read) in a scratch
// folder where the example's data file names exist as empty files; the print
// file, the one file the reader writes, is always put in that folder.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "input/input_checks.h"
#include "input/setting_checks.h"

namespace {

using namespace lotrema;

bool mentions_print_file(std::string_view line) {
  constexpr std::string_view key = "PRFILE";
  for (std::size_t i = 0; i + key.size() <= line.size(); ++i) {
    std::size_t k = 0;
    while (k < key.size() && std::toupper(static_cast<unsigned char>(line[i + k])) == key[k]) ++k;
    if (k == key.size()) return true;
  }
  return false;
}

// Every line that could name the print file names the scratch one instead,
// so that no input can make the reader create or truncate a file elsewhere.
std::string with_safe_print_file(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 32);
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    out.append(mentions_print_file(line) ? std::string_view("PRFILE: out/fuzz.prt") : line);
    if (end < text.size()) out.push_back('\n');
    start = end + 1;
  }
  return out;
}

void prepare_folder() {
  static const bool done = [] {
    std::filesystem::create_directories(fuzz::scratch() / "out");
    for (const char* name :
         {"example_shoreline.dat", "example_waves_west.dat", "example_waves_east.dat", "shore.dat",
          "waves.dat", "contour.dat", "widths.dat", "levels.dat"})
      fuzz::write_file(name, "");
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  prepare_folder();
  const std::string text =
      with_safe_print_file(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string config = fuzz::write_file("fuzz.cfg", text);

  fuzz::FreshState fresh;
  SimulationState& s = *fresh;
  s.console = &fuzz::null_stream();
  // Relative names in the configuration are taken from the scratch folder,
  // only while the reader runs (libFuzzer's own paths stay as given).
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(fuzz::scratch());
  fuzz::run_reader([&] {
    if (!check_input(s, config)) return;
    if (s.DX(1) != -1.0f) check_positions(s);
  });
  std::filesystem::current_path(here);
  return 0;
}
