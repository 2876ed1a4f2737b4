#pragma once
// XConsoleLogAppender: writes records to the process's standard output, one
// line each. A windowed program normally has none attached; the lines are then
// simply lost.

#include "log/LogAppender.h"

class XConsoleLogAppender : public XLogAppender
{
public:
    XConsoleLogAppender(int threshold, std::string layout);

    [[nodiscard]] bool Append(int level, const std::string& message) override;
};
