// The report laid out by the screen and print renderers, read back from the
// recorded enhanced metafiles: which texts it draws, in which rows and
// columns, the logos, the totals, and the pages of a printed report.
#include "bom/BOMAbstractView.h"
#include "bom/BOMData.h"
#include "bom/BOMDisplayMask.h"
#include "bom/BOMPrintRenderer.h"
#include "bom/BOMScreenRenderer.h"
#include "foundation/LocaleFormat.h"
#include "framework/Archive.h"
#include "framework/Exception.h"
#include "render/Image.h"
#include "tests/bom/MetafileText.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/BillOfMaterialsRecords.h"
#include "tests/support/BitmapFile.h"
#include "tests/support/DibCanvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace kst::testdoc::bom;
using namespace bomtest;
using kst::testdoc::ByteWriter;
using kst::testdoc::LoadWith;

// Columns 1, 3, 4 and 11 are maker, product, lead time and customer price, the four that the tests
// vary. The extended price in column 12 is left out, so a test that finds 502.00 for 4 chairs at
// 125.50 sees a computed value and not a stored one.
ItemSpec Item(const std::string& mfg, const std::string& product, const std::string& lead,
              const std::string& price, int units, const std::string& description)
{
    ItemSpec item;
    item.columns = Columns({{1, mfg}, {3, product}, {4, lead}, {11, price}});
    item.description = description;
    item.totalQuantity = units;
    return item;
}

// The bill that the tests start from. The desk (MV) is stored before the chair (KR), so a report
// with the chair first shows that the rows were sorted. The stored subtotals agree with the items:
// 2 × 450.00 + 4 × 125.50 = 1402.00, and 250.00 for the one Pendra panel.
BillSpec Office()
{
    BillSpec bill;
    bill.fabrics = {{"Blue Tweed", {}}};
    bill.finishes = {{"Walnut", {}}, {"Chrome base", {}}};
    // Stored as finished text, sign and brackets included, and looked up in the report exactly so.
    // The amount differs from the sum of the sections (1652.00), which lets a test tell the stored
    // total from a computed one.
    bill.totals = Columns({{4, "(20)"}, {12, "$2,152.00"}});
    bill.main.items = {Item("MV", "DSK-3060", "20", "450.00", 2, "Desk, 30 x 60"),
                       Item("KR", "CHR-100", "5", "125.50", 4, "Task chair")};
    // Drawn under the desk as one text, "Finish:  Walnut (WAL)": the option's name, then its
    // description, then its code in brackets.
    bill.main.items[0].optionLines = {{"Finish", "WAL", "Walnut"}};
    bill.main.totals = Columns({{12, "1402.00"}});
    bill.pendra.items = {Item("PN", "PND-1", "10", "250.00", 1, "Pendra panel")};
    bill.pendra.totals = Columns({{12, "250.00"}});
    // A row with no lead time and a price of 0; with it, the section still gets its caption and
    // shows the item.
    bill.props.items = {Item("PR", "PLANT", "", "0", 1, "Potted plant")};
    bill.props.totals = Columns({});
    bill.imported.totals = Columns({});
    // With this index the subtotals end in " USD". TearDown sets the index back to 0 for the next
    // test.
    bill.currencyIndex = 3;
    return bill;
}

// Writes the bill as an archive record and loads it again, so the tests lay out data that came
// through the same reading code as a stored document. The caller owns the result.
std::unique_ptr<CBOMData> Read(const BillSpec& bill)
{
    std::unique_ptr<CBOMData> data;
    LoadWith(BillRecord(bill, 6).Take(),
             [&](CArchive& ar)
             {
                 // The archive hands back a plain pointer to an object it has created; it goes
                 // straight into the unique_ptr, so the bill is owned before the archive closes.
                 CBOMData* p = nullptr;
                 ar >> p;
                 data.reset(p);
             });
    data->SelectAllOptions();
    return data;
}

