#pragma once
// CBOMPrintRenderer: the bill of materials on paper, one enhanced metafile
// per printed page, for the print views to play page by page.
//
//   std::vector<kst::UniqueEnhMetaFile> pages;
//   CBOMPrintRenderer renderer(printerDC, drawingRect, pages);
//   renderer.Render(data);   // pages.size() is the number of pages
//
// drawingRect is the page's drawing rectangle in the printer's device units;
// every page metafile is referenced to the printer and holds the drawing in
// those units, so playing a page at its header's bounds puts it back where
// it was laid out. The title font is "FontPartsTitle", the text font
// "FontPartsText" and the company line "Headers" (the print fonts); column
// headers repeat at the top of every page after a break.

#include "bom/BOMRenderer.h"

#include <vector>

class CBOMPrintRenderer : public CBOMRenderer
{
public:
    // Every metafile left in pages is deleted and the array emptied.
    CBOMPrintRenderer(HDC printer, const CRect& drawingRect,
                      std::vector<kst::UniqueEnhMetaFile>& pages);

    [[nodiscard]] int GetPageCount() const noexcept { return static_cast<int>(m_pages.size()); }

protected:
    void EndDocument(int width, int height) override;
    void NewPage(bool bRepeatColumnHeaders) override;
    [[nodiscard]] bool IsPaged() const override { return true; }
    [[nodiscard]] bool IsPrinter() const override { return true; }

private:
    std::vector<kst::UniqueEnhMetaFile>& m_pages;
};
