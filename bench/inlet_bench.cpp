// The inlet step on its own: the two inlets of the large case with inlets,
// set up by the program's own start-up, with sand arriving at both sides of
// both inlets and one dredging event acting. Reports the time of one step:
// dredging, both side steps of both inlets with their placements, and the
// reset of the inlet boundaries after the shoreline update.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "bench_case.h"
#include "core/state.h"
#include "driver/run.h"
#include "structures/inlets.h"

namespace {

void BM_InletStep(benchmark::State& st) {
  const auto dir = std::filesystem::temp_directory_path() / "lotrema-bench-case";
  lotrema::bench::write_bench_case(dir, {.inlets = true});
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  auto s = std::make_unique<lotrema::SimulationState>();
  std::ostringstream console;
  s->console = &console;
  if (!lotrema::start_up(*s, "bench_inlets.cfg")) st.SkipWithError("start-up failed");
  s->CURDATE = 20030615;  // inside the dredging event of the second inlet
  s->IT = 1;
  for (int i = 1; i <= s->N + 1; ++i) s->Q(i) = 0.0f;
  // Sand arriving from both beaches at both inlets; the boundaries two cells
  // out carry the same rates, so that the reset leaves them in place.
  for (int k = 1; k <= s->NINL; ++k) {
    const int left = s->IINLS(k), right = s->IINLE(k) + 1;
    s->Q(left - 2) = s->Q(left - 1) = 0.02f;
    s->Q(right + 2) = s->Q(right + 1) = -0.015f;
  }
  for (auto _ : st) {
    lotrema::inlet_step(*s);
    lotrema::reset_inlet_boundaries(*s);
    benchmark::DoNotOptimize(s->Y(2690));
  }
  std::filesystem::current_path(here);
}
BENCHMARK(BM_InletStep);

}  // namespace
