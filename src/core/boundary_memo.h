// Per-boundary memory of the last inputs and results of a wave computation.
//
// From one step to the next many inputs of the wave computations at a boundary
// keep every bit: a wave event holds for several steps, and the offshore
// contour often moves by less than the last bit of its orientation. The
// computations are pure functions of their inputs (plain 32-bit arithmetic and
// library functions, which give the same bits for the same arguments), so a
// result formed from the same input bits is the same result, and it is taken
// from here instead of being formed again. The output files cannot tell the
// difference.
//
// Inputs are compared as bit patterns, never as values: +0 and -0 are equal
// values that can give different results, and a NaN is unequal to itself.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "core/one_based.h"

namespace lotrema {

inline std::uint32_t memo_bits(float x) {
  return std::bit_cast<std::uint32_t>(x);
}

template <int Inputs, int Outputs>
struct MemoEntry {
  std::array<std::uint32_t, Inputs> in{};
  std::array<float, Outputs> out{};
  bool set = false;  // false until the first result is stored

  // True when the stored results were formed from exactly these inputs. (The
  // inputs are compared one by one, as they come: a key gathered into a small
  // array first would cost a stalled load every time.)
  template <class... Float>
  bool holds(Float... x) const {
    static_assert(sizeof...(Float) == Inputs);
    std::size_t k = 0;
    return set && ((in[k++] == memo_bits(x)) && ...);
  }
  template <class... Float>
  void store(Float... x) {
    static_assert(sizeof...(Float) == Inputs);
    std::size_t k = 0;
    ((in[k++] = memo_bits(x)), ...);
    set = true;
  }
};

template <int Inputs, int Outputs, int Capacity>
using BoundaryMemo = OneBased<MemoEntry<Inputs, Outputs>, Capacity>;

}  // namespace lotrema