// The display mask and the currency index are settings of the whole process, not of a bill or a
// renderer. The fixture therefore restores both after each test and gives both kinds of renderer
// the screen as their reference device.
class BOMRendererTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before the first Read, where the archive creates the CBOMData object.
        RegisterBOMClasses();
        m_screen = kst::UniqueWindowDC::Screen();
    }
    void TearDown() override
    {
        // Reading a bill brings in its own mask: the dealer test sets nothing but
        // bill.displayMask. Without this reset the next test could start with the dealer columns.
        SetBomDisplayMask(BomDisplay::defaultMask);
        SetCurrencyIndex(0);
    }

    // The screen report of the bill for a client area of width 900.
    MetafileContent Screen(CBOMData& data, CSize* pSize = nullptr)
    {
        CBOMScreenRenderer renderer(m_screen.get(), CRect(0, 0, 900, 600), nullptr);
        renderer.Render(data);
        // The recording is taken out of the renderer, which is local, and kept in the fixture. The
        // size below must still be asked of the renderer before it goes.
        m_metafile = renderer.TakeMetafile();
        EXPECT_TRUE(m_metafile);
        if (pSize != nullptr)
            *pSize = renderer.GetReportSize();
        return ReadMetafile(m_metafile.get());
    }

    kst::UniqueWindowDC m_screen;
    // The recording of the latest Screen call, kept so that a test can play it on a canvas after
    // reading its records. Another call replaces it.
    kst::UniqueEnhMetaFile m_metafile;
};

// Looks up texts first and then compares their positions with one another. Exact coordinates would
// depend on the fonts and the resolution of the screen, while the order of rows and columns does
// not.
TEST_F(BOMRendererTest, TheScreenReportShowsEverySectionAndTheTotals)
{
    const auto data = Read(Office());
    // The bill names no mask of its own, so this is the default. It selects columns 0, 1, 4, 3, 5,
    // 11 and 12, and the checks on columns below rest on that.
    ASSERT_EQ(GetBomDisplayMask(), 0x1817);
    CSize size;
    const MetafileContent report = Screen(*data, &size);

    // \xAE is the registered sign as a single byte of Windows code page 1252, matching texts that
    // were converted to the ANSI code page. The blank after it matters: a hexadecimal digit
    // standing there would be read as part of the escape.
    for (const char* text :
         {"Product Order", "Fabrics:", "Finishes and Options:", "Blue Tweed", "Walnut",
          "Chrome base", "Morvik\xAE 3D Items:", "Morvik\xAE Pendra Items:", "Morvik\xAE 3D Props:",
          "DSK-3060", "Desk, 30 x 60", "Finish:  Walnut (WAL)", "Task chair",
          "Product Totals:", "Manufacturing Lead Time:", "[longest lead time for any item]",
          "Lease Price:  ", "(no rates available)", "Potted plant"})
        EXPECT_NE(report.Find(text), nullptr) << text;
    // An empty section draws neither caption nor subtotal.
    EXPECT_EQ(report.Find("Morvik\xAE Imported Items:"), nullptr);
    // The default customer layout: no dealer columns, no banner.
    EXPECT_EQ(report.Find("DEALER CONFIDENTIAL"), nullptr);
    EXPECT_EQ(report.Find("Dealer"), nullptr);
    EXPECT_NE(report.Find("Customer"), nullptr);

    // Rows go down the page in the report's order; items sort by maker.
    const TextRecord* title = report.Find("Product Order");
    const TextRecord* caption = report.Find("Morvik\xAE 3D Items:");
    const TextRecord* chair = report.Find("CHR-100");
    const TextRecord* desk = report.Find("DSK-3060");
    const TextRecord* subtotal = report.Find("Subtotals: Morvik\xAE 3D Items:");
    const TextRecord* pendra = report.Find("PND-1");
    const TextRecord* totals = report.Find("Product Totals:");
    const TextRecord* lease = report.Find("Lease Price:  ");
    // The pointers lead into report.texts, so they hold only as long as report is alive and
    // unchanged. A null one must stop the test here, before the comparisons use it.
    ASSERT_TRUE(title && caption && chair && desk && subtotal && pendra && totals && lease);
    EXPECT_LT(title->origin.y, caption->origin.y);
    EXPECT_LT(caption->origin.y, chair->origin.y);
    EXPECT_LT(chair->origin.y, desk->origin.y);
    EXPECT_LT(desk->origin.y, subtotal->origin.y);
    EXPECT_LT(subtotal->origin.y, pendra->origin.y);
    EXPECT_LT(pendra->origin.y, totals->origin.y);
    EXPECT_LT(totals->origin.y, lease->origin.y);
    // Line numbers run on across the sections.
    const TextRecord* one = report.Find("1");
    // Find compares whole texts. Quantities are drawn with trailing blanks ("1    "), so a bare
    // "1" or "3" can only match a line number here.
    const TextRecord* three = report.Find("3");
    ASSERT_TRUE(one && three);
    EXPECT_EQ(one->origin.y, chair->origin.y);
    EXPECT_EQ(three->origin.y, pendra->origin.y);
    // The description lies under its row, in the product column.
    const TextRecord* description = report.Find("Desk, 30 x 60");
    EXPECT_GT(description->origin.y, desk->origin.y);
    EXPECT_EQ(description->origin.x, desk->origin.x);

    // The columns in order: line, maker, lead time, product, quantity,
    // customer price, extended customer price.
    const TextRecord* maker = report.Find("KR");
    const TextRecord* lead = report.Find("(5)");
    const TextRecord* quantity = report.Find("4    ");
    // The currency format follows the locale, so the expected text is made with the same function
    // instead of being written out.
    const TextRecord* price = report.Find(FormatCurrencyString("125.50").GetString());
    ASSERT_TRUE(maker && lead && quantity && price);
    EXPECT_EQ(maker->origin.y, chair->origin.y);
    EXPECT_LT(one->origin.x, maker->origin.x);
    EXPECT_LT(maker->origin.x, lead->origin.x);
    // The lead time is column 4 and the product column 3, yet the layout puts 4 first: the order
    // comes from the column list and not from the column numbers.
    EXPECT_LT(lead->origin.x, chair->origin.x);
    EXPECT_LT(chair->origin.x, quantity->origin.x);
    EXPECT_LT(quantity->origin.x, price->origin.x);
    // The chair's 4 units at 125.50: the extended price of the row.
    EXPECT_NE(report.Find(FormatCurrencyString("502.00").GetString()), nullptr);

    // Subtotals carry the document's currency code; the order total as
    // stored, and the longest lead time.
    const std::string mainSubtotal = std::string(FormatCurrencyString("1402.00")) + " USD";
    const TextRecord* mainTotal = report.Find(mainSubtotal);
    ASSERT_NE(mainTotal, nullptr) << mainSubtotal;
    EXPECT_EQ(mainTotal->origin.y, subtotal->origin.y);
    const TextRecord* orderTotal = report.Find("$2,152.00");
    ASSERT_NE(orderTotal, nullptr);
    EXPECT_EQ(orderTotal->origin.y, totals->origin.y);
    EXPECT_NE(report.Find("(20)"), nullptr);

    // The report is at least 45 characters of 12 points wide.
    EXPECT_GE(size.cx, 720);
    EXPECT_GT(size.cy, lease->origin.y);
}

