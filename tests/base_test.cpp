// Placeholder so the test binary links; replaced by the base tests.
#include <gtest/gtest.h>
#include "base/vb_math.h"
TEST(Base, CIntHalvesToEven) { EXPECT_EQ(CInt(2.5), 2); }
