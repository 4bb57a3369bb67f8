// One-based fixed-capacity arrays.
//
// The model numbers cells 1..N and cell boundaries 1..N+1, and its formulas are
// written with those numbers (boundary i lies between cells i-1 and i). Keeping
// the numbering in the code lets the index arithmetic read like the physics.
// Storage is fixed at the capacity, so no array ever grows during a run; with
// LOTREMA_BOUNDS_CHECK (Debug and sanitizer builds) every access is checked.
#pragma once

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace lotrema {

[[noreturn]] inline void one_based_index_fault(long index, long capacity) {
  std::fprintf(stderr, "internal error: index %ld outside 1..%ld\n", index, capacity);
  std::abort();
}

template <class T, int Capacity>
class OneBased {
 public:
  using value_type = T;
  static constexpr int capacity = Capacity;

  T& operator()(int i) {
#ifdef LOTREMA_BOUNDS_CHECK
    if (i < 1 || i > Capacity) one_based_index_fault(i, Capacity);
#endif
    return data_[static_cast<std::size_t>(i - 1)];
  }
  const T& operator()(int i) const {
#ifdef LOTREMA_BOUNDS_CHECK
    if (i < 1 || i > Capacity) one_based_index_fault(i, Capacity);
#endif
    return data_[static_cast<std::size_t>(i - 1)];
  }

  // Sets entries first..last (inclusive) to v.
  void fill(int first, int last, const T& v) {
    for (int i = first; i <= last; ++i) (*this)(i) = v;
  }
  void fill(const T& v) {
    data_.fill(v);
  }

  // Entries first..last (inclusive) as a pointer range, for output of a whole row.
  const T* begin_at(int first) const {
    return &(*this)(first);
  }
  const T* end_at(int last) const {
    return &(*this)(last) + 1;
  }

  T* data() {
    return data_.data();
  }
  const T* data() const {
    return data_.data();
  }
  auto begin() {
    return data_.begin();
  }
  auto end() {
    return data_.end();
  }
  auto begin() const {
    return data_.begin();
  }
  auto end() const {
    return data_.end();
  }

 private:
  // No initialiser here: a value-initialised array (`OneBased<T, N> a{};`,
  // make_unique, or a member of a value-initialised record) is zero-filled;
  // a default-initialised one keeps what its storage holds, which lets the
  // simulation state take its arrays zeroed from the operating system without
  // writing them (see make_simulation_state).
  std::array<T, Capacity> data_;
};

// A view of entries first..last of a one-based array, usable as a range.
template <class T>
struct OneBasedSpan {
  const T* first_;
  const T* last_;
  const T* begin() const { return first_; }
  const T* end() const { return last_; }
};

template <class T, int C>
OneBasedSpan<T> span_of(const OneBased<T, C>& a, int first, int last) {
  if (last < first) return {a.data(), a.data()};
  return {a.begin_at(first), a.end_at(last)};
}

}  // namespace lotrema
