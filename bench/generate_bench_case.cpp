// Writes the large benchmark case into a folder:
//   generate_bench_case DIR                        bench.cfg
//   generate_bench_case DIR inlets                 also bench_inlets.cfg, with two inlets
//   generate_bench_case DIR crossshore             also bench_cross_shore.cfg (the
//                                                  equilibrium response) and
//                                                  bench_all_terms.cfg (with sea level, trend)
//   generate_bench_case DIR GROINS BREAKWATERS     bench_structures.cfg, with up to 10
//                                                  diffracting groins and 10 breakwaters
//   generate_bench_case DIR pocket [SIMDATE]       pocket.cfg, the pocket beach of the
//                                                  calibration shape (20 years, DT 0.25 h)
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_case.h"

int main(int argc, char** argv) {
  const bool inlets = argc == 3 && std::strcmp(argv[2], "inlets") == 0;
  const bool cross_shore = argc == 3 && std::strcmp(argv[2], "crossshore") == 0;
  const bool pocket = (argc == 3 || argc == 4) && std::strcmp(argv[2], "pocket") == 0;
  if (argc != 2 && !inlets && !cross_shore && argc != 4 && !pocket) {
    std::fprintf(stderr,
                 "usage: generate_bench_case DIR [inlets | crossshore | GROINS BREAKWATERS | "
                 "pocket [SIMDATE]]\n");
    return 2;
  }
  if (pocket) {
    const int end_date = argc == 4 ? std::atoi(argv[3]) : 0;
    std::printf("%s\n", lotrema::bench::write_pocket_case(argv[1], end_date).c_str());
    return 0;
  }
  if (argc == 4) {
    lotrema::bench::BenchOptions st;
    st.groins = std::atoi(argv[2]);
    st.breakwaters = std::atoi(argv[3]);
    std::printf("%s\n", lotrema::bench::write_bench_case(argv[1], st).c_str());
    return 0;
  }
  std::printf("%s\n", lotrema::bench::write_bench_case(argv[1]).c_str());
  if (inlets)
    std::printf("%s\n", lotrema::bench::write_bench_case(argv[1], {.inlets = true}).c_str());
  if (cross_shore) {
    for (int terms : {1, 2})
      std::printf("%s\n",
                  lotrema::bench::write_bench_case(argv[1], {.cross_shore = terms}).c_str());
  }
  return 0;
}
