// kst.exe on the sample office, looked at in VIEW 3D as the user sees it on
// the screen: the floor, a wall, the furniture's materials and the wood's
// grain where the camera puts them; the marked storage cabinet see-through
// in the transparent floor mode and flat in the 2D mode; and once a
// workstation is picked in the plan, that workstation alone on its own
// piece of floor. The places come from the sample's layout through the
// camera the 3D view frames the office with.
#include "ProgramTestSupport.h"
#include "SampleOfficeOnScreen.h"
#include "ScreenExpectations.h"

#include "app/KstDoc.h"
#include "app/OfficeView.h"
#include "kstIO/InPlaceEditStubManager.h"
#include "kstIO/KestrinFile.h"
#include "kstIO/Wksurf.h"
#include "resources/PaneIds.h"
#include "tests/app/ViewTestSupport.h"
#include "tests/support/CameraProjection.h"
#include "tests/support/MessageBoxWatcher.h"
#include "tools/kstsample/OfficeLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace kst::programtest;
using kstsample::PlanPoint;

// Heights of the sample's furniture on the layout's floor: inches at the
// plan's scale.
constexpr double kSeatTop = 18 * kstsample::kPlacementScale;
constexpr double kDeskTop = 29 * kstsample::kPlacementScale;
constexpr double kStorageTop = kstsample::kStorageHeight * kstsample::kPlacementScale;
constexpr double kWallHeight = 108 * kstsample::kPlacementScale;
constexpr double kWallThickness = 3 * kstsample::kPlacementScale;

struct Colour
{
    double r, g, b;
};

Colour Of(unsigned rgb)
{
    return {static_cast<double>((rgb >> 16) & 0xFF), static_cast<double>((rgb >> 8) & 0xFF),
            static_cast<double>(rgb & 0xFF)};
}

