/*
 * Lays out a bill of materials from top to bottom and records the drawing into enhanced metafiles
 * through GDI. CreateFonts has to run first: it sizes the fonts and opens the first metafile.
 * Render then draws banner, header, option block, sections and totals in turn. They share m_line
 * as a cursor, drawing at it and moving it down, and start a page through the virtual NewPage when
 * the room runs out. Column positions live in the shared column records, which Render fills before
 * the first section because rows, group sums and totals read them.
 */
#include "bom/BOMRenderer.h"

#include "bom/BOMData.h"
#include "bom/BOMDisplayMask.h"
#include "bom/BOMDocumentStream.h"
#include "bom/BOMSortOrder.h"
#include "bom/PrintFonts.h"
#include "foundation/LocaleFormat.h"
#include "framework/Exception.h"
#include "render/Image.h"
#include "resources/BomIds.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr int kPointsPerInch = 72;
constexpr char kDescriptionMissing[] = "(description N/A)";
constexpr char kSubtotalsPrefix[] = "Subtotals: ";
constexpr char kProductTotals[] = "Product Totals:";
// The space after \xAE also ends the hex escape; a digit or a letter from a to f placed there
// would be read as part of it.
constexpr char kBothItems[] = "(includes both Morvik\xAE and imported items)";
constexpr char kLeadTimeLabel[] = "Manufacturing Lead Time:";
constexpr char kLeadTimeNote[] = "[longest lead time for any item]";
constexpr char kLeaseLabel[] = "Lease Price:  ";
constexpr char kLeasePlaceholder[] = "XX Month";
constexpr char kListPriceFormat[] = "(List Price = %s)";
constexpr char kNoRates[] = "(no rates available)";
constexpr char kDealerBanner[] = "DEALER CONFIDENTIAL";
constexpr char kQuotingBanner[] = "PRICING REQUIRES QUOTING";
constexpr char kFabrics[] = "Fabrics:";
constexpr char kFinishes[] = "Finishes and Options:";

// True as soon as one of the given bits is set, so several bits ask for any of them, not for all.
bool MaskHas(int bits)
{
    return (GetBomDisplayMask() & bits) != 0;
}

CString LoadText(UINT nID)
{
    CString text;
    (void)text.LoadString(nID);
    return text;
}

// 1234.5 gives "1234.50", without grouping or currency code; callers that want those format the
// result further.
CString FormatTwoDecimals(double value)
{
    CString text;
    text.Format("%.2lf", value);
    return text;
}

// Tag 1 ^ tag 2 ^ tag 3, without the separators that end it.
CString MakeTagGroupKey(const CBOMLineItem& item)
{
    CString key = item.columns[BomColumn::tag1] + "^" + item.columns[BomColumn::tag2] + "^" +
                  item.columns[BomColumn::tag3];
    // Only trailing separators go, so an empty tag in front keeps its place: A and two empty tags
    // give "A^^" and then "A", while B as second tag alone gives "^B^" and then "^B". Three empty
    // tags give an empty key.
    while (!key.IsEmpty() && key[key.GetLength() - 1] == '^')
        key = key.Left(key.GetLength() - 1);
    return key;
}

UINT AlignFlag(BomAlign align)
{
    switch (align)
    {
    case BomAlign::centred:
        return DT_CENTER;
    case BomAlign::right:
        return DT_RIGHT;
    case BomAlign::left:
    default:
        return DT_LEFT;
    }
}

// The texts the total reconciliation changes, put back when the layout
// ends however it ends.
class TotalsRestorer
{
public:
    TotalsRestorer() = default;
    // A copy would put the saved texts back a second time, possibly while the layout still needs
    // the changed ones.
    TotalsRestorer(const TotalsRestorer&) = delete;
    TotalsRestorer& operator=(const TotalsRestorer&) = delete;
    ~TotalsRestorer()
    {
        // Goes backwards so that a text changed more than once ends with the value saved first,
        // its original one.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
            *it->first = it->second;
    }
    // Keeps the address of the text, so the CString must stay where it is until this object is
    // destroyed.
    void Change(CString& text, const CString& value)
    {
        m_saved.emplace_back(&text, text);
        text = value;
    }

private:
    std::vector<std::pair<CString*, CString>> m_saved;
};

} // namespace

// Creates no fonts or metafile. CreateFonts asks the virtual IsPrinter, which from here would not
// reach the derived override, so the derived constructor has to call it.
CBOMRenderer::CBOMRenderer(HDC target, const CRect& page) : m_target(target), m_page(page)
{
    m_line = m_page;
}

CBOMRenderer::~CBOMRenderer() = default;

void CBOMRenderer::BeginPageMetafile()
{
    // The selection guard refers to the old device context, so it is released before the recording
    // is replaced.
    m_fontSelection.reset();
    // Without a file name the metafile is kept in memory, and without bounds GDI derives its frame
    // from what is drawn.
    m_recording.reset(::CreateEnhMetaFileA(m_target, nullptr, nullptr, nullptr));
    if (!m_recording)
        AfxThrowMemoryException();
    // A new device context has its own default font, text colour and background mode, so they are
    // set for every page and m_currentFont is brought in step with the font really selected.
    m_currentFont = m_textFont;
    m_fontSelection = kst::GdiSelection(m_recording.get(), m_textFont);
    (void)::SetBkMode(m_recording.get(), TRANSPARENT);
    (void)::SetTextColor(m_recording.get(), RGB(0, 0, 0));
}

