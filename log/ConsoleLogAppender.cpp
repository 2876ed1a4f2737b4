/*
 * Prints records that reach the threshold to standard output.
 */
#include "log/ConsoleLogAppender.h"

#include <iostream>
#include <utility>

XConsoleLogAppender::XConsoleLogAppender(int threshold, std::string layout)
    : XLogAppender(threshold, std::move(layout))
{
}

bool XConsoleLogAppender::Append(int level, const std::string& message)
{
    if (IsBelowThreshold(level))
        return true;
    std::string line;
    if (!FormatLine(level, message, line))
        return false;
    // The line is flushed at once; the stream's state is not checked, so a lost line still counts
    // as written.
    std::cout << line << std::endl;
    return true;
}
