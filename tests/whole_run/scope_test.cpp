// Structures and sources that this version does not model are refused with a
// clear message instead of being ignored: a run that silently left out a
// breakwater would look like a result for the design it describes.
#include <gtest/gtest.h>

#include "case_builder.h"

namespace lotrema::testing {
namespace {

TEST(Scope, UnmodelledStructuresAndSourcesAreRefused) {
  struct Case {
    const char* lines;
    const char* message;
  } cases[] = {
      {"IINLS: 40\nIINLE: 45\n", "Inlets (IINLS) are not modelled in this version"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    CoastCase coast;
    coast.shoreline = std::vector<double>(coast.cells, 100.0);
    coast.extra = c.lines;
    const auto run = coast.run(dir);
    EXPECT_EQ(run.status, 1) << c.message;
    const auto lines = lines_of(run.output);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind(std::string("ERROR: ") + c.message, 0), 0u) << run.output;
  }
}

}  // namespace
}  // namespace lotrema::testing