kst::UniqueEnhMetaFile CBOMRenderer::EndPageMetafile()
{
    // The font has to leave the device context before the recording is finished. Drawing or
    // measuring after this needs another BeginPageMetafile.
    m_fontSelection.reset();
    return kst::FinishEnhMetaFile(m_recording);
}

kst::UniqueEnhMetaFile CBOMRenderer::BreakPage(bool bRepeatColumnHeaders)
{
    // BeginPageMetafile selects the text font, so the font in use is remembered and selected
    // again; a caller drawing in bold goes on in bold after the break.
    const HFONT font = m_currentFont;
    kst::UniqueEnhMetaFile page = EndPageMetafile();
    BeginPageMetafile();
    SelectFont(font);
    // The line keeps its height and its left and right edges and only moves to the page top. If
    // headers repeat, DrawColumnHeaders moves it below them, so callers can go on at m_line either
    // way.
    const int height = m_line.Height();
    m_line.top = m_page.top;
    m_line.bottom = m_page.top + height;
    if (bRepeatColumnHeaders)
        DrawColumnHeaders();
    return page;
}

// Font changes within a page go through here, because the early return is right only while
// m_currentFont matches the device context. A null font leaves the current one selected.
void CBOMRenderer::SelectFont(HFONT font)
{
    if (font == nullptr || font == m_currentFont)
        return;
    // The first font stays remembered by the selection guard.
    (void)::SelectObject(m_recording.get(), font);
    m_currentFont = font;
}

// DT_CALCRECT makes DrawTextA size the rectangle without drawing. With DT_WORDBREAK the width
// limits the lines and the height grows; a single line widens the rectangle instead. The previous
// font is selected again, so callers may measure between two drawing steps.
CSize CBOMRenderer::MeasureText(HFONT font, const CString& text, UINT flags, int width)
{
    const HFONT previous = m_currentFont;
    SelectFont(font);
    CRect rect(0, 0, width, 0);
    if (!text.IsEmpty())
        (void)::DrawTextA(m_recording.get(), text.GetString(), text.GetLength(), &rect,
                          flags | DT_CALCRECT | DT_NOPREFIX);
    SelectFont(previous);
    return text.IsEmpty() ? CSize(0, 0) : CSize(rect.Width(), rect.Height());
}

// DT_NOPREFIX, used in MeasureText too, prints an ampersand as itself instead of underlining the
// next character, and keeps measured and drawn widths alike.
void CBOMRenderer::DrawText(const CString& text, CRect rect, UINT flags)
{
    if (text.IsEmpty())
        return;
    // Single lines are not cut at their rectangle: a cell wider than its
    // column runs into the gap beside it rather than losing its digits.
    if ((flags & DT_SINGLELINE) != 0)
        flags |= DT_NOCLIP;
    (void)::DrawTextA(m_recording.get(), text.GetString(), text.GetLength(), &rect,
                      flags | DT_NOPREFIX);
}

void CBOMRenderer::FillLine(const CRect& rect, COLORREF color)
{
    kst::UniqueGdiObject<HBRUSH> brush(::CreateSolidBrush(color));
    if (brush)
        (void)::FillRect(m_recording.get(), &rect, brush.get());
}