unsigned Pack(double r, double g, double b)
{
    const auto byte = [](double c)
    { return static_cast<unsigned>(std::lround(std::clamp(c, 0.0, 255.0))); };
    return (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

// Within tolerance of the colour in every channel.
auto Near(unsigned expected, int tolerance)
{
    return [=](unsigned pixel)
    {
        const Colour a = Of(pixel);
        const Colour e = Of(expected);
        return std::abs(a.r - e.r) <= tolerance && std::abs(a.g - e.g) <= tolerance &&
               std::abs(a.b - e.b) <= tolerance;
    };
}

// A lit surface of the colour: whatever the light's strength, its channels
// keep the colour's proportions to its brightest channel (the sample's
// lights are only slightly warm).
auto LitShadeOf(unsigned base)
{
    return [=](unsigned pixel)
    {
        const Colour p = Of(pixel);
        const Colour c = Of(base);
        const double pTop = std::max({p.r, p.g, p.b});
        const double cTop = std::max({c.r, c.g, c.b});
        if (pTop < 30)
            return false;
        const double tolerance = 0.12;
        return std::abs(p.r / pTop - c.r / cTop) <= tolerance &&
               std::abs(p.g / pTop - c.g / cTop) <= tolerance &&
               std::abs(p.b / pTop - c.b / cTop) <= tolerance;
    };
}

// A ghost: its material, lit, a quarter opaque over what lies behind it.
auto GhostOf(unsigned material, unsigned behind)
{
    return [=](unsigned pixel)
    {
        const Colour p = Of(pixel);
        const Colour b = Of(behind);
        const auto front = [](double seen, double under) { return (seen - 0.75 * under) / 0.25; };
        const double r = front(p.r, b.r);
        const double g = front(p.g, b.g);
        const double bl = front(p.b, b.b);
        if (std::min({r, g, bl}) < 0 || std::max({r, g, bl}) > 255 + 12)
            return false;
        return LitShadeOf(material)(Pack(r, g, bl));
    };
}

// Places of the sample office, in plan inches: an empty patch of floor
// between the back row of workstations and the storage cabinet, the back
// row's first and last workstations, the cabinet.
constexpr PlanPoint kOpenFloor{105, 300};
const PlanPoint kBackRow = kstsample::WorkstationOrigin(3);
const PlanPoint kBackRowLast = kstsample::WorkstationOrigin(5);
constexpr int kBackRowCluster = kstsample::kFirstWorkstationCluster + 3;

PlanPoint DeskMiddle(const PlanPoint& origin)
{
    return {origin.x + kstsample::kDeskWidth / 2, origin.y + kstsample::kDeskDepth / 2};
}

constexpr PlanPoint kStorageMiddle{(kstsample::kStorageMin.x + kstsample::kStorageMax.x) / 2,
                                   (kstsample::kStorageMin.y + kstsample::kStorageMax.y) / 2};

// The sample's materials: the plan's colours of chairs and cabinet, the wood
// grain's middle shade, the solid walls' colour.
constexpr unsigned kFabric = 0x2050A0;
constexpr unsigned kLaminate = 0x508040;
constexpr unsigned kWoodGrain = 0x956535;
const unsigned kSolidWall = Pack(0.85 * 255, 0.85 * 255, 0.82 * 255);

// The wood's grain: the desk top shows more than one shade of the wood.
auto GrainAround(const ScreenPicture& picture, POINT at)
{
    int darkest = 255;
    int lightest = 0;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
        {
            const int red = static_cast<int>((picture.At(at.x + dx, at.y + dy) >> 16) & 0xFF);
            darkest = std::min(darkest, red);
            lightest = std::max(lightest, red);
        }
    return lightest - darkest;
}

class ProgramOffice3DTest : public ::testing::Test
{
protected:
    ProfileGuard profile;
};

TEST_F(ProgramOffice3DTest, TheSampleOfficeShowsItsFloorWallsFurnitureAndFloorModes)
{
    // The program opens one copy; the test reads another, which it holds open.
    const std::wstring folder = ScratchFolder(L"office3d");
    const std::wstring document = folder + L"\\office.kst";
    const std::wstring reference = folder + L"\\reference.kst";
    ASSERT_TRUE(::CopyFileW(SampleDocumentPath().c_str(), document.c_str(), FALSE));
    ASSERT_TRUE(::CopyFileW(SampleDocumentPath().c_str(), reference.c_str(), FALSE));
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
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    const OfficeOnScreen screen(client, FramingCamera(*office.doc.GetWorkSurface(), width, height));

    const HWND hTransparent = FindControl(hMain, IDC_FLOOR_TRANSPARENT);
    const HWND hSolid = FindControl(hMain, IDC_FLOOR_SOLID);
    const HWND hFlat = FindControl(hMain, IDC_FLOOR_FLAT);
    ASSERT_NE(hTransparent, nullptr);
    ASSERT_NE(hSolid, nullptr);
    ASSERT_NE(hFlat, nullptr);

    const PlanPoint desk = DeskMiddle(kBackRow);
    const PlanPoint chair = kstsample::WorkstationChair(kBackRow);

    const unsigned background = Rgb(office.background);
    // Transparent, the mode a new user starts in: the floor, the chairs in
    // their fabric, the desks in their wood, and the marked cabinet as a
    // ghost over the floor behind it.
    const auto transparent = [&]
    {
        return std::vector<Expected>{
            {screen.AtPlan(kOpenFloor, 0), office.floor, 0, "the floor", Near(office.floor, 2)},
            {screen.AtPlan(chair, kSeatTop), kFabric, 1, "a chair's seat", LitShadeOf(kFabric)},
            {screen.AtPlan(desk, kDeskTop), kWoodGrain, 1, "a desk's top", LitShadeOf(kWoodGrain)},
            {screen.AtPlan(kStorageMiddle, kStorageTop), background, 0,
             "the marked cabinet's top, a ghost over the background behind it",
             GhostOf(kLaminate, background)},
        };
    };
    EXPECT_EQ(WaitForPicture(transparent, "office3d-transparent"), "");
    {
        const ScreenPicture picture = ScreenPicture::Capture();
        EXPECT_GT(GrainAround(picture, screen.AtPlan(desk, kDeskTop)), 8)
            << "the desk top shows the wood's grain";
    }

    // Solid: the front wall's face in the walls' colour, the cabinet solid
    // and lit as the rest of the furniture.
    RunningProgram::ClickWithMouse(hSolid);
    const PlanPoint wallMiddle{kstsample::kFloorWidth / 2, 0};
    const auto solid = [&]
    {
        const PlanPoint foot = kstsample::ToLayout(wallMiddle);
        return std::vector<Expected>{
            {screen.At(foot.x, foot.y - kWallThickness / 2, kWallHeight / 2), kSolidWall, 0,
             "the front wall", Near(kSolidWall, 2)},
            {screen.AtPlan(kStorageMiddle, kStorageTop), kLaminate, 1,
             "the marked cabinet's top, solid in its laminate", LitShadeOf(kLaminate)},
        };
    };
    EXPECT_EQ(WaitForPicture(solid, "office3d-solid"), "");

    // 2D: the walls are lines on the floor, the cabinet lies flat in its own
    // colour where it stands, and nothing stands where its top was.
    RunningProgram::ClickWithMouse(hFlat);
    const auto flat = [&]
    {
        return std::vector<Expected>{
            {screen.AtPlan(kStorageMiddle, 0), kLaminate, 0, "the flattened cabinet",
             Near(kLaminate, 3)},
            {screen.AtPlan({kStorageMiddle.x, kstsample::kStorageMin.y - 6}, kStorageTop),
             office.floor, 0, "the floor over the flattened cabinet", Near(office.floor, 2)},
            {screen.AtPlan(chair, kSeatTop), kFabric, 1, "a chair's seat", LitShadeOf(kFabric)},
        };
    };
    EXPECT_EQ(WaitForPicture(flat, "office3d-flat"), "");

    // A workstation picked in the plan: VIEW 3D shows it alone, on the floor
    // of its own extents, and the rest of the office is gone.
    const HWND hView3D = program.FindChild("VIEW 3D");
    ASSERT_NE(hView3D, nullptr);
    const HWND hPlan = ShowPlan(program, hMain);
    ASSERT_NE(hPlan, nullptr);
    program.Settle();
    const PlanPoint deskOnFloor = kstsample::ToLayout(desk);
    const POINT pick = PlanPointOnScreen(ClientOnScreen(hPlan), office.FloorRegion(), deskOnFloor.x,
                                         deskOnFloor.y);
    ::SetCursorPos(pick.x, pick.y);
    INPUT clicks[2] = {};
    clicks[0].type = clicks[1].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ASSERT_EQ(::SendInput(2, clicks, sizeof(INPUT)), 2u);
    program.Settle();
    RunningProgram::ClickWithMouse(hView3D);
    ASSERT_TRUE(WaitUntil([&] { return ShownRenderView(hMain) == hOffice; }));
    const auto picked = [&]
    {
        return std::vector<Expected>{
            {screen.AtPlan(chair, kSeatTop), kFabric, 1, "the picked workstation's chair",
             LitShadeOf(kFabric)},
            {screen.AtPlan(kOpenFloor, 0), background, 0, "the background beyond its floor",
             Near(background, 2)},
            {screen.AtPlan(kstsample::WorkstationChair(kBackRowLast), kSeatTop), background, 0,
             "the background where another workstation stood", Near(background, 2)},
        };
    };
    EXPECT_EQ(WaitForPicture(picked, "office3d-picked"), "")
        << "workstation " << kBackRowCluster << " picked at " << pick.x << ", " << pick.y;

    EXPECT_FALSE(program.WaitForDialog(0).has_value());
    EXPECT_EQ(program.Close(), DWORD{0});
}

} // namespace
