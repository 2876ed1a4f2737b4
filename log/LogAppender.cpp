/*
 * Builds log lines by filling placeholders in a copy of the stored layout, which stays unchanged
 * for the next record. The clock is reached through a function pointer that starts as the local
 * time and can be replaced.
 */
#include "log/LogAppender.h"

#include <cstdio>
#include <utility>

namespace
{

std::tm CurrentLocalTime()
{
    const __time64_t now = _time64(nullptr);
    std::tm local{};
    _localtime64_s(&local, &now);
    return local;
}

// Replaces the first occurrence of a placeholder only; a later one stays.
void ReplaceFirst(std::string& line, const char* placeholder, const std::string& text)
{
    // The replaced length is fixed at 2, so a placeholder must be exactly two characters long.
    const std::string::size_type pos = line.find(placeholder);
    if (pos != std::string::npos)
        line.replace(pos, 2, text);
}

} // namespace

XLogAppender::XLogAppender(int threshold, std::string layout)
    : m_threshold(threshold), m_layout(std::move(layout)), m_timeSource(&CurrentLocalTime)
{
}

const char* XLogAppender::LevelWord(int level) noexcept
{
    // Matches exact values: 250 gives "unknown", although thresholds compare levels by order.
    switch (level)
    {
    case LogLevel::Debug:
        return "debug  ";
    case LogLevel::Info:
        return "info   ";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error  ";
    case LogLevel::Fatal:
        return "fatal  ";
    default:
        return "unknown";
    }
}

bool XLogAppender::FormatLine(int level, const std::string& message, std::string& line) const
{
    // Read once, so the date and time of a line cannot fall on different sides of midnight.
    const std::tm now = m_timeSource();
    char date[32];
    // tm_mon counts from 0 and tm_year from 1900, so 0 prints as 01 and 100 as 2000.
    std::snprintf(date, sizeof date, "%02d%02d%04d", now.tm_mon + 1, now.tm_mday,
                  now.tm_year + 1900);
    char time[32];
    std::snprintf(time, sizeof time, "%02d%02d%02d", now.tm_hour, now.tm_min, now.tm_sec);

    line = m_layout;
    ReplaceFirst(line, "%d", date);
    ReplaceFirst(line, "%t", time);
    ReplaceFirst(line, "%e", LevelWord(level));
    ReplaceFirst(line, "%s", m_name);
    ReplaceFirst(line, "%m", message);
    return true;
}
