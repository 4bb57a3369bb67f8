// Placeholder: not built yet.
#include "output/result_files.h"

namespace lotrema {

std::string result_base_name(const std::string& p) { return p + "."; }
void open_result_files(SimulationState&) {}
void write_state_records(SimulationState&) {}
void write_mean_record(SimulationState&, ResultFile, int) {}
void close_result_files(SimulationState&) {}

}  // namespace lotrema
