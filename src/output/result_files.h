// The six column result files.
#pragma once

#include "driver/state.h"

namespace lotrema {

enum class ResultFile { Slo = 0, Qtr, Off, Mqn, Mqr, Mql };

// The result-file base name: everything up to and including the first "." of
// the file's own name, or the whole name followed by ".".
std::string result_base_name(const std::string& path);

void open_result_files(SimulationState& s);
void write_state_records(SimulationState& s);  // slo, qtr, off
void write_mean_record(SimulationState& s, ResultFile which, int steps);  // mqn, mqr or mql
void close_result_files(SimulationState& s);

}  // namespace lotrema
