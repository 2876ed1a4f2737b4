// kst.exe on the sample office, its view tabs clicked with the mouse as a
// new user clicks them: each view shows its picture on the screen as soon as
// its tab is clicked, the first time and every time after, with no further
// click or mouse move to bring it up.
#include "ProgramTestSupport.h"
#include "ScreenExpectations.h"

#include "app/KstDoc.h"
#include "app/PlanView.h"
#include "app/ViewPagePane.h"
#include "kstIO/InPlaceEditStubManager.h"
#include "kstIO/KestrinFile.h"
#include "kstIO/Wksurf.h"
#include "tests/support/MessageBoxWatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace kst::programtest;

constexpr char kPlanHint[] =
    "Click on items individually, or draw a box to include many items, then click VIEW 3D.";
// What the sample office shows, read from the document as the program
// reads it.
struct SampleOffice
{
    CRegion2 floor;
    COLORREF background = 0;
};

SampleOffice ReadSampleOffice(const std::wstring& path)
{
    const std::string narrow(path.begin(), path.end());
    SampleOffice office;
    {
        kst::testdoc::MessageBoxWatcher boxes;
        CKstDoc doc;
        if (doc.OnOpenDocument(narrow.c_str()) && doc.GetWorkSurface() != nullptr)
        {
            const CWksurf::FloorRect& f = doc.GetWorkSurface()->GetFloorRect();
            office.floor = CRegion2{CRange(std::max(f.x1, f.x2), std::min(f.x1, f.x2)),
                                    CRange(std::max(f.y1, f.y2), std::min(f.y1, f.y2))};
        }
        XInPlaceEditStubManager::GetInstance().DeleteAll();
    }
    CKestrinFile file(narrow.c_str(), CCompoundFile::modeOpen, STGM_READ | STGM_SHARE_DENY_WRITE);
    file.SerializeBackgroundColor(office.background);
    return office;
}

// The plan of the floor in a view of that client area, placed as the view
// places it: the whole floor fitted into the client area.
std::vector<Expected> PlanPicture(const RECT& client, const CRegion2& floor)
{
    const auto screen = [&](double x, double y) { return PlanPointOnScreen(client, floor, x, y); };
    // Along a line a grid point step and a quarter inside the floor's far
    // edge: no item stands there, and no grid line or grid point runs along
    // it.
    const double y = floor.y.largest - C2DView::kGridPointSpacing * 1.25;
    const double step = C2DView::kGridPointSpacing;
    return {
        {screen(floor.x.smallest + 2.5 * step, y), Rgb(C2DView::kFloorColor), 0, "the paper"},
        {screen(C2DView::kFineGridSpacing * 0.5, y), Rgb(C2DView::kFloorColor), 0, "the paper"},
        {screen(floor.x.largest - 2.5 * step, y), Rgb(C2DView::kFloorColor), 0, "the paper"},
        {screen(floor.x.smallest, y), Rgb(C2DView::kFloorEdgeColor), 1, "the floor's left edge"},
        {screen(floor.x.largest, y), Rgb(C2DView::kFloorEdgeColor), 1, "the floor's right edge"},
        {screen(0.0, y), Rgb(C2DView::kCoarseGridColor), 1, "the coarse grid line through 0"},
    };
}

// The 3D office's background where nothing of the office is drawn: near
// the top and down the left side of the client area, away from the
// navigation button in its corner: the office fitted to the view fills its
// middle and its right.
std::vector<Expected> OfficePicture(const RECT& client, COLORREF background)
{
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    return {
        {POINT{client.left + width / 4, client.top + 20}, Rgb(background), 0, "the 3D background"},
        {POINT{client.left + 20, client.top + height / 3}, Rgb(background), 0, "the 3D background"},
    };
}

// Whether the screen inside the rectangle shows anything but one colour: a
// view that has drawn its picture, not one left erased.
bool ShowsMoreThanOneColour(const RECT& rect)
{
    const ScreenPicture picture = ScreenPicture::Capture();
    const unsigned first = picture.At(rect.left + 8, rect.top + 8);
    for (int y = rect.top + 8; y < rect.bottom - 8; y += 4)
        for (int x = rect.left + 8; x < rect.right - 8; x += 4)
            if (picture.At(x, y) != first)
                return true;
    return false;
}

