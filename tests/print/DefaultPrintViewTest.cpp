#include "tests/support/PrintTestSupport.h"

#include "framework/PrintInfo.h"
#include "print/DefaultPrintView.h"
#include "resources/PrintIds.h"

#include <gtest/gtest.h>

using printtest::PageRecords;
using printtest::ReadRecords;
using printtest::RecordingDC;

namespace
{

// A section of a given number of pages, as a view would set them.
class PagedSection : public CDefaultPrintView
{
public:
    PagedSection(UINT nPages, bool bHeader)
        : CDefaultPrintView(IDS_PRINT_LAYOUT, bHeader, false, true), m_nPages(nPages)
    {
    }
    void BeginPrinting(CDC* pDC, CPrintInfo* pInfo) override
    {
        CDefaultPrintView::BeginPrinting(pDC, pInfo);
        pInfo->SetMaxPage(pInfo->GetMinPage() + m_nPages - 1);
    }

private:
    UINT m_nPages;
};

// Measures a section on the DC with the drawing rectangle given and the
// pages before it, as the print driver view does.
void Measure(CDefaultPrintView& section, CDC* pDC, CPrintInfo& info, const CRect& rectDraw,
             UINT nOffset)
{
    info.m_rectDraw = rectDraw;
    info.SetMinPage(1);
    info.SetMaxPage(1);
    info.m_nOffsetPage = nOffset;
    section.BeginPrinting(pDC, &info);
    section.SavePageRange(&info);
}

PageRecords PrintPage(CDefaultPrintView& section, CPrintInfo& info, UINT nPage)
{
    RecordingDC page;
    info.m_nCurPage = nPage;
    section.ApplyPageRange(&info);
    section.PrintPage(page.Get(), &info);
    kst::UniqueEnhMetaFile recorded = page.Finish();
    return ReadRecords(recorded.get());
}

} // namespace

TEST(DefaultPrintView, ThreePagesAfterFourShowTheirOwnNumbers)
{
    RecordingDC measuring;
    CPrintInfo info;
    PagedSection section(3, true);
    Measure(section, measuring.Get(), info, CRect(0, 0, 800, 1100), 4);
    EXPECT_EQ(section.GetPageCount(), 3);
    EXPECT_FALSE(section.ContainsPage(4));
    EXPECT_TRUE(section.ContainsPage(5));
    EXPECT_TRUE(section.ContainsPage(7));
    EXPECT_FALSE(section.ContainsPage(8));
    for (UINT nPage = 5; nPage <= 7; ++nPage)
    {
        const PageRecords records = PrintPage(section, info, nPage);
        const std::string expected = "Page " + std::to_string(nPage - 4) + "/3";
        EXPECT_TRUE(records.HasText(expected)) << records.AllText();
    }
}

TEST(DefaultPrintView, OnePageShowsNoPageNumber)
{
    RecordingDC measuring;
    CPrintInfo info;
    PagedSection section(1, true);
    Measure(section, measuring.Get(), info, CRect(0, 0, 800, 1100), 0);
    const PageRecords records = PrintPage(section, info, 1);
    EXPECT_FALSE(records.HasText("Page ")) << records.AllText();
    EXPECT_TRUE(records.HasText("Office Printed")) << records.AllText();
}

TEST(DefaultPrintView, HeaderShowsCompanyAndSectionTitle)
{
    RecordingDC measuring;
    CPrintInfo info;
    PagedSection section(1, true);
    Measure(section, measuring.Get(), info, CRect(0, 0, 800, 1100), 0);
    const PageRecords records = PrintPage(section, info, 1);
    const auto* company = records.FindText("Tessary, Inc.");
    const auto* title = records.FindText("Overall Layout");
    ASSERT_NE(company, nullptr) << records.AllText();
    ASSERT_NE(title, nullptr) << records.AllText();
    // The title is the header's second line, below the company.
    EXPECT_GT(title->origin.y, company->origin.y);
    EXPECT_EQ(title->origin.y - company->origin.y, section.GetHeaderRect().Height());
}

