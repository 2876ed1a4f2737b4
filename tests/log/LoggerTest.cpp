#include "log/Logger.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Notes every record it is offered, as "<own id> <logger name> <level> <message>".
class RecordingAppender : public XLogAppender
{
public:
    RecordingAppender(std::string id, bool result, std::vector<std::string>& calls)
        : XLogAppender(0, "%s"), m_id(std::move(id)), m_result(result), m_calls(calls)
    {
    }
    bool Append(int level, const std::string& message) override
    {
        std::string name;
        EXPECT_TRUE(FormatLine(level, message, name));
        m_calls.push_back(m_id + " " + name + " " + std::to_string(level) + " " + message);
        return m_result;
    }

private:
    std::string m_id;
    bool m_result;
    std::vector<std::string>& m_calls;
};

TEST(LoggerTest, EveryAppenderGetsTheRecordInOrderAndAllMustSucceed)
{
    struct Case
    {
        bool first;
        bool second;
        bool expected;
    };
    const Case cases[] = {
        {true, true, true},
        {false, true, false},
        {true, false, false},
        {false, false, false},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> calls;
        XLogger logger("DNM");
        ASSERT_TRUE(logger.AddAppender(std::make_unique<RecordingAppender>("a", c.first, calls)));
        ASSERT_TRUE(logger.AddAppender(std::make_unique<RecordingAppender>("b", c.second, calls)));

        EXPECT_EQ(logger.Log(400, "broken"), c.expected);
        EXPECT_EQ(calls, (std::vector<std::string>{"a DNM 400 broken", "b DNM 400 broken"}));
    }
}

TEST(LoggerTest, LoggerWithoutAppendersSucceeds)
{
    XLogger logger("DNM");
    EXPECT_TRUE(logger.Log(200, "nobody listens"));
}

} // namespace
