/*
 * Checks how a window's position, size and maximized state go into the "Position" section of the
 * application profile and come back out. The loading tests write entries through the fixture's
 * application, run LoadWindowPlacement on a zeroed CREATESTRUCT and compare what it filled in. The
 * saving test drives a real window through its show states, calls SaveWindowPlacement after each
 * and reads the entries back. Neither function is handed the application, so both depend on the
 * fixture's m_app being alive and on its registry key being set first.
 */
#include "foundation/WindowPlacement.h"

#include "framework/Handles.h"
#include "framework/WinApp.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace
{

constexpr LPCSTR kSection = "Position";
constexpr int kDefault = CW_USEDEFAULT;

using kst::UniqueWindow;

// An application with a profile of its own, emptied before and after.
class WindowPlacementTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app.SetRegistryKey("Kestrin Tests");
        // A null entry name deletes the whole section, so entries left by an interrupted run
        // cannot reach a test. The registry key comes first because it selects the profile that is
        // cleared.
        ASSERT_TRUE(m_app.WriteProfileString(kSection, nullptr, nullptr));
    }
    void TearDown() override
    {
        static_cast<void>(m_app.WriteProfileString(kSection, nullptr, nullptr));
    }

    void Store(int left, int top, int width, int height)
    {
        ASSERT_TRUE(m_app.WriteProfileInt(kSection, "Left", left));
        ASSERT_TRUE(m_app.WriteProfileInt(kSection, "Top", top));
        ASSERT_TRUE(m_app.WriteProfileInt(kSection, "Width", width));
        ASSERT_TRUE(m_app.WriteProfileInt(kSection, "Height", height));
    }
    // The default for a missing entry is a number no test expects, so an absent entry fails the
    // comparison instead of passing as 0. The cast turns the unsigned result back into a signed
    // one.
    int Stored(LPCSTR entry, int missing = -12345)
    {
        return static_cast<int>(m_app.GetProfileInt(kSection, entry, missing));
    }

    CWinApp m_app{"KestrinPlacementTest"};
};

struct Rect
{
    int x, y, cx, cy;
};

Rect Loaded(BOOL maximizedDefault = FALSE, bool* maximized = nullptr)
{
    CREATESTRUCT cs = {};
    const bool result = LoadWindowPlacement(cs, maximizedDefault);
    if (maximized)
        *maximized = result;
    return {cs.x, cs.y, cs.cx, cs.cy};
}

} // namespace

TEST_F(WindowPlacementTest, EmptyProfileLeavesEverythingToTheSystem)
{
    bool maximized = true;
    const Rect r = Loaded(FALSE, &maximized);
    EXPECT_EQ(r.x, kDefault);
    EXPECT_EQ(r.y, kDefault);
    EXPECT_EQ(r.cx, kDefault);
    EXPECT_EQ(r.cy, kDefault);
    EXPECT_FALSE(maximized);
    Loaded(TRUE, &maximized);
    EXPECT_TRUE(maximized);
}

// One zero or negative member discards its whole pair and leaves the other pair alone: 100,50 with
// 800x-1 keeps the position and gives CW_USEDEFAULT for both sizes. Store rewrites all four
// entries for each row, so no row inherits values from the one before.
TEST_F(WindowPlacementTest, UnusablePositionOrSizeFallsBackInPairs)
{
    const struct
    {
        Rect stored;
        Rect expected;
    } cases[] = {
        {{100, 50, 800, 600}, {100, 50, 800, 600}},
        {{0, 50, 800, 600}, {kDefault, kDefault, 800, 600}},
        {{100, 0, 800, 600}, {kDefault, kDefault, 800, 600}},
        {{-20, 50, 800, 600}, {kDefault, kDefault, 800, 600}},
        {{100, 50, 0, 600}, {100, 50, kDefault, kDefault}},
        {{100, 50, 800, -1}, {100, 50, kDefault, kDefault}},
        {{0, 0, 0, 0}, {kDefault, kDefault, kDefault, kDefault}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.stored.x << "," << c.stored.y << " " << c.stored.cx
                                        << "x" << c.stored.cy);
        Store(c.stored.x, c.stored.y, c.stored.cx, c.stored.cy);
        const Rect r = Loaded();
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.cx, c.expected.cx);
        EXPECT_EQ(r.cy, c.expected.cy);
    }
}

