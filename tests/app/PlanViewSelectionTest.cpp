// Selecting on the plan view with real mouse messages through the selection
// controller: a click selects the items under it and a click on empty floor
// clears, a drag selects what lies inside, short drags are clicks, and the
// selection shows in the picture; also on the sample office read from its
// document.

#include "app/PlanView.h"

#include "app/KstDoc.h"
#include "app/SelectController.h"
#include "kstIO/InPlaceEditStubManager.h"
#include "kstIO/ShapePrim2d.h"
#include "kstIO/ViewCluster.h"
#include "kstIO/Wksurf.h"
#include "render2d/GDI2DRenderer.h"
#include "tests/app/ViewTestSupport.h"
#include "tests/support/MessageBoxWatcher.h"
#include "tests/support/PrivateSampleCopy.h"
#include "tests/support/RecordingRenderer2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using Ids = std::vector<UINT>;

namespace
{

constexpr COLORREF kDeskColor = RGB(200, 40, 40);

std::unique_ptr<CPoly2d> Square(double x0, double y0, double x1, double y1)
{
    return std::make_unique<CPoly2d>(std::vector<CPoint2>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

void AddDesk(CWksurf& layout, int id, double x0, double y0, double x1, double y1)
{
    CViewCluster* cluster = layout.GetOrCreateCluster(id);
    cluster->GetBucket(kDeskColor, 0)->AddTail(Square(x0, y0, x1, y1));
    cluster->GetSelectionBucket()->AddTail(Square(x0, y0, x1, y1));
}

Ids Selected(const CWksurf& layout)
{
    CWksurf::ItemIdList list;
    layout.GetSelectedItemIds(list);
    Ids ids;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        ids.push_back(list.GetNext(pos));
    return ids;
}

// Presses, drags and releases in client pixels, as the mouse would.
class Mouse
{
public:
    explicit Mouse(HWND hWnd) : m_hWnd(hWnd) {}

    void Drag(CPoint from, CPoint to) const
    {
        Send(WM_LBUTTONDOWN, MK_LBUTTON, from);
        Send(WM_MOUSEMOVE, MK_LBUTTON, CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
        Send(WM_MOUSEMOVE, MK_LBUTTON, to);
        Send(WM_LBUTTONUP, 0, to);
    }
    void Click(CPoint at) const { Drag(at, at); }
    void Send(UINT message, WPARAM flags, CPoint at) const
    {
        ::SendMessageA(m_hWnd, message, flags, MAKELPARAM(at.x, at.y));
    }

private:
    HWND m_hWnd;
};

// The plan of three desks on a 480 by 360 floor, which fills the view, with
// the selection controller installed as the main frame does.
class PlanViewSelectionTest : public ::testing::Test
{
protected:
    void Start(bool bRealRenderer = false)
    {
        host.reset();
        layout = std::make_unique<CWksurf>();
        layout->SetFloorExtents(0, 0, 480, 360);
        AddDesk(*layout, 1, 60, 60, 180, 120);
        AddDesk(*layout, 2, 240, 60, 360, 120);
        AddDesk(*layout, 3, 60, 240, 180, 300);
        layout->MakeClusterExtents();
        host = std::make_unique<ViewHost<C2DView>>();
        ASSERT_NE(host->View(), nullptr);
        View().SetWorkSurface(layout.get());
        if (bRealRenderer)
            View().SetRendererFactory(MakeFactory<I2DRenderer>([] { return new X2DGDIRenderer; }));
        else
            View().SetRendererFactory(
                MakeFactory<I2DRenderer>([] { return new RecordingRenderer2D; }));
        host->InitialUpdate();
        View().ZoomAll();
        ASSERT_TRUE(View().SetController(&controller));
    }
    void TearDown() override { host.reset(); }

    [[nodiscard]] C2DView& View() const { return **host; }
    [[nodiscard]] CPoint DeviceOf(double x, double y) const
    {
        return View().GetViewport().WorldToDevice(CPoint2(x, y));
    }
    [[nodiscard]] Mouse TheMouse() const { return Mouse(host->ViewHandle()); }

    // Outlives the view, which lets go of it as it goes.
    XKSTSelectController controller;
    std::unique_ptr<CWksurf> layout;
    std::unique_ptr<ViewHost<C2DView>> host;
};

TEST_F(PlanViewSelectionTest, ClicksAndDragsSelectThroughTheController)
{
    struct Gesture
    {
        CPoint2 from;
        CPoint2 to;
    };
    struct Case
    {
        const char* name;
        std::vector<Gesture> gestures;
        Ids expected;
    };
    const Case cases[] = {
        {"a click selects the item under it", {{{100, 90}, {100, 90}}}, {1}},
        {"a second item joins", {{{100, 90}, {100, 90}}, {{300, 80}, {300, 80}}}, {1, 2}},
        {"a click on empty floor clears", {{{100, 90}, {100, 90}}, {{420, 200}, {420, 200}}}, {}},
        {"a drag selects what lies wholly inside", {{{40, 140}, {380, 40}}}, {1, 2}},
        {"a drag the other way round", {{{380, 40}, {40, 140}}}, {1, 2}},
        {"half an item is not inside", {{{40, 140}, {300, 40}}}, {1}},
        // 3 pixels high: a click at the release point, on desk 2.
        {"a flat drag is a click where it ends", {{{90, 90}, {300, 92}}}, {2}},
        // 4 pixels wide, from empty floor onto desk 3.
        {"a narrow drag is a click too", {{{115, 180}, {121, 270}}}, {3}},
    };
    for (const Case& c : cases)
    {
        Start();
        for (const Gesture& g : c.gestures)
            TheMouse().Drag(DeviceOf(g.from.x, g.from.y), DeviceOf(g.to.x, g.to.y));
        EXPECT_EQ(Selected(*layout), c.expected) << c.name;
        EXPECT_NE(::GetCapture(), host->ViewHandle()) << c.name;
        EXPECT_TRUE(controller.GetDragRect().IsRectEmpty()) << c.name;
    }
}

TEST_F(PlanViewSelectionTest, ASelectionRepaintsTheViewWithTheItemHighlighted)
{
    Start(true);
    host->Repaint();
    const CPoint desk1 = DeviceOf(100, 90);
    const CPoint desk2 = DeviceOf(300, 90);
    ASSERT_TRUE(IsNear(ClientPicture(host->ViewHandle()).At(desk1.x, desk1.y), kDeskColor));

    ::ValidateRect(host->ViewHandle(), nullptr);
    TheMouse().Click(desk1);
    RECT update{};
    EXPECT_TRUE(::GetUpdateRect(host->ViewHandle(), &update, FALSE)) << "the view repaints";
    ::UpdateWindow(host->ViewHandle());

    const ClientPicture picture(host->ViewHandle());
    picture.Save("plan_view_selected");
    EXPECT_TRUE(IsNear(picture.At(desk1.x, desk1.y), CViewCluster::kSelectedOutlineColor));
    EXPECT_TRUE(IsNear(picture.At(desk2.x, desk2.y), kDeskColor));
}

TEST_F(PlanViewSelectionTest, ARightClickDuringADragSelectsNothing)
{
    Start();
    const Mouse mouse = TheMouse();
    mouse.Send(WM_LBUTTONDOWN, MK_LBUTTON, DeviceOf(40, 140));
    mouse.Send(WM_MOUSEMOVE, MK_LBUTTON, DeviceOf(380, 40));
    ASSERT_FALSE(controller.GetDragRect().IsRectEmpty());
    mouse.Send(WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, DeviceOf(380, 40));
    EXPECT_TRUE(controller.GetDragRect().IsRectEmpty());
    EXPECT_NE(::GetCapture(), host->ViewHandle());
    mouse.Send(WM_LBUTTONUP, 0, DeviceOf(380, 40));
    EXPECT_TRUE(Selected(*layout).empty());
}

TEST(PlanViewSampleTest, TheSampleOfficeSelectsWorkstationsByClickAndDrag)
{
    // A document of the test's own, which the view does not take along when
    // it goes.
    class Document : public CKstDoc
    {
    public:
        Document() { m_bAutoDelete = FALSE; }
    };
    kst::testdoc::MessageBoxWatcher boxes;
    Document doc;
    ASSERT_TRUE(doc.OnOpenDocument(kst::testdoc::PrivateSampleCopy(KST_SAMPLE_DOCUMENT).c_str()));
    {
        ViewHost<C2DView> host;
        ASSERT_NE(host.View(), nullptr);
        doc.AddView(host.View());
        host->SetRendererFactory(MakeFactory<I2DRenderer>([] { return new RecordingRenderer2D; }));
        host.InitialUpdate();
        host->ZoomAll();
        ASSERT_EQ(host->GetWorkSurface(), doc.GetWorkSurface());
        ASSERT_TRUE(host->SetController(CreateSelectController()));
        CWksurf& layout = *doc.GetWorkSurface();
        const C2DViewport& viewport = host->GetViewport();
        const auto device = [&](double x, double y)
        { return viewport.WorldToDevice(CPoint2(x, y)); };
        const Mouse mouse(host.ViewHandle());

        // The sample is drawn in inches and placed at three quarters of its
        // size around the origin; its first workstation's pick area spans
        // (30, 60)..(90, 120) as drawn, its chair reaches down to y = 39, and
        // the second workstation starts 90 to the right.
        const auto placed = [&](double x, double y)
        { return device(x * 0.75 - 180, y * 0.75 - 135); };
        mouse.Click(placed(60, 90));
        EXPECT_EQ(Selected(layout), Ids{101});
        auto& recorder = dynamic_cast<RecordingRenderer2D&>(*host->GetRenderer());
        recorder.Clear();
        host.Repaint();
        const std::string highlight =
            CallLine("SetPenColor").Color(CViewCluster::kSelectedOutlineColor).Str();
        EXPECT_NE(std::find(recorder.calls.begin(), recorder.calls.end(), highlight),
                  recorder.calls.end());

        mouse.Click(placed(285, 20));
        EXPECT_TRUE(Selected(layout).empty());
        mouse.Drag(placed(20, 30), placed(190, 130));
        EXPECT_EQ(Selected(layout), (Ids{101, 102}));
    }
    EXPECT_TRUE(boxes.Texts().empty());
    XInPlaceEditStubManager::GetInstance().DeleteAll();
}

} // namespace
