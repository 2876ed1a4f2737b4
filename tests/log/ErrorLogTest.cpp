/*
 * Drives the process-wide error log through its file and its message box. Each test gets the log
 * from TheLog(), which redirects the temporary folder before the log is first created, and then
 * reads the file back through LogLines(). The tests share one log and one file, so the file may
 * already hold records of earlier tests, and the newest ones are looked for at its end or by their
 * text.
 */
#include "log/ErrorLog.h"

#include "LogTestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace
{

// The log takes its folder from the temporary folder, which the process's TMP
// decides; pointing TMP at a private folder that does not exist yet before the
// first use keeps these tests away from the user's own log and shows that the
// log makes its folders.
std::string PrivateLogFolder()
{
    // Built once, because GetTempPathA follows TMP: after TheLog() has changed TMP, working it out
    // again would give a path nested in this one.
    static const std::string folder = []
    {
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        std::ostringstream name;
        name << temp << "kst-errorlog-test\\logs\\";
        return name.str();
    }();
    return folder;
}

CErrorLog& TheLog()
{
    static CErrorLog& log = []() -> CErrorLog&
    {
        // Old files go first, then TMP is set, and only then is the log created, since it takes
        // its folder at first use.
        std::filesystem::remove_all(PrivateLogFolder());
        ::SetEnvironmentVariableA("TMP", PrivateLogFolder().c_str());
        return CErrorLog::GetInstance();
    }();
    return log;
}

std::vector<std::string> LogLines()
{
    std::vector<std::string> lines;
    std::istringstream text(logtest::ReadFileBytes(PrivateLogFolder() + "errorlog.err"));
    for (std::string line; std::getline(text, line);)
    {
        // The bytes still carry their line ends, so each line must finish with the carriage return
        // of a CR LF pair.
        EXPECT_TRUE(!line.empty() && line.back() == '\r') << line;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

const std::regex kRecordLine(R"(\d{8}_\d{6} \| DNM \| (error  |info   ) \| .*)");

TEST(ErrorLogTest, WritesErrorsAndInformationToTheTemporaryFolder)
{
    CErrorLog& log = TheLog();
    EXPECT_EQ(&log, &CErrorLog::GetInstance());

    EXPECT_TRUE(log.LogError("Error %d in %m"));
    EXPECT_TRUE(log.LogInfo("Started"));

    const std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(std::regex_match(lines[lines.size() - 2],
                                 std::regex(R"(\d{8}_\d{6} \| DNM \| error   \| Error %d in %m)")))
        << lines[lines.size() - 2];
    EXPECT_TRUE(
        std::regex_match(lines.back(), std::regex(R"(\d{8}_\d{6} \| DNM \| info    \| Started)")))
        << lines.back();
}

TEST(ErrorLogTest, RecordsFromSeveralThreadsStayWhole)
{
    CErrorLog& log = TheLog();
    constexpr int kThreads = 4;
    constexpr int kRecords = 200;
    std::vector<std::thread> threads;
    // Each thread writes its own element, so the counters need no lock.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&log, &failures, t]
            {
                for (int i = 0; i < kRecords; ++i)
                {
                    CString message;
                    message.Format("thread %d record %d", t, i);
                    if (!log.LogInfo(message))
                        ++failures[t];
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(kThreads, 0));

    const std::regex threadRecord(R"(.* \| thread (\d) record (\d+))");
    std::set<std::pair<int, int>> seen;
    for (const std::string& line : LogLines())
    {
        EXPECT_TRUE(std::regex_match(line, kRecordLine)) << line;
        std::smatch match;
        if (std::regex_match(line, match, threadRecord))
            seen.emplace(std::stoi(match[1]), std::stoi(match[2]));
    }
    // Each pair of thread and record number must turn up, 4 * 200 = 800 in all. A lost or broken
    // line lowers the count.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kRecords));
}

TEST(ErrorLogTest, BoxIsShownOnlyAfterTheLockIsReleased)
{
    CErrorLog& log = TheLog();
    std::string boxText;
    std::atomic<bool> logged{false};
    bool loggedWhileShown = false;
    std::thread closer(
        [&]
        {
            HWND box = nullptr;
            // Up to 200 tries of 50 ms, about 10 seconds, for the box to appear; #32770 is the
            // window class of dialogs.
            for (int i = 0; i < 200 && !box; ++i)
            {
                box = ::FindWindowA("#32770", "Error");
                if (!box)
                    ::Sleep(50);
            }
            if (!box)
                return;
            char text[256] = {};
            ::GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
            boxText = text;
            // Another thread must be able to log while the box is up.
            std::thread other([&] { logged = log.LogInfo("Logged meanwhile"); });
            for (int i = 0; i < 100 && !logged; ++i)
                ::Sleep(50);
            // Taken before the box is closed, so a record that had to wait for the closing does
            // not count.
            loggedWhileShown = logged;
            ::PostMessageA(box, WM_COMMAND, IDOK, 0);
            // The join follows the closing, since a thread held up by the box could not end before
            // it.
            other.join();
        });
    // Blocks until the other thread closes the box, so that thread has to be started first.
    EXPECT_TRUE(log.LogError("Shown in a box", true));
    closer.join();

    EXPECT_EQ(boxText, "Shown in a box");
    EXPECT_TRUE(loggedWhileShown);
    const std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(lines[lines.size() - 2].ends_with("| error   | Shown in a box"));
    EXPECT_TRUE(lines.back().ends_with("| info    | Logged meanwhile"));
}

} // namespace
