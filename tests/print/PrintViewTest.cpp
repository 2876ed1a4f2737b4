#include "tests/support/MessageBoxWatcher.h"
#include "tests/support/PrintTestSupport.h"

#include "framework/PrintInfo.h"
#include "print/DefaultPrintView.h"
#include "print/PageSetupDlg.h"
#include "print/PaginationProgress.h"
#include "print/PrintView.h"
#include "print/PrntDlg.h"
#include "resources/PrintIds.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using printtest::PageRecords;
using printtest::ReadRecords;
using printtest::RecordingDC;

namespace
{

std::vector<std::string> g_calls;

// A section of n pages that records its calls; it may cancel the
// pagination or fail while it is measured.
class TestSection : public CDefaultPrintView
{
public:
    enum class Act
    {
        none,
        cancel,
        fail
    };
    TestSection(std::string name, UINT nPages, Act act = Act::none)
        : CDefaultPrintView(IDS_PRINT_3D_VIEW, true, false, true), m_name(std::move(name)),
          m_nPages(nPages), m_act(act)
    {
    }
    void BeginPrinting(CDC* pDC, CPrintInfo* pInfo) override
    {
        g_calls.push_back("begin " + m_name);
        if (m_act == Act::fail)
            throw std::runtime_error("section failed");
        CDefaultPrintView::BeginPrinting(pDC, pInfo);
        pInfo->SetMaxPage(m_nPages);
        if (m_act == Act::cancel)
        {
            CPaginationProgress* pProgress = CPaginationProgress::GetCurrent();
            if (pProgress != nullptr && pProgress->GetDialog() != nullptr)
                pProgress->GetDialog()->PostMessage(WM_COMMAND, IDCANCEL, 0);
        }
    }
    void PrintPage(CDC* pDC, CPrintInfo* pInfo) override
    {
        g_calls.push_back("print " + m_name + " " + std::to_string(pInfo->m_nCurPage));
        CDefaultPrintView::PrintPage(pDC, pInfo);
    }
    void EndPrinting(CDC*, CPrintInfo*) override { g_calls.push_back("end " + m_name); }

private:
    std::string m_name;
    UINT m_nPages;
    Act m_act;
};

class TestPrintView : public CPrintView
{
public:
    TestPrintView() : CPrintView(&CPrntDlg::GetInstance(), &CPageSetupDlg::GetInstance(), nullptr)
    {
    }
    [[nodiscard]] CDeepDelList<IPrintView*>& GetPrintViews() override { return m_sections; }
    [[nodiscard]] CString GetHeaderText1() override { return "First header"; }
    [[nodiscard]] CString GetHeaderText2() override { return "Second header"; }
    CDeepDelList<IPrintView*> m_sections;
};

class PrintViewTest : public ::testing::Test
{
protected:
    void SetUp() override { g_calls.clear(); }
    void TearDown() override
    {
        CPrntDlg::DestroyInstance();
        CPageSetupDlg::DestroyInstance();
    }
};

} // namespace

TEST_F(PrintViewTest, PagesOfAllSectionsFollowOneAnother)
{
    TestPrintView view;
    view.m_sections.AddTail(new TestSection("3D", 2));
    view.m_sections.AddTail(new TestSection("parts", 3));
    // A preview-style DC: the progress closes by itself.
    RecordingDC measuring;
    CPrintInfo info;
    ASSERT_TRUE(view.Paginate(measuring.Get(), &info));
    EXPECT_EQ(info.GetMinPage(), 1U);
    EXPECT_EQ(info.GetMaxPage(), 5U);
    EXPECT_EQ(info.m_nOffsetPage, 0U);
    EXPECT_EQ(CPaginationProgress::GetCurrent(), nullptr);

    // Page 4 is the parts list's second of three.
    RecordingDC page;
    info.m_nCurPage = 4;
    view.OnPrepareDC(page.Get(), &info);
    view.OnPrint(page.Get(), &info);
    kst::UniqueEnhMetaFile recorded = page.Finish();
    const PageRecords records = ReadRecords(recorded.get());
    EXPECT_TRUE(records.HasText("Page 2/3")) << records.AllText();
    EXPECT_TRUE(records.HasText("First header")) << records.AllText();
    EXPECT_TRUE(records.HasText("Second header")) << records.AllText();
    ASSERT_FALSE(g_calls.empty());
    EXPECT_EQ(g_calls.back(), "print parts 4");
    // The job's own values are back after the page.
    EXPECT_EQ(info.GetMaxPage(), 5U);
    EXPECT_EQ(info.m_nOffsetPage, 0U);
}

