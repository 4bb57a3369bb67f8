// Line ends of the input files: LF, CR LF and a lone CR all end a line.
#include "input/data_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace lotrema {
namespace {

std::vector<std::string> lines_read(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  std::string line;
  while (read_text_line(in, line)) lines.push_back(line);
  EXPECT_TRUE(in.eof());
  return lines;
}

TEST(TextLines, EveryLineEndReadsAlike) {
  const std::vector<std::string> expected = {"LOTREMA:", "NX: 20", "", "DX: 50"};
  EXPECT_EQ(lines_read("LOTREMA:\nNX: 20\n\nDX: 50\n"), expected);
  EXPECT_EQ(lines_read("LOTREMA:\r\nNX: 20\r\n\r\nDX: 50\r\n"), expected);
  EXPECT_EQ(lines_read("LOTREMA:\rNX: 20\r\rDX: 50\r"), expected);
  // Mixed, and a last line without its line end.
  EXPECT_EQ(lines_read("LOTREMA:\rNX: 20\r\n\nDX: 50"), expected);
}

TEST(TextLines, EmptyFileAndEmptyLines) {
  EXPECT_TRUE(lines_read("").empty());
  EXPECT_EQ(lines_read("\r\r\n\n"), (std::vector<std::string>{"", "", ""}));
}

}  // namespace
}  // namespace lotrema
