// The view base of the bill of materials in a real window: the report is
// recorded on the first paint and kept, a new width lays it out again and a
// new height does not, the bill can be dropped, printed pages are recorded
// for a drawing rectangle, and a right click opens nothing.
#include "bom/BOMAbstractView.h"

#include "bom/BOMData.h"
#include "bom/BOMDisplayMask.h"
#include "foundation/LocaleFormat.h"
#include "framework/Exception.h"
#include "framework/Handles.h"
#include "framework/PrintInfo.h"
#include "framework/Wnd.h"
#include "tests/bom/MetafileText.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/BillOfMaterialsRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

using namespace kst::testdoc::bom;

std::unique_ptr<CBOMData> ReadBill(int nItems)
{
    BillSpec bill;
    bill.totals = Columns({{4, "(10)"}});
    for (int i = 0; i < nItems; ++i)
    {
        ItemSpec item;
        item.columns = Columns({{1, "MV"}, {3, "ITEM-" + std::to_string(i)}, {11, "10.00"}});
        item.description = "An item";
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
    data->SelectAllOptions();
    return data;
}

// A view whose bill comes from the test.
class TestBOMView : public CBOMAbstractView
{
public:
    void EnsureData() override
    {
        ++nEnsured;
        if (!m_pData && next)
            m_pData = std::move(next);
    }
    std::unique_ptr<CBOMData> next;
    int nEnsured = 0;
};

class BOMAbstractViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterBOMClasses();
        m_parent.reset(::CreateWindowExA(0, "STATIC", "bill", WS_POPUP | WS_VISIBLE, 0, 0, 1000,
                                         800, nullptr, nullptr, nullptr, nullptr));
        ASSERT_TRUE(m_parent);
        pView = new TestBOMView;
        ASSERT_TRUE(pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 900, 600),
                                  CWnd::FromHandle(m_parent.get()), 1, nullptr));
        pView->OnInitialUpdate();
    }
    void TearDown() override
    {
        // The view goes with its window.
        if (pView != nullptr && pView->GetSafeHwnd() != nullptr)
            pView->DestroyWindow();
        m_parent.reset();
        SetBomDisplayMask(BomDisplay::defaultMask);
        SetCurrencyIndex(0);
    }
    void Paint() const
    {
        pView->Invalidate(FALSE);
        pView->UpdateWindow();
    }
    void Resize(int width, int height) const
    {
        pView->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    TestBOMView* pView = nullptr;

private:
    kst::UniqueWindow m_parent;
};

TEST_F(BOMAbstractViewTest, TheFirstPaintRecordsTheReportAndLaterPaintsReplayIt)
{
    pView->next = ReadBill(3);
    Paint();
    ASSERT_TRUE(pView->HasRendering());
    EXPECT_EQ(pView->nEnsured, 1);
    const HENHMETAFILE recorded = pView->GetScreenMetafile();
    Paint();
    EXPECT_EQ(pView->GetScreenMetafile(), recorded);
    EXPECT_EQ(pView->nEnsured, 1);
}

TEST_F(BOMAbstractViewTest, ANewWidthLaysTheReportOutAgainAndANewHeightDoesNot)
{
    pView->next = ReadBill(3);
    Paint();
    ASSERT_TRUE(pView->HasRendering());
    // Taller: no scroll bar comes or goes, and the width stays.
    Resize(900, 700);
    EXPECT_TRUE(pView->HasRendering());
    Resize(950, 700);
    EXPECT_FALSE(pView->HasRendering());
    Paint();
    EXPECT_TRUE(pView->HasRendering());
}

