#include "acad/DwgHandleNameCodes.h"

#include <gtest/gtest.h>

// The codes kept in the record itself and those past its room are found
// alike, in a copy too, and none is once cleared.
TEST(DwgHandleNameCodes, FindsEveryCodePushedInItsRoomAndPastIt)
{
    for (int count : {0, 1, 7, 8, 12})
    {
        SCOPED_TRACE(count);
        DwgHandleNameCodes codes;
        for (int i = 0; i < count; ++i)
            codes.push_back(1000 + i);
        const DwgHandleNameCodes copy = codes;
        for (int i = 0; i < count; ++i)
        {
            EXPECT_TRUE(codes.contains(1000 + i));
            EXPECT_TRUE(copy.contains(1000 + i));
        }
        EXPECT_FALSE(codes.contains(1000 + count));
        EXPECT_FALSE(codes.contains(8));
        codes.clear();
        for (int i = 0; i < count; ++i)
            EXPECT_FALSE(codes.contains(1000 + i));
        EXPECT_EQ(copy.contains(1000), count > 0);
    }
}
