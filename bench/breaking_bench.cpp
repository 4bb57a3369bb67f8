// Breaking waves on a long coast: N = 4000 cells of 50 m with a wavy
// shoreline, one wave event, and the per-step work of the wave preparation.
// Each benchmark reports the time per cell boundary (time_per_boundary).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "core/state.h"
#include "waves/breaking_waves.h"
#include "waves/offshore_waves.h"

namespace lotrema {
namespace {

constexpr int kCells = 4000;

std::unique_ptr<SimulationState> make_coast() {
  auto s = std::make_unique<SimulationState>();
  s->N = kCells;
  s->wave_height_factor = 1.0f;
  s->length_factor = 1.0f;
  s->DX.fill(1, kCells + 1, 50.0f);
  for (int i = 1; i <= kCells; ++i) {
    s->XB(i) = 50.0f * static_cast<float>(i);
    // Bays and headlands of a few kilometres on a gently turning coast.
    s->Y(i) = 40.0 * std::sin(i / 90.0) + 15.0 * std::sin(i / 17.0) + 0.01 * i;
  }
  // Three stations with different waves, so every boundary is interpolated.
  const int cells[3] = {1, 2000, 4000};
  const float hz[3] = {1.2f, 1.6f, 1.1f}, t[3] = {7.0f, 8.5f, 9.0f}, zz[3] = {12.0f, 5.0f, -8.0f},
              depth[3] = {12.0f, 15.0f, 10.0f};
  s->NSTATIONS = 3;
  for (int k = 1; k <= 3; ++k) {
    s->WCELL(k) = cells[k - 1];
    s->HZS(k) = hz[k - 1];
    s->TS(k) = t[k - 1];
    s->ZZS(k) = zz[k - 1];
    s->WMDEP(k) = depth[k - 1];
  }
  prepare_offshore_waves(*s);
  update_offshore_contour(*s);
  return s;
}

void per_boundary(benchmark::State& state) {
  // CPU time per boundary and step, shown with its SI prefix (e.g. 40n = 40 ns).
  state.counters["time_per_boundary"] = benchmark::Counter(
      static_cast<double>(kCells + 1),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The breaking loop of one step: BRKDIR and the breaking-depth celerity at
// every boundary, with the reference celerity formed once for the event. The
// inputs repeat from one iteration to the next, so this measures a step on
// which every boundary finds its breaking point unchanged.
void BM_BreakingLoop(benchmark::State& state) {
  auto s = make_coast();
  if (!step_gate(*s)) state.SkipWithError("the step has no waves");
  save_reference_waves(*s);
  for (auto _ : state) {
    restore_reference_waves(*s);
    compute_breaking_waves(*s);
    benchmark::DoNotOptimize(s->HB.data());
  }
  per_boundary(state);
}
BENCHMARK(BM_BreakingLoop);

// The breaking loop when every boundary must be computed afresh: the contour
// turns a little on every step, as it does when the shoreline moves, so no
// boundary can take its breaking point from the previous step.
void BM_BreakingLoopNewContourEachStep(benchmark::State& state) {
  auto s = make_coast();
  if (!step_gate(*s)) state.SkipWithError("the step has no waves");
  save_reference_waves(*s);
  BoundaryArray<float> contour = s->CONTANG;
  int step = 0;
  for (auto _ : state) {
    const float turn = (++step % 2 == 0) ? 1.0e-6f : -1.0e-6f;
    for (int i = 1; i <= kCells + 1; ++i) s->CONTANG(i) = contour(i) + turn;
    restore_reference_waves(*s);
    compute_breaking_waves(*s);
    benchmark::DoNotOptimize(s->HB.data());
  }
  per_boundary(state);
}
BENCHMARK(BM_BreakingLoopNewContourEachStep);

// The same loop if the reference wave were formed again on every step.
void BM_BreakingLoopReferenceEveryStep(benchmark::State& state) {
  auto s = make_coast();
  if (!step_gate(*s)) state.SkipWithError("the step has no waves");
  save_reference_waves(*s);
  for (auto _ : state) {
    restore_reference_waves(*s);
    prepare_reference_waves(*s);
    compute_breaking_waves(*s);
    benchmark::DoNotOptimize(s->HB.data());
  }
  per_boundary(state);
}
BENCHMARK(BM_BreakingLoopReferenceEveryStep);

// Everything this part does on a step without a new event: restore the
// event, rebuild and smooth the offshore contour, the step gate, the closure
// depth check and the breaking loop.
void BM_WaveStep(benchmark::State& state) {
  auto s = make_coast();
  save_reference_waves(*s);
  for (auto _ : state) {
    restore_reference_waves(*s);
    update_offshore_contour(*s);
    if (step_gate(*s)) {
      check_closure_depth(*s);
      compute_breaking_waves(*s);
    }
    benchmark::DoNotOptimize(s->HB.data());
  }
  per_boundary(state);
}
BENCHMARK(BM_WaveStep);

// The contour of the step alone (copy, smoothing in two passes, angles).
void BM_OffshoreContour(benchmark::State& state) {
  auto s = make_coast();
  for (auto _ : state) {
    update_offshore_contour(*s);
    benchmark::DoNotOptimize(s->CONTANG.data());
  }
  per_boundary(state);
}
BENCHMARK(BM_OffshoreContour);

// Preparing a new event (interpolation, steepness, reference celerity).
void BM_EventPreparation(benchmark::State& state) {
  auto s = make_coast();
  for (auto _ : state) {
    prepare_offshore_waves(*s);
    benchmark::DoNotOptimize(s->KRF.data());
  }
  per_boundary(state);
}
BENCHMARK(BM_EventPreparation);

}  // namespace
}  // namespace lotrema