TEST_F(PrintViewTest, APageOfNoSectionPrintsNothing)
{
    TestPrintView view;
    view.m_sections.AddTail(new TestSection("3D", 1));
    RecordingDC measuring;
    CPrintInfo info;
    ASSERT_TRUE(view.Paginate(measuring.Get(), &info));
    g_calls.clear();
    RecordingDC page;
    info.m_nCurPage = 2;
    view.OnPrepareDC(page.Get(), &info);
    view.OnPrint(page.Get(), &info);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(PrintViewTest, CancelAfterTheFirstSectionEndsItAndPrintsNothing)
{
    TestPrintView view;
    view.m_sections.AddTail(new TestSection("3D", 2, TestSection::Act::cancel));
    view.m_sections.AddTail(new TestSection("layout", 1));
    RecordingDC measuring;
    CPrintInfo info;
    EXPECT_FALSE(view.Paginate(measuring.Get(), &info));
    EXPECT_EQ(info.GetMinPage(), 0U);
    EXPECT_EQ(info.GetMaxPage(), 0U);
    const std::vector<std::string> expected = {"begin 3D", "end 3D"};
    EXPECT_EQ(g_calls, expected);
    EXPECT_EQ(CPaginationProgress::GetCurrent(), nullptr);
}

TEST_F(PrintViewTest, AFailingSectionEndsTheSectionsBegunAndTellsTheUser)
{
    kst::testdoc::MessageBoxWatcher boxes;
    TestPrintView view;
    view.m_sections.AddTail(new TestSection("3D", 1));
    view.m_sections.AddTail(new TestSection("parts", 1, TestSection::Act::fail));
    view.m_sections.AddTail(new TestSection("layout", 1));
    RecordingDC measuring;
    CPrintInfo info;
    EXPECT_FALSE(view.Paginate(measuring.Get(), &info));
    const std::vector<std::string> expected = {"begin 3D", "begin parts", "end 3D", "end parts"};
    EXPECT_EQ(g_calls, expected);
    EXPECT_EQ(CPaginationProgress::GetCurrent(), nullptr);
    // The user hears of the failure once (the watcher also sees the
    // pagination dialog go by).
    int nTold = 0;
    for (const std::string& text : boxes.Texts())
        nTold += text.find("section failed") != std::string::npos ? 1 : 0;
    EXPECT_EQ(nTold, 1);
}

TEST_F(PrintViewTest, EndPrintingEndsEverySectionAndGivesTheJobItsDialogBack)
{
    TestPrintView view;
    view.m_sections.AddTail(new TestSection("3D", 1));
    view.m_sections.AddTail(new TestSection("layout", 1));
    CPrintInfo info;
    CPrintDialog* pOwn = info.m_pPD;
    // As OnPreparePrinting leaves it once the job is prepared.
    RecordingDC measuring;
    ASSERT_TRUE(view.Paginate(measuring.Get(), &info));
    info.m_pPD = &CPrntDlg::GetInstance();
    g_calls.clear();
    // Not prepared by this view: nothing to give back, the job keeps it.
    view.OnEndPrinting(measuring.Get(), &info);
    const std::vector<std::string> expected = {"end 3D", "end layout"};
    EXPECT_EQ(g_calls, expected);
    info.m_pPD = pOwn;
}

TEST_F(PrintViewTest, MarginsStartInsideThePrintableAreaButNeverOutsideIt)
{
    // A printer of 300 dpi: the PDF queue when it is there.
    kst::UniqueHandle<HDC, ::DeleteDC> printer(::CreateDCA(nullptr, "PDF", nullptr, nullptr));
    if (!printer)
        GTEST_SKIP() << "no PDF printer";
    CDC dc = CDC::FromHandle(printer.get());
    const int dpiX = dc.GetDeviceCaps(LOGPIXELSX);
    const int offsetX = dc.GetDeviceCaps(PHYSICALOFFSETX);
    const int offsetY = dc.GetDeviceCaps(PHYSICALOFFSETY);
    TestPrintView view;
    CPageSetupDlg& setup = CPageSetupDlg::GetInstance();
    setup.m_psd.rtMargin = RECT{500, 500, 500, 500};
    CRect rect = view.ComputeDrawRect(&dc);
    EXPECT_EQ(rect.left, std::max(offsetX, dpiX / 2) - offsetX);
    EXPECT_EQ(rect.top, std::max(offsetY, dc.GetDeviceCaps(LOGPIXELSY) / 2) - offsetY);
    // A margin of a tenth of an inch moves the rectangle by the difference,
    // or to the printable area's corner when the border is wider.
    setup.m_psd.rtMargin = RECT{100, 100, 100, 100};
    const CRect narrow = view.ComputeDrawRect(&dc);
    EXPECT_EQ(narrow.left, std::max(offsetX, dpiX / 10) - offsetX);
    EXPECT_GE(narrow.left, 0);
    EXPECT_LE(narrow.right, dc.GetDeviceCaps(HORZRES));
    EXPECT_LE(narrow.bottom, dc.GetDeviceCaps(VERTRES));
    // One inch more on the left moves the left edge by one inch.
    setup.m_psd.rtMargin = RECT{1500, 500, 500, 500};
    const CRect wide = view.ComputeDrawRect(&dc);
    EXPECT_EQ(wide.left - rect.left, dpiX);
    EXPECT_EQ(wide.right, rect.right);
}