// Picks the point size at which charactersPerLine characters, each counted as one size wide, fill
// the page. A page 540 points wide gives 540 / 45 = 12, cut to 9 if that is maxSize; the dealer
// layout gives 540 / 70 = 7.
void CBOMRenderer::CreateFonts(int minSize, int maxSize)
{
    m_line = m_page;
    const int charactersPerLine = MaskHas(BomDisplay::dealerLayout) ? 70 : 45;
    // Keeps the divisors below above zero if the device reports no resolution.
    const int dpiX = std::max(1, ::GetDeviceCaps(m_target, LOGPIXELSX));
    const int dpiY = std::max(1, ::GetDeviceCaps(m_target, LOGPIXELSY));
    int size = ::MulDiv(m_page.Width(), kPointsPerInch, dpiX) / charactersPerLine;
    size = std::min(size, maxSize);
    // Below the minimum the page is widened rather than the text shrunk: size 6 with 45 characters
    // takes 270 points, 360 pixels at 96 dpi. m_line was copied from m_page earlier, so its right
    // edge has to follow.
    if (size < minSize)
    {
        size = minSize;
        m_page.right = m_page.left + ::MulDiv(minSize * charactersPerLine, dpiX, kPointsPerInch);
        m_line.right = m_page.right;
    }
    // Size 9 gives a 15 point title, 20 pixels at 96 dpi, and text lines of 12 pixels. For a
    // printer both heights are replaced by those of the print fonts.
    m_titleHeight = ::MulDiv(size * 5 / 3, dpiY, kPointsPerInch);
    m_lineHeight = ::MulDiv(size, dpiY, kPointsPerInch);

    LOGFONTA text{};
    if (IsPrinter())
    {
        // The print fonts are held as plain handles and not owned here. The text font's LOGFONT is
        // read back so that the bold variants below match it.
        m_titleFont = GetPrintFont(printFontPartsTitle, m_target);
        m_textFont = GetPrintFont(printFontPartsText, m_target);
        m_titleHeight = GetPrintFontHeight(printFontPartsTitle, m_target);
        m_lineHeight = GetPrintFontHeight(printFontPartsText, m_target);
        (void)::GetObjectA(m_textFont, sizeof(text), &text);
    }
    else
    {
        LOGFONTA title{};
        // A positive lfHeight asks GDI for the height of the whole character cell, so a line of
        // text fits the line height computed above.
        title.lfHeight = m_titleHeight;
        title.lfWeight = FW_NORMAL;
        title.lfPitchAndFamily = 0x20;
        std::strcpy(title.lfFaceName, "arial");
        m_ownedTitleFont.reset(::CreateFontIndirectA(&title));
        text = title;
        text.lfHeight = m_lineHeight;
        m_ownedTextFont.reset(::CreateFontIndirectA(&text));
        m_titleFont = m_ownedTitleFont.get();
        m_textFont = m_ownedTextFont.get();
    }
    // Both variants start from the text font, and the second reuses the bold structure with italic
    // added.
    LOGFONTA bold = text;
    bold.lfWeight = FW_BOLD;
    m_boldFont.reset(::CreateFontIndirectA(&bold));
    bold.lfItalic = TRUE;
    m_boldItalicFont.reset(::CreateFontIndirectA(&bold));
    if (m_titleFont == nullptr || m_textFont == nullptr || !m_boldFont || !m_boldItalicFont)
        AfxThrowMemoryException();
    // Four header lines and one line of space below them.
    m_columnHeaderReserve = 5 * m_lineHeight;
    m_line.bottom = m_line.top + m_lineHeight;

    if (!IsBomSortOrderApplied())
        SetBomSortOrder(GetBomSortOrder());
    // Comes last because it selects m_textFont, which must exist by then.
    BeginPageMetafile();
}

// Moves the line down by dy, or starts a page if its bottom would pass the page bottom. After a
// break dy is not added, since the new page has already placed the line. With dy 0 this only
// checks that the current line fits; a bottom exactly on the page bottom still does. The sum is
// taken in 64 bits so that it cannot overflow.
void CBOMRenderer::AdvanceOrBreak(int dy)
{
    if (static_cast<long long>(m_page.bottom) < static_cast<long long>(m_line.bottom) + dy)
    {
        NewPage(true);
        return;
    }
    if (dy > 0)
        m_line.OffsetRect(0, dy);
}

// Leaves m_line just below the bar and the font as it was. An empty text gives a plain bar, which
// RenderProductTotals uses as a divider.
void CBOMRenderer::DrawCaptionBar(const CString& text, bool bCentred)
{
    m_line.bottom = m_line.top + m_lineHeight;
    AdvanceOrBreak(0);
    CRect bar(m_page.left, m_line.top, m_page.right, m_line.bottom);
    FillLine(bar, kBarColor);
    if (!text.IsEmpty())
    {
        const HFONT previous = m_currentFont;
        SelectFont(m_boldFont.get());
        DrawText(text, bar, DT_SINGLELINE | DT_BOTTOM | (bCentred ? DT_CENTER : DT_LEFT));
        SelectFont(previous);
    }
    m_line.OffsetRect(0, m_line.Height());
}

void CBOMRenderer::DrawColumnHeaders()
{
    const HFONT previous = m_currentFont;
    SelectFont(m_boldFont.get());
    for (int column : GetBomColumnList())
    {
        const BomColumnRecord& record = GetBomColumn(column);
        for (int i = 0; i < 4; ++i)
        {
            // A missing header line keeps its slot, so the remaining lines stay level across the
            // columns.
            if (record.headerLines[static_cast<size_t>(i)] == nullptr)
                continue;
            const int top = m_line.top + i * m_lineHeight;
            CRect rect(record.left, top, record.left + record.width, top + m_lineHeight);
            DrawText(record.headerLines[static_cast<size_t>(i)], rect, DT_CENTER | DT_TOP);
        }
    }
    SelectFont(previous);
    m_line.OffsetRect(0, m_columnHeaderReserve);
    // RenderSection and RenderProductTotals test this flag, so whichever draws first brings the
    // headers and the next ones do not repeat them.
    m_bColumnHeadersDrawn = true;
}

// One text line high from the top of m_line, whatever height m_line has at the moment.
CRect CBOMRenderer::ColumnRect(int column) const
{
    const BomColumnRecord& record = GetBomColumn(column);
    return CRect(record.left, m_line.top, record.left + record.width, m_line.top + m_lineHeight);
}