// Render takes a bill it may change and shows recalculated sums where the stored ones disagree.
// The test checks both sides: the report has the new sums, and afterwards the bill has its old
// strings again, so that drawing a document does not alter it.
TEST_F(BOMRendererTest, TheReconciledTotalIsPutBackAfterTheLayout)
{
    BillSpec bill = Office();
    // A stored subtotal that the recalculation does not agree with.
    bill.main.totals = Columns({{12, "999.00"}});
    const auto data = Read(bill);
    const MetafileContent report = Screen(*data);
    // 2 × 450 + 4 × 125.50 = 1402.00, shown with its code.
    EXPECT_NE(report.Find(std::string(FormatCurrencyString("1402.00")) + " USD"), nullptr);
    // 1402.00 + 250.00 for Pendra + 0 for the props = 1652.00, the sum over the sections. The
    // stored order total is $2,152.00, which the last line finds untouched in the bill.
    EXPECT_NE(report.Find(std::string(FormatCurrencyString("1652.00")) + " USD"), nullptr);
    EXPECT_EQ(data->MainSection().GetColumnTotals()[12], "999.00");
    EXPECT_EQ(data->GetColumnTotals()[12], "$2,152.00");
}

TEST_F(BOMRendererTest, ThePartialOfficeLeavesOutPendraAndTheProductTotals)
{
    const auto data = Read(Office());
    // The flag is given both as the bits to change and as their new value, which switches it on
    // and leaves the rest of the mask alone. It has to follow Read, because loading a bill sets
    // the mask.
    MergeBomDisplayMask(BomDisplay::partialOffice, BomDisplay::partialOffice);
    const MetafileContent report = Screen(*data);
    EXPECT_NE(report.Find("DSK-3060"), nullptr);
    EXPECT_EQ(report.Find("PND-1"), nullptr);
    EXPECT_EQ(report.Find("Product Totals:"), nullptr);
    EXPECT_EQ(report.Find("Lease Price:  "), nullptr);
}

