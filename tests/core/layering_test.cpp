// The folders of the program stand on each other in one direction: src/core
// is the ground and includes nothing outside itself, and the run driver sits
// on top, included only by the entry point (and by the tests and benchmarks,
// which are not under src/).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace lotrema {
namespace {

namespace fs = std::filesystem;

struct Include {
  std::string file;  // relative to src/
  std::string target;
};

std::vector<Include> project_includes() {
  const fs::path src = fs::path(LOTREMA_SOURCE_DIR) / "src";
  std::vector<Include> found;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      const std::string directive = "#include \"";
      if (line.rfind(directive, 0) != 0) continue;
      const std::size_t end = line.find('"', directive.size());
      found.push_back({fs::relative(entry.path(), src).generic_string(),
                       line.substr(directive.size(), end - directive.size())});
    }
  }
  return found;
}

TEST(Layering, CoreIncludesNothingOutsideItselfAndOnlyMainIncludesTheDriver) {
  const std::vector<Include> includes = project_includes();
  ASSERT_FALSE(includes.empty());
  for (const Include& inc : includes) {
    const bool in_core = inc.file.rfind("core/", 0) == 0;
    const bool in_driver = inc.file.rfind("driver/", 0) == 0;
    if (in_core) {
      EXPECT_EQ(inc.target.rfind("core/", 0), 0u) << inc.file << " -> " << inc.target;
    }
    if (inc.target.rfind("driver/", 0) == 0) {
      EXPECT_TRUE(in_driver || inc.file == "main.cpp") << inc.file << " -> " << inc.target;
    }
  }
}

}  // namespace
}  // namespace lotrema
