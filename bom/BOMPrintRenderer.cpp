/*
 * Appends each finished page metafile to the caller's array, which the constructor empties before
 * CreateFonts opens the first page; EndDocument adds the last one.
 */
#include "bom/BOMPrintRenderer.h"

CBOMPrintRenderer::CBOMPrintRenderer(HDC printer, const CRect& drawingRect,
                                     std::vector<kst::UniqueEnhMetaFile>& pages)
    : CBOMRenderer(printer, drawingRect), m_pages(pages)
{
    m_pages.clear();
    CreateFonts(0, 9);
}

void CBOMPrintRenderer::EndDocument(int, int)
{
    m_pages.push_back(EndPageMetafile());
}

void CBOMPrintRenderer::NewPage(bool bRepeatColumnHeaders)
{
    m_pages.push_back(BreakPage(bRepeatColumnHeaders));
}
