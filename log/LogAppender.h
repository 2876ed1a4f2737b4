#pragma once
// XLogAppender: one destination of log records. Each appender formats a record
// by its own line pattern and writes it when the record's level reaches its
// threshold.

#include <ctime>
#include <string>

// The levels the program knows; any other value is written as "unknown".
namespace LogLevel
{
constexpr int Debug = 100;
constexpr int Info = 200;
constexpr int Warning = 300;
constexpr int Error = 400;
constexpr int Fatal = 500;
} // namespace LogLevel

class XLogAppender
{
public:
    // Gives the local calendar time a line is stamped with.
    using LocalTimeSource = std::tm (*)();

    XLogAppender(int threshold, std::string layout);
    XLogAppender(const XLogAppender&) = delete;
    XLogAppender& operator=(const XLogAppender&) = delete;
    virtual ~XLogAppender() = default;

    // Writes one record; a level below the threshold is not written and counts
    // as success.
    [[nodiscard]] virtual bool Append(int level, const std::string& message) = 0;

    // Builds the record's line from the layout: the first "%d" becomes the date
    // (MMDDYYYY), the first "%t" the time (HHMMSS), the first "%e" the level
    // word, the first "%s" the logger name and the first "%m" the message.
    // The message goes in last so that '%' sequences inside it stay as written.
    [[nodiscard]] bool FormatLine(int level, const std::string& message, std::string& line) const;

    // The name of the logger the appender belongs to.
    void SetName(const std::string& name) { m_name = name; }

    // Replaces the clock lines are stamped from (the local time by default).
    void SetTimeSource(LocalTimeSource source) { m_timeSource = source; }

    // The seven-character word for a level, padded with blanks.
    [[nodiscard]] static const char* LevelWord(int level) noexcept;

protected:
    [[nodiscard]] bool IsBelowThreshold(int level) const noexcept { return level < m_threshold; }

private:
    int m_threshold;
    std::string m_layout;
    std::string m_name = "unknown";
    LocalTimeSource m_timeSource;
};
