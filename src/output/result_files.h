// The six column result files, and the output work area that the print file
// and its reports share with them.
#pragma once

#include <string>

#include "core/record_layout.h"
#include "core/state.h"

namespace lotrema {

enum class ResultFile { Slo = 0, Qtr, Off, Mqn, Mqr, Mql };

// Parsed layouts of the result records and the buffers every output record is
// built in. Made once per run (the result layouts depend on N), so that the
// records of the time loop allocate nothing.
struct OutputWork {
  explicit OutputWork(const SimulationState& s);

  int cells;                      // N the layouts were made for
  RecordLayout position_record;   // (I8,nnnnF14.2): slo and off
  RecordLayout transport_record;  // (I8,nnnnF16.0): qtr, mqn, mqr, mql
  RecordValues values;            // items of the record being written
  std::string buffer;             // its text
  std::string length_unit;        // unit texts of the headings: lower-cased,
  std::string wave_unit;          // left-adjusted, 6 characters ("(m)   ")
  // The first record written with a number too wide for its field: the
  // stream it went to and the step and date of the run at that moment.
  const SimulationState* state = nullptr;
  const std::ostream* overflow_stream = nullptr;
  int overflow_step = 0;
  int overflow_date = 0;
};

// The state's work area, made on first use or again when N has changed.
OutputWork& output_work(SimulationState& s);

// Writes the items gathered in w.values by the layout.
void write_values(std::ostream& os, const RecordLayout& layout, OutputWork& w);

// Layout text of a result record: an 8-character date and `count` numbers of
// width 14 with 2 decimals (positions) or width 16 with none (transport), the
// count written as a right-justified 4-digit number: "(I8,   4F14.2)".
std::string result_layout_text(int count, bool positions);

// The result-file base name: everything up to and including the first "." of
// the file's own name (the directory part is kept as it is), or the whole name
// followed by "." when the file's name holds none after its first character.
// Trailing blanks are dropped first.
std::string result_base_name(const std::string& path);

// Mean annual rate, in the user's volume unit per year, of a volume (m3)
// accumulated over `steps` time steps, as the reports of the time loop show it
// (the mean per step times 365.25, then times the steps per day) ...
float mean_annual(const SimulationState& s, float volume, int steps);
// ... and as the final reports of the run show it: the mean per step times
// the steps of a year, 365.25 times the steps per day formed first.
float final_mean_annual(const SimulationState& s, float volume, int steps);

void open_result_files(SimulationState& s);
void write_state_records(SimulationState& s);  // slo, qtr, off
// The same records under the given date.
void write_state_records(SimulationState& s, int date);
// mqn, mqr or mql; end_of_run: the final record, by final_mean_annual.
void write_mean_record(SimulationState& s, ResultFile which, int steps, bool end_of_run = false);
void close_result_files(SimulationState& s);

// At the end of a run that wrote a number too wide for its field (shown as
// asterisks) in the print file, a result file or an inlet volume file: a
// warning on the console and in the print file naming the file and the first
// such record.
void warn_overflowed_fields(SimulationState& s);

}  // namespace lotrema
