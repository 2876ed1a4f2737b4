// Temporary files: the names made with and without a prefix, created and
// registered as they were made, never over another file; the prompt while
// the folder refuses new files, with the clean-up the user chooses and the
// way to give up; the progress dialog; and the deletion at the exit of a
// process.
#include "foundation/TempFiles.h"
#include "foundation/ProgressDialog.h"
#include "foundation/TempFileRegistry.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Set by the exit test for the process it starts. It both marks that process as the child and
// tells it which folder to work in.
constexpr char kChildFolderVariable[] = "KST_TEMPFILES_CHILD";

// A missing file reads as an empty text, just like an empty one.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Points the temporary folder at a folder of the test's own, given back
// afterwards.
class TempFilesTest : public testing::Test
{
protected:
    // Gives each test an empty folder. The process id keeps test processes running at the same
    // time apart, and the counter does so for tests within one process.
    void SetUp() override
    {
        char previous[MAX_PATH] = {};
        ::GetEnvironmentVariableA("TMP", previous, MAX_PATH);
        m_previous = previous;
        static int next = 0;
        char base[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, base);
        m_folder = fs::path(base) / ("tempfiles-" + std::to_string(::GetCurrentProcessId()) + "-" +
                                     std::to_string(next++));
        // Process ids are reused, so a folder of this name may remain from an earlier run.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        UseFolder(m_folder);
    }
    // The prompt handlers capture locals of their test by reference, so the handler has to be
    // removed before the next test runs. The window choice is global as well and goes back to its
    // normal setting.
    void TearDown() override
    {
        static_cast<void>(SetTempFolderPromptHandler({}));
        XProgressDialog::UseOwnWindowOnly(false);
        ::SetEnvironmentVariableA("TMP", m_previous.c_str());
        ::SetEnvironmentVariableA("TEMP", m_previous.c_str());
        std::error_code ignored;
        // The overload with an error code does not throw, so a file still held open does not turn
        // the clean-up into a failure.
        fs::remove_all(m_folder, ignored);
    }

    // Windows looks at TMP first and then at TEMP when asked for the temporary folder; both are
    // set so that they agree. The folder need not exist, which the prompt tests rely on.
    static void UseFolder(const fs::path& folder)
    {
        ::SetEnvironmentVariableA("TMP", folder.string().c_str());
        ::SetEnvironmentVariableA("TEMP", folder.string().c_str());
    }

    // Creates the file or replaces its content. The folder must exist already, as a failure to
    // open the file is not reported.
    static void Touch(const fs::path& path, const std::string& text = {})
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path m_folder;
    std::string m_previous;
};

// Looks the path up in the normalised form that CFilePath gives; the overload below passes the
// path's text as it stands.
bool Registered(const CFilePath& path)
{
    return TempFileRegistry::GetInstance().Contains(path.GetNormalizedPath(false));
}

bool Registered(const fs::path& path)
{
    return TempFileRegistry::GetInstance().Contains(CString(path.string().c_str()));
}

TEST_F(TempFilesTest, AShortPrefixGoesIntoTheSystemsNameWhichIsRegistered)
{
    const CFilePath path = CreateTempFilePath("ab", 0);
    ASSERT_FALSE(path.IsEmpty());
    const fs::path file(path.GetNormalizedPath(false).GetString());
    EXPECT_EQ(file.parent_path(), m_folder);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // name begins with the prefix.
    EXPECT_EQ(file.filename().string().rfind("ab", 0), 0u);
    EXPECT_EQ(file.extension().string(), ".tmp");
    EXPECT_TRUE(fs::exists(file));
    // The file is made to reserve the name, so it exists but has no content yet.
    EXPECT_EQ(fs::file_size(file), 0u);
    EXPECT_TRUE(Registered(path));
}

