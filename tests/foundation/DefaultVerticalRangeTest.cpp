#include "foundation/DefaultVerticalRange.h"

#include <gtest/gtest.h>

TEST(DefaultVerticalRangeTest, FillsAndReturnsTheOfficeHeight)
{
    CRange range(7.0, 3.0);
    CRange& result = DefaultVerticalRange(range);
    EXPECT_EQ(&result, &range);
    EXPECT_EQ(range.largest, 144.0);
    EXPECT_EQ(range.smallest, -1.0);

    // Changing a copy does not change the next one.
    range.largest = 0.0;
    CRange other;
    EXPECT_EQ(DefaultVerticalRange(other), CRange(144.0, -1.0));
}
