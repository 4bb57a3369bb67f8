// The name of a state saved at a date: the date goes before the extension of
// the file name, never into a folder name.
#include "output/state_file.h"

#include <gtest/gtest.h>

namespace lotrema {
namespace {

TEST(StateFileName, DateGoesBeforeTheExtensionOfTheFileName) {
  struct Case {
    const char* name;
    const char* dated;
  } cases[] = {
      {"end.state", "end.20050101.state"},
      {"calib/end.state", "calib/end.20050101.state"},
      {"end", "end.20050101"},
      {"runs.v2/end", "runs.v2/end.20050101"},  // the dot of a folder is not an extension
      {".state", ".state.20050101"},            // a hidden file's leading dot neither
      {"a.b.state", "a.b.20050101.state"},
  };
  for (const Case& c : cases) EXPECT_EQ(dated_state_name(c.name, 20050101), c.dated) << c.name;
}

}  // namespace
}  // namespace lotrema