void CBOMRenderer::Render(CBOMData& data)
{
    // Declared first so that it is destroyed after everything else in Render; the texts are also
    // put back when an exception leaves the layout.
    TotalsRestorer restorer;
    // A logo takes a quarter of the page width at 3 to 2: a page of 1200 units gives 300 by 200.
    // The bitmap is stretched to that size whatever its own proportions.
    const int logoWidth = m_page.Width() / 4;
    const int logoHeight = 2 * logoWidth / 3;
    m_line = CRect(m_page.left, m_page.top, m_page.right, m_page.top + m_lineHeight);
    SelectColumns();

    // The banner.
    const bool bDealer = MaskHas(BomDisplay::dealerLayout);
    const bool bQuoting = MaskHas(BomDisplay::quotingBanner);
    if (bDealer || bQuoting)
    {
        CString banner = bDealer ? kDealerBanner : kQuotingBanner;
        if (bDealer && bQuoting)
            banner = CString(kDealerBanner) + " / " + kQuotingBanner;
        SelectFont(m_boldFont.get());
        (void)::SetTextColor(m_recording.get(), kBannerColor);
        DrawText(banner, m_line, DT_SINGLELINE | DT_BOTTOM | DT_CENTER);
        (void)::SetTextColor(m_recording.get(), RGB(0, 0, 0));
        m_line.OffsetRect(0, m_lineHeight);
    }

    // The header: company and header texts and the logos on paper.
    if (IsPaged())
    {
        const int headerHeight = GetPrintFontHeight(printFontHeaders, m_target);
        m_line.bottom = m_line.top + headerHeight;
        SelectFont(GetPrintFont(printFontHeaders, m_target));
        DrawText(LoadText(IDS_BOM_COMPANY), m_line, DT_SINGLELINE | DT_BOTTOM | DT_LEFT);
        DrawText(data.headerText1, m_line, DT_SINGLELINE | DT_BOTTOM | DT_RIGHT);
        m_line.OffsetRect(0, headerHeight);
        if (MaskHas(BomDisplay::logos))
        {
            // Both logos stand in one row, so the line moves down once after the loop, and not at
            // all if neither can be drawn.
            bool bAnyLogo = false;
            for (const auto& [pLogo, bLeft] :
                 {std::pair<XImage*, bool>{data.mainLogo, true}, {data.dealerLogo, false}})
            {
                if (pLogo == nullptr || pLogo->IsEmpty())
                    continue;
                bAnyLogo = true;
                XImageDC source(*pLogo);
                const int x = bLeft ? m_line.left : m_line.right - logoWidth;
                (void)::StretchBlt(m_recording.get(), x, m_line.top, logoWidth, logoHeight, source,
                                   0, 0, pLogo->GetWidth(), pLogo->GetHeight(), SRCCOPY);
            }
            if (bAnyLogo)
                m_line.OffsetRect(0, logoHeight);
        }
        SelectFont(m_titleFont);
        m_line.bottom = m_line.top + m_titleHeight;
        AdvanceOrBreak(m_titleHeight);
        // The line is not moved afterwards, so the title drawn next lands on the same line,
        // centred, with this text at the right.
        DrawText(data.headerText2, m_line, DT_SINGLELINE | DT_RIGHT);
    }
    else
    {
        // Without pages there is no header; the title is drawn at the bottom of a line of double
        // height.
        m_line.bottom = m_line.top + 2 * m_lineHeight;
    }

    // The title.
    SelectFont(m_titleFont);
    DrawText(GetBomHeaderText(), m_line, DT_SINGLELINE | DT_BOTTOM | DT_CENTER);
    m_line.OffsetRect(0, 2 * m_titleHeight);

    DrawOptionBlock(data);

    // The section totals agree with what the sections computed.
    const int sortType = GetBomSortOrder();
    bool bChanged = false;
    double orderTotal = 0.0;
    for (CBOMSectionData* section :
         {&data.GetMainSection(sortType), &data.GetLindleSection(sortType),
          &data.GetPendraSection(sortType)})
    {
        CString& text = section->GetColumnTotals()[BomColumn::extendedCustomerPrice];
        const double stored = std::atof(text.GetString());
        const double computed = section->GetSectionTotal();
        // A section without a computed total, or with one equal to its stored value, keeps its
        // text. With 100, 50 and 0 stored and 45 computed for the second, its text becomes "45.00"
        // and the order total 145.
        if (computed != CBOMSectionData::kTotalNotComputed && computed != stored)
        {
            restorer.Change(text, FormatTwoDecimals(computed));
            bChanged = true;
            orderTotal += computed;
        }
        else
        {
            orderTotal += stored;
        }
    }
    // If no section changed, the stored order total stays as it is, formatting included.
    if (bChanged)
        restorer.Change(data.GetColumnTotals()[BomColumn::extendedCustomerPrice],
                        FormatCurrencyWithCode(FormatTwoDecimals(orderTotal).GetString()));

    // Makes the dealer price column at least as wide as the extended dealer total. This has to
    // precede ComputeColumnGeometry, which measures widthSample.
    GetBomColumn(BomColumn::dealerPrice).widthSample =
        data.GetColumnTotals()[BomColumn::extendedDealerPrice];
    ComputeColumnGeometry(data);
    // Set once per document, so the item numbers run on from section to section.
    m_lineNumber = 1;

    SelectFont(m_textFont);
    RenderSection(data.GetMainSection(sortType), BomVisibility::all, true);
    RenderSection(data.GetLindleSection(sortType), BomVisibility::all, true);
    if (!MaskHas(BomDisplay::partialOffice))
        RenderSection(data.GetPendraSection(sortType), BomVisibility::all, true);
    if (MaskHas(BomDisplay::props))
        RenderSection(data.GetPropSection(sortType), BomVisibility::props, false);
    if (!MaskHas(BomDisplay::partialOffice))
        RenderProductTotals(data);

    SelectFont(m_textFont);
    EndDocument(m_page.right, m_line.bottom);
}

