/*
 * Gives the layout a page with no lower end, inset from the client area, and passes the finished
 * recording and its size to the view if there is one.
 */
#include "bom/BOMScreenRenderer.h"

#include "bom/BOMAbstractView.h"

#include <climits>

namespace
{

CRect ScreenPage(const CRect& client)
{
    CRect page = client;
    page.left += CBOMScreenRenderer::kMargin;
    page.top += CBOMScreenRenderer::kMargin;
    page.right -= CBOMScreenRenderer::kMargin;
    // The screen report never breaks.
    page.bottom = INT_MAX;
    return page;
}

} // namespace

CBOMScreenRenderer::CBOMScreenRenderer(HDC dc, const CRect& client, CBOMAbstractView* pView)
    : CBOMRenderer(dc, ScreenPage(client)), m_pView(pView)
{
    if (m_pView != nullptr)
        m_pView->SetScrollSizes(MM_TEXT, CSize(100, 10000));
    CreateFonts(12, 12);
}

void CBOMScreenRenderer::EndDocument(int width, int height)
{
    m_metafile = EndPageMetafile();
    // One more margin evens the border: with a client area from 0 to 800, a right edge of 792
    // gives 800.
    m_reportSize = CSize(width + kMargin, height + kMargin);
    if (m_pView != nullptr)
        m_pView->AcceptScreenRendering(std::move(m_metafile), m_reportSize);
}
