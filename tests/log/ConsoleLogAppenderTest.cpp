/*
 * Checks which records a console appender writes: with a threshold of 300, levels 100 and 250
 * still return true but print nothing, while 300 and 400 appear, one line each.
 */
#include "log/ConsoleLogAppender.h"

#include <gtest/gtest.h>

namespace
{

TEST(ConsoleLogAppenderTest, WritesRecordsFromItsThresholdOneLineEach)
{
    XConsoleLogAppender appender(300, "%m");
    testing::internal::CaptureStdout();
    const bool debug = appender.Append(100, "debug");
    const bool between = appender.Append(250, "between levels");
    const bool warning = appender.Append(300, "warning");
    const bool error = appender.Append(400, "error %d");
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_TRUE(debug && between && warning && error);
    EXPECT_EQ(out, "warning\nerror %d\n");
}

} // namespace
