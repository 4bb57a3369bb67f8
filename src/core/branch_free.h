// A choice between two values that stays a choice.
//
// Loops over the boundaries run in vector registers only when they carry no
// branch. The compiler may not evaluate a floating-point form on a path that
// does not need it (it could raise a flag there), so `c ? a : b` over computed
// values often stays a branch and keeps the loop scalar. Choosing on the bits
// gives exactly a or b, every bit of it, and never a branch.
#pragma once

#include <bit>
#include <cstdint>

namespace lotrema {

// a where the condition holds, b elsewhere.
inline float select(bool condition, float a, float b) {
  const std::uint32_t mask = -static_cast<std::uint32_t>(condition);
  return std::bit_cast<float>((std::bit_cast<std::uint32_t>(a) & mask) |
                              (std::bit_cast<std::uint32_t>(b) & ~mask));
}

// a where the condition holds, b elsewhere, for integers.
inline std::int32_t select_int(bool condition, std::int32_t a, std::int32_t b) {
  const std::int32_t mask = -static_cast<std::int32_t>(condition);
  return (a & mask) | (b & ~mask);
}

}  // namespace lotrema