TEST_F(BOMRendererTest, TheDealerLayoutShowsTheRedBannerAndEveryPriceColumn)
{
    BillSpec bill = Office();
    // Compared with the default 0x1817, bit 0x8 is set in place of 0x10. Together with 0x2 it
    // chooses the dealer's columns, as the column tests show. The mask travels in the bill and
    // takes effect when it is loaded.
    bill.displayMask = 0x180F | 0x4000;
    const auto data = Read(bill);
    const MetafileContent report = Screen(*data);
    const TextRecord* banner = report.Find("DEALER CONFIDENTIAL / PRICING REQUIRES QUOTING");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->color, RGB(255, 0, 0));
    // The red is confined to the banner: the title is drawn in black, so the text colour must be
    // set for each of them.
    EXPECT_EQ(report.Find("Product Order")->color, RGB(0, 0, 0));
    EXPECT_NE(report.Find("Dealer"), nullptr);
    EXPECT_NE(report.Find("Discount"), nullptr);
    EXPECT_NE(report.Find("Margin %"), nullptr);
    // No lead-time line in the dealer layout.
    EXPECT_EQ(report.Find("Manufacturing Lead Time:"), nullptr);
    EXPECT_NE(report.Find("(no rates available)"), nullptr);
}

TEST_F(BOMRendererTest, ALongDescriptionWrapsAndTheNextItemStartsBelowIt)
{
    BillSpec bill = Office();
    bill.main.items[0].description =
        "A long desk description that goes on and on about its walnut top, its chrome legs, "
        "its cable tray, its modesty panel and its levelling feet until it wraps";
    // Without the option line, only the wrapped description lies between the desk and the next
    // item.
    bill.main.items[0].optionLines.clear();
    // ZZ sorts after MV, which makes this the row directly below the desk.
    bill.main.items.push_back(Item("ZZ", "ZZ-1", "5", "1.00", 1, "Last"));
    const auto data = Read(bill);
    const MetafileContent report = Screen(*data);
    const TextRecord* first = nullptr;
    const TextRecord* wrapped = nullptr;
    for (const TextRecord& text : report.texts)
    {
        // Where the lines break depends on the fonts, so the two ends of the description are found
        // by a piece of their text: one record that starts with "A long desk" and one that
        // contains "wraps".
        if (text.text.rfind("A long desk", 0) == 0)
            first = &text;
        if (text.text.find("wraps") != std::string::npos)
            wrapped = &text;
    }
    const TextRecord* last = report.Find("ZZ-1");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    // Had the description stayed on one line, both searches would have found the same record, and
    // the comparison below would fail without saying why.
    EXPECT_EQ(first->text.find("wraps"), std::string::npos) << "the description did not wrap";
    ASSERT_NE(wrapped, nullptr);
    EXPECT_GT(wrapped->origin.y, first->origin.y);
    EXPECT_GT(last->origin.y, wrapped->origin.y);
}

TEST_F(BOMRendererTest, CaptionBarsAreGreyAndRowsAlternateShades)
{
    const auto data = Read(Office());
    const MetafileContent report = Screen(*data);
    const TextRecord* caption = report.Find("Morvik\xAE 3D Items:");
    const TextRecord* chair = report.Find("CHR-100");
    const TextRecord* desk = report.Find("DSK-3060");
    ASSERT_TRUE(caption && chair && desk);
    kst::testdoc::DibCanvas canvas(1000, 1400);
    // Played at its own bounds, so that coordinates read from the records are also pixels of the
    // canvas and the rows found above can be sampled.
    CBOMAbstractView::PlayAtBounds(canvas.DC(), m_metafile.get());
    // Left of every text, inside the page margin of 8.
    EXPECT_EQ(canvas.At(12, caption->origin.y + 2), RGB(192, 192, 192));
    EXPECT_EQ(canvas.At(12, chair->origin.y + 2), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(12, desk->origin.y + 2), RGB(237, 237, 237));
}

