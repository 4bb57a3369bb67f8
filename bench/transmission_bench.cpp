// Breakwater transmission: one evaluation of all 125 breakwaters (the table's
// capacity) on a recomputation step, with the walk of the interval list, and
// the water level advance of a step. Reports the time per breakwater.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/state.h"
#include "input/water_levels.h"
#include "waves/breaking_waves.h"
#include "waves/transmission.h"

namespace lotrema {
namespace {

constexpr int kBreakwaters = kMaxBreakwaters;

std::unique_ptr<SimulationState> make_coast() {
  auto s = std::make_unique<SimulationState>();
  s->N = 4000;
  s->DT = 1.0f;
  s->DTWL = 2.0f;     // warnings on odd steps only
  s->wave_ratio = 1;  // recomputed on every step
  s->KTRANS = 1;
  s->NDB = kBreakwaters;
  // Breakwaters of 12 cells with 18-cell gaps; the interval list alternates
  // open water and breakwaters.
  s->NKTL = 2 * kBreakwaters + 1;
  for (int e = 1; e <= s->NKTL; ++e) s->KTL(e) = (e % 2 == 1) ? 1.0f : 0.5f;
  for (int j = 1; j <= kBreakwaters; ++j) {
    s->DBI1(j) = 30 * j;
    s->DBI2(j) = 30 * j + 12;
    s->DBDEP1(j) = 2.5f + 0.01f * static_cast<float>(j);
    s->DBDEP2(j) = 3.0f;
    s->KTMETDB(j) = j % 3;  // all three methods
    s->HDB(j) = 3.0f;
    s->BDB(j) = 4.0f;
    s->SSDB(j) = 0.5f;
    s->SHSDB(j) = 0.5f;
    s->D50DB(j) = (j % 3 == 2) ? 0.0f : 0.8f;
    s->TRANDB(j) = 0.5f;
  }
  for (int i = 1; i <= s->N + 1; ++i) {
    s->HRF(i) = 1.2f;
    s->TRF(i) = 8.0f;
    s->ZOFF(i) = 0.1f;
  }
  s->T = 8.0f;
  s->ZZA = 5.0f;
  setup_transmission(*s);
  step_gate(*s);
  return s;
}

void BM_TransmissionEvaluation(benchmark::State& state) {
  auto s = make_coast();
  s->prt = &s->discard;
  s->IT = 2;  // a recomputation without warnings
  for (auto _ : state) {
    compute_transmission(*s);
    benchmark::DoNotOptimize(s->KTL(2));
  }
  state.counters["time_per_breakwater"] = benchmark::Counter(
      kBreakwaters, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TransmissionEvaluation);

void BM_WaterLevelAdvance(benchmark::State& state) {
  auto s = make_coast();
  s->NWL = 8;
  s->wl_level.assign(9, 0.25f);
  s->wl_ratio = 3;
  s->wl_index = 1;
  int it = 0;
  for (auto _ : state) {
    s->IT = ++it;
    advance_water_level(*s);
    benchmark::DoNotOptimize(s->WLEVEL);
  }
}
BENCHMARK(BM_WaterLevelAdvance);

}  // namespace
}  // namespace lotrema
