// The pieces of the setup file: JSON text whose numbers read back exactly,
// strings that stay valid UTF-8 whatever bytes a configuration holds, and the
// SHA-256 digests of the input files.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "output/file_hash.h"
#include "output/json_writer.h"
#include "support/test_support.h"

namespace lotrema {
namespace {

template <class T>
T read_back(const std::string& text) {
  T v{};
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  EXPECT_EQ(r.ptr, text.data() + text.size()) << text;
  return v;
}

std::string number_text(float v) {
  JsonWriter w;
  w.begin_array();
  w.value(v);
  w.end_array();
  return w.text().substr(1, w.text().size() - 2);
}

TEST(JsonWriter, NumbersReadBackExactlyInTheirShortestForm) {
  EXPECT_EQ(number_text(0.1f), "0.1");  // not 0.100000001, the double nearest the float
  EXPECT_EQ(number_text(50.0f), "50");
  for (float v :
       {0.1f, 0.78f, 3.141593f, 1e-30f, 1e38f, -2147483648.0f, 0.3048f, std::nextafter(1.0f, 2.0f)})
    EXPECT_EQ(read_back<float>(number_text(v)), v) << v;
  JsonWriter w;
  w.begin_array();
  w.value(431000.123456789);
  w.value(std::numeric_limits<float>::infinity());
  w.value(-7);
  w.end_array();
  EXPECT_EQ(w.text(), "[431000.123456789, null, -7]");
}

TEST(JsonWriter, ObjectsOneMemberALineArraysOfObjectsOneALine) {
  JsonWriter w;
  w.begin_object();
  w.member("a", 1);
  w.key("list");
  w.begin_array();
  w.begin_object();
  w.member("b", true);
  w.end_object();
  w.end_array();
  w.key("empty");
  w.begin_array();
  w.end_array();
  w.end_object();
  EXPECT_EQ(w.text(),
            "{\n  \"a\": 1,\n  \"list\": [\n    {\n      \"b\": true\n    }\n  ],\n"
            "  \"empty\": []\n}\n");
}

TEST(JsonWriter, StringsAreEscapedAndStayUtf8) {
  EXPECT_EQ(json_string("a \"b\" \\ c\td"), "\"a \\\"b\\\" \\\\ c\\td\"");
  EXPECT_EQ(json_string("Pla\xC3\xA7"
                        "a"),
            "\"Pla\xC3\xA7"
            "a\"");  // UTF-8 kept as it is
  EXPECT_EQ(json_string("Pla\xE7"
                        "a"),
            "\"Pla\\u00e7a\"");  // a Latin-1 byte
  EXPECT_EQ(json_string(std::string("\x01", 1)), "\"\\u0001\"");
}

// Sequences that look like UTF-8 but are not well-formed are escaped byte by
// byte, so the file stays valid UTF-8 for a strict reader; the well-formed
// sequences at the edges of the ranges pass as they are.
TEST(JsonWriter, IllFormedUtf8IsEscapedWellFormedKept) {
  struct Row {
    const char* what;
    std::string text, json;
  } rows[] = {
      {"overlong 3-byte form of '/'", "\xE0\x80\xAF", "\\u00e0\\u0080\\u00af"},
      {"overlong 4-byte form", "\xF0\x8F\xBF\xBF", "\\u00f0\\u008f\\u00bf\\u00bf"},
      {"surrogate D800", "\xED\xA0\x80", "\\u00ed\\u00a0\\u0080"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\\u00f4\\u0090\\u0080\\u0080"},
      {"a lead byte cut short", "\xE2\x82", "\\u00e2\\u0082"},
      {"U+0800, the first 3-byte code", "\xE0\xA0\x80", "\xE0\xA0\x80"},
      {"U+D7FF, below the surrogates", "\xED\x9F\xBF", "\xED\x9F\xBF"},
      {"U+10000, the first 4-byte code", "\xF0\x90\x80\x80", "\xF0\x90\x80\x80"},
      {"U+10FFFF, the last code", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
  };
  for (const Row& row : rows) EXPECT_EQ(json_string(row.text), "\"" + row.json + "\"") << row.what;
}

TEST(FileHash, Sha256OfKnownTextsAndOfAFile) {
  // Both the processor's SHA instructions (where it has them) and the
  // portable rounds.
  for (const bool portable : {false, true}) {
    EXPECT_EQ(sha256_hex("", portable),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_hex("abc", portable),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: the padding needs a second block.
    EXPECT_EQ(sha256_hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", portable),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million times "a": many whole blocks.
    EXPECT_EQ(sha256_hex(std::string(1000000, 'a'), portable),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  }
  // Every length around the block and padding edges, on bytes of every value.
  std::string bytes;
  for (int k = 0; k < 300; ++k) bytes += static_cast<char>((k * 131 + 7) & 0xff);
  for (std::size_t n = 0; n <= bytes.size(); ++n) {
    const std::string_view piece(bytes.data(), n);
    EXPECT_EQ(sha256_hex(piece, false), sha256_hex(piece, true)) << n;
  }
  testing::ScratchDir dir;
  std::string big(200000, 'x');  // several read blocks
  const FileDigest d = digest_file(dir.write("big.dat", big));
  EXPECT_TRUE(d.read);
  EXPECT_EQ(d.bytes, big.size());
  EXPECT_EQ(d.sha256, sha256_hex(big));
  EXPECT_FALSE(digest_file(dir.file("absent.dat")).read);
}

}  // namespace
}  // namespace lotrema
