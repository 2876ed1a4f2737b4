#include "log/MFCFileLogAppender.h"

#include "LogTestFiles.h"
#include "framework/Handles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace
{

constexpr char kLayout[] = "%d_%t | %s | %e | %m";
// What the file holds for one record logged at MarchMorning.
std::string Record(const std::string& levelWord, const std::string& message)
{
    return "03072024_090502 | DNM | " + levelWord + " | " + message + "\r\n";
}

class MFCFileLogAppenderTest : public testing::Test
{
protected:
    std::unique_ptr<XMFCFileLogAppender> MakeAppender(const std::string& path)
    {
        auto appender = std::make_unique<XMFCFileLogAppender>(200, kLayout, CString(path));
        appender->SetName("DNM");
        appender->SetTimeSource(&logtest::MarchMorning);
        return appender;
    }

    logtest::TempFolder m_folder;
    std::string m_path = m_folder.Path("errorlog.err");
};

// A line of exactly `size` bytes (line break included) that holds digits.
std::string NumberedLine(int number, std::size_t size)
{
    char head[16];
    std::snprintf(head, sizeof head, "line %02d ", number);
    std::string line = head;
    line.append(size - line.size() - 2, 'x');
    return line + "\r\n";
}

// `count` numbered lines starting at `first`, of `size` bytes each except the
// last, which is padded to make the whole `total` bytes long.
std::string NumberedLines(int first, int count, std::size_t size, std::size_t total)
{
    std::string text;
    for (int i = 0; i < count - 1; ++i)
        text += NumberedLine(first + i, size);
    return text + NumberedLine(first + count - 1, total - text.size());
}

// Compares large texts, reporting where they differ instead of both in full.
testing::AssertionResult SameText(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return testing::AssertionFailure()
           << "sizes " << actual.size() << " and " << expected.size() << "; first difference at "
           << at << ": actual \"" << actual.substr(at, 40) << "\", expected \""
           << expected.substr(at, 40) << "\"";
}

TEST_F(MFCFileLogAppenderTest, FirstRecordCreatesFileAndFolders)
{
    const std::string path = m_folder.Path("a\\b\\errorlog.err");
    auto appender = MakeAppender(path);

    EXPECT_TRUE(appender->Append(400, "No OpenGL pixel formats found."));
    EXPECT_TRUE(appender->Append(200, "second"));
    EXPECT_EQ(logtest::ReadFileBytes(path),
              Record("error  ", "No OpenGL pixel formats found.") + Record("info   ", "second"));

    // The file is not held open: others may delete it, and the next record
    // makes it again.
    ASSERT_TRUE(::DeleteFileA(path.c_str()));
    EXPECT_TRUE(appender->Append(400, "again"));
    EXPECT_EQ(logtest::ReadFileBytes(path), Record("error  ", "again"));
}

TEST_F(MFCFileLogAppenderTest, LevelsBelowThresholdAreNotWritten)
{
    auto appender = MakeAppender(m_path);
    EXPECT_TRUE(appender->Append(100, "debug"));
    EXPECT_TRUE(appender->Append(199, "almost"));
    EXPECT_FALSE(logtest::FileExists(m_path));

    EXPECT_TRUE(appender->Append(250, "between"));
    EXPECT_EQ(logtest::ReadFileBytes(m_path), Record("unknown", "between"));
}

TEST_F(MFCFileLogAppenderTest, MessagesAreWrittenAsGiven)
{
    auto appender = MakeAppender(m_path);
    EXPECT_TRUE(appender->Append(400, "100% of %d and %m"));
    EXPECT_TRUE(appender->Append(400, "first\r\nsecond\nthird"));
    EXPECT_EQ(logtest::ReadFileBytes(m_path),
              Record("error  ", "100% of %d and %m") + Record("error  ", "first\r\nsecond\nthird"));
}

TEST_F(MFCFileLogAppenderTest, FileOverTheLimitLosesFiftyLinesFirst)
{
    const std::string heading = "Kestrin error log\r\n";
    struct Case
    {
        const char* name;
        std::string before;
        std::string keptBefore; // what remains ahead of the new record
    };
    const Case cases[] = {
        {"at the limit", NumberedLines(1, 60, 1700, 102400), NumberedLines(1, 60, 1700, 102400)},
        {"one byte over", NumberedLines(1, 60, 1700, 102401),
         NumberedLines(51, 10, 1700, 102401 - 50 * 1700)},
        // The heading has no digit, so dropping starts after it.
        {"heading kept", heading + NumberedLines(1, 60, 1700, 102401),
         heading + NumberedLines(51, 10, 1700, 102401 - 50 * 1700)},
        // Lines are counted, not records: a record of several lines counts
        // as several.
        {"lines not records",
         NumberedLine(1, 1000) + "second line\r\nthird\r\n" +
             NumberedLines(4, 57, 1750, 102401 - 1000 - 20),
         NumberedLines(51, 10, 1750, 102401 - 1000 - 20 - 47 * 1750)},
        // Fewer lines than dropped: the old final line feed stays when it was
        // the last character.
        {"few lines", NumberedLines(1, 3, 40000, 102401), "\n"},
        {"few lines, no final line break", NumberedLines(1, 3, 40000, 102403).substr(0, 102401),
         ""},
        // Without a digit, dropping starts at the last line.
        {"no digits", std::string(60000, 'x') + "\r\n" + std::string(50000, 'y'),
         std::string(60000, 'x') + "\r\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        logtest::WriteFileBytes(m_path, c.before);
        auto appender = MakeAppender(m_path);
        EXPECT_TRUE(appender->Append(400, "new"));
        EXPECT_TRUE(
            SameText(logtest::ReadFileBytes(m_path), c.keptBefore + Record("error  ", "new")));
    }
}

TEST_F(MFCFileLogAppenderTest, RecordLostWhileFileIsLockedAndNextOneWritten)
{
    auto appender = MakeAppender(m_path);
    ASSERT_TRUE(appender->Append(200, "before"));
    {
        // Another program holds the file without sharing it.
        kst::UniqueFileHandle other(::CreateFileA(m_path.c_str(), GENERIC_READ, 0, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(other);
        EXPECT_FALSE(appender->Append(400, "lost"));
    }
    EXPECT_TRUE(appender->Append(400, "after"));
    EXPECT_EQ(logtest::ReadFileBytes(m_path),
              Record("info   ", "before") + Record("error  ", "after"));
}

TEST_F(MFCFileLogAppenderTest, RecordLostWhenFileCannotBeCreated)
{
    // A plain file stands where a folder of the path should be.
    logtest::WriteFileBytes(m_folder.Path("blocker"), "");
    auto appender = MakeAppender(m_folder.Path("blocker\\errorlog.err"));
    EXPECT_FALSE(appender->Append(400, "lost"));
    EXPECT_TRUE(appender->Append(100, "below the threshold"));
}

TEST_F(MFCFileLogAppenderTest, RecordAfterItsFoldersWereRemovedMakesThemAgain)
{
    const std::string folder = m_folder.Path("a");
    const std::string path = m_folder.Path("a\\b\\errorlog.err");
    auto appender = MakeAppender(path);
    ASSERT_TRUE(appender->Append(400, "before"));

    // Another program clears the temporary folder between two records.
    ASSERT_TRUE(::DeleteFileA(path.c_str()));
    ASSERT_TRUE(::RemoveDirectoryA((folder + "\\b").c_str()));
    ASSERT_TRUE(::RemoveDirectoryA(folder.c_str()));
    EXPECT_TRUE(appender->Append(400, "after"));
    EXPECT_EQ(logtest::ReadFileBytes(path), Record("error  ", "after"));
}

} // namespace
