/*
 * Checks how a layout becomes a log line, through an appender that writes nothing. Format() gives
 * it a fixed clock and the name DNM, so each layout has one exact result; the last two tests set
 * up their own appender to see the default name and clock. Dates are written as month, day and
 * year and times as hour, minute and second, so 7 March 2024, 09:05:02 gives 03072024 and 090502.
 */
#include "log/LogAppender.h"

#include "LogTestFiles.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{

// Keeps the formatted line instead of writing it anywhere.
class LineKeeper : public XLogAppender
{
public:
    using XLogAppender::XLogAppender;
    bool Append(int, const std::string&) override { return true; }
};

std::string Format(const std::string& layout, int level, const std::string& message,
                   XLogAppender::LocalTimeSource clock = &logtest::MarchMorning)
{
    LineKeeper appender(0, layout);
    appender.SetName("DNM");
    appender.SetTimeSource(clock);
    // The old text must be replaced, not appended to.
    std::string line = "left over";
    EXPECT_TRUE(appender.FormatLine(level, message, line));
    return line;
}

TEST(LogAppenderTest, FormatLineFillsEachPlaceholderOnce)
{
    struct Case
    {
        const char* layout;
        int level;
        const char* message;
        XLogAppender::LocalTimeSource clock;
        const char* expected;
    };
    // A layout without %m loses the message, and an empty layout gives an empty line; both still
    // succeed.
    const Case cases[] = {
        {"%d_%t | %s | %e | %m", 400, "No OpenGL pixel formats found.", &logtest::MarchMorning,
         "03072024_090502 | DNM | error   | No OpenGL pixel formats found."},
        {"%d_%t | %s | %e | %m", 200, "x", &logtest::NewYearsEve,
         "12312023_235958 | DNM | info    | x"},
        // Only the first occurrence is replaced.
        {"%d %d %t %t", 200, "", &logtest::MarchMorning, "03072024 %d 090502 %t"},
        {"%m|%m", 200, "text", &logtest::MarchMorning, "text|%m"},
        {"%s%s", 200, "", &logtest::MarchMorning, "DNM%s"},
        // The message goes in last: placeholders inside it stay as written.
        {"%e: %m", 300, "%d %t %e %s %m 100%", &logtest::MarchMorning,
         "warning: %d %t %e %s %m 100%"},
        {"%m", 300, "only the message", &logtest::MarchMorning, "only the message"},
        {"no placeholders", 400, "lost", &logtest::MarchMorning, "no placeholders"},
        {"", 400, "lost", &logtest::MarchMorning, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.layout, c.level, c.message, c.clock), c.expected) << c.layout;
}

// Shorter words are padded with spaces, so the columns after them line up. Only the exact levels
// have a word: 250 lies between info and warning and gives unknown.
TEST(LogAppenderTest, LevelWordsAreSevenCharacters)
{
    const std::pair<int, const char*> cases[] = {
        {100, "debug  "}, {200, "info   "}, {300, "warning"}, {400, "error  "},
        {500, "fatal  "}, {250, "unknown"}, {0, "unknown"},   {-400, "unknown"},
    };
    for (const auto& [level, word] : cases)
        EXPECT_EQ(Format("[%e]", level, ""), std::string("[") + word + "]") << level;
}

TEST(LogAppenderTest, NameIsUnknownUntilSet)
{
    // Format() would set a name, so the appender is made directly.
    LineKeeper appender(0, "%s");
    std::string line;
    ASSERT_TRUE(appender.FormatLine(200, "", line));
    EXPECT_EQ(line, "unknown");
}

TEST(LogAppenderTest, DefaultClockIsTheLocalTime)
{
    LineKeeper appender(0, "%d_%t");
    SYSTEMTIME before;
    ::GetLocalTime(&before);
    std::string line;
    ASSERT_TRUE(appender.FormatLine(200, "", line));
    SYSTEMTIME after;
    ::GetLocalTime(&after);

    auto dateText = [](const SYSTEMTIME& t)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%02u%02u%04u", t.wMonth, t.wDay, t.wYear);
        return std::string(text);
    };
    // Either side of a midnight that may fall in between.
    ASSERT_TRUE(std::regex_match(line, std::regex(R"(\d{8}_\d{6})"))) << line;
    // The date is the eight characters before the underscore. The time is checked for its form
    // only, because it can move on between the readings.
    const std::string date = line.substr(0, 8);
    EXPECT_TRUE(date == dateText(before) || date == dateText(after)) << line;
}

} // namespace
