// Whole run of the large benchmark case (4000 cells, five years of hourly steps),
// output included, in process. Reports ns per boundary and time step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>

#include "bench_case.h"
#include "core/state.h"
#include "driver/run.h"

namespace {

// The large case, without inlets (range 0) or with two (range 1).
void BM_WholeRun(benchmark::State& st) {
  const bool inlets = st.range(0) != 0;
  const auto dir = std::filesystem::temp_directory_path() / "lotrema-bench-case";
  const std::string cfg = lotrema::bench::write_bench_case(dir, inlets);
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  long long boundary_steps = 0;
  double seconds = 0.0;
  for (auto _ : st) {
    const auto t0 = std::chrono::steady_clock::now();
    auto s = std::make_unique<lotrema::SimulationState>();
    std::ostringstream console;
    s->console = &console;
    const char* argv[] = {"lotrema", inlets ? "bench_inlets.cfg" : "bench.cfg"};
    const int status = lotrema::run_program(*s, 2, argv);
    benchmark::DoNotOptimize(status);
    boundary_steps += static_cast<long long>(s->N + 1) * s->NTS;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  std::filesystem::current_path(here);
  if (boundary_steps > 0) st.counters["ns_per_boundary_step"] = seconds * 1e9 / boundary_steps;
}
BENCHMARK(BM_WholeRun)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