TEST_F(BOMRendererTest, ThePrintedReportBreaksPagesAndRepeatsTheColumnHeaders)
{
    BillSpec bill = Office();
    // 42 items in the main section are more than an area 460 high can take, so at least one page
    // break falls among the rows.
    for (int i = 0; i < 40; ++i)
        bill.main.items.push_back(
            Item("MV", "FIL-" + std::to_string(100 + i), "10", "80.00", 1, "File cabinet"));
    const auto data = Read(bill);
    XImage mainLogo;
    XImage dealerLogo;
    ASSERT_TRUE(mainLogo.CreateDIB(30, 20, 24, BI_RGB, nullptr, 0));
    ASSERT_TRUE(dealerLogo.CreateDIB(30, 20, 24, BI_RGB, nullptr, 0));
    // The bill holds plain pointers to these local images, so they must stay alive until Render
    // has returned.
    data->mainLogo = &mainLogo;
    data->dealerLogo = &dealerLogo;
    data->headerText1 = "Quote 1042";
    data->headerText2 = "Prepared for Tessary";

    std::vector<kst::UniqueEnhMetaFile> pages;
    // An area that does not start at 0, 0, so that a position measured from the edge of the page
    // instead of this area would fail the checks below.
    const CRect drawing(50, 40, 650, 500);
    {
        // The renderer gets a block of its own: the pages are read after it has been destroyed, so
        // the vector must own finished recordings by then.
        CBOMPrintRenderer renderer(m_screen.get(), drawing, pages);
        renderer.Render(*data);
        EXPECT_EQ(renderer.GetPageCount(), static_cast<int>(pages.size()));
    }
    ASSERT_GE(pages.size(), 2u);
    const MetafileContent first = ReadMetafile(pages[0].get());
    EXPECT_NE(first.Find("Tessary, Inc."), nullptr);
    EXPECT_NE(first.Find("Quote 1042"), nullptr);
    EXPECT_NE(first.Find("Prepared for Tessary"), nullptr);
    // Both logos, the main one at the left edge and the dealer's at the right.
    ASSERT_EQ(first.pictures.size(), 2u);
    // Pictures are listed in the order they were drawn, the main logo first.
    EXPECT_EQ(first.pictures[0].destination.left, drawing.left);
    EXPECT_EQ(first.pictures[1].destination.right, drawing.right);
    // 600 / 4 = 150 units wide, although the image has only 30 pixels: the logo is scaled to the
    // drawing area.
    EXPECT_EQ(first.pictures[0].destination.right - first.pictures[0].destination.left,
              drawing.Width() / 4);
    for (size_t i = 0; i < pages.size(); ++i)
    {
        SCOPED_TRACE(i);
        const MetafileContent page = ReadMetafile(pages[i].get());
        // "Line" is a column header, and exactly one on each page means that the headers are
        // repeated after every break.
        EXPECT_EQ(page.Count("Line"), 1);
        for (const TextRecord& text : page.texts)
        {
            // The origin is the top of a text, so this checks that each line starts inside the
            // area.
            EXPECT_GE(text.origin.y, drawing.top);
            EXPECT_LT(text.origin.y, drawing.bottom);
        }
    }
    const MetafileContent last = ReadMetafile(pages.back().get());
    EXPECT_NE(last.Find("Product Totals:"), nullptr);
    // The heading with the company's name belongs to the first page; later pages repeat the column
    // headers but not this.
    EXPECT_EQ(last.Find("Tessary, Inc."), nullptr);
}

// The pixels of an image: every one the colour.
void Fill(XImage& image, COLORREF colour)
{
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        BYTE* row = image.GetRow(y);
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            // A 24-bit bitmap stores three bytes for each pixel in the order blue, green, red,
            // while a COLORREF keeps red in its lowest byte. The image must therefore have been
            // created with 24 bits per pixel.
            row[3 * x] = GetBValue(colour);
            row[3 * x + 1] = GetGValue(colour);
            row[3 * x + 2] = GetRValue(colour);
        }
    }
}

// The folder lies beside the test program, so the pictures end up in the same place whatever the
// current directory is. It is created when it does not exist yet.
std::filesystem::path ScreenshotFolder()
{
    wchar_t module[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, module, MAX_PATH);
    const std::filesystem::path folder =
        std::filesystem::path(module).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    return folder;
}