// Fabrics go into the left half and finishes into the right, each with its own running y. A
// heading appears only over a half with something selected.
void CBOMRenderer::DrawOptionBlock(CBOMData& data)
{
    SelectFont(m_boldItalicFont.get());
    m_line.bottom = m_line.top + m_lineHeight;
    AdvanceOrBreak(0);
    const int middle = (m_page.left + m_page.right) / 2;
    int leftX = m_line.left + 2 * m_lineHeight;
    int rightX = middle + 2 * m_lineHeight;
    int leftY = m_line.top;
    int rightY = m_line.top;
    const bool bFabrics = data.CountSelectedFabrics() > 0;
    const bool bFinishes = data.CountSelectedFinishes() > 0;
    if (bFabrics)
        DrawText(kFabrics, CRect(leftX, leftY, middle, leftY + m_lineHeight),
                 DT_SINGLELINE | DT_LEFT | DT_TOP);
    if (bFinishes)
        DrawText(kFinishes, CRect(rightX, rightY, m_page.right, rightY + m_lineHeight),
                 DT_SINGLELINE | DT_LEFT | DT_TOP);
    // Both halves step down even if only one has a heading, so their first names stay level.
    if (bFabrics || bFinishes)
    {
        leftY += m_lineHeight;
        rightY += m_lineHeight;
        leftX += 2 * m_lineHeight;
        rightX += 2 * m_lineHeight;
    }

    SelectFont(m_textFont);
    // Each column lists its names downwards; a name past the page bottom
    // starts a page (without column headers) where both columns go on.
    auto place = [&](const CString& name, int& y, int x, int right)
    {
        if (static_cast<long long>(y) + m_lineHeight > m_page.bottom)
        {
            NewPage(false);
            // y refers to leftY or rightY, so this also moves the name about to be drawn. The
            // other column has to jump along because its old page is already closed.
            leftY = rightY = m_line.top;
        }
        DrawText(name, CRect(x, y, right, y + m_lineHeight), DT_SINGLELINE | DT_LEFT | DT_TOP);
        y += m_lineHeight;
    };
    const size_t count = std::max(data.fabricOptions.size(), data.finishOptions.size());
    // Walks both lists in step because a closed page cannot be drawn on again: with all fabrics
    // first, the finishes would start only on the last page the fabrics reached. Unselected names
    // leave no gap, as y moves only in place.
    for (size_t i = 0; i < count; ++i)
    {
        if (i < data.fabricOptions.size() && data.fabricOptions[i].selected)
            place(data.fabricOptions[i].name, leftY, leftX, middle);
        if (i < data.finishOptions.size() && data.finishOptions[i].selected)
            place(data.finishOptions[i].name, rightY, rightX, m_page.right);
    }
    // The layout goes on below the longer of the two columns.
    const int bottom = std::max(leftY, rightY);
    m_line.top = bottom;
    m_line.bottom = bottom + m_lineHeight;
    m_line.OffsetRect(0, m_titleHeight);
}

// Gives each listed column the width of its widest header line, sample or total and sets the
// columns side by side, half a line height apart. Totals are measured in both fonts because they
// are drawn in the text font under a section and in bold at the end.
void CBOMRenderer::ComputeColumnGeometry(const CBOMData& data)
{
    const CString code = GetCurrencyCode();
    const int codeWidth =
        code.IsEmpty() ? 0 : MeasureText(m_textFont, " " + code, DT_SINGLELINE).cx;
    int x = m_page.left;
    const std::vector<int>& columns = GetBomColumnList();
    for (int column : columns)
    {
        BomColumnRecord& record = GetBomColumn(column);
        int width = 0;
        for (const char* line : record.headerLines)
        {
            if (line != nullptr)
                width = std::max<int>(width, MeasureText(m_boldFont.get(), line, 0).cx);
        }
        width = std::max<int>(width,
                              MeasureText(m_boldFont.get(), record.widthSample, DT_SINGLELINE).cx);
        const CString& total = data.GetColumnTotals()[static_cast<size_t>(column)];
        if (!total.IsEmpty())
        {
            width = std::max<int>(width, MeasureText(m_textFont, total, DT_SINGLELINE).cx);
            width = std::max<int>(width, MeasureText(m_boldFont.get(), total, DT_SINGLELINE).cx);
        }
        // A money cell ends the code's width short of its column's right
        // edge, so that its digits line up with the totals, which carry the
        // code: a column whose total does not carry it makes room for it.
        if (record.formatter == BomFormatter::money && codeWidth > 0 &&
            (total.IsEmpty() || total.Find(code.GetString()) < 0))
            width += codeWidth;
        record.width = width;
        record.left = x;
        x += width + m_lineHeight / 2;
    }
    // x includes a gap after the last column, which is taken off here. Columns that already fill
    // or exceed the page width keep their places.
    const int used = x - m_lineHeight / 2 - m_page.left;
    if (used >= m_page.Width())
        return;
    // The room left goes to the product and description column.
    const int spare = m_page.Width() - used;
    // With a page width of 1000 and 900 used, the product column grows by 100 and the columns
    // after it move 100 to the right. The flag is set only after the shift test, so the product
    // column keeps its own left edge.
    bool bAfterDescription = false;
    for (int column : columns)
    {
        BomColumnRecord& record = GetBomColumn(column);
        if (bAfterDescription)
            record.left += spare;
        if (column == BomColumn::productNumber)
        {
            record.width += spare;
            bAfterDescription = true;
        }
    }
}

