/*
 * Passes each record to the owned appenders in turn and combines their results.
 */
#include "log/Logger.h"

#include <utility>

XLogger::XLogger(std::string name) : m_name(std::move(name)) {}

XLogger::~XLogger() = default;

bool XLogger::AddAppender(std::unique_ptr<XLogAppender> appender)
{
    // Must come before the move, which leaves the pointer null; the caller must not pass null.
    appender->SetName(m_name);
    m_appenders.push_back(std::move(appender));
    return true;
}

bool XLogger::Log(int level, const std::string& message)
{
    bool allWritten = true;
    for (const auto& appender : m_appenders)
    {
        if (!appender->Append(level, message))
            allWritten = false;
    }
    return allWritten;
}
