// Whole runs of the large benchmark case (4000 cells, hourly steps), output
// included, in process. Each reports ns per boundary and time step.
//   BM_WholeRun/0           the case as it is, five years
//   BM_WholeRun/1           with two inlets, five years
//   BM_WholeRunStructures   with 10 diffracting groins and 4 detached
//                           breakwaters whose transmission is computed, five years
//   BM_WholeRunCrossShore/n the case with the cross-shore equilibrium
//                           response (n = 1), and also a rise of the sea and
//                           a trend (n = 2), five years
//   BM_QuarterStructures/n  one quarter (2160 steps) with n diffracting
//                           structures, half of them groins and half breakwaters
//                           (the cost of a step against the number of structures)
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "bench_case.h"
#include "core/state.h"
#include "driver/run.h"

namespace {

void run_case(benchmark::State& st, const lotrema::bench::BenchOptions& options) {
  const auto dir = std::filesystem::temp_directory_path() / "lotrema-bench-case";
  std::filesystem::remove_all(dir);
  const std::string cfg =
      std::filesystem::path(lotrema::bench::write_bench_case(dir, options)).filename().string();
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  long long boundary_steps = 0;
  double seconds = 0.0;
  for (auto _ : st) {
    const auto t0 = std::chrono::steady_clock::now();
    auto s = std::make_unique<lotrema::SimulationState>();
    std::ostringstream console;
    s->console = &console;
    const char* argv[] = {"lotrema", cfg.c_str()};
    const int status = lotrema::run_program(*s, 2, argv);
    benchmark::DoNotOptimize(status);
    if (status != 0) st.SkipWithError("the run failed");
    boundary_steps += static_cast<long long>(s->N + 1) * s->NTS;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  std::filesystem::current_path(here);
  if (boundary_steps > 0) st.counters["ns_per_boundary_step"] = seconds * 1e9 / boundary_steps;
}

// The large case, without inlets (range 0) or with two (range 1).
void BM_WholeRun(benchmark::State& st) {
  run_case(st, {.inlets = st.range(0) != 0});
}
BENCHMARK(BM_WholeRun)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

void BM_WholeRunStructures(benchmark::State& st) {
  run_case(st, {.groins = 10, .breakwaters = 4});
}
BENCHMARK(BM_WholeRunStructures)->Unit(benchmark::kSecond)->Iterations(1);

void BM_WholeRunCrossShore(benchmark::State& st) {
  run_case(st, {.cross_shore = static_cast<int>(st.range(0))});
}
BENCHMARK(BM_WholeRunCrossShore)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->Iterations(1);

void BM_QuarterStructures(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  run_case(st, {.groins = (n + 1) / 2, .breakwaters = n / 2, .end_date = 20010401});
}
BENCHMARK(BM_QuarterStructures)
    ->Arg(0)
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
