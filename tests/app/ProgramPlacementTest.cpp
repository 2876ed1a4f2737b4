// The main window's place between runs of kst.exe: kept in the profile when
// the window closes, taken up again at the next start.
#include "ProgramTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using namespace kst::programtest;

constexpr char kPosition[] = "Position";

// Holds a corner and a size, not two corners: {120, 90, 900, 680} spans x from 120 to 1020 and y
// from 90 to 770.
struct Placement
{
    long left;
    long top;
    long width;
    long height;
};

// Reads the profile, so call it once the program has closed. A value missing from the profile
// matches no number and fails its line. The casts compare as unsigned: a left of -8 would have to
// be stored as 4294967288.
void ExpectStored(const Placement& expected, DWORD maximized)
{
    EXPECT_EQ(ProfileGuard::ReadInt(kPosition, "Left"), static_cast<DWORD>(expected.left));
    EXPECT_EQ(ProfileGuard::ReadInt(kPosition, "Top"), static_cast<DWORD>(expected.top));
    EXPECT_EQ(ProfileGuard::ReadInt(kPosition, "Width"), static_cast<DWORD>(expected.width));
    EXPECT_EQ(ProfileGuard::ReadInt(kPosition, "Height"), static_cast<DWORD>(expected.height));
    EXPECT_EQ(ProfileGuard::ReadInt(kPosition, "Maximized"), maximized);
}

// Compares the outer window rectangle in screen coordinates, frame included, and turns its right
// and bottom edges into a width and height first.
void ExpectShownAt(HWND hWnd, const Placement& expected)
{
    EXPECT_FALSE(::IsZoomed(hWnd));
    RECT rect{};
    ::GetWindowRect(hWnd, &rect);
    EXPECT_EQ(rect.left, expected.left);
    EXPECT_EQ(rect.top, expected.top);
    EXPECT_EQ(rect.right - rect.left, expected.width);
    EXPECT_EQ(rect.bottom - rect.top, expected.height);
}

class ProgramPlacementTest : public ::testing::Test
{
protected:
    ProfileGuard profile;
};

TEST_F(ProgramPlacementTest, AMaximizedWindowIsStoredMaximizedAndComesBackSo)
{
    {
        // The inner scope ends the first run before the profile is read and the second run starts.
        RunningProgram program;
        ASSERT_NE(program.WaitForMainWindow(), nullptr);
        ASSERT_TRUE(::IsZoomed(program.MainWindow()));
        ASSERT_EQ(program.Close(), DWORD{0});
    }
    EXPECT_EQ(ProfileGuard::ReadInt(kPosition, "Maximized"), DWORD{1});
    // The size the window had before it was maximized; the system chose it.
    EXPECT_GT(ProfileGuard::ReadInt(kPosition, "Width").value_or(0), 0u);
    EXPECT_GT(ProfileGuard::ReadInt(kPosition, "Height").value_or(0), 0u);

    RunningProgram again;
    ASSERT_NE(again.WaitForMainWindow(), nullptr);
    EXPECT_TRUE(::IsZoomed(again.MainWindow()));
    EXPECT_EQ(again.Close(), DWORD{0});
}

TEST_F(ProgramPlacementTest, ANormalWindowIsStoredWhereTheUserLeftItAndComesBackThere)
{
    // Differs from the moved place below in all four numbers, so a value left over from the first
    // start can't pass for a saved one.
    const Placement stored{120, 90, 900, 680};
    ProfileGuard::WriteInt(kPosition, "Left", stored.left);
    ProfileGuard::WriteInt(kPosition, "Top", stored.top);
    ProfileGuard::WriteInt(kPosition, "Width", stored.width);
    ProfileGuard::WriteInt(kPosition, "Height", stored.height);
    ProfileGuard::WriteInt(kPosition, "Maximized", 0);

    const Placement moved{200, 150, 850, 640};
    {
        RunningProgram program;
        ASSERT_NE(program.WaitForMainWindow(), nullptr);
        ExpectShownAt(program.MainWindow(), stored);
        // The user moves and sizes the window.
        ASSERT_TRUE(::SetWindowPos(program.MainWindow(), nullptr, moved.left, moved.top,
                                   moved.width, moved.height, SWP_NOZORDER | SWP_NOACTIVATE));
        // Left and width are enough to see the move arrive: they go from 120 and 900 to 200 and
        // 850. Top and height are checked after closing, through the profile.
        ASSERT_TRUE(WaitUntil(
            [&]
            {
                RECT rect{};
                ::GetWindowRect(program.MainWindow(), &rect);
                return rect.left == moved.left && rect.right - rect.left == moved.width;
            }));
        EXPECT_TRUE(program.SaveScreenshot(program.MainWindow(), "placement-moved"));
        // Closing has to come before the stored values are checked, since the place is written as
        // the window closes.
        ASSERT_EQ(program.Close(), DWORD{0});
    }
    ExpectStored(moved, 0);

    RunningProgram again;
    ASSERT_NE(again.WaitForMainWindow(), nullptr);
    ExpectShownAt(again.MainWindow(), moved);
    EXPECT_EQ(again.Close(), DWORD{0});
}

} // namespace
