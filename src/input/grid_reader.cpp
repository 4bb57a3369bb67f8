// Cell widths, initial shoreline and regional contour.
//
// The three files share one layout: four header lines, then the values in cell
// order, ten to a line. Each line is read on its own, so the reader works out
// from the first file cell it needs (ISSTART) and the number of cells which
// lines hold them and where on those lines the run of needed values begins and
// ends; values beyond the last needed cell are never looked at.
#include "input/grid_reader.h"

#include <cmath>
#include <fstream>
#include <string>
#include <string_view>

#include "core/float_library.h"
#include "core/messages.h"
#include "input/data_file.h"

namespace lotrema {

namespace {

constexpr int kValuesPerLine = 10;
constexpr int kHeaderLines = 4;

// The messages of a file that ends before all needed values were read.
struct TooFewMessages {
  std::string_view line1, line2, line3, fatal_text;
};

constexpr TooFewMessages kWidthsTooFew{
    " ERROR FOUND IN \"DXIN\".", " FILE \"DXDAT\" CONTAINS TOO FEW VALUES",
    " PLEASE CHANGE IN DATA FILE", "VARIABLE DX FILE CONTAINS TOO FEW VALUES"};
constexpr TooFewMessages kShorelineTooFew{
    " ERROR FOUND IN \"SHOIN\".", " FILE \"SHORL\" CONTAINS TOO FEW VALUES",
    " PLEASE CHANGE IN DATA FILE(S)", "INITIAL SHORELINE FILE CONTAINS TOO FEW VALUES"};
constexpr TooFewMessages kContourTooFew{
    " ERROR FOUND IN \"SHOIN\".", " FILE \"SHORM\" CONTAINS TOO FEW VALUES",
    " PLEASE CHANGE IN DATA FILE(S)", "REGIONAL CONTOUR FILE CONTAINS TOO FEW VALUES"};

[[noreturn]] void too_few_values(SimulationState& s, const TooFewMessages& m) {
  console_line(s, m.line1);
  console_line(s, m.line2);
  console_line(s, m.line3);
  console_raw(s, "");
  print_line(s, m.line1);
  print_line(s, m.line2);
  print_line(s, m.line3);
  fatal(m.fatal_text);
}

// Where the needed cells ISSTART..ISSTART+N-1 lie in the value lines (lines
// counted from the first value line, positions 1..10 within a line).
struct LayoutPlan {
  int first_line;  // L1
  int first_pos;   // P1
  int last_line;   // L2
  int last_pos;    // P2
};

LayoutPlan plan_layout(int first_cell, int count) {
  LayoutPlan p{};
  p.first_line = (first_cell - 1) / kValuesPerLine + 1;
  p.first_pos = first_cell - (p.first_line - 1) * kValuesPerLine;
  p.last_line = (first_cell + count - 2) / kValuesPerLine + 1;
  p.last_pos = first_cell + count - 1 - (p.last_line - 1) * kValuesPerLine;
  return p;
}

// One file of the common layout, read line by line, so that two files can be
// read in step.
template <class T, int Capacity>
class LayoutFile {
 public:
  LayoutFile(SimulationState& s, std::istream& in, std::string_view name,
             const TooFewMessages& too_few, OneBased<T, Capacity>& target)
      : s_(s), file_(s, in, name, line_, buffer_), too_few_(too_few), target_(target) {}

  void read_header(int k) {
    if (!file_.next_line()) {
      file_.end_of_file_error("header line " + std::to_string(k) + " of " +
                              std::to_string(kHeaderLines));
    }
  }

  // Value line j: skipped before the first needed line, otherwise its needed
  // values are stored in the next model cells.
  void read_value_line(const LayoutPlan& p, int j) {
    if (!file_.next_line()) too_few_values(s_, too_few_);
    if (j < p.first_line) return;
    const int first = j == p.first_line ? p.first_pos : 1;
    const int last = j == p.last_line ? p.last_pos : kValuesPerLine;
    for (int pos = 1; pos <= last; ++pos) {
      T v{};
      if (!file_.next_value(v)) short_line(pos - 1, last);
      if (pos >= first) target_(cell_++) = v;
    }
  }

 private:
  // A line with fewer values than needed: when nothing but blank lines
  // follows, the file simply holds too few values; otherwise the line itself
  // is malformed and is named.
  [[noreturn]] void short_line(int found, int needed) {
    const long line = file_.line_number();
    if (file_.rest_is_blank()) too_few_values(s_, too_few_);
    file_.read_error_at(line, "the line holds " + std::to_string(found) + " values where " +
                                  std::to_string(needed) + " are needed");
  }

