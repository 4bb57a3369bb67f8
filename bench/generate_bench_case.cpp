// Writes the large benchmark case into a folder: generate_bench_case DIR
// [inlets]. With "inlets" the folder also gets bench_inlets.cfg, the same
// coast with two inlets.
#include <cstdio>
#include <cstring>

#include "bench_case.h"

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 3 && std::strcmp(argv[2], "inlets") == 0)) {
    std::fprintf(stderr, "usage: generate_bench_case DIR [inlets]\n");
    return 2;
  }
  std::printf("%s\n", lotrema::bench::write_bench_case(argv[1]).c_str());
  if (argc == 3) std::printf("%s\n", lotrema::bench::write_bench_case(argv[1], true).c_str());
  return 0;
}
