// The parts order list as a section of a printout of the sample office: the
// main frame offers it while the product-order view has a bill of
// materials, its pages hold the rows of the bill, numbered after the 3D
// view's page and before the overall layout's, with a footer and the frame
// but no header, and the bill's header strings head the other sections.
// Every page is recorded as print preview records it: into an enhanced
// metafile, measured on the screen.

#include "MainFrameTestSupport.h"

#include "app/BOMView.h"
#include "app/KestrinPrintView.h"
#include "app/MainFrame.h"
#include "app/PrintSections.h"
#include "framework/DC.h"
#include "framework/Handles.h"
#include "framework/PrintInfo.h"
#include "tests/support/PrintTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using kst::frametest::MainFrameFixture;

namespace
{

using printtest::PageRecords;
using printtest::PlacedText;
using printtest::RecordingDC;

std::string Str(const CString& text)
{
    return static_cast<LPCSTR>(text);
}

// A drawing rectangle short enough that the sample's bill takes more than
// one page.
const CRect kDrawRect(40, 40, 760, 560);

class MainFramePrintBOMTest : public MainFrameFixture
{
protected:
    // The three sections measured one after another, as the print driver
    // view paginates them.
    void Paginate()
    {
        CMainFramePrintSections source;
        for (EPrintSection kind :
             {EPrintSection::view3D, EPrintSection::partsOrder, EPrintSection::layout2D})
        {
            std::unique_ptr<IPrintView> section = source.CreateSection(kind);
            ASSERT_NE(section, nullptr);
            RecordingDC measuring;
            info.m_rectDraw = kDrawRect;
            info.SetMinPage(1);
            info.SetMaxPage(1);
            info.m_lpUserData = section.get();
            section->BeginPrinting(measuring.Get(), &info);
            section->SavePageRange(&info);
            if (info.GetMaxPage() >= info.GetMinPage())
                info.m_nOffsetPage += info.GetMaxPage() - info.GetMinPage() + 1;
            sections.push_back(std::move(section));
        }
        nPages = info.m_nOffsetPage;
    }
    // The section of the global page prints it.
    PageRecords PrintPage(UINT nPage)
    {
        for (const std::unique_ptr<IPrintView>& section : sections)
        {
            if (!section->ContainsPage(nPage))
                continue;
            RecordingDC page;
            info.m_nCurPage = nPage;
            section->ApplyPageRange(&info);
            section->PrepareDC(page.Get(), &info);
            section->PrintPage(page.Get(), &info);
            return printtest::ReadRecords(page.Finish().get());
        }
        ADD_FAILURE() << "no section prints page " << nPage;
        return {};
    }
    void TearDown() override
    {
        for (const std::unique_ptr<IPrintView>& section : sections)
        {
            RecordingDC dc;
            section->EndPrinting(dc.Get(), &info);
        }
        sections.clear();
        MainFrameFixture::TearDown();
    }

    CPrintInfo info;
    std::vector<std::unique_ptr<IPrintView>> sections;
    UINT nPages = 0;
};

} // namespace

TEST_F(MainFramePrintBOMTest, ThePartsOrderListIsOfferedOverTheViewWithItsBill)
{
    OpenFrame();
    CMainFramePrintSections source;
    ASSERT_NE(OpenSample(), nullptr);
    kst::frametest::Pump();
    EXPECT_TRUE(source.IsAvailable(EPrintSection::partsOrder));
    std::unique_ptr<IPrintView> section = source.CreateSection(EPrintSection::partsOrder);
    ASSERT_NE(section, nullptr);
    auto* pBOMSection = dynamic_cast<CPrintBOMView*>(section.get());
    ASSERT_NE(pBOMSection, nullptr);
    EXPECT_EQ(pBOMSection->GetView(), GetMainBOMView());
    EXPECT_EQ(Str(pBOMSection->GetName()), "Parts Order List");
    EXPECT_TRUE(pBOMSection->HasView());
    // The header's first line carries the bill's second header string.
    EXPECT_EQ(Str(pFrame->GetPrintView()->GetHeaderText1()), "Prepared for the Sample Office");
    EXPECT_EQ(Str(pFrame->GetPrintView()->GetHeaderText2()), "Quote KS-2041");
}

