#include "core/state.h"

#include <cstddef>
#include <cstdlib>
#include <iostream>
#include <new>

namespace lotrema {

SimulationState::SimulationState() : SimulationData() {
  set_constants();
}

// The base is default-initialised here: its arrays keep the zero bytes of the
// storage (a value-initialisation would fill them with zeros again).
SimulationState::SimulationState(ZeroedStorage) {
  set_constants();
}

void SimulationStateDeleter::operator()(SimulationState* s) const {
  s->~SimulationState();
  std::free(s);
}

SimulationStatePtr make_simulation_state() {
  static_assert(alignof(SimulationState) <= alignof(std::max_align_t));
  void* storage = std::calloc(1, sizeof(SimulationState));
  if (storage == nullptr) throw std::bad_alloc();
  try {
    return SimulationStatePtr(::new (storage) SimulationState(ZeroedStorage{}));
  } catch (...) {
    std::free(storage);
    throw;
  }
}

void SimulationState::set_constants() {
  console = &std::cout;
  prt = &discard;
  // Month lengths of the calendar (February of a year divisible by 4 gets its
  // 29th day from the calendar advance itself).
  const float lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int m = 1; m <= 12; ++m) month_length(m) = lengths[m - 1];
  // Coefficients of Hunt's approximation of the dispersion relation, stored to
  // five significant decimals.
  const float hunt[9] = {0.66667f, 0.35555f, 0.16084f, 0.0632f, 0.02174f,
                         0.00654f, 0.00171f, 0.00039f, 0.00011f};
  for (int k = 1; k <= 9; ++k) DHUNT(k) = hunt[k - 1];
  // No detached breakwater anywhere until the breakwater set-up builds one.
  YBW.fill(99999.0f);
  wave_file_name.resize(1);
  wave_stream.resize(1);
  wave_line.resize(1);
}

SimulationData::DredgeEvent& SimulationData::dredge(int inlet, int slot) {
#ifdef LOTREMA_BOUNDS_CHECK
  if (inlet < 1 || inlet > kMaxInlets) one_based_index_fault(inlet, kMaxInlets);
  if (slot < 1 || slot > kMaxDredgeSlots) one_based_index_fault(slot, kMaxDredgeSlots);
#endif
  if (dredge_table.empty()) dredge_table.resize(kMaxInlets);
  auto& events = dredge_table[static_cast<std::size_t>(inlet - 1)];
  if (events.empty()) events.resize(kMaxDredgeSlots);
  return events[static_cast<std::size_t>(slot - 1)];
}

}  // namespace lotrema