  SimulationState& s_;
  long line_ = 0;
  std::string buffer_;
  DataFile file_;
  const TooFewMessages& too_few_;
  OneBased<T, Capacity>& target_;
  int cell_ = 1;
};

// Mean of the raw angles of cells first..last, given to every cell of the window.
void average_window(SimulationState& s, int first, int last) {
  if (last < first) return;
  float sum = 0.0f;
  for (int i = first; i <= last; ++i) sum += s.REGANG(i);
  const float mean = sum / static_cast<float>(last - first + 1);
  for (int i = first; i <= last; ++i) s.REGANG(i) = mean;
}

}  // namespace

void read_cell_widths(SimulationState& s) {
  if (s.N < 1) return;
  const std::string_view name = trimmed_name(s.DXFILE);
  if (name.empty()) {
    data_file_fatal(s, "DX is -1 but no cell-width file (DXFILE) is named");
  }
  std::ifstream in{std::string(name)};
  if (!in.is_open()) data_file_fatal(s, "Cannot open cell-width file " + std::string(name));

  LayoutFile widths(s, in, name, kWidthsTooFew, s.DX);
  for (int k = 1; k <= kHeaderLines; ++k) widths.read_header(k);
  const LayoutPlan plan = plan_layout(s.ISSTART, s.N);
  for (int j = 1; j <= plan.last_line; ++j) widths.read_value_line(plan, j);
  // The widths as the file gives them, for the setup file.
  s.dx_read.assign(1, 0.0f);
  for (int i = 1; i <= s.N; ++i) s.dx_read.push_back(s.DX(i));

  if (s.length_factor < 0.5f) {
    for (int i = 1; i <= s.N; ++i) s.DX(i) = s.DX(i) * s.length_factor;
  }
  s.DX(s.N + 1) = s.DX(s.N);
  s.variable_grid = true;  // the print file's grid line then reads "DX = VARIES"
}

void read_shorelines(SimulationState& s) {
  if (s.N < 1) return;
  const bool with_contour = s.IREG == 1 || s.IREG == 3;
  const std::string_view ini_name = trimmed_name(s.INIFILE);
  const std::string_view reg_name = trimmed_name(s.REGFILE);
  if (!s.ini_stream.is_open()) {
    data_file_fatal(s, "Initial shoreline file " + std::string(ini_name) + " is not open");
  }
  if (with_contour && !s.reg_stream.is_open()) {
    data_file_fatal(s, "Regional contour file " + std::string(reg_name) + " is not open");
  }

  // The two files are read in step, line by line.
  LayoutFile shoreline(s, s.ini_stream, ini_name, kShorelineTooFew, s.Y);
  LayoutFile contour(s, s.reg_stream, reg_name, kContourTooFew, s.YREG);
  for (int k = 1; k <= kHeaderLines; ++k) {
    shoreline.read_header(k);
    if (with_contour) contour.read_header(k);
  }
  const LayoutPlan plan = plan_layout(s.ISSTART, s.N);
  for (int j = 1; j <= plan.last_line; ++j) {
    shoreline.read_value_line(plan, j);
    if (with_contour) contour.read_value_line(plan, j);
  }

  // With IREG 3 the contour of the file is the offshore contour of the whole
  // run; the regional contour itself is then zero.
  if (s.IREG == 3) {
    for (int i = 1; i <= kMaxCells; ++i) s.YREG0(i) = s.YREG(i);
    for (int i = 1; i <= s.N; ++i) s.YREG(i) = 0.0f;
  }
  if (s.length_factor < 0.5f) {
    for (int i = 1; i <= s.N; ++i) {
      s.Y(i) = s.Y(i) * s.length_factor;
      s.YREG(i) = s.YREG(i) * s.length_factor;
    }
    // The offshore contour is a length like the others: without this it would
    // stay in feet beside a shoreline in metres.
    if (s.IREG == 3) {
      for (int i = 1; i <= s.N; ++i) s.YREG0(i) = s.YREG0(i) * s.length_factor;
    }
  }
}

void compute_regional_angles(SimulationState& s) {
  const int n = s.N;
  if (n < 1) return;
  // Raw orientation of each cell: the slope of the contour over the distance
  // between cell centres; the first cell looks forward.
  if (n >= 2) {
    s.REGANG(1) = float_library::atan((s.YREG(2) - s.YREG(1)) / ((s.DX(2) + s.DX(1)) / 2.0f));
  } else {
    s.REGANG(1) = 0.0f;  // a single cell has no neighbour to take a slope from
  }
  for (int i = 2; i <= n; ++i) {
    s.REGANG(i) =
        float_library::atan((s.YREG(i) - s.YREG(i - 1)) / ((s.DX(i) + s.DX(i - 1)) / 2.0f));
  }

  switch (s.WAVREGANG) {
    case 0: {
      // Consecutive windows of IWAVREGSMOOTH cells; cells after the last
      // complete window keep their raw angles.
      if (s.IWAVREGSMOOTH < 1 || s.IWAVREGSMOOTH > n) s.IWAVREGSMOOTH = n;
      const int w = s.IWAVREGSMOOTH;
      for (int first = 1; first + w - 1 <= n; first += w) average_window(s, first, first + w - 1);
      break;
    }
    case 1:
      average_window(s, 1, n);
      break;
    case 2: {
      // Windows bounded by the midpoints between consecutive wave stations;
      // the window of the last station runs to the end of the grid.
      int first = 1;
      for (int k = 1; k <= s.NSTATIONS && first <= n; ++k) {
        const bool next_exists = k + 1 <= s.NSTATIONS && s.WCELL(k + 1) != 0;
        // The midpoint in 64 bits: station cells are not bounded by the grid.
        int last = next_exists
                       ? static_cast<int>((static_cast<long long>(s.WCELL(k)) + s.WCELL(k + 1)) / 2)
                       : n;
        if (last > n) last = n;
        average_window(s, first, last);
        if (!next_exists) break;
        if (last >= first) first = last + 1;
      }
      break;
    }
    default:
      break;  // no averaging: every cell keeps its raw angle
  }
  s.REGANG(n + 1) = s.REGANG(n);
}

void compute_cell_edges(SimulationState& s) {
  if (s.N < 1) return;
  s.XB(1) = s.X0 + s.DX(1);
  for (int i = 2; i <= s.N; ++i) s.XB(i) = s.XB(i - 1) + s.DX(i);
}

}  // namespace lotrema
