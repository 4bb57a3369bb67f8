// Writes the large benchmark case into a folder:
//   generate_bench_case DIR [GROINS BREAKWATERS]
// with, optionally, up to 10 diffracting groins and 10 detached breakwaters.
#include <cstdio>
#include <cstdlib>

#include "bench_case.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: generate_bench_case DIR [GROINS BREAKWATERS]\n");
    return 2;
  }
  lotrema::bench::BenchOptions st;
  if (argc == 4) {
    st.groins = std::atoi(argv[2]);
    st.breakwaters = std::atoi(argv[3]);
  }
  std::printf("%s\n", lotrema::bench::write_bench_case(argv[1], st).c_str());
  return 0;
}
