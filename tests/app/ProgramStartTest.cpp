// kst.exe as the user starts it: a plain start, and a start with a document
// on the command line, watched from outside the program.
#include "ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace kst::programtest;

class ProgramStartTest : public ::testing::Test
{
protected:
    ProfileGuard profile;
};

TEST_F(ProgramStartTest, APlainStartShowsTheEmptyOfficeInAMaximizedWindow)
{
    RunningProgram program;
    ASSERT_TRUE(program.Started());
    const HWND hMain = program.WaitForMainWindow();
    ASSERT_NE(hMain, nullptr);
    EXPECT_EQ(program.Title().rfind("Kestrin", 0), 0u) << program.Title();
    // No profile yet: the first window fills the screen.
    EXPECT_TRUE(::IsZoomed(hMain));
    // Idle time keeps the status bar's hint in step with the 3D office,
    // the view shown first.
    EXPECT_TRUE(program.WaitForText("3D Mouse Controls:  SPIN = left click & drag,  ZOOM = right "
                                    "click & drag,  PAN = left & right together click & drag"));
    // Nothing went wrong on the way up that the user would have to answer.
    const auto dialog = program.WaitForDialog(0);
    EXPECT_FALSE(dialog.has_value()) << dialog->caption;
    program.SaveScreenshot(hMain, "plain-start");

    EXPECT_EQ(program.Close(), DWORD{0});
}

TEST_F(ProgramStartTest, ADocumentOnTheCommandLineOpensIntoTheEmptyOfficeOnceTheSplashHasGone)
{
    const std::wstring document = ScratchFolder(L"start") + L"\\office.kst";
    ASSERT_TRUE(::CopyFileW(SampleDocumentPath().c_str(), document.c_str(), FALSE));
    const std::string note = FirstNoteOf(document);
    ASSERT_FALSE(note.empty());

    RunningProgram program(L"\"" + document + L"\"");
    ASSERT_TRUE(program.Started());
    // The main window shows behind the splash before the document is read;
    // the document's note appears only once the splash has gone.
    bool bWindowBehindSplash = false;
    bool bNoteBehindSplash = false;
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            // The splash is looked at last: seen after the window or the
            // note, it was there while they were.
            const bool bNote = program.ShowsText(note);
            const bool bWindow = !program.Title().empty();
            const bool bSplash = program.SplashShows();
            bWindowBehindSplash = bWindowBehindSplash || (bSplash && bWindow);
            bNoteBehindSplash = bNoteBehindSplash || (bSplash && bNote);
            return !bSplash && bNote;
        }));
    EXPECT_TRUE(bWindowBehindSplash);
    EXPECT_FALSE(bNoteBehindSplash);

    const HWND hMain = program.WaitForMainWindow();
    ASSERT_NE(hMain, nullptr);
    EXPECT_FALSE(program.WaitForDialog(0).has_value());
    program.SaveScreenshot(hMain, "command-line-office");

    EXPECT_EQ(program.Close(), DWORD{0});
}

} // namespace
