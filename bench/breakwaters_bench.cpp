// The shoreline update behind detached breakwaters on a long coast: N = 4000
// cells of 50 m with 100 breakwaters of 20 cells, 20 m offshore, each
// sheltering its lee (breaking height 0.3 m instead of 1 m) from oblique
// waves. The coast is run for 2500 one-hour steps first, so that the salients
// have reached their breakwaters and the ceiling, the bypass and the final
// clamp are all at work; each iteration is then one more step. The baseline
// runs the same step with the breakwater update switched off. Each benchmark
// reports the time per cell (time_per_cell).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "core/state.h"
#include "input/input_checks.h"
#include "shoreline/breakwaters.h"
#include "shoreline/shoreline_update.h"
#include "shoreline/transport.h"
#include "structures/structure_lists.h"

namespace lotrema {
namespace {

constexpr int kCells = 4000;
constexpr int kBreakwaters = 100;

std::unique_ptr<SimulationState> make_coast() {
  auto s = std::make_unique<SimulationState>();
  s->unit_system = 1;
  s->SIMDATS = 20000101;
  s->SIMDATE = 20010101;
  s->DT = 1.0f;
  s->DTSAVE = 24.0f;
  s->NX = kCells;
  s->DX(1) = 50.0f;
  s->D50 = 0.25f;
  s->DCLOS = 8.0f;
  s->BERMHT = 2.0f;
  for (int b = 1; b <= kBreakwaters; ++b) {
    s->NDB = b;
    s->DBI1(b) = 40 * b - 30;
    s->DBI2(b) = 40 * b - 10;
    s->DBY1(b) = s->DBY2(b) = 20.0f;
    s->DBDEP1(b) = s->DBDEP2(b) = 2.0f;
  }
  run_input_checks(*s);
  for (int i = 1; i <= kCells; ++i) s->Y(i) = 3.0 * std::sin(i / 37.0);
  assign_structure_codes(*s);
  build_working_shoreline(*s);
  build_seawall_line(*s);
  build_interval_list(*s);
  setup_breakwaters(*s);

  init_transport_constants(*s);
  s->DLTZ(1) = 6.0f;
  s->T = 8.0f;
  for (int i = 1; i <= kCells + 1; ++i) {
    const int c = (i - 1) % 40;  // the lee spans boundaries 11..29 of every 40
    s->HBD(i) = (c >= 11 && c <= 29) ? 0.3f : 1.0f;
    s->ZBD(i) = 8.0f * 3.141593f / 180.0f;
  }
  compute_breaking_celerity(*s);
  return s;
}

void step(SimulationState& s) {
  update_breakwater_states(s);
  compute_slope_and_orientation(s);
  transport_step(s);
}

void per_cell(benchmark::State& state) {
  state.counters["time_per_cell"] = benchmark::Counter(
      static_cast<double>(kCells),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::unique_ptr<SimulationState> warmed_coast() {
  auto s = make_coast();
  for (int k = 0; k < 2500; ++k) step(*s);
  return s;
}

// One step of the shoreline with the breakwater states and the breakwater
// update: orientation, transport, provisional update, segments, clamp.
void BM_StepWithBreakwaters(benchmark::State& state) {
  auto s = warmed_coast();
  int clamped = 0;
  for (auto _ : state) {
    step(*s);
    benchmark::DoNotOptimize(s->Y(1));
  }
  for (int i = 1; i <= kCells; ++i) clamped += s->Y(i) >= s->YBWX(i);
  state.counters["cells_on_limit"] = clamped;
  per_cell(state);
}
BENCHMARK(BM_StepWithBreakwaters);

// The same step without the breakwater states and update (the transport
// still sees the breakwater flags of the warmed coast).
void BM_StepWithoutBreakwaterUpdate(benchmark::State& state) {
  auto s = warmed_coast();
  s->db_present = false;
  for (auto _ : state) {
    step(*s);
    benchmark::DoNotOptimize(s->Y(1));
  }
  per_cell(state);
}
BENCHMARK(BM_StepWithoutBreakwaterUpdate);

}  // namespace
}  // namespace lotrema