TEST_F(TempFilesTest, ALongPrefixIsPutBeforeTheSystemsNameAndBothAreCreatedAndRegistered)
{
    const CFilePath path = CreateTempFilePath("XDWG-", 0);
    ASSERT_FALSE(path.IsEmpty());
    const fs::path file(path.GetNormalizedPath(false).GetString());
    const std::string name = file.filename().string();
    ASSERT_EQ(name.rfind("XDWG-", 0), 0u);
    // Cutting off the five characters of "XDWG-" leaves the name the system made. That file holds
    // the unique name and stays beside the prefixed one, so it too has to be registered to be
    // deleted later.
    const fs::path systemFile = m_folder / name.substr(5);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(fs::exists(systemFile));
    EXPECT_TRUE(Registered(file));
    EXPECT_TRUE(Registered(systemFile));
}

TEST_F(TempFilesTest, AFixedUniqueNumberNeverTakesAnotherFile)
{
    // Someone else's files under the names the number gives.
    Touch(m_folder / "XDWG-4F2.tmp", "theirs");
    Touch(m_folder / "4F2.tmp", "theirs too");
    // The number 0x4F2 leads to the names 4F2.tmp and XDWG-4F2.tmp, and both are taken. With a
    // fixed number there is no other name to try, so the path comes back empty.
    const CFilePath refused = CreateTempFilePath("XDWG-", 0x4F2);
    EXPECT_TRUE(refused.IsEmpty());
    EXPECT_EQ(ReadAll(m_folder / "XDWG-4F2.tmp"), "theirs");
    EXPECT_EQ(ReadAll(m_folder / "4F2.tmp"), "theirs too");
    // Registering these would delete the other owner's files when the process exits.
    EXPECT_FALSE(Registered(m_folder / "XDWG-4F2.tmp"));
    EXPECT_FALSE(Registered(m_folder / "4F2.tmp"));

    // A free number is created as asked (the system writes the number's hex
    // digits in either case).
    const CFilePath made = CreateTempFilePath("XDWG-", 0x4F3);
    ASSERT_FALSE(made.IsEmpty());
    const fs::path madeFile(made.GetNormalizedPath(false).GetString());
    // Compared without regard to case, because the hex digits may be written 4F3 or 4f3.
    EXPECT_EQ(::lstrcmpiA(madeFile.filename().string().c_str(), "XDWG-4F3.tmp"), 0);
    const fs::path systemFile = madeFile.parent_path() / madeFile.filename().string().substr(5);
    EXPECT_TRUE(fs::exists(madeFile));
    EXPECT_TRUE(fs::exists(systemFile));
    EXPECT_TRUE(Registered(madeFile));
    EXPECT_TRUE(Registered(systemFile));
}

TEST_F(TempFilesTest, APromptOffersRetryThreeTimesAndTheUserCanGiveUp)
{
    // A folder that is not there takes no new file.
    const fs::path missing = m_folder / "missing";
    UseFolder(missing);
    std::vector<TempFolderPrompt> prompts;
    // Chooses Retry as long as the prompt offers it, which shows as a third button, and cancels on
    // the first prompt without it. Without that change of answer the test could not end by giving
    // up.
    static_cast<void>(SetTempFolderPromptHandler(
        [&](const TempFolderPrompt& prompt)
        {
            prompts.push_back(prompt);
            const bool canRetry = prompt.buttons.size() == 3;
            return canRetry ? TempFolderChoice::Retry : IDCANCEL;
        }));
    // The count is compared because other tests in this process may have left entries in the
    // registry; a failed attempt must not add one.
    const auto before = TempFileRegistry::GetInstance().GetPaths().size();
    const CFilePath path = CreateTempFilePath("ab", 0);
    EXPECT_TRUE(path.IsEmpty());
    EXPECT_EQ(TempFileRegistry::GetInstance().GetPaths().size(), before);

    // Three prompts with a retry button and a last one without it, each after another failed
    // attempt.
    ASSERT_EQ(prompts.size(), 4u);
    const TempFolderPrompt& first = prompts.front();
    EXPECT_STREQ(first.caption.GetString(), "Clean Temporary Folder");
    EXPECT_STREQ(first.instruction.GetString(), "Failed to create a temporary file");
    const std::string content = first.content.GetString();
    EXPECT_EQ(content.rfind("Please clean your temporary directory ", 0), 0u);
    // The text names the folder in question, recognised here by its last part.
    EXPECT_NE(content.find("missing"), std::string::npos);
    EXPECT_TRUE(first.footer.IsEmpty());
    ASSERT_EQ(first.buttons.size(), 3u);
    EXPECT_EQ(first.buttons[0].id, 100);
    EXPECT_STREQ(
        first.buttons[0].text.GetString(),
        "Delete Files Ending in .tmp\nall temporary files ending in .tmp will be deleted.");
    EXPECT_EQ(first.buttons[1].id, 150);
    EXPECT_STREQ(first.buttons[1].text.GetString(),
                 "Delete All Temporary Files\nall temporary files will be deleted.");
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_EQ(prompts[i].buttons.size(), 3u);
        EXPECT_EQ(prompts[i].buttons[2].id, 200);
        // The text counts the tries left: 3 in the first prompt, then 2, then 1.
        const std::string expected =
            "Retry Operation\nmanually clean your temporary folder (tries:" +
            std::to_string(3 - i) + ").";
        EXPECT_EQ(std::string(prompts[i].buttons[2].text.GetString()), expected);
    }
    // When the tries are used up the two deleting choices remain.
    EXPECT_EQ(prompts[3].buttons.size(), 2u);
}

