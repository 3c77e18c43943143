// Pixel checks for the fight-picture tests: runs of a row or a column of a
// 640 x 480 picture compared with what each pixel should hold.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace drawtest {

// Columns x0..x1 of row y hold fnExpected(x).
inline ::testing::AssertionResult RowHolds(const std::uint8_t* pPicture, int y, int x0, int x1,
                                           const std::function<int(int)>& fnExpected) {
  for (int x = x0; x <= x1; ++x) {
    const int nGot = pPicture[y * 640 + x];
    if (nGot != fnExpected(x))
      return ::testing::AssertionFailure() << "row " << y << " column " << x << ": index " << nGot
                                           << ", expected " << fnExpected(x);
  }
  return ::testing::AssertionSuccess();
}
inline ::testing::AssertionResult RowHolds(const std::uint8_t* pPicture, int y, int x0, int x1, int nIndex) {
  return RowHolds(pPicture, y, x0, x1, [nIndex](int) { return nIndex; });
}

// Rows y0..y1 of column x hold fnExpected(y).
inline ::testing::AssertionResult ColumnHolds(const std::uint8_t* pPicture, int x, int y0, int y1,
                                              const std::function<int(int)>& fnExpected) {
  for (int y = y0; y <= y1; ++y) {
    const int nGot = pPicture[y * 640 + x];
    if (nGot != fnExpected(y))
      return ::testing::AssertionFailure() << "column " << x << " row " << y << ": index " << nGot
                                           << ", expected " << fnExpected(y);
  }
  return ::testing::AssertionSuccess();
}
inline ::testing::AssertionResult ColumnHolds(const std::uint8_t* pPicture, int x, int y0, int y1, int nIndex) {
  return ColumnHolds(pPicture, x, y0, y1, [nIndex](int) { return nIndex; });
}

// Whether any pixel of the picture holds nIndex.
inline bool PictureHas(const std::uint8_t* pPicture, int nIndex) {
  for (int i = 0; i < 640 * 480; ++i)
    if (pPicture[i] == nIndex) return true;
  return false;
}

}  // namespace drawtest