TEST_F(WindowPlacementTest, StoredMaximizedOverridesTheDefault)
{
    bool maximized = false;
    ASSERT_TRUE(m_app.WriteProfileInt(kSection, "Maximized", 1));
    Loaded(FALSE, &maximized);
    EXPECT_TRUE(maximized);
    ASSERT_TRUE(m_app.WriteProfileInt(kSection, "Maximized", 0));
    Loaded(TRUE, &maximized);
    EXPECT_FALSE(maximized);
}

TEST_F(WindowPlacementTest, SavesTheRestoredRectangleAndTheMaximizedState)
{
    UniqueWindow window(::CreateWindowExA(0, "STATIC", "placement", WS_OVERLAPPEDWINDOW, 120, 80,
                                          640, 480, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(window);
    ::ShowWindow(window.get(), SW_SHOWNORMAL);

    SaveWindowPlacement(window.get());
    EXPECT_EQ(Stored("Left"), 120);
    EXPECT_EQ(Stored("Top"), 80);
    EXPECT_EQ(Stored("Width"), 640);
    EXPECT_EQ(Stored("Height"), 480);
    EXPECT_EQ(Stored("Maximized"), 0);

    // Maximized now: the restored rectangle is kept, and so is the state.
    ::ShowWindow(window.get(), SW_SHOWMAXIMIZED);
    ASSERT_TRUE(::IsZoomed(window.get()));
    // The window now fills the work area, so 120 and 640 can only come from the restored
    // rectangle, not from the current one.
    SaveWindowPlacement(window.get());
    EXPECT_EQ(Stored("Maximized"), 1);
    EXPECT_EQ(Stored("Left"), 120);
    EXPECT_EQ(Stored("Width"), 640);

    // Minimized from maximized: the placement says it restores maximized.
    ::ShowWindow(window.get(), SW_SHOWMINIMIZED);
    WINDOWPLACEMENT placement = {sizeof(placement)};
    ASSERT_TRUE(::GetWindowPlacement(window.get(), &placement));
    ASSERT_TRUE(placement.flags & WPF_RESTORETOMAXIMIZED);
    // Clears the 1 left by the previous save, so that the 1 expected below must be written by
    // saving the minimized window.
    ASSERT_TRUE(m_app.WriteProfileInt(kSection, "Maximized", 0));
    SaveWindowPlacement(window.get());
    EXPECT_EQ(Stored("Maximized"), 1);

    // And the next session opens it maximized, where it was.
    bool maximized = false;
    const Rect r = Loaded(FALSE, &maximized);
    EXPECT_TRUE(maximized);
    EXPECT_EQ(r.x, 120);
    EXPECT_EQ(r.y, 80);
    EXPECT_EQ(r.cx, 640);
    EXPECT_EQ(r.cy, 480);

    // Restored to its normal size, or minimized from there, it stays normal.
    ::ShowWindow(window.get(), SW_RESTORE);
    ::ShowWindow(window.get(), SW_RESTORE);
    // The first SW_RESTORE takes the window from minimized back to maximized, and only the second
    // brings it to its normal size.
    ASSERT_FALSE(::IsZoomed(window.get()));
    SaveWindowPlacement(window.get());
    EXPECT_EQ(Stored("Maximized"), 0);
    ::ShowWindow(window.get(), SW_SHOWMINIMIZED);
    SaveWindowPlacement(window.get());
    EXPECT_EQ(Stored("Maximized"), 0);
    EXPECT_EQ(Stored("Left"), 120);
    EXPECT_EQ(Stored("Height"), 480);
}
