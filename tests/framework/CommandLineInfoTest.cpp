// The command line as the shell writes it for a plain start, an opened file
// and the print verbs, split by the system's rules.
#include "framework/CommandLineInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

struct CommandLineCase
{
    const wchar_t* line;
    int nShellCommand;
    const char* fileName;
    const char* printer = "";
    const char* driver = "";
    const char* port = "";
};

class CommandLineTable : public ::testing::TestWithParam<CommandLineCase>
{
};

TEST_P(CommandLineTable, ParsesIntoTheShellCommand)
{
    const CommandLineCase& c = GetParam();
    CCommandLineInfo info;
    AfxParseCommandLine(info, c.line);
    EXPECT_EQ(info.m_nShellCommand, c.nShellCommand);
    EXPECT_EQ(std::string(info.m_strFileName.GetString()), c.fileName);
    EXPECT_EQ(std::string(info.m_strPrinterName.GetString()), c.printer);
    EXPECT_EQ(std::string(info.m_strDriverName.GetString()), c.driver);
    EXPECT_EQ(std::string(info.m_strPortName.GetString()), c.port);
    EXPECT_TRUE(info.m_bShowSplash);
}

INSTANTIATE_TEST_SUITE_P(
    ShellCommands, CommandLineTable,
    ::testing::Values(
        CommandLineCase{L"kst.exe", CCommandLineInfo::FileNew, ""},
        CommandLineCase{L"\"C:\\Program Files\\Kestrin\\kst.exe\"", CCommandLineInfo::FileNew, ""},
        CommandLineCase{L"kst.exe plan.kst", CCommandLineInfo::FileOpen, "plan.kst"},
        CommandLineCase{L"kst.exe \"C:\\My Offices\\Floor 2.kst\"", CCommandLineInfo::FileOpen,
                        "C:\\My Offices\\Floor 2.kst"},
        CommandLineCase{L"kst.exe /p \"C:\\My Offices\\a.kst\"", CCommandLineInfo::FilePrint,
                        "C:\\My Offices\\a.kst"},
        // Flags are case-blind and may start with '-'.
        CommandLineCase{L"kst.exe -P a.kst", CCommandLineInfo::FilePrint, "a.kst"},
        CommandLineCase{L"kst.exe /pt \"C:\\Plans\\a.kst\" \"Office Printer\" winspool Ne01:",
                        CCommandLineInfo::FilePrintTo, "C:\\Plans\\a.kst", "Office Printer",
                        "winspool", "Ne01:"},
        // A verb without a file still names the verb; extra words and
        // unknown flags are passed over.
        CommandLineCase{L"kst.exe /p", CCommandLineInfo::FilePrint, ""},
        CommandLineCase{L"kst.exe /nologo a.kst b.kst", CCommandLineInfo::FileOpen, "a.kst"},
        // A quoted flag is still a flag.
        CommandLineCase{L"kst.exe \"/p\" a.kst", CCommandLineInfo::FilePrint, "a.kst"}));

TEST(CommandLineInfoTest, EmbeddingAndAutomationStartWithoutSplash)
{
    const struct
    {
        const wchar_t* line;
        BOOL bEmbedded;
        BOOL bAutomated;
    } cases[] = {
        {L"kst.exe /Embedding", TRUE, FALSE},
        {L"kst.exe -automation", FALSE, TRUE},
    };
    for (const auto& c : cases)
    {
        CCommandLineInfo info;
        AfxParseCommandLine(info, c.line);
        EXPECT_EQ(info.m_bRunEmbedded, c.bEmbedded);
        EXPECT_EQ(info.m_bRunAutomated, c.bAutomated);
        EXPECT_FALSE(info.m_bShowSplash);
        EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileNew);
    }
}

TEST(CommandLineInfoTest, ArgumentsReachAnOverridingParser)
{
    // A program's own record sees every argument after the program's name,
    // with the flag marker taken off and the last one marked.
    struct CRecordingInfo : CCommandLineInfo
    {
        void ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast) override
        {
            seen += std::string(bFlag ? "flag:" : "") + pszParam + (bLast ? "." : ",");
            CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
        }
        std::string seen;
    } info;
    AfxParseCommandLine(info, L"kst.exe /pt \"a b.kst\" -x \"\"");
    EXPECT_EQ(info.seen, "flag:pt,a b.kst,flag:x,.");
}

} // namespace
