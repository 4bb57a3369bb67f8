// Small whole-run cases: a straight or shaped coast under constant waves, written
// into a scratch folder, run with the built program, and its result files read
// back with a plain whitespace split, as a user's post-processing would.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace lotrema::testing {

struct CoastCase {
  int cells = 200;
  double dx = 20.0;
  std::vector<double> shoreline;  // initial shoreline, one value per cell
  bool flat_contour_file = true;  // IREG 3 with a straight regional contour
  double wave_height = 1.0;
  double wave_period = 8.0;
  double wave_angle = 0.0;  // degrees, offshore, to the grid normal
  double station_depth = 10.0;
  int start = 20000101;
  int end = 20000131;
  double dt = 1.0;
  double dtsave = 24.0;
  double berm = 1.0;
  double closure = 7.0;
  double d50 = 0.3;
  std::string extra;  // further configuration lines

  std::string config() const {
    std::ostringstream c;
    c << "LOTREMA:\nTITLE: whole-run test\nPRFILE: run.prt\nINIFILE: shore.dat\n";
    if (flat_contour_file) c << "REGFILE: contour.dat\nIREG: 3\n";
    c << "WAVEID: " << cells / 2 << ", " << station_depth << ", 0, waves.dat\n"
      << "LOTUNITS: (m)\nWAVUNITS: (m)\nX0: 0.0\nNX: " << cells << "\nDX: " << dx << "\n"
      << "SIMDATS: " << start << "\nSIMDATE: " << end << "\nDT: " << dt << "\nDTSAVE: " << dtsave
      << "\nK1: 0.5\nK2: 0.25\nD50: " << d50 << "\nBERMHT: " << berm << "\nDCLOS: " << closure
      << "\nPRWARN: F\n"
      << extra;
    return c.str();
  }

  static std::string profile(const std::vector<double>& values) {
    std::ostringstream f;
    f << "header 1\nheader 2\nheader 3\nheader 4\n";
    char buf[40];
    for (std::size_t i = 0; i < values.size(); ++i) {
      std::snprintf(buf, sizeof buf, "%.6f", values[i]);
      f << buf << ((i + 1) % 10 == 0 || i + 1 == values.size() ? "\n" : " ");
    }
    return f.str();
  }

  // Writes the case into dir and runs it; returns the program run.
  ProgramRun run(const ScratchDir& dir) const {
    dir.write("case.cfg", config());
    dir.write("shore.dat", profile(shoreline));
    if (flat_contour_file) dir.write("contour.dat", profile(std::vector<double>(cells, 0.0)));
    char waves[80];
    std::snprintf(waves, sizeof waves, "%.3f %.3f %.3f\n", wave_height, wave_period, wave_angle);
    dir.write("waves.dat", waves);
    return run_lotrema(dir.path(), {"case.cfg"});
  }
};

// The records of a result file: each a date and its values.
struct Record {
  long date = 0;
  std::vector<double> values;
};

inline std::vector<Record> read_records(const std::string& text) {
  std::vector<Record> records;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);  // title line
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Record r;
    fields >> r.date;
    double v;
    while (fields >> v) r.values.push_back(v);
    records.push_back(std::move(r));
  }
  return records;
}

// The values of a print-file table: the numbers on the lines following the
// last line that contains `heading`, up to the next line without numbers.
inline std::vector<double> read_table_after(const std::string& text, const std::string& heading) {
  const auto lines = lines_of(text);
  std::size_t at = lines.size();
  for (std::size_t k = 0; k < lines.size(); ++k)
    if (lines[k].find(heading) != std::string::npos) at = k;
  std::vector<double> values;
  for (std::size_t k = at + 1; k < lines.size(); ++k) {
    std::istringstream fields(lines[k]);
    double v;
    bool any = false;
    while (fields >> v) {
      values.push_back(v);
      any = true;
    }
    if (!any) break;
  }
  return values;
}

}  // namespace lotrema::testing