TEST_F(TempFilesTest, WithoutAPromptANameThatCannotBeHadIsGivenUp)
{
    UseFolder(m_folder / "missing");
    // No handler is set here, as TearDown removes the one of an earlier test, so the call has
    // nobody to ask and returns an empty path.
    EXPECT_TRUE(CreateTempFilePath("ab", 0).IsEmpty());
}

TEST_F(TempFilesTest, DeletingTheTmpFilesLetsTheNextAttemptSucceed)
{
    // A file where the folder should be refuses every new file in it.
    const fs::path blocked = m_folder / "blocked";
    Touch(blocked);
    UseFolder(blocked);
    int asked = 0;
    // The handler repairs the folder itself before it answers, so the deletion that follows has
    // files to find and the next attempt has somewhere to create its file.
    static_cast<void>(SetTempFolderPromptHandler(
        [&](const TempFolderPrompt&)
        {
            ++asked;
            // The folder comes back holding temporary files and another one.
            fs::remove(blocked);
            fs::create_directories(blocked);
            Touch(blocked / "a.tmp", "a");
            Touch(blocked / "b.tmp");
            Touch(blocked / "keep.txt", "k");
            return TempFolderChoice::DeleteTmpFiles;
        }));
    const CFilePath path = CreateTempFilePath("", 0);
    ASSERT_FALSE(path.IsEmpty());
    // One prompt is enough: after the deletion the attempt is repeated without asking again.
    EXPECT_EQ(asked, 1);
    // This file has content, which shows that the user's choice deletes .tmp files of any size
    // tested here, not just empty ones like b.tmp.
    EXPECT_FALSE(fs::exists(blocked / "a.tmp"));
    EXPECT_FALSE(fs::exists(blocked / "b.tmp"));
    EXPECT_TRUE(fs::exists(blocked / "keep.txt"));
    EXPECT_TRUE(fs::exists(fs::path(path.GetNormalizedPath(false).GetString())));
    EXPECT_TRUE(Registered(path));
}

TEST_F(TempFilesTest, CleaningKeepsFilesAboveTheLimitAndFolders)
{
    Touch(m_folder / "empty.tmp");
    Touch(m_folder / "full.tmp", "0123456789");
    Touch(m_folder / "other.dat");
    fs::create_directories(m_folder / "sub.tmp");
    // A limit of 0 bytes takes empty files only. Of the names matching *.tmp, full.tmp has 10
    // bytes and sub.tmp is a folder, so one file is deleted.
    EXPECT_EQ(CleanTempFolder("*.tmp", 0), 1);
    EXPECT_FALSE(fs::exists(m_folder / "empty.tmp"));
    EXPECT_TRUE(fs::exists(m_folder / "full.tmp"));
    EXPECT_TRUE(fs::exists(m_folder / "other.dat"));
    EXPECT_TRUE(fs::is_directory(m_folder / "sub.tmp"));
    // With the largest limit and a pattern for all names, full.tmp and other.dat go; the folder is
    // neither deleted nor counted.
    EXPECT_EQ(CleanTempFolder("*", UINT64_MAX), 2);
    EXPECT_TRUE(fs::is_directory(m_folder / "sub.tmp"));
}

