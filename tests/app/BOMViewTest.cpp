// The product-order view in the main frame on the sample office: the view
// page pane shows the complete office's total with its currency code and
// the longest lead time when the document opens; a selection in the plan
// turns it into the partial office of the selected items.
#include "MainFrameTestSupport.h"

#include "app/BOMView.h"
#include "app/KstDoc.h"
#include "app/MainFrame.h"
#include "app/ViewPagePane.h"
#include "bom/BOMDisplayMask.h"
#include "foundation/LocaleFormat.h"
#include "kstIO/Wksurf.h"
#include "resources/PaneIds.h"
#include "tools/kstsample/OfficeLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace kst::frametest;

class BOMViewTest : public MainFrameFixture
{
protected:
    void TearDown() override
    {
        SetBomDisplayMask(BomDisplay::defaultMask);
        SetCurrencyIndex(0);
        MainFrameFixture::TearDown();
    }
};

TEST_F(BOMViewTest, TheSampleShowsItsTotalAndFollowsTheSelection)
{
    OpenFrame();
    CKstDoc* pDoc = OpenSample();
    ASSERT_NE(pDoc, nullptr);
    CViewPagePane& page = *pFrame->GetViewPagePane();
    const double complete = page.GetValue();
    EXPECT_GT(complete, 0.0);
    EXPECT_EQ(TextOf(Control(&page, IDC_STATUS_VALUE)),
              std::string(FormatAmountWithCode(complete).GetString()));
    EXPECT_NE(TextOf(Control(&page, IDC_STATUS_VALUE)).find(" USD"), std::string::npos);
    EXPECT_EQ(std::string(page.GetLeadTimeCode().GetString()), "(20)");
    EXPECT_TRUE(::IsWindowEnabled(Control(&page, IDC_TAB_PRODUCT_ORDER)));
    // The open ends by dropping the view's bill; it reads it again on need.
    CBOMView* pView = pFrame->GetBOMView();
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pView->GetBOMData(), nullptr);

    // The first workstation: its desk, return and task chair; the Pendra
    // items of a partial office do not count.
    const kstsample::PlanPoint inside = kstsample::ToLayout({60, 90});
    pDoc->GetWorkSurface()->SelectByPick(CPoint2(inside.x, inside.y));
    Pump();
    ASSERT_NE(pView->GetBOMData(), nullptr);
    EXPECT_DOUBLE_EQ(page.GetValue(), 1245.00 + 486.00 + 612.50);
    EXPECT_TRUE(TestBomDisplayMask(BomDisplay::partialOffice));
    EXPECT_EQ(pView->GetBOMData()->CountSelectedFabrics(), 1);

    // Showing the view draws the partial office's report.
    pFrame->SetViewMode(CMainFrame::modeProductOrder);
    Pump();
    pView->UpdateWindow();
    EXPECT_TRUE(pView->HasRendering());
    SaveScreenshot(pFrame->GetSafeHwnd(), "main_frame_product_order_partial");
}

} // namespace
