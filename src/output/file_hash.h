// SHA-256 digests of the input files, for the setup file: the same digest
// the usual checksum tools print, so that a file can be recognised later.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lotrema {

// Lower-case hexadecimal SHA-256 digest of a byte string; with `portable`
// the rounds in plain C++ even where the processor has SHA instructions.
std::string sha256_hex(std::string_view bytes, bool portable = false);
// Whether this processor has the SHA-256 instructions (used when it has).
bool sha256_instructions_available();

struct FileDigest {
  bool read = false;  // false: the file could not be opened
  std::uintmax_t bytes = 0;
  std::string sha256;
};

// Digest of a whole file, read in blocks.
FileDigest digest_file(const std::string& name);

}  // namespace lotrema
