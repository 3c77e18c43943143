// Fixed-size arrays with explicit bounds, lower bound first, as the game's
// tables are declared (Actions(0 To 30), Fighters(1 To 2, 1 To 2), ...).
// Every index is checked: a bad one raises VbError(SubscriptOutOfRange),
// which the game's handlers catch. Multi-dimensional arrays keep the first
// index fastest, so Fighters(2, 1) is the second element in memory.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "base/vb_error.h"

namespace vbarray_detail {
// Keeps tables of one, two or three dimensions in one flat std::array. Each operator() hands its
// indexes to Offset, which compares them with the template bounds and turns them into a 0-based
// position, or ends here with an error that names the index and its range. Indexes travel as long
// long, so a large computed value is checked before anything narrows it.
[[noreturn]] inline void BadIndex(long long nIndex, long long nLo, long long nHi) {
  throw VbError(VbErrorCode::SubscriptOutOfRange,
                "index " + std::to_string(nIndex) + " outside " + std::to_string(nLo) + ".." +
                    std::to_string(nHi));
}
}  // namespace vbarray_detail

template <class T, int Lo, int Hi>
class VbArray {
  static_assert(Hi >= Lo);

 public:
  static constexpr int Lower = Lo;
  static constexpr int Upper = Hi;
  // Both bounds belong to the table, hence the + 1: 0 To 30 holds 31 elements.
  static constexpr std::size_t Size = static_cast<std::size_t>(Hi - Lo + 1);

  T& operator()(long long i) { return m_Items[Offset(i)]; }
  const T& operator()(long long i) const { return m_Items[Offset(i)]; }
  void Fill(const T& value) { m_Items.fill(value); }
  // Element in memory order, 0-based (for copying and tests).
  T& Element(std::size_t e) { return m_Items.at(e); }
  // Takes a memory position, not a table index, so Lo plays no part. A bad position raises
  // std::out_of_range from at(), not VbError.
  const T& Element(std::size_t e) const { return m_Items.at(e); }
  bool operator==(const VbArray& other) const = default;

 private:
  static std::size_t Offset(long long i) {
    // Must come before the subtraction is cast: an index below Lo would turn into a huge unsigned
    // offset.
    if (i < Lo || i > Hi) vbarray_detail::BadIndex(i, Lo, Hi);
    return static_cast<std::size_t>(i - Lo);
  }
  // The braces value-initialize the elements, so a table of numbers starts at zero.
  std::array<T, Size> m_Items{};
};

template <class T, int Lo1, int Hi1, int Lo2, int Hi2>
class VbArray2 {
 public:
  static constexpr std::size_t N1 = static_cast<std::size_t>(Hi1 - Lo1 + 1);
  static constexpr std::size_t N2 = static_cast<std::size_t>(Hi2 - Lo2 + 1);
  static constexpr std::size_t Size = N1 * N2;

  T& operator()(long long i, long long j) { return m_Items[Offset(i, j)]; }
  const T& operator()(long long i, long long j) const { return m_Items[Offset(i, j)]; }
  void Fill(const T& value) { m_Items.fill(value); }
  T& Element(std::size_t e) { return m_Items.at(e); }
  const T& Element(std::size_t e) const { return m_Items.at(e); }
  bool operator==(const VbArray2& other) const = default;

 private:
  static std::size_t Offset(long long i, long long j) {
    if (i < Lo1 || i > Hi1) vbarray_detail::BadIndex(i, Lo1, Hi1);
    if (j < Lo2 || j > Hi2) vbarray_detail::BadIndex(j, Lo2, Hi2);
    // With bounds 1 To 2, 1 To 2, element (2, 1) is at 1 + 2 * 0 = 1 and (1, 2) at 0 + 2 * 1 = 2.
    return static_cast<std::size_t>(i - Lo1) + N1 * static_cast<std::size_t>(j - Lo2);
  }
  std::array<T, Size> m_Items{};
};

template <class T, int Lo1, int Hi1, int Lo2, int Hi2, int Lo3, int Hi3>
class VbArray3 {
 public:
  static constexpr std::size_t N1 = static_cast<std::size_t>(Hi1 - Lo1 + 1);
  static constexpr std::size_t N2 = static_cast<std::size_t>(Hi2 - Lo2 + 1);
  static constexpr std::size_t N3 = static_cast<std::size_t>(Hi3 - Lo3 + 1);
  static constexpr std::size_t Size = N1 * N2 * N3;

  T& operator()(long long i, long long j, long long k) { return m_Items[Offset(i, j, k)]; }
  const T& operator()(long long i, long long j, long long k) const { return m_Items[Offset(i, j, k)]; }
  void Fill(const T& value) { m_Items.fill(value); }
  bool operator==(const VbArray3& other) const = default;

 private:
  static std::size_t Offset(long long i, long long j, long long k) {
    if (i < Lo1 || i > Hi1) vbarray_detail::BadIndex(i, Lo1, Hi1);
    if (j < Lo2 || j > Hi2) vbarray_detail::BadIndex(j, Lo2, Hi2);
    if (k < Lo3 || k > Hi3) vbarray_detail::BadIndex(k, Lo3, Hi3);
    // Same order as in two dimensions, with k slowest. For bounds 1 To 2, 1 To 2, 0 To 3, element
    // (2, 1, 3) is at 1 + 2 * (0 + 2 * 3) = 13.
    return static_cast<std::size_t>(i - Lo1) +
           N1 * (static_cast<std::size_t>(j - Lo2) + N2 * static_cast<std::size_t>(k - Lo3));
  }
  std::array<T, Size> m_Items{};
};
