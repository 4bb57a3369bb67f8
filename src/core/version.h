// The program's version: shown by --version and written into the setup file.
#pragma once

#include <string_view>

namespace lotrema {

inline constexpr std::string_view kProgramVersion = "1.1.0";

}  // namespace lotrema
