// A step of the time loop allocates nothing, also with the cross-shore
// response, the sea-level term and the trend on. The test binary counts the
// allocations made through the global operator new while the steps run.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <sstream>

#include "core/calendar.h"
#include "driver/run.h"
#include "output/reports.h"
#include "support/test_support.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

// A breakpoint here (gdb: break allocation_seen) shows where a step allocates.
__attribute__((noinline)) void allocation_seen() {
  asm volatile("");
}

void* operator new(std::size_t size) {
  if (counting.load()) {
    ++allocations;
    allocation_seen();
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// The replaced operator new above takes its memory from malloc, so free is its
// pair; g++ cannot see that once it inlines the two into a caller and warns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace lotrema {
namespace {

using testing::ScratchDir;

TEST(TimeStep, AllocatesNothingWithTheCrossShoreTermsOn) {
  // Either cross-shore method, with the sea-level term and the trend.
  const char* const methods[] = {
      "CROSSSHORE: 1\nEQSLOPE: -0.03\nEQOFFSET: 1.0\nEQACCRETION: 0.01\nEQEROSION: 0.02\n"
      "EQCELLS: 3, 4, -0.02, 0.8, 0.02, 0.02, 1.5\n",
      "CROSSSHORE: 2\nSFRATE: 1.0E-7\nSFMEMORY: 5\n"};
  for (const char* method : methods) {
    SCOPED_TRACE(method);
    allocations = 0;
    ScratchDir dir;
    dir.write("shore.dat",
              "a\nb\nc\nd\n" + std::string("50.0 50.0 52.0 54.0 55.0 55.0 54.0 52.0 50.0 50.0\n"));
    std::ostringstream waves;
    // Hourly records that change every hour, so that every step forms new factors.
    for (int h = 0; h < 240; ++h)
      waves << "200001" << (h / 24 + 1 < 10 ? "0" : "") << h / 24 + 1 << ' ' << (h % 24) * 100
            << ' ' << 1.0 + 0.5 * ((h * 7) % 5) / 4.0 << " 8.0 " << ((h * 3) % 7) - 3.0 << '\n';
    dir.write("waves.dat", waves.str());
    dir.write("sea.dat", "19991231 0.0\n20000105 0.1\n20000301 0.3\n");
    dir.write("case.cfg",
              "LOTREMA:\nPRFILE: run.prt\nINIFILE: shore.dat\nWAVEID: 5, 10.0, 240, waves.dat\n"
              "LOTUNITS: (m)\nNX: 10\nDX: 50.0\nSIMDATS: 20000101\nSIMDATE: 20000110\nDT: 1.0\n"
              "DTSAVE: 6.0\nD50: 0.3\nBERMHT: 1.0\nDCLOS: 6.0\nPRWARN: F\nISMOOTH: 3\n"
              "SEALEVELFILE: sea.dat\nTREND: 0.5\nTRENDCELLS: 8, 10, -1.0\n" +
                  std::string(method));
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    auto s = std::make_unique<SimulationState>();
    std::ostringstream console;
    s->console = &console;
    ASSERT_TRUE(start_up(*s, "case.cfg"));
    long during = 0;
    for (s->IT = 1; s->IT <= 200 && s->ERRFLAG == 0; ++s->IT) {
      // The first day lets the buffers of the output files reach their size.
      counting = s->IT > 24;
      advance_calendar(*s);
      time_step(*s);
      write_due_reports(*s);
      counting = false;
    }
    during = allocations.load();
    end_of_run(*s);
    std::filesystem::current_path(here);
    EXPECT_EQ(s->ERRFLAG, 0);
    EXPECT_EQ(during, 0);
    EXPECT_NE(s->XSS(3), 1.5);  // the terms did run
    EXPECT_NE(s->XSS(3), 0.0);
  }
}

}  // namespace
}  // namespace lotrema