TEST_F(BOMRendererTest, APrintedPageShowsTheLogosAndTheReportWhenPlayed)
{
    const auto data = Read(Office());
    XImage mainLogo;
    XImage dealerLogo;
    // Each logo gets a single colour, so scaling it cannot change the colour in the middle, and
    // one pixel is enough to tell which logo was drawn where.
    ASSERT_TRUE(mainLogo.CreateDIB(60, 40, 24, BI_RGB, nullptr, 0));
    ASSERT_TRUE(dealerLogo.CreateDIB(60, 40, 24, BI_RGB, nullptr, 0));
    Fill(mainLogo, RGB(200, 30, 30));
    Fill(dealerLogo, RGB(30, 30, 200));
    data->mainLogo = &mainLogo;
    data->dealerLogo = &dealerLogo;
    MergeBomDisplayMask(BomDisplay::logos, BomDisplay::logos);

    std::vector<kst::UniqueEnhMetaFile> pages;
    // 770 by 1020 units, large enough for the whole of this bill on one page, which the assertion
    // below relies on.
    const CRect drawing(40, 40, 810, 1060);
    CBOMPrintRenderer(m_screen.get(), drawing, pages).Render(*data);
    ASSERT_EQ(pages.size(), 1u);
    kst::testdoc::DibCanvas canvas(850, 1100);
    // GDI may hold drawing calls back in a batch, hence the flush that follows before pixels are
    // read.
    CBOMAbstractView::PlayAtBounds(canvas.DC(), pages[0].get());
    ::GdiFlush();
    const MetafileContent page = ReadMetafile(pages[0].get());
    ASSERT_EQ(page.pictures.size(), 2u);
    const RECT& left = page.pictures[0].destination;
    const RECT& right = page.pictures[1].destination;
    // The middle of the picture, away from its edges.
    EXPECT_EQ(canvas.At((left.left + left.right) / 2, (left.top + left.bottom) / 2),
              RGB(200, 30, 30));
    EXPECT_EQ(canvas.At((right.left + right.right) / 2, (right.top + right.bottom) / 2),
              RGB(30, 30, 200));
    // The logos sit above the title, which sits above the first section.
    const TextRecord* title = page.Find("Product Order");
    const TextRecord* caption = page.Find("Morvik\xAE 3D Items:");
    ASSERT_TRUE(title && caption);
    EXPECT_LT(left.bottom, title->origin.y);
    EXPECT_LT(title->origin.y, caption->origin.y);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
        {
            const COLORREF c = canvas.At(x, y);
            // Swaps the byte order: a COLORREF is 0x00BBGGRR and the file writer gets 0x00RRGGBB.
            // RGB(200, 30, 30) is 0x001E1EC8 and becomes 0x00C81E1E.
            pixels.push_back((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
        }
    EXPECT_TRUE(kst::testdoc::WriteBitmapFile(ScreenshotFolder() / "bom-printed-page.bmp",
                                              canvas.Width(), canvas.Height(), pixels.data()));
}

// A printer whose second page fails to start.
class FailingPrintRenderer : public CBOMPrintRenderer
{
public:
    using CBOMPrintRenderer::CBOMPrintRenderer;
    // The device context being recorded when the page break came, for the test to look at after
    // the renderer is gone.
    HDC m_recordingWhenFailed = nullptr;

protected:
    // Notes the context while the recording is still open and then throws, so that Render is left
    // in the middle of its work with a page unfinished.
    void NewPage(bool) override
    {
        m_recordingWhenFailed = GetRecordingDC();
        AfxThrowMemoryException();
    }
};

// Checks what must hold when an exception leaves Render: the open recording is closed and the
// subtotals that were replaced for the layout are put back.
TEST_F(BOMRendererTest, AFailureWhileDrawingEndsThePageCleanly)
{
    BillSpec bill = Office();
    // Disagrees with the sum of the items, so there is a replaced value to restore. With an
    // agreeing subtotal the last check would prove nothing.
    bill.main.totals = Columns({{12, "1.00"}});
    for (int i = 0; i < 40; ++i)
        bill.main.items.push_back(Item("MV", "FIL-" + std::to_string(i), "10", "8.00", 1, "File"));
    const auto data = Read(bill);
    std::vector<kst::UniqueEnhMetaFile> pages;
    HDC failed = nullptr;
    bool bThrown = false;
    try
    {
        // The two try blocks have different tasks. The inner one reads the member while the
        // renderer still exists; throwing on then destroys the renderer, and the outer one catches
        // the exception after that.
        FailingPrintRenderer renderer(m_screen.get(), CRect(0, 0, 600, 300), pages);
        try
        {
            renderer.Render(*data);
        }
        catch (...)
        {
            failed = renderer.m_recordingWhenFailed;
            throw;
        }
    }
    catch (CMemoryException* e)
    {
        bThrown = true;
        // Framework exceptions are thrown as pointers, so the handler that ends one has to delete
        // it.
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
    ASSERT_NE(failed, nullptr);
    // The recording went with the renderer, and the bill is as it was.
    EXPECT_EQ(::GetObjectType(failed), 0u);
    EXPECT_EQ(data->MainSection().GetColumnTotals()[12], "1.00");
}

} // namespace