// Draws the items in sorted order and then the subtotals. An empty section leaves m_line alone;
// one whose items all lack a selected quantity shows no caption but still moves the line down by
// its height.
void CBOMRenderer::RenderSection(CBOMSectionData& section, BomVisibility visibility,
                                 bool bSubtotals)
{
    SelectFont(m_textFont);
    const CString code = GetCurrencyCode();
    const int codeWidth =
        code.IsEmpty() ? 0 : MeasureText(m_textFont, " " + code, DT_SINGLELINE).cx;
    if (section.GetItemCount() == 0)
        return;

    const bool bShowOptions = MaskHas(BomDisplay::optionLines);
    const bool bGroups = section.GetSortType() == 15 && bSubtotals && !GetBomTotalList().empty();
    std::map<std::string, std::pair<float, float>> groupSums;
    if (bGroups)
    {
        // The sums are gathered in a pass of their own because a group's bar is drawn above its
        // rows.
        for (int i = 0; i < section.GetItemCount(); ++i)
        {
            const CBOMLineItem& item = *section.GetSortedLine(i);
            auto& sums = groupSums[MakeTagGroupKey(item).GetString()];
            sums.first += static_cast<float>(
                std::atof(item.columns[BomColumn::extendedCustomerPrice].GetString()));
            sums.second += static_cast<float>(
                std::atof(item.columns[BomColumn::extendedDealerPrice].GetString()));
        }
    }

    const CRect& description = ColumnRect(BomColumn::productNumber);
    // Stays valid across page breaks, which move m_line but not the columns.
    const int descriptionLeft = description.left;
    bool bCaptionPending = true;
    bool bShaded = false;
    // Items without tags have an empty key, equal to the initial previousGroup. Without this flag
    // such a group at the start would get no bar.
    bool bFirstGroup = true;
    CString previousGroup;
    int nDrawn = 0;
    for (int i = 0; i < section.GetItemCount(); ++i)
    {
        const CBOMLineItem& item = *section.GetSortedLine(i);
        // Skipped before numbering and shading, so the line numbers have no gaps and the shades
        // keep alternating.
        if (item.selectedQuantity <= 0)
            continue;
        CString text = item.description;
        // The placeholder appears only where option lines follow; otherwise an item without a
        // description gets no band, as empty text measures 0.
        if (text.IsEmpty() && bShowOptions && !item.optionLines.empty())
            text = kDescriptionMissing;
        // Uses the same width and word breaking as the drawing below, so the band is exactly as
        // high as the wrapped text.
        const int descriptionHeight =
            MeasureText(m_textFont, text, DT_WORDBREAK, m_page.right - descriptionLeft).cy;
        const int nOptionLines = bShowOptions ? static_cast<int>(item.optionLines.size()) : 0;
        const int itemHeight = (nOptionLines + 1) * m_lineHeight + descriptionHeight;
        m_line.bottom = m_line.top + m_lineHeight;
        // With a line height of 10, two option lines and a description 20 high, itemHeight is 50.
        // From a top of 100 the item needs 110 + 50 = 160, plus 50 for pending headers and 10 for
        // a pending caption, so 220. Counting from m_line.bottom adds one line to the item, enough
        // for a group bar.
        long long needed = static_cast<long long>(m_line.bottom) + itemHeight;
        if (!m_bColumnHeadersDrawn)
            needed += m_columnHeaderReserve;
        if (bCaptionPending)
            needed += m_lineHeight;
        // NewPage(true) asks for the headers itself, so they are drawn separately only when the
        // page goes on.
        if (m_page.bottom < needed)
            NewPage(true);
        else if (!m_bColumnHeadersDrawn)
            DrawColumnHeaders();

        if (bCaptionPending)
        {
            DrawCaptionBar(section.GetCaption(), true);
            bCaptionPending = false;
        }
        if (bGroups)
        {
            const CString key = MakeTagGroupKey(item);
            if (bFirstGroup || key != previousGroup)
            {
                // Taken beforehand because DrawCaptionBar leaves m_line below the bar, while the
                // sums belong inside it.
                const int barTop = m_line.top;
                DrawCaptionBar(key, false);
                const auto& sums = groupSums[key.GetString()];
                for (int column :
                     {BomColumn::extendedCustomerPrice, BomColumn::extendedDealerPrice})
                {
                    // ComputeColumnGeometry places only listed columns, so a sum outside the list
                    // has no position to go to.
                    if (!IsInBomColumnList(column))
                        continue;
                    CString sum = FormatTwoDecimals(
                        column == BomColumn::extendedCustomerPrice ? sums.first : sums.second);
                    const BomColumnRecord& record = GetBomColumn(column);
                    FormatCell(record, sum);
                    CRect rect(record.left, barTop, record.left + record.width,
                               barTop + m_lineHeight);
                    DrawText(sum, rect, DT_SINGLELINE | DT_BOTTOM | AlignFlag(record.align));
                }
                previousGroup = key;
                bFirstGroup = false;
            }
        }

        // The row, its description band and its option lines in one shade.
        const COLORREF shade = bShaded ? kShadeColor : RGB(255, 255, 255);
        bShaded = !bShaded;
        // Filled before any text of the item is drawn, as the fill would cover it.
        FillLine(CRect(m_page.left, m_line.top, m_page.right, m_line.top + itemHeight), shade);
        CString number;
        number.Format("%d", m_lineNumber++);
        DrawText(number, ColumnRect(BomColumn::line), DT_SINGLELINE | DT_BOTTOM | DT_RIGHT);
        for (int column : GetBomColumnList())
        {
            // The number was drawn above from m_lineNumber, so the item's own text for this column
            // is not used.
            if (column == BomColumn::line || !IsBomColumnVisible(column, visibility))
                continue;
            const BomColumnRecord& record = GetBomColumn(column);
            CRect rect = ColumnRect(column);
            // With a right edge of 500 and a code 30 wide the cell ends at 470, level with the
            // digits of a total that carries the code.
            if (record.formatter == BomFormatter::money)
                rect.right -= codeWidth;
            DrawText(FormatCellText(record, item.columns[static_cast<size_t>(column)]), rect,
                     DT_SINGLELINE | DT_BOTTOM | AlignFlag(record.align));
        }
        const int bandTop = m_line.top + m_lineHeight;
        DrawText(text, CRect(descriptionLeft, bandTop, m_page.right, bandTop + descriptionHeight),
                 DT_WORDBREAK | DT_LEFT | DT_TOP);
        int optionTop = bandTop + descriptionHeight;
        for (int k = 0; k < nOptionLines; ++k)
        {
            const CBOMOptionLine& line = item.optionLines[static_cast<size_t>(k)];
            CString optionText;
            optionText.Format("%s:  %s (%s)", line.texts[0].GetString(), line.texts[2].GetString(),
                              line.texts[1].GetString());
            DrawText(optionText,
                     CRect(descriptionLeft + 2 * m_lineHeight, optionTop, m_page.right,
                           optionTop + m_lineHeight),
                     DT_SINGLELINE | DT_LEFT | DT_BOTTOM);
            optionTop += m_lineHeight;
        }
        m_line.OffsetRect(0, itemHeight);
        ++nDrawn;
    }
    m_line.OffsetRect(0, m_lineHeight);

    // The subtotals come stored with the section, so without this test on nDrawn they would appear
    // with no rows above them.
    if (!bSubtotals || GetBomTotalList().empty() || nDrawn == 0)
        return;
    AdvanceOrBreak(0);
    SelectFont(m_boldFont.get());
    DrawText(kSubtotalsPrefix + section.GetSubtotalLabel(),
             CRect(m_page.left + 2 * m_lineHeight, m_line.top, m_page.right, m_line.bottom),
             DT_SINGLELINE | DT_BOTTOM | DT_LEFT);
    SelectFont(m_textFont);
    for (int column : GetBomTotalList())
    {
        const BomColumnRecord& record = GetBomColumn(column);
        // A copy, because FormatCell rewrites the text it is given and the section's stored total
        // must stay as it is.
        CString total = section.GetColumnTotals()[static_cast<size_t>(column)];
        FormatCell(record, total);
        DrawText(total, ColumnRect(column), DT_SINGLELINE | DT_BOTTOM | AlignFlag(record.align));
    }
    m_line.left = m_page.left;
    m_line.right = m_page.right;
    m_line.OffsetRect(0, 2 * m_lineHeight);
}

