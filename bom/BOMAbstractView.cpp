/*
 * Shows a report as a recorded metafile, laid out by the first paint that finds none and replayed
 * by later ones. Data comes from EnsureData, and a finished picture enters through
 * AcceptScreenRendering, which also sets the scroll range. Resetting m_screen is how a new width
 * or new data asks for another layout. Printing keeps separate page metafiles, which RenderPages
 * must fill before PlayPage can replay one.
 */
#include "bom/BOMAbstractView.h"

#include "bom/BOMPrintRenderer.h"
#include "bom/BOMScreenRenderer.h"
#include "framework/DC.h"
#include "framework/Exception.h"
#include "framework/MessageMap.h"
#include "framework/PrintInfo.h"

IMPLEMENT_DYNAMIC(CBOMAbstractView, CScrollView)

namespace
{

// Clears a flag however the scope ends.
class FlagScope
{
public:
    // The destructor writes false rather than the earlier value, so scopes on one flag must not
    // nest.
    explicit FlagScope(bool& flag) noexcept : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

CBOMAbstractView::~CBOMAbstractView() = default;

const CMessageMap* CBOMAbstractView::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_SIZE, &CBOMAbstractView::OnSize>(),
        CMsgEntry::On<WM_VSCROLL, &CBOMAbstractView::OnVScroll>(),
    };
    static const CMessageMap map{CScrollView::GetMessageMap(), entries};
    return &map;
}

void CBOMAbstractView::InvalidateRendering()
{
    m_screen.reset();
    if (GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
}

void CBOMAbstractView::ClearBOM()
{
    m_pData.reset();
    InvalidateRendering();
}

void CBOMAbstractView::AcceptScreenRendering(kst::UniqueEnhMetaFile metafile, CSize reportSize)
{
    m_screen = std::move(metafile);
    SetScrollSizes(MM_TEXT, reportSize);
    if (GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
}

void CBOMAbstractView::OnInitialUpdate()
{
    SetScrollSizes(MM_TEXT, CSize(100, 100));
}

void CBOMAbstractView::OnUpdate(CView* pSender, LPARAM, CObject*)
{
    // A null sender, or this view itself, leaves the data in place.
    if (pSender != nullptr && pSender != this)
        ClearBOM();
}

void CBOMAbstractView::OnDraw(CDC* pDC)
{
    if (pDC == nullptr)
        return;
    if (!m_screen)
    {
        // Layout can change the scroll bars and so send WM_SIZE at once; the flag keeps OnSize
        // from dropping the picture in the middle of it.
        FlagScope rendering(m_bRendering);
        EnsureData();
        // The scroll sizes of a new report may show or hide a scroll bar,
        // which changes the width it was laid out for: then it is laid out
        // once more for the width it now has.
        for (int nLayout = 0; nLayout < 2 && m_pData; ++nLayout)
        {
            CRect client;
            GetClientRect(&client);
            m_nRenderedWidth = client.Width();
            try
            {
                CBOMScreenRenderer renderer(pDC->GetSafeHdc(), client, this);
                renderer.Render(*m_pData);
            }
            catch (CException* e)
            {
                // A report that cannot be laid out shows nothing; the next
                // paint tries again.
                e->Delete();
                m_screen.reset();
                break;
            }
            GetClientRect(&client);
            // If a 17 pixel scroll bar cuts a client width of 800 to 783, the first picture is
            // dropped and the second pass lays out for 783.
            if (client.Width() == m_nRenderedWidth)
                break;
            m_screen.reset();
        }
    }
    if (m_screen)
        PlayAtBounds(pDC->GetSafeHdc(), m_screen.get());
}

// Bounds of 0 to 99 give a rectangle of 0 to 100, so where a unit is one pixel the picture keeps
// its recorded place and size.
void CBOMAbstractView::PlayAtBounds(HDC dc, HENHMETAFILE metafile)
{
    ENHMETAHEADER header{};
    if (metafile == nullptr || ::GetEnhMetaFileHeader(metafile, sizeof(header), &header) == 0)
        return;
    // The bounds are inclusive; the rectangle played into is not.
    const RECT rect{header.rclBounds.left, header.rclBounds.top, header.rclBounds.right + 1,
                    header.rclBounds.bottom + 1};
    (void)::PlayEnhMetaFile(dc, metafile, &rect);
}

int CBOMAbstractView::RenderPages(HDC printer, const CRect& drawingRect)
{
    m_pages.clear();
    // This drops the screen picture too, so the window lays out again at its next paint.
    ClearBOM();
    EnsureData();
    if (!m_pData)
        return 0;
    CBOMPrintRenderer renderer(printer, drawingRect, m_pages);
    renderer.Render(*m_pData);
    return renderer.GetPageCount();
}

void CBOMAbstractView::PlayPage(HDC dc, int index) const
{
    if (index < 0 || index >= static_cast<int>(m_pages.size()))
        AfxThrowInvalidArgException();
    PlayAtBounds(dc, m_pages[static_cast<size_t>(index)].get());
}

void CBOMAbstractView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    if (pDC == nullptr || pInfo == nullptr)
        return;
    // The printer measures the text, also under a preview's screen DC.
    const HDC printer = pDC->m_hAttribDC != nullptr ? pDC->m_hAttribDC : pDC->m_hDC;
    const int nPages = RenderPages(printer, pInfo->m_rectDraw);
    pInfo->SetMaxPage(static_cast<UINT>(nPages));
}

void CBOMAbstractView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (pDC == nullptr || pInfo == nullptr)
        return;
    // Pages count from one and indexes from zero: with an offset of 2, page 3 plays index 0.
    const int index =
        static_cast<int>(pInfo->m_nCurPage) - static_cast<int>(pInfo->m_nOffsetPage) - 1;
    PlayPage(pDC->m_hDC, index);
}

void CBOMAbstractView::OnSize(UINT nType, int cx, int cy)
{
    CScrollView::OnSize(nType, cx, cy);
    CRect client;
    GetClientRect(&client);
    // A change of height alone keeps the picture, since the layout depends on the width.
    if (!m_bRendering && client.Width() != m_nRenderedWidth)
    {
        m_nRenderedWidth = client.Width();
        InvalidateRendering();
    }
}

void CBOMAbstractView::OnVScroll(UINT nSBCode, UINT nPos, HWND hScrollBar)
{
    // The scroll message carries only 16 bits of position, so 70000 would arrive as 4464; the
    // scroll bar itself gives the full value.
    SCROLLINFO info{sizeof(info)};
    info.fMask = SIF_TRACKPOS;
    if (::GetScrollInfo(GetSafeHwnd(), SB_VERT, &info))
        nPos = static_cast<UINT>(info.nTrackPos);
    CScrollView::OnVScroll(nSBCode, nPos, hScrollBar);
}

BOOL CBOMAbstractView::PreTranslateMessage(MSG* pMsg)
{
    // Swallowed before dispatch, the button release never reaches the default handling that would
    // raise a context menu.
    if (pMsg != nullptr && pMsg->message == WM_RBUTTONUP)
        return TRUE;
    return CScrollView::PreTranslateMessage(pMsg);
}
