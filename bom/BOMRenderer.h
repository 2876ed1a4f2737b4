#pragma once
// CBOMRenderer: lays a bill of materials out as a report (banner, header,
// title, option block, one table per section with its column headers, line
// items, group and section subtotals, product totals with the lead-time and
// lease lines) and records it with GDI into enhanced metafiles referenced to
// the target device, so that text is measured with the target's metrics.
// CBOMScreenRenderer records one tall page for the product-order view;
// CBOMPrintRenderer one metafile per printed page.
//
// Page layout API (device units of the target):
//   - the page rectangle is where the report goes; a line rectangle, one
//     line tall, moves down it as the layout proceeds;
//   - a paged renderer starts a new page metafile whenever the next block
//     would pass the page bottom, and repeats the column headers there;
//   - Render lays out once: each renderer renders one bill, once.
// An exception thrown while drawing ends the page being drawn cleanly: the
// recording is closed and thrown away with the renderer, fonts and all.

#include "bom/BOMColumns.h"
#include "framework/Handles.h"
#include "framework/String.h"
#include "framework/Types.h"

#include <windows.h>

class CBOMData;
class CBOMSectionData;

class CBOMRenderer
{
public:
    // Grey of caption and group bars, light grey of every other row.
    static constexpr COLORREF kBarColor = RGB(192, 192, 192);
    static constexpr COLORREF kShadeColor = RGB(237, 237, 237);
    static constexpr COLORREF kBannerColor = RGB(255, 0, 0);

    virtual ~CBOMRenderer();
    CBOMRenderer(const CBOMRenderer&) = delete;
    CBOMRenderer& operator=(const CBOMRenderer&) = delete;

    // The whole layout of the bill; ends with EndDocument (page right, line
    // bottom). The texts that the total reconciliation changes in the bill
    // are put back before it returns, also when drawing fails.
    void Render(CBOMData& data);

    [[nodiscard]] const CRect& GetPageRect() const noexcept { return m_page; }
    [[nodiscard]] int GetLineHeight() const noexcept { return m_lineHeight; }
    [[nodiscard]] int GetTitleHeight() const noexcept { return m_titleHeight; }
    // The recording device context of the page being drawn.
    [[nodiscard]] HDC GetRecordingDC() const noexcept { return m_recording.get(); }

protected:
    // Starts the first page metafile, referenced to target (not owned).
    CBOMRenderer(HDC target, const CRect& page);

    // The report's right edge and its bottom, after the last line.
    virtual void EndDocument(int width, int height) = 0;
    // Paged renderers close the page and start the next.
    virtual void NewPage(bool bRepeatColumnHeaders) = 0;
    [[nodiscard]] virtual bool IsPaged() const = 0;
    [[nodiscard]] virtual bool IsPrinter() const = 0;

    // Sizes in points: the text size from the page width (70 characters a
    // line in the dealer layout, 45 otherwise), kept within the two; a page
    // too narrow for the smallest grows to the right.
    void CreateFonts(int minSize, int maxSize);
    // A new recording for the next page, with the text font selected.
    void BeginPageMetafile();
    // Closes the recording; the caller owns the page.
    [[nodiscard]] kst::UniqueEnhMetaFile EndPageMetafile();
    // Closes the page being drawn and starts the next with the font in use,
    // the line at the page top and, when asked, the column headers; the
    // caller owns the closed page.
    [[nodiscard]] kst::UniqueEnhMetaFile BreakPage(bool bRepeatColumnHeaders);
    void DrawColumnHeaders();

    HDC m_target = nullptr;
    CRect m_page;
    CRect m_line;
    int m_titleHeight = 0;
    int m_lineHeight = 0;
    int m_columnHeaderReserve = 0;
    bool m_bColumnHeadersDrawn = false;
    int m_lineNumber = 1;

private:
    void SelectFont(HFONT font);
    [[nodiscard]] CSize MeasureText(HFONT font, const CString& text, UINT flags, int width = 0);
    void DrawText(const CString& text, CRect rect, UINT flags);
    void FillLine(const CRect& rect, COLORREF color);
    void AdvanceOrBreak(int dy);
    void DrawCaptionBar(const CString& text, bool bCentred);
    void DrawHeader(CBOMData& data);
    void DrawOptionBlock(CBOMData& data);
    void ComputeColumnGeometry(const CBOMData& data);
    void RenderSection(CBOMSectionData& section, BomVisibility visibility, bool bSubtotals);
    void RenderProductTotals(CBOMData& data);
    [[nodiscard]] CRect ColumnRect(int column) const;

    // Owned fonts; a printer's title and text font are the cached print
    // fonts instead. Declared before the recording, so they outlive it.
    kst::UniqueGdiObject<HFONT> m_ownedTitleFont;
    kst::UniqueGdiObject<HFONT> m_ownedTextFont;
    kst::UniqueGdiObject<HFONT> m_boldFont;
    kst::UniqueGdiObject<HFONT> m_boldItalicFont;
    HFONT m_titleFont = nullptr;
    HFONT m_textFont = nullptr;
    HFONT m_currentFont = nullptr;
    kst::UniqueEnhMetaFileDC m_recording;
    // Puts the recording's first font back before it is closed.
    kst::GdiSelection m_fontSelection;
};
