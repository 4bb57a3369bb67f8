// Writes the large benchmark case into a folder: generate_bench_case DIR
#include <cstdio>

#include "bench_case.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: generate_bench_case DIR\n");
    return 2;
  }
  std::printf("%s\n", lotrema::bench::write_bench_case(argv[1]).c_str());
  return 0;
}
