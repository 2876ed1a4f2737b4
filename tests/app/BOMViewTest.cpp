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
#include "bom/BOMDocumentStream.h"
#include "bom/BOMScreenRenderer.h"
#include "bom/BOMSortOrder.h"
#include "foundation/LocaleFormat.h"
#include "framework/Archive.h"
#include "kstIO/KestrinFile.h"
#include "kstIO/Wksurf.h"
#include "resources/PaneIds.h"
#include "tests/bom/MetafileText.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/BillOfMaterialsRecords.h"
#include "tests/support/TestDocumentWriter.h"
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

// The tag order draws a grey bar for each group of equal tags, with the
// group's sums of the extended prices on it; the sort order is the profile's
// setting, which needs the application's profile.
TEST_F(BOMViewTest, TheTagOrderGroupsItemsUnderBarsWithTheirSums)
{
    using namespace kst::testdoc::bom;
    BillSpec bill;
    bill.totals = Columns({{4, "(10)"}});
    const struct
    {
        const char* product;
        const char* tag1;
        const char* tag2;
        const char* price;
    } items[] = {{"B-2", "Floor 2", "", "20.00"},
                 {"A-1", "Floor 1", "East", "10.00"},
                 {"C-3", "Floor 2", "", "5.50"}};
    for (const auto& i : items)
    {
        ItemSpec item;
        item.columns = Columns({{3, i.product}, {11, i.price}, {15, i.tag1}, {16, i.tag2}});
        item.totalQuantity = 1;
        bill.main.items.push_back(item);
    }
    for (SectionSpec* section : {&bill.main, &bill.pendra, &bill.props, &bill.imported})
        section->totals = Columns({});
    std::unique_ptr<CBOMData> data;
    kst::testdoc::LoadWith(BillRecord(bill, 6).Take(),
                           [&](CArchive& ar)
                           {
                               CBOMData* p = nullptr;
                               ar >> p;
                               data.reset(p);
                           });
    ASSERT_NE(data, nullptr);
    data->SelectAllOptions();

    SetBomSortOrder(15);
    ASSERT_EQ(GetBomSortOrder(), 15);
    kst::UniqueWindowDC screen = kst::UniqueWindowDC::Screen();
    CBOMScreenRenderer renderer(screen.get(), CRect(0, 0, 900, 600), nullptr);
    renderer.Render(*data);
    SetBomSortOrder(1);
    const kst::UniqueEnhMetaFile report = renderer.TakeMetafile();
    const bomtest::MetafileContent content = bomtest::ReadMetafile(report.get());

    const bomtest::TextRecord* first = content.Find("Floor 1^East");
    const bomtest::TextRecord* second = content.Find("Floor 2");
    const bomtest::TextRecord* a = content.Find("A-1");
    const bomtest::TextRecord* b = content.Find("B-2");
    const bomtest::TextRecord* c = content.Find("C-3");
    ASSERT_TRUE(first && second && a && b && c);
    EXPECT_LT(first->origin.y, a->origin.y);
    EXPECT_LT(a->origin.y, second->origin.y);
    EXPECT_LT(second->origin.y, b->origin.y);
    EXPECT_LT(b->origin.y, c->origin.y);
    EXPECT_EQ(content.Count("Floor 2"), 1);
    // The group's sum on its bar, with the document's currency (none here).
    const bomtest::TextRecord* sum = content.Find(FormatCurrencyString("25.50").GetString());
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->origin.y, second->origin.y);
}

// The product order's heading follows the last bill read from a document
// of version 1 or later: "Product Order" up to version 10, the stored text
// from 11 on; a version 0 document leaves it as it was.
TEST_F(BOMViewTest, TheHeaderTextFollowsTheLastBillRead)
{
    using namespace kst::testdoc::bom;
    RegisterBOMClasses();
    BillSpec bill;
    for (SectionSpec* section : {&bill.main, &bill.pendra, &bill.props, &bill.imported})
        section->totals = Columns({});
    bill.totals = Columns({});
    const auto read = [&](int version, const std::vector<std::uint8_t>& stream)
    {
        const std::string path = scratch.Path("header-" + std::to_string(version) + ".kst");
        {
            kst::testdoc::TestDocumentWriter writer(std::wstring(path.begin(), path.end()));
            writer.SetClassOfVersion(version);
            writer.WriteKestrinVersion(version);
            writer.WriteBlobStream(L"KestrinBillOfMaterials", stream);
            writer.Close();
        }
        CKestrinFile file(path.c_str(), CCompoundFile::modeOpen, STGM_READ | STGM_SHARE_DENY_WRITE);
        return ReadBillOfMaterials(file) != nullptr;
    };
    kst::testdoc::ByteWriter stored = BillRecord(bill, 6);
    stored.AnsiString("Quote for the lobby");
    ASSERT_TRUE(read(74, stored.Take()));
    EXPECT_EQ(std::string(GetBomHeaderText().GetString()), "Quote for the lobby");
    ASSERT_TRUE(read(0, BillInPlace(bill).Take()));
    EXPECT_EQ(std::string(GetBomHeaderText().GetString()), "Quote for the lobby");
    ASSERT_TRUE(read(10, BillRecord(bill, 6).Take()));
    EXPECT_EQ(std::string(GetBomHeaderText().GetString()), "Product Order");
}

} // namespace
