// kst.exe as the user starts it: a plain start, and a start with a document
// on the command line, watched from outside the program.
#include "ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace kst::programtest;

constexpr char kOfficeHint[] = "3D Mouse Controls:  SPIN = left click & drag,  ZOOM = right click "
                               "& drag,  PAN = left & right together click & drag";
constexpr char kPlanHint[] =
    "Click on items individually, or draw a box to include many items, then click VIEW 3D.";

RECT ScreenRect(HWND hWnd)
{
    RECT rect{};
    ::GetWindowRect(hWnd, &rect);
    return rect;
}

// The first visible window of the class inside the window; null when none
// is.
HWND VisibleChildOfClass(HWND hParent, const char* className)
{
    struct Search
    {
        const char* className;
        HWND hFound = nullptr;
    } search{className};
    ::EnumChildWindows(
        hParent,
        [](HWND hChild, LPARAM lParam) -> BOOL
        {
            auto& s = *reinterpret_cast<Search*>(lParam);
            char name[64] = {};
            ::GetClassNameA(hChild, name, sizeof name);
            if (::IsWindowVisible(hChild) && ::lstrcmpiA(name, s.className) == 0)
                s.hFound = hChild;
            return s.hFound == nullptr;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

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
    // The empty document's name, then the program's name and version.
    EXPECT_EQ(program.Title().rfind("Untitled - Kestrin", 0), 0u) << program.Title();
    // No profile yet: the first window fills the screen.
    EXPECT_TRUE(::IsZoomed(hMain));
    // Idle time keeps the status bar's hint in step with the 3D office,
    // the view shown first.
    EXPECT_TRUE(program.WaitForText(kOfficeHint));
    // Nothing went wrong on the way up that the user would have to answer.
    const auto dialog = program.WaitForDialog(0);
    EXPECT_FALSE(dialog.has_value()) << dialog->caption;

    // The view page pane with its three tabs along the top of the left
    // side; on the right the 3D office's side menu above the annotation
    // pane.
    const HWND tabs[] = {program.FindChild("VIEW 3D"), program.FindChild("SELECT 2D"),
                         program.FindChild("PRODUCT ORDER")};
    for (const HWND hTab : tabs)
        ASSERT_NE(hTab, nullptr);
    const HWND hFloorModes = program.FindChild("Floor Display Modes");
    ASSERT_NE(hFloorModes, nullptr);
    const HWND hNote = VisibleChildOfClass(hMain, "Edit");
    ASSERT_NE(hNote, nullptr);
    const RECT main = ScreenRect(hMain);
    const RECT menu = ScreenRect(hFloorModes);
    const RECT note = ScreenRect(hNote);
    EXPECT_GT(note.top, menu.bottom);
    EXPECT_GT(note.right, (main.left + main.right) / 2);
    for (const HWND hTab : tabs)
    {
        const RECT tab = ScreenRect(hTab);
        EXPECT_EQ(tab.top, ScreenRect(tabs[0]).top);
        EXPECT_LT(tab.right, menu.left);
        EXPECT_GE(tab.left, main.left);
    }
    EXPECT_LT(ScreenRect(tabs[0]).left, ScreenRect(tabs[1]).left);
    EXPECT_LT(ScreenRect(tabs[1]).left, ScreenRect(tabs[2]).left);
    EXPECT_TRUE(program.SaveScreenshot(hMain, "plain-start"));

    // A click on SELECT 2D shows the plan with its side menu and hint.
    RunningProgram::Click(tabs[1]);
    EXPECT_TRUE(program.WaitForText(kPlanHint));
    EXPECT_TRUE(WaitUntil([&] { return program.FindChild("Select All") != nullptr; }));
    EXPECT_EQ(program.FindChild("Floor Display Modes"), nullptr);
    EXPECT_TRUE(program.SaveScreenshot(hMain, "plain-start-plan"));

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
            // The splash is looked at after the window and after the note:
            // seen then, it was there while they were. The window comes
            // first as it is quick to look for, while the splash is up.
            const bool bWindow = !program.Title().empty();
            bWindowBehindSplash = bWindowBehindSplash || (bWindow && program.SplashShows());
            const bool bNote = program.ShowsText(note);
            const bool bSplash = program.SplashShows();
            bNoteBehindSplash = bNoteBehindSplash || (bNote && bSplash);
            return !bSplash && bNote;
        }));
    EXPECT_TRUE(bWindowBehindSplash);
    EXPECT_FALSE(bNoteBehindSplash);

    const HWND hMain = program.WaitForMainWindow();
    ASSERT_NE(hMain, nullptr);
    EXPECT_FALSE(program.WaitForDialog(0).has_value());
    EXPECT_TRUE(program.SaveScreenshot(hMain, "command-line-office"));

    EXPECT_EQ(program.Close(), DWORD{0});
}

} // namespace