TEST(DefaultPrintView, FrameLiesOnTheDrawingRectangleAndTextsInsideIt)
{
    RecordingDC measuring;
    CPrintInfo info;
    PagedSection section(1, true);
    const CRect rectDraw(30, 40, 830, 1140);
    Measure(section, measuring.Get(), info, rectDraw, 0);
    EXPECT_EQ(section.GetFrameRect(), rectDraw);
    const int inset = measuring.Get()->GetDeviceCaps(LOGPIXELSX) / 16;
    const PageRecords records = PrintPage(section, info, 1);
    ASSERT_EQ(records.rectangles.size(), 1U);
    // The record's box holds its last pixels: right and bottom one less.
    const RECT& frame = records.rectangles[0];
    EXPECT_EQ(frame.left, rectDraw.left);
    EXPECT_EQ(frame.top, rectDraw.top);
    EXPECT_NEAR(frame.right, rectDraw.right, 1);
    EXPECT_NEAR(frame.bottom, rectDraw.bottom, 1);
    const auto* company = records.FindText("Tessary, Inc.");
    ASSERT_NE(company, nullptr);
    // Left of the text: the inset and one eighth of the font height.
    EXPECT_GT(company->origin.x, rectDraw.left + inset - 1);
    EXPECT_LT(company->origin.x, rectDraw.left + inset + 20);
    EXPECT_GE(company->origin.y, rectDraw.top + inset);
}

TEST(DefaultPrintView, FooterBlockIsWhatItsTextTakes)
{
    RecordingDC measuring;
    CPrintInfo info;
    PagedSection section(1, false);
    const CRect rectDraw(0, 0, 800, 1100);
    Measure(section, measuring.Get(), info, rectDraw, 0);
    const CRect& footer = section.GetFooterRect();
    const int inset = measuring.Get()->GetDeviceCaps(LOGPIXELSX) / 16;
    // The footer ends one eighth of a font height above the inset bottom,
    // and the content stops one eighth of a font height above the footer.
    EXPECT_LT(footer.bottom, rectDraw.bottom - inset);
    EXPECT_EQ(info.m_rectDraw.bottom, footer.top + (rectDraw.bottom - inset - footer.bottom));
    // No header: the content starts at the inset.
    EXPECT_EQ(info.m_rectDraw.top, rectDraw.top + inset);
    const PageRecords records = PrintPage(section, info, 1);
    const auto* office = records.FindText("Office Printed");
    ASSERT_NE(office, nullptr) << records.AllText();
    EXPECT_GE(office->origin.y, footer.top);
    EXPECT_LT(office->origin.y, footer.bottom);
    EXPECT_FALSE(records.HasText("Tessary")) << records.AllText();
}

TEST(DefaultPrintView, DateLineNamesMonthDayAndYear)
{
    SYSTEMTIME time{};
    time.wYear = 2024;
    time.wMonth = 3;
    time.wDay = 5;
    EXPECT_EQ(std::string(CDefaultPrintView::FormatPrintedDate(time)),
              "Office Printed March 05, 2024");
    time.wMonth = 12;
    time.wDay = 31;
    EXPECT_EQ(std::string(CDefaultPrintView::FormatPrintedDate(time)),
              "Office Printed December 31, 2024");
}

TEST(DefaultPrintView, ApplyPageRangePutsTheSectionIntoThePrintInfo)
{
    RecordingDC measuring;
    CPrintInfo info;
    PagedSection section(2, true);
    Measure(section, measuring.Get(), info, CRect(0, 0, 800, 1100), 3);
    const CRect saved = section.GetSavedDrawRect();
    info.SetMinPage(9);
    info.SetMaxPage(9);
    info.m_nOffsetPage = 0;
    info.m_rectDraw.SetRect(0, 0, 1, 1);
    section.ApplyPageRange(&info);
    EXPECT_EQ(info.GetMinPage(), 1U);
    EXPECT_EQ(info.GetMaxPage(), 2U);
    EXPECT_EQ(info.m_nOffsetPage, 3U);
    EXPECT_EQ(info.m_rectDraw, saved);
    EXPECT_EQ(info.m_lpUserData, &section);
}
