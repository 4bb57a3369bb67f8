// Diffraction at structures on a long coast: 4000 cells of 50 m with the
// shoreline of the large benchmark case, one wave event, and 0, 5, 10 or 20
// diffracting structures (diffracting groins and detached breakwaters) spread
// over the eastern 40 km. Each benchmark times the diffraction of one step
// (tip waves, passes, combination and smoothing) and reports the time per cell
// boundary (time_per_boundary).
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench_case.h"
#include "support/structure_coast.h"
#include "waves/diffraction.h"

namespace lotrema {
namespace {

using testing::StructureCoast;

// Every third structure a breakwater of 40 cells (2 km) 130 m off the beach,
// the others groins reaching 70 m out; 80 cells (4 km) apart.
StructureCoast make_coast(int structures) {
  StructureCoast c(bench::kCells, static_cast<float>(bench::kCellWidth),
                   [](int i) { return bench::bench_shoreline(i); });
  for (int k = 0; k < structures; ++k) {
    const int at = 2300 + 80 * k;
    if (k % 3 == 2) {
      c.breakwater(at, at + 40, 330.0f, 3.5f, 0.3f);
    } else {
      c.groin(at, 270.0f, 3.0f, 0.1f);
    }
  }
  c.build();
  c.waves(1.5f, 7.0f, 8.0f, 12.0f);
  return c;
}

void BM_DiffractionStep(benchmark::State& state) {
  StructureCoast c = make_coast(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    diffract_waves(c.s);
    benchmark::DoNotOptimize(c.s.HBD.data());
  }
  if (c.s.ERRFLAG != 0) state.SkipWithError("a diffraction coefficient did not converge");
  state.counters["time_per_boundary"] = benchmark::Counter(
      static_cast<double>(bench::kCells + 1),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DiffractionStep)->Arg(0)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lotrema
