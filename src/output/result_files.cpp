#include "output/result_files.h"

#include <cctype>
#include <cstdio>
#include <memory>
#include <ostream>

#include "core/messages.h"

namespace lotrema {

namespace {

constexpr const char* kExtension[6] = {"slo", "qtr", "off", "mqn", "mqr", "mql"};
constexpr const char* kTitle[6] = {
    "Shoreline Position Output",
    "Net Transport Rate",
    "Calculated Offshore Contour",
    "Mean Annual Net Transport Rate",
    "Mean Annual Transport Rate to the Right",
    "Mean Annual Transport Rate to the Left",
};

std::string without_trailing_blanks(const std::string& text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// A unit text as the headings show it: leading blanks removed, lower case,
// blank-padded or cut to 6 characters. A text never configured falls back on
// the unit the factors say.
std::string heading_unit(const std::string& text, bool feet) {
  const std::size_t first = text.find_first_not_of(' ');
  std::string u = first == std::string::npos ? std::string() : text.substr(first);
  for (char& c : u) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (u.find_first_not_of(' ') == std::string::npos) u = feet ? "(ft)" : "(m)";
  u.resize(6, ' ');
  return u;
}

float yard_cube(const SimulationState& s) {
  return s.yard_factor * s.yard_factor * s.yard_factor;
}

std::ofstream& file(SimulationState& s, ResultFile which) {
  return s.result_file[static_cast<int>(which)];
}

}  // namespace

std::string result_layout_text(int count, bool positions) {
  char text[32];
  std::snprintf(text, sizeof text, "(I8,%4d%s)", count, positions ? "F14.2" : "F16.0");
  return text;
}

OutputWork::OutputWork(const SimulationState& s)
    : cells(s.N),
      position_record(result_layout_text(s.N + 1, true)),
      transport_record(result_layout_text(s.N + 1, false)),
      length_unit(heading_unit(s.length_unit_text, s.unit_system == 2)),
      wave_unit(heading_unit(s.wave_unit_text, s.wave_height_factor == 0.3048f)),
      state(&s) {
  // The largest record: a date and N+1 values.
  values.reserve(static_cast<std::size_t>(s.N) + 8);
  buffer.reserve(static_cast<std::size_t>(s.N + 1) * 16 + 64);
}

OutputWork& output_work(SimulationState& s) {
  if (!s.output_work || s.output_work->cells != s.N)
    s.output_work = std::make_shared<OutputWork>(s);
  return *s.output_work;
}

void write_values(std::ostream& os, const RecordLayout& layout, OutputWork& w) {
  if (write_record(os, layout, w.values.view(), w.buffer) > 0 && w.overflow_stream == nullptr) {
    w.overflow_stream = &os;
    w.overflow_step = w.state != nullptr ? w.state->IT : 0;
    w.overflow_date = w.state != nullptr ? w.state->CURDATE : 0;
  }
}

std::string result_base_name(const std::string& path) {
  const std::string name = without_trailing_blanks(path);
  const std::size_t slash = name.find_last_of('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  // A leading "." marks a hidden file rather than an extension: the search
  // starts after it, so ".prt" gives ".prt." and never a bare ".".
  const std::size_t dot = start + 1 < name.size() ? name.find('.', start + 1) : std::string::npos;
  if (dot == std::string::npos) return name + ".";
  return name.substr(0, dot + 1);
}

float mean_annual(const SimulationState& s, float volume, int steps) {
  if (steps <= 0) return 0.0f;
  return volume / static_cast<float>(steps) * 365.25f * s.STEPSDAY / yard_cube(s);
}

float final_mean_annual(const SimulationState& s, float volume, int steps) {
  if (steps <= 0) return 0.0f;
  // The mean per step times the steps of a year of 365.25 days, that factor
  // formed first.
  const float steps_per_year = 365.25f * s.STEPSDAY;
  return volume / static_cast<float>(steps) * steps_per_year / yard_cube(s);
}

void open_result_files(SimulationState& s) {
  const std::string print_name = without_trailing_blanks(s.PRFILE);
  s.base_name = result_base_name(print_name.empty() ? s.config_name : print_name);
  s.output_work = std::make_shared<OutputWork>(s);
  for (int k = 0; k < 6; ++k) {
    const std::string name = s.base_name + kExtension[k];
    std::ofstream& f = s.result_file[k];
    if (f.is_open()) f.close();
    f.open(name, std::ios::out | std::ios::trunc);
    if (!f.is_open()) {
      console_line(s, " Cannot open result file ", name);
      fatal("Cannot open result file " + name);
    }
    f << kTitle[k] << '\n';
  }
  // With a cross-shore, sea-level or trend term on, the cross-shore component
  // S of the shoreline goes to a seventh file in the layout of "slo".
  if (s.profile_terms_on) {
    const std::string name = s.base_name + "xsh";
    if (s.xsh_file.is_open()) s.xsh_file.close();
    s.xsh_file.open(name, std::ios::out | std::ios::trunc);
    if (!s.xsh_file.is_open()) {
      console_line(s, " Cannot open result file ", name);
      fatal("Cannot open result file " + name);
    }
    s.xsh_file << "Cross-Shore Shoreline Component" << '\n';
  }
  s.results_open = true;
}

void write_state_records(SimulationState& s) {
  write_state_records(s, s.CURDATE);
}

void write_state_records(SimulationState& s, int date) {
  if (!s.results_open) return;
  OutputWork& w = output_work(s);
  const int n = s.N;
  const float lf = s.length_factor;
  const float yd3 = yard_cube(s);

  w.values.clear();
  w.values.add(date).add_generated(1, n, [&](long long i) {
    const int c = static_cast<int>(i);
    return (s.Y(c) + s.YREG(c)) / lf;
  });
  write_values(file(s, ResultFile::Slo), w.position_record, w);

  // Net transport rate of the last step, as a volume per year.
  w.values.clear();
  w.values.add(date).add_generated(1, n + 1, [&](long long i) {
    return s.Q(static_cast<int>(i)) * 3600.0f * 24.0f * 365.25f / yd3;
  });
  write_values(file(s, ResultFile::Qtr), w.transport_record, w);

  w.values.clear();
  w.values.add(date).add_generated(1, n, [&](long long i) {
    const int c = static_cast<int>(i);
    return (s.YREG0(c) + s.YREG(c)) / lf;
  });
  write_values(file(s, ResultFile::Off), w.position_record, w);

  if (s.profile_terms_on) {
    w.values.clear();
    w.values.add(date).add_generated(
        1, n, [&](long long i) { return s.XSS(static_cast<int>(i)) / lf; });
    write_values(s.xsh_file, w.position_record, w);
  }
}

void write_mean_record(SimulationState& s, ResultFile which, int steps, bool end_of_run) {
  if (!s.results_open) return;
  const BoundaryArray<float>* volume = nullptr;
  switch (which) {
    case ResultFile::Mqn:
      volume = &s.VNET;
      break;
    case ResultFile::Mqr:
      volume = &s.VRIGHT;
      break;
    case ResultFile::Mql:
      volume = &s.VLEFT;
      break;
    default:
      return;  // the other files hold no mean annual values
  }
  OutputWork& w = output_work(s);
  w.values.clear();
  w.values.add(s.CURDATE).add_generated(1, s.N + 1, [&](long long i) {
    const float v = (*volume)(static_cast<int>(i));
    return end_of_run ? final_mean_annual(s, v, steps) : mean_annual(s, v, steps);
  });
  write_values(file(s, which), w.transport_record, w);
}

void close_result_files(SimulationState& s) {
  for (std::ofstream& f : s.result_file) {
    if (f.is_open()) f.close();
  }
  if (s.xsh_file.is_open()) s.xsh_file.close();
  s.results_open = false;
}

void warn_overflowed_fields(SimulationState& s) {
  // The earliest of the first overflows of the print and result files and of
  // the inlet volume files (the result files first on the same step).
  std::string file;
  int step = 0, date = 0;
  if (s.output_work && s.output_work->overflow_stream != nullptr) {
    const OutputWork& w = *s.output_work;
    step = w.overflow_step;
    date = w.overflow_date;
    file = without_trailing_blanks(s.PRFILE);
    for (int k = 0; k < 6; ++k)
      if (w.overflow_stream == &s.result_file[k]) file = s.base_name + kExtension[k];
  }
  if (!s.overflow_inlet_file.empty() && (file.empty() || s.overflow_inlet_step < step)) {
    file = s.overflow_inlet_file;
    step = s.overflow_inlet_step;
    date = s.overflow_inlet_date;
  }
  if (file.empty()) return;
  const std::string first = "WARNING: numbers too large for their fields are written as asterisks";
  const std::string second = "  first in " + file + ", in the record of time step " +
                             std::to_string(step) + " (date " + std::to_string(date) + ")";
  console_line(s, first);
  console_line(s, second);
  print_line(s, first);
  print_line(s, second);
}

}  // namespace lotrema