void CBOMRenderer::RenderProductTotals(CBOMData& data)
{
    SelectFont(m_textFont);
    // No headers have been drawn yet if no section drew a row, but the totals below stand in those
    // columns.
    if (!m_bColumnHeadersDrawn)
        DrawColumnHeaders();
    const bool bDealer = MaskHas(BomDisplay::dealerLayout);
    const int lines = !bDealer && MaskHas(BomDisplay::customerPricing) ? 5 : 4;
    m_line.bottom = m_line.top + m_lineHeight;
    if (static_cast<long long>(m_page.bottom) <
        static_cast<long long>(m_line.top) + static_cast<long long>(lines) * m_lineHeight)
        NewPage(true);

    DrawCaptionBar(CString(), true);
    m_line.OffsetRect(0, m_lineHeight);
    const int indent = m_page.left + 2 * m_lineHeight;

    if (!GetBomTotalList().empty())
    {
        SelectFont(m_boldFont.get());
        DrawText(kProductTotals, CRect(indent, m_line.top, m_page.right, m_line.bottom),
                 DT_SINGLELINE | DT_BOTTOM | DT_LEFT);
        for (int column : GetBomTotalList())
        {
            const BomColumnRecord& record = GetBomColumn(column);
            // Drawn as stored, without the FormatCell step of the section subtotals; when Render
            // replaces the customer total it has already formatted it with the currency code.
            DrawText(data.GetColumnTotals()[static_cast<size_t>(column)], ColumnRect(column),
                     DT_SINGLELINE | DT_BOTTOM | AlignFlag(record.align));
        }
        SelectFont(m_textFont);
        if (bDealer)
        {
            m_line.OffsetRect(0, m_lineHeight);
            DrawText(kBothItems, CRect(indent, m_line.top, m_page.right, m_line.bottom),
                     DT_SINGLELINE | DT_BOTTOM | DT_LEFT);
        }
        else
        {
            // Shares the line with the totals, while the dealer layout above gives the note a line
            // of its own.
            DrawText(kBothItems, CRect(m_page.left, m_line.top, m_page.right, m_line.bottom),
                     DT_SINGLELINE | DT_BOTTOM | DT_CENTER);
        }
        m_line.OffsetRect(0, m_lineHeight);
    }

    if (!bDealer)
    {
        const std::vector<int>& columns = GetBomColumnList();
        // The column list must not be empty here, as back() needs an element. The maximum below
        // keeps the rectangle from having a negative width if the last column ends left of the
        // indent.
        const BomColumnRecord& last = GetBomColumn(columns.back());
        const CRect rect(indent, m_line.top, std::max(indent, last.left + last.width),
                         m_line.bottom);
        CString leadTime = data.GetLongestLeadTime();
        // Exactly "(7)" is shown as "(10)"; other texts pass unchanged.
        if (leadTime == "(7)")
            leadTime = "(10)";
        SelectFont(m_boldFont.get());
        DrawText(kLeadTimeLabel, rect, DT_SINGLELINE | DT_BOTTOM | DT_LEFT);
        DrawText(leadTime, rect, DT_SINGLELINE | DT_BOTTOM | DT_RIGHT);
        SelectFont(m_textFont);
        DrawText(kLeadTimeNote, rect, DT_SINGLELINE | DT_BOTTOM | DT_CENTER);
        m_line.OffsetRect(0, m_lineHeight);
    }

    // The placeholder is only measured, to keep its width free left of the customer price column.
    // With that column at 700, a placeholder of 80 and a line height of 10, the rates start at
    // 610; a label of 120 then starts at 480.
    const int placeholderWidth = MeasureText(m_boldFont.get(), kLeasePlaceholder, DT_SINGLELINE).cx;
    const int labelWidth = MeasureText(m_boldFont.get(), kLeaseLabel, DT_SINGLELINE).cx;
    const int ratesLeft =
        GetBomColumn(BomColumn::customerPrice).left - (placeholderWidth + m_lineHeight);
    // On a narrow layout the label starts at the page edge instead of left of it; the rates text
    // is held the same way where it is drawn.
    const int labelLeft = std::max<int>(m_page.left, ratesLeft - (labelWidth + m_lineHeight));
    SelectFont(m_boldFont.get());
    if (MaskHas(BomDisplay::listPrice))
    {
        CString listPrice;
        listPrice.Format(kListPriceFormat,
                         data.GetColumnTotals()[BomColumn::listPrice].GetString());
        DrawText(listPrice, CRect(labelLeft, m_line.top, m_page.right, m_line.bottom),
                 DT_SINGLELINE | DT_BOTTOM | DT_LEFT);
        m_line.OffsetRect(0, m_lineHeight);
    }
    if (bDealer || MaskHas(BomDisplay::leaseLine))
    {
        DrawText(kLeaseLabel, CRect(labelLeft, m_line.top, m_page.right, m_line.bottom),
                 DT_SINGLELINE | DT_BOTTOM | DT_LEFT);
        DrawText(
            kNoRates,
            CRect(std::max<int>(m_page.left, ratesLeft), m_line.top, m_page.right, m_line.bottom),
            DT_SINGLELINE | DT_BOTTOM | DT_LEFT);
        SelectFont(m_textFont);
        m_line.OffsetRect(0, m_lineHeight);
    }
    SelectFont(m_textFont);
    // Render passes the bottom of this line to EndDocument as the document's height.
    m_line.left = m_page.left;
    m_line.OffsetRect(0, m_lineHeight);
}