TEST_F(MainFramePrintBOMTest, ThePagesOfTheListHoldItsRowsNumberedBetweenTheOtherSections)
{
    OpenFrame();
    ASSERT_NE(OpenSample(), nullptr);
    kst::frametest::Pump();
    Paginate();
    const UINT nListPages = static_cast<UINT>(GetMainBOMView()->GetPages().size());
    ASSERT_GE(nListPages, 2U);
    // The 3D view's page, the list's pages, the layout's page.
    EXPECT_EQ(nPages, nListPages + 2);
    EXPECT_TRUE(sections[0]->ContainsPage(1));
    EXPECT_FALSE(sections[1]->ContainsPage(1));
    EXPECT_TRUE(sections[1]->ContainsPage(2));
    EXPECT_TRUE(sections[1]->ContainsPage(nListPages + 1));
    EXPECT_TRUE(sections[2]->ContainsPage(nListPages + 2));

    const auto* pList = dynamic_cast<CPrintBOMView*>(sections[1].get());
    ASSERT_NE(pList, nullptr);
    // No header: the frame is the drawing rectangle and the list is laid
    // out from its top, one sixteenth of an inch inside.
    EXPECT_TRUE(pList->GetFrameRect() == kDrawRect);
    const CRect rectList = pList->GetSavedDrawRect();
    EXPECT_LT(rectList.top, kDrawRect.top + kDrawRect.Height() / 10);
    const int nFooterTop = pList->GetFooterRect().top;

    std::string rows;
    for (UINT nPage = 2; nPage <= nListPages + 1; ++nPage)
    {
        const PageRecords page = PrintPage(nPage);
        const std::string all = page.AllText();
        rows += all;
        // The list's own number among its pages, in the footer.
        const std::string number =
            "Page " + std::to_string(nPage - 1) + "/" + std::to_string(nListPages);
        EXPECT_NE(page.FindText(number), nullptr) << all;
        EXPECT_NE(page.FindText("Office Printed"), nullptr) << all;
        // No header: neither the section's title nor the bill's strings
        // as the other sections' headers show them.
        EXPECT_EQ(page.FindText("Parts Order List"), nullptr) << all;
        // The list is clipped to its drawing rectangle, and its texts stay
        // above the footer.
        ASSERT_FALSE(page.clips.empty());
        EXPECT_TRUE(CRect(page.clips.front()) == rectList);
        for (const PlacedText& placed : page.texts)
        {
            if (placed.text.find("Page ") == 0 ||
                placed.text.find("Office Printed") != std::string::npos)
                continue;
            EXPECT_LT(placed.origin.y, nFooterTop) << placed.text;
        }
    }
    // The rows of every section of the bill are on the list's pages.
    for (const char* row :
         {"DSK-6030", "Desk shell, 60 x 30, walnut laminate top", "CHR-TASK",
          "Reception counter with transaction top", "PND-POLE", "Coat rack, brushed steel"})
        EXPECT_NE(rows.find(row), std::string::npos) << row << " in " << rows;

    // The sections around it keep their headers, and their single pages
    // show no number.
    const PageRecords office = PrintPage(1);
    EXPECT_NE(office.FindText("3D View"), nullptr) << office.AllText();
    EXPECT_EQ(office.FindText("Page "), nullptr) << office.AllText();
    const PageRecords layout = PrintPage(nListPages + 2);
    EXPECT_NE(layout.FindText("Overall Layout"), nullptr) << layout.AllText();
    EXPECT_NE(layout.FindText("Tessary, Inc."), nullptr) << layout.AllText();
    EXPECT_EQ(layout.FindText("Page "), nullptr) << layout.AllText();
}