class ProgramViewTabsTest : public ::testing::Test
{
protected:
    ProfileGuard profile;
};

TEST_F(ProgramViewTabsTest, EveryViewShowsItsPictureAsSoonAsItsTabIsClicked)
{
    const std::wstring document = ScratchFolder(L"tabs") + L"\\office.kst";
    ASSERT_TRUE(::CopyFileW(SampleDocumentPath().c_str(), document.c_str(), FALSE));
    const SampleOffice office = ReadSampleOffice(document);
    ASSERT_FALSE(office.floor.IsEmpty());
    const std::string note = FirstNoteOf(document);
    ASSERT_FALSE(note.empty());

    RunningProgram program(L"\"" + document + L"\"");
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.WaitForText(note));
    const HWND hMain = program.WaitForMainWindow();
    ASSERT_NE(hMain, nullptr);
    const HWND hView3D = program.FindChild("VIEW 3D");
    const HWND hSelect2D = program.FindChild("SELECT 2D");
    const HWND hProductOrder = program.FindChild("PRODUCT ORDER");
    ASSERT_NE(hView3D, nullptr);
    ASSERT_NE(hSelect2D, nullptr);
    ASSERT_NE(hProductOrder, nullptr);

    // The room between the tabs and the status texts, where the views show.
    RECT room = ClientOnScreen(::GetParent(hView3D));
    room.top += CViewPagePane::kTabHeight;
    room.bottom -= CViewPagePane::kStatusHeight;

    const HWND hOffice = ShownRenderView(hMain);
    ASSERT_NE(hOffice, nullptr);
    const auto officePicture = [&]
    { return OfficePicture(ClientOnScreen(hOffice), office.background); };
    EXPECT_EQ(WaitForPicture(officePicture, "tabs-office-first"), "");

    // The plan, the first time it shows.
    RunningProgram::ClickWithMouse(hSelect2D);
    ASSERT_TRUE(program.WaitForText(kPlanHint));
    HWND hPlan = nullptr;
    ASSERT_TRUE(
        WaitUntil([&] { return (hPlan = ShownRenderView(hMain)) != nullptr && hPlan != hOffice; }));
    const auto planPicture = [&] { return PlanPicture(ClientOnScreen(hPlan), office.floor); };
    EXPECT_EQ(WaitForPicture(planPicture, "tabs-plan-first"), "");

    // The product order shows its report: the view's white margin at the
    // top left, and the grey caption bars of the sections down its left side.
    const auto productOrderPicture = [&]
    {
        const unsigned window = Rgb(::GetSysColor(COLOR_WINDOW));
        return std::vector<Expected>{
            {POINT{room.left + 3, room.top + 3}, window, 0, "the report's margin"},
        };
    };
    RunningProgram::ClickWithMouse(hProductOrder);
    ASSERT_TRUE(WaitUntil([&] { return ShownRenderView(hMain) == nullptr; }));
    EXPECT_EQ(WaitForPicture(productOrderPicture, "tabs-product-order-first"), "");
    EXPECT_TRUE(WaitUntil([&] { return ShowsMoreThanOneColour(room); }, kPictureWaitMs))
        << "the report is drawn the first time its tab is clicked";

    // Each of them again.
    RunningProgram::ClickWithMouse(hView3D);
    ASSERT_TRUE(WaitUntil([&] { return ShownRenderView(hMain) == hOffice; }));
    EXPECT_EQ(WaitForPicture(officePicture, "tabs-office-again"), "");

    RunningProgram::ClickWithMouse(hSelect2D);
    ASSERT_TRUE(WaitUntil([&] { return ShownRenderView(hMain) == hPlan; }));
    EXPECT_EQ(WaitForPicture(planPicture, "tabs-plan-again"), "");

    RunningProgram::ClickWithMouse(hProductOrder);
    ASSERT_TRUE(WaitUntil([&] { return ShownRenderView(hMain) == nullptr; }));
    EXPECT_EQ(WaitForPicture(productOrderPicture, "tabs-product-order-again"), "");
    EXPECT_TRUE(ShowsMoreThanOneColour(room)) << "the report is drawn again";

    EXPECT_FALSE(program.WaitForDialog(0).has_value());
    EXPECT_EQ(program.Close(), DWORD{0});
}

} // namespace