TEST_F(TempFilesTest, CancellingTheCleanUpLeavesTheRemainingFiles)
{
    // Enough files for the clean-up to be still running when the click arrives. With few files it
    // could finish first and the test would fail.
    constexpr int kFiles = 2000;
    for (int i = 0; i < kFiles; ++i)
        Touch(m_folder / ("f" + std::to_string(i) + ".tmp"));
    // The thread below finds the window by its class name and clicks its button, which works with
    // the program's own window and not with the shell's dialog.
    XProgressDialog::UseOwnWindowOnly(true);
    // The user presses Cancel as soon as the progress window shows.
    std::atomic<bool> stop{false};
    std::atomic<bool> pressed{false};
    std::thread user(
        [&]
        {
            // The stop flag ends the thread when no window ever appears; without it the join below
            // would wait forever.
            while (!stop && !pressed)
            {
                if (HWND window = ::FindWindowA("KstProgressWindow", nullptr))
                {
                    // The window can be found before its button exists, in which case the loop
                    // tries again. The click is posted, not sent, so this thread does not wait for
                    // the clean-up to handle it.
                    if (HWND cancel = ::GetDlgItem(window, IDCANCEL))
                    {
                        ::PostMessageA(cancel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
                        ::PostMessageA(cancel, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
                        pressed = true;
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    const int deleted = CleanTempFolder("*.tmp", UINT64_MAX);
    // Set before the join, so that the thread leaves its loop whatever happened during the
    // clean-up.
    stop = true;
    user.join();
    // If the button was never pressed, the checks on a partial deletion would mean nothing.
    ASSERT_TRUE(pressed);
    EXPECT_GT(deleted, 0);
    EXPECT_LT(deleted, kFiles) << deleted;
    int left = 0;
    for (const auto& entry : fs::directory_iterator(m_folder))
        left += entry.path().extension() == ".tmp" ? 1 : 0;
    // The returned count must agree with what is really gone from the folder, also after a cancel.
    EXPECT_EQ(left, kFiles - deleted) << deleted;
}

TEST_F(TempFilesTest, TheShellProgressDialogOrTheOwnWindowShowsAndEnds)
{
    // The first round allows the shell's dialog but does not insist on it, since it may not be
    // available; the window itself is checked in the second round.
    for (bool own : {false, true})
    {
        XProgressDialog::UseOwnWindowOnly(own);
        XProgressDialog::Options options;
        options.title = "Kestrin";
        options.line1 = "Cleaning Temporary Folder";
        options.cancelText = "Cancel";
        XProgressDialog progress(options);
        if (own)
        {
            EXPECT_FALSE(progress.UsesShellDialog());
            ASSERT_NE(progress.GetOwnWindow(), nullptr);
            EXPECT_TRUE(::IsWindowVisible(progress.GetOwnWindow()));
        }
        // Two steps against a maximum of 2 take the progress to its end, and reaching the end must
        // not be reported as a cancel.
        progress.SetMaximum(2);
        progress.SetLine(2, "second line");
        progress.Step();
        progress.Step();
        EXPECT_FALSE(progress.HasUserCancelled());
    }
}

TEST_F(TempFilesTest, TheOwnProgressWindowsCancelButtonCancels)
{
    XProgressDialog::UseOwnWindowOnly(true);
    XProgressDialog::Options options;
    options.title = "Kestrin";
    options.line1 = "Cleaning Temporary Folder";
    options.cancelText = "Cancel";
    XProgressDialog progress(options);
    ASSERT_NE(progress.GetOwnWindow(), nullptr);
    // The button is a child window with the control id IDCANCEL, which the cancelling test above
    // relies on too.
    const HWND cancel = ::GetDlgItem(progress.GetOwnWindow(), IDCANCEL);
    ASSERT_NE(cancel, nullptr);
    char text[32] = {};
    ::GetWindowTextA(cancel, text, sizeof(text));
    EXPECT_STREQ(text, "Cancel");
    ::PostMessageA(cancel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::PostMessageA(cancel, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    bool cancelled = false;
    // The posted click takes effect when the window's messages are handled, so the answer is
    // polled, for about a second at most.
    for (int i = 0; i < 100 && !cancelled; ++i)
    {
        cancelled = progress.HasUserCancelled();
        if (!cancelled)
            ::Sleep(10);
    }
    EXPECT_TRUE(cancelled);
}

// Run at the start of a process of its own by the test below: makes
// temporary files, lists their names and ends the process normally, which
// deletes the registered files.
[[maybe_unused]] const bool g_childRun = []
{
    char folder[MAX_PATH] = {};
    // In an ordinary run the variable is not set, and the tests go on as usual. In the child
    // everything below runs while globals are being initialised, before main, so no test is run
    // there.
    if (::GetEnvironmentVariableA(kChildFolderVariable, folder, MAX_PATH) == 0)
        return false;
    ::SetEnvironmentVariableA("TMP", folder);
    ::SetEnvironmentVariableA("TEMP", folder);
    {
        // The inner block closes the list before std::exit, which does not destroy local objects;
        // otherwise the last lines might never reach the file.
        std::ofstream names(fs::path(folder) / "names.txt");
        for (const char* prefix : {"ab", "XDWG-"})
        {
            const CFilePath path = CreateTempFilePath(prefix, 0);
            // An exit code other than 0 tells the parent that the child could not make its files.
            if (path.IsEmpty())
                std::exit(2);
            names << path.GetNormalizedPath(false).GetString() << "\n";
        }
        // The registered paths are listed as well because the system's file under the long prefix
        // is never handed out.
        for (const CString& registered : TempFileRegistry::GetInstance().GetPaths())
            names << registered.GetString() << "\n";
    }
    // Unlike an abort, std::exit runs the exit handlers and destroys static objects, which gives
    // the clean-up its chance to run.
    std::exit(0);
}();

TEST_F(TempFilesTest, AProcessDeletesItsRegisteredFilesAtExitAndNoOthers)
{
    // Ends in .tmp and lies in the same folder, but is not registered, so it tells deletion by
    // registration from deletion by pattern.
    Touch(m_folder / "someone-elses.tmp", "x");
    char exe[MAX_PATH] = {};
    ASSERT_NE(::GetModuleFileNameA(nullptr, exe, MAX_PATH), 0u);
    // Starts this same test program again, quoted in case its path contains spaces.
    std::string command = std::string("\"") + exe + "\"";
    ::SetEnvironmentVariableA(kChildFolderVariable, m_folder.string().c_str());
    STARTUPINFOA startup{sizeof(startup)};
    PROCESS_INFORMATION process{};
    // The child inherits this process's environment, and with it the variable set just above.
    const BOOL started = ::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0,
                                          nullptr, nullptr, &startup, &process);
    ::SetEnvironmentVariableA(kChildFolderVariable, nullptr);
    // Checked after the variable has been removed, so a failed start does not leave it set for
    // later.
    ASSERT_TRUE(started);
    // The wrappers close both handles even when one of the checks below ends the test early.
    const kst::UniqueKernelHandle processHandle(process.hProcess);
    const kst::UniqueKernelHandle threadHandle(process.hThread);
    // Bounded to a minute so that a hanging child fails the test instead of blocking it.
    ASSERT_EQ(::WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    ASSERT_TRUE(::GetExitCodeProcess(process.hProcess, &exitCode));
    EXPECT_EQ(exitCode, 0u);

    // The child wrote this list itself and did not register it, so it is still there after the
    // child's exit.
    std::ifstream names(m_folder / "names.txt");
    std::vector<std::string> made;
    for (std::string line; std::getline(names, line);)
        if (!line.empty())
            made.push_back(line);
    // Two names handed out and three files registered: ab…, XDWG-… and the
    // system's name under the long prefix.
    ASSERT_EQ(made.size(), 5u);
    // The files are looked for after the child has ended, as the deletion happens during its exit.
    for (const std::string& name : made)
        EXPECT_FALSE(fs::exists(name)) << name;
    EXPECT_TRUE(fs::exists(m_folder / "someone-elses.tmp"));
}

} // namespace