TEST_F(BOMAbstractViewTest, ATallReportScrolls)
{
    pView->next = ReadBill(80);
    Paint();
    ASSERT_TRUE(pView->HasRendering());
    EXPECT_GT(pView->GetTotalSize().cy, 600);
    pView->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_GT(pView->GetScrollPosition().y, 0);
    pView->SendMessage(WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(pView->GetScrollPosition().y, 0);
}

TEST_F(BOMAbstractViewTest, WithoutABillNothingIsDrawnAndTheNextPaintTriesAgain)
{
    Paint();
    EXPECT_FALSE(pView->HasRendering());
    EXPECT_EQ(pView->nEnsured, 1);
    pView->next = ReadBill(1);
    Paint();
    EXPECT_TRUE(pView->HasRendering());
    EXPECT_EQ(pView->nEnsured, 2);

    pView->ClearBOM();
    EXPECT_EQ(pView->GetBOMData(), nullptr);
    EXPECT_FALSE(pView->HasRendering());
}

TEST_F(BOMAbstractViewTest, PrintingRecordsEveryPageAndRefusesAPageOutsideThem)
{
    pView->next = ReadBill(60);
    kst::UniqueWindowDC screen = kst::UniqueWindowDC::Screen();
    const int nPages = pView->RenderPages(screen.get(), CRect(0, 0, 500, 300));
    EXPECT_GE(nPages, 2);
    EXPECT_EQ(static_cast<int>(pView->GetPages().size()), nPages);
    kst::UniqueMemoryDC memory(::CreateCompatibleDC(screen.get()));
    pView->PlayPage(memory.get(), nPages - 1);
    bool bRefused = false;
    try
    {
        pView->PlayPage(memory.get(), nPages);
    }
    catch (CInvalidArgException* e)
    {
        bRefused = true;
        e->Delete();
    }
    EXPECT_TRUE(bRefused);

    // Without a bill there are no pages.
    EXPECT_EQ(pView->RenderPages(screen.get(), CRect(0, 0, 500, 300)), 0);
    EXPECT_TRUE(pView->GetPages().empty());
}

namespace
{

// The texts a page drew, in order, one per line.
std::string TextsOf(HENHMETAFILE page)
{
    std::string all;
    for (const bomtest::TextRecord& record : bomtest::ReadMetafile(page).texts)
        all += record.text + "\n";
    return all;
}

// A framework DC over handles owned elsewhere, let go before it goes.
struct BorrowedDC
{
    BorrowedDC(HDC output, HDC attributes)
    {
        dc.SetOutputDC(output);
        dc.SetAttribDC(attributes);
        dc.m_bPrinting = TRUE;
    }
    ~BorrowedDC()
    {
        dc.ReleaseAttribDC();
        dc.ReleaseOutputDC();
    }
    BorrowedDC(const BorrowedDC&) = delete;
    BorrowedDC& operator=(const BorrowedDC&) = delete;
    CDC dc;
};

// What the view's print call draws for the print info's current page, as
// print preview records it: into a metafile, measured on the screen.
std::string PrintedTexts(TestBOMView& view, CPrintInfo& info, HDC reference)
{
    kst::UniqueEnhMetaFileDC recording(::CreateEnhMetaFileA(reference, nullptr, nullptr, nullptr));
    {
        BorrowedDC dc(recording.get(), reference);
        view.OnPrint(&dc.dc, &info);
    }
    kst::UniqueEnhMetaFile page = kst::FinishEnhMetaFile(recording);
    return TextsOf(page.get());
}

} // namespace

TEST_F(BOMAbstractViewTest, ThePrintCallsMakeThePagesOfThePrintInfoAndPlayThemAfterTheOffset)
{
    pView->next = ReadBill(60);
    kst::UniqueWindowDC screen = kst::UniqueWindowDC::Screen();
    BorrowedDC printer(screen.get(), screen.get());
    CPrintInfo info;
    info.m_rectDraw = CRect(0, 0, 500, 300);
    info.SetMinPage(1);
    info.SetMaxPage(1);
    pView->OnBeginPrinting(&printer.dc, &info);
    const int nPages = static_cast<int>(pView->GetPages().size());
    ASSERT_GE(nPages, 2);
    EXPECT_EQ(info.GetMaxPage(), static_cast<UINT>(nPages));

    // The list prints after three pages of another section: its second
    // page is global page 5.
    info.m_nOffsetPage = 3;
    info.m_nCurPage = 5;
    const std::string second = PrintedTexts(*pView, info, screen.get());
    EXPECT_EQ(second, TextsOf(pView->GetPages()[1].get()));
    EXPECT_NE(second, TextsOf(pView->GetPages()[0].get()));
    EXPECT_NE(second.find("ITEM-"), std::string::npos) << second;

    // A page before the list's own is none of its pages.
    info.m_nCurPage = 3;
    bool bRefused = false;
    try
    {
        (void)PrintedTexts(*pView, info, screen.get());
    }
    catch (CInvalidArgException* e)
    {
        bRefused = true;
        e->Delete();
    }
    EXPECT_TRUE(bRefused);

    // Printing reloads the bill: without one the list has no pages.
    info.SetMaxPage(1);
    pView->OnBeginPrinting(&printer.dc, &info);
    EXPECT_EQ(info.GetMaxPage(), 0U);
    EXPECT_TRUE(pView->GetPages().empty());
}

TEST_F(BOMAbstractViewTest, ARightClickOpensNothing)
{
    MSG up{pView->GetSafeHwnd(), WM_RBUTTONUP, 0, 0};
    EXPECT_TRUE(pView->PreTranslateMessage(&up));
    MSG left{pView->GetSafeHwnd(), WM_LBUTTONUP, 0, 0};
    EXPECT_FALSE(pView->PreTranslateMessage(&left));
}

} // namespace
