// kst.exe on the sample office with its imported AutoCAD floor and lounge
// furniture: SELECT 2D shows the floor's lines and fills in their layer
// colours under the plan's items, without the layer this placement hides,
// and picking still picks items; VIEW 3D shows the floor drawing and the
// symbols' meshes, lit, in all three floor modes.
#include "ProgramTestSupport.h"
#include "SampleOfficeOnScreen.h"
#include "ScreenExpectations.h"

#include "resources/PaneIds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{

using namespace kst::programtest;
using kstsample::PlanPoint;

// Places of the imported drawings, in plan inches: a point on the meeting
// room door's swing (centre (300, 150), radius 36), the first column's
// middle (under the solid hatch), the middle lounge chair's seat.
const PlanPoint kDoorSwing{300 + 36 * std::numbers::sqrt2 / 2, 150 + 36 * std::numbers::sqrt2 / 2};
constexpr PlanPoint kColumn{100, 140};
constexpr PlanPoint kLoungeSeat{60 + 15, 300 + 10};
constexpr double kSeatTop = 18 * kstsample::kPlacementScale;
// The drawing's colours: A-DOOR index 3, A-HATCH index 9, the dimension's
// A-DIMS index 4, the chairs' fabric.
constexpr unsigned kDoorGreen = 0x00FF00;
constexpr unsigned kHatchGrey = 0xC0C0C0;
constexpr unsigned kDimensionCyan = 0x00FFFF;
constexpr unsigned kFabric = 0x2850A0;

auto Near(unsigned expected, int tolerance)
{
    return [=](unsigned pixel)
    {
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) -
                         static_cast<int>((expected >> shift) & 0xFF)) > tolerance)
                return false;
        return true;
    };
}

// Green clearly above red and blue, however lit.
bool Greenish(unsigned pixel)
{
    const int r = static_cast<int>((pixel >> 16) & 0xFF);
    const int g = static_cast<int>((pixel >> 8) & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    return g > 60 && g > r + 40 && g > b + 40;
}

// Blue the strongest channel, red the weakest: the fabric, lit.
bool FabricShade(unsigned pixel)
{
    const int r = static_cast<int>((pixel >> 16) & 0xFF);
    const int g = static_cast<int>((pixel >> 8) & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    return b > 60 && b > g + 20 && g > r;
}

class ProgramImportedFloorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = ScratchFolder(L"importedfloor");
        document = folder + L"\\office.kst";
        reference = folder + L"\\reference.kst";
        ASSERT_TRUE(::CopyFileW(SampleDocumentPath().c_str(), document.c_str(), FALSE));
        ASSERT_TRUE(::CopyFileW(SampleDocumentPath().c_str(), reference.c_str(), FALSE));
    }

    ProfileGuard profile;
    std::wstring folder;
    std::wstring document;
    std::wstring reference;
};

TEST_F(ProgramImportedFloorTest, ThePlanShowsTheFloorInItsLayerColoursUnderTheItemsAndStillPicks)
{
    const SampleOffice3D office(reference);
    ASSERT_TRUE(office.opened);
    RunningProgram program(L"\"" + document + L"\"");
    ASSERT_TRUE(program.Started());
    const HWND hMain = program.WaitForMainWindow();
    ASSERT_NE(hMain, nullptr);
    ASSERT_TRUE(program.WaitForTitleContaining("office.kst"));
    const HWND hPlan = ShowPlan(program, hMain);
    ASSERT_NE(hPlan, nullptr);
    const RECT client = ClientOnScreen(hPlan);
    const auto onPlan = [&](const PlanPoint& plan)
    {
        const PlanPoint at = kstsample::ToLayout(plan);
        return PlanPointOnScreen(client, office.FloorRegion(), at.x, at.y);
    };
    const auto plan = [&]
    {
        return std::vector<Expected>{
            {onPlan(kDoorSwing), kDoorGreen, 2, "the door's swing in its layer's green",
             Near(kDoorGreen, 8)},
            {onPlan(kColumn), kHatchGrey, 0, "the column under its hatch's solid grey",
             Near(kHatchGrey, 8)},
        };
    };
    EXPECT_EQ(WaitForPicture(plan, "imported-floor-plan"), "");

    // The dimension's layer is frozen for this placement: nothing of its
    // cyan anywhere in the plan.
    const ScreenPicture picture = ScreenPicture::Capture();
    int cyan = 0;
    for (int y = client.top; y < client.bottom; ++y)
        for (int x = client.left; x < client.right; ++x)
            cyan += picture.At(x, y) == kDimensionCyan;
    EXPECT_EQ(cyan, 0);

    // The floor is never picked in place of the furniture on it: a click on
    // a lounge chair picks the chair.
    const POINT pick = onPlan(kLoungeSeat);
    ::SetCursorPos(pick.x, pick.y);
    INPUT clicks[2] = {};
    clicks[0].type = clicks[1].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ASSERT_EQ(::SendInput(2, clicks, sizeof(INPUT)), 2u);
    EXPECT_TRUE(program.WaitForText("Partial Office"));
    EXPECT_TRUE(program.SaveScreenshot(program.MainWindow(), "imported-floor-plan-picked"));
    EXPECT_FALSE(program.WaitForDialog(0).has_value());
    EXPECT_EQ(program.Close(), DWORD{0});
}

TEST_F(ProgramImportedFloorTest, TheOfficeShowsTheFloorDrawingAndTheSymbolsMeshesInEveryFloorMode)
{
    const SampleOffice3D office(reference);
    ASSERT_TRUE(office.opened);
    RunningProgram program(L"\"" + document + L"\"");
    ASSERT_TRUE(program.Started());
    const HWND hMain = program.WaitForMainWindow();
    ASSERT_NE(hMain, nullptr);
    ASSERT_TRUE(program.WaitForTitleContaining("office.kst"));
    HWND hOffice = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hOffice = ShownRenderView(hMain)) != nullptr; }));
    const RECT client = ClientOnScreen(hOffice);
    const OfficeOnScreen screen(client, FramingCamera(*office.doc.GetWorkSurface(),
                                                      client.right - client.left,
                                                      client.bottom - client.top));
    struct Mode
    {
        int control;
        const char* name;
        double seatTop;
    };
    // Flat, the chair lies on the floor.
    const Mode modes[] = {{IDC_FLOOR_TRANSPARENT, "imported-office-transparent", kSeatTop},
                          {IDC_FLOOR_SOLID, "imported-office-solid", kSeatTop},
                          {IDC_FLOOR_FLAT, "imported-office-flat", kSeatTop}};
    for (const Mode& mode : modes)
    {
        SCOPED_TRACE(mode.name);
        const HWND hButton = FindControl(hMain, mode.control);
        ASSERT_NE(hButton, nullptr);
        RunningProgram::ClickWithMouse(hButton);
        const auto expected = [&]
        {
            return std::vector<Expected>{
                {screen.AtPlan(kDoorSwing, 1.0), kDoorGreen, 2, "the door's swing", Greenish},
                {screen.AtPlan(kLoungeSeat, mode.seatTop), kFabric, 2,
                 "a lounge chair's seat in its fabric, lit", FabricShade},
            };
        };
        EXPECT_EQ(WaitForPicture(expected, mode.name), "");
    }
    EXPECT_FALSE(program.WaitForDialog(0).has_value());
    EXPECT_EQ(program.Close(), DWORD{0});
}

} // namespace
