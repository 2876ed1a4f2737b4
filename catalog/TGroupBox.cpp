/*
 * Paints a group box by hand in answer to WM_PAINT. The handler measures the caption in the
 * control's font, derives the frame from the window rectangle and its edge styles, asks for the
 * gap the caption needs, draws two polylines that leave it open and writes the caption last. The
 * measured width feeds both the gap and the text rectangle, so the font must be selected before
 * measuring.
 */
#include "catalog/TGroupBox.h"

#include "framework/Handles.h"
#include "framework/WindowDCs.h"

#include <cstring>
#include <iterator>

IMPLEMENT_DYNAMIC(CTGroupBox, CButton)

namespace
{

// The frame's lines from the gap's end round the rectangle back to the
// gap's start, in one pen.
void FrameOpenAtGap(HDC dc, const RECT& frame, int gapStart, int gapEnd, COLORREF colour)
{
    // The pen is declared before the selection and so destroyed after it: a pen must not be
    // deleted while a device context still holds it.
    const kst::UniqueGdiObject<HPEN> pen(::CreatePen(PS_SOLID, 1, colour));
    const kst::GdiSelection selection(dc, pen.get());
    // Right and bottom lie just outside a RECT, hence the minus one: a frame from 0 to 100 has its
    // right line at x = 99.
    const POINT points[] = {{gapEnd, frame.top},
                            {frame.right - 1, frame.top},
                            {frame.right - 1, frame.bottom - 1},
                            {frame.left, frame.bottom - 1},
                            {frame.left, frame.top},
                            {gapStart, frame.top}};
    ::Polyline(dc, points, static_cast<int>(std::size(points)));
}

} // namespace

const CMessageMap* CTGroupBox::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_PAINT, &CTGroupBox::OnPaint>(),
    };
    static const CMessageMap map{CButton::GetMessageMap(), entries};
    return &map;
}

CTGroupBox::Gap CTGroupBox::CaptionGap(int left, int right, int captionWidth, DWORD style)
{
    // BS_CENTER is BS_LEFT and BS_RIGHT together, so it is tested first and against all its bits;
    // the BS_RIGHT test below would match it too.
    if ((style & BS_CENTER) == BS_CENTER)
    {
        const int start = (right - captionWidth - left) / 2;
        return {start, start + captionWidth};
    }
    // With right = 200 and a caption 50 wide the gap runs from 140 to 190.
    if ((style & BS_RIGHT) == BS_RIGHT)
        return {right - captionWidth - 10, right - 10};
    return {left + 10, left + 10 + captionWidth};
}

void CTGroupBox::OnPaint()
{
    CPaintDC paint(this);
    const HDC dc = paint.GetSafeHdc();
    char text[256] = {};
    ::GetWindowTextA(m_hWnd, text, sizeof text);
    CString caption;
    caption.Format(" %s ", text);
    // The caption is written in the colours the parent answers for its
    // controls, as the system's own group box asks for them; a parent that
    // does not answer leaves the system's static colours.
    if (const HWND parent = ::GetParent(m_hWnd); parent != nullptr)
        (void)::SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                             reinterpret_cast<LPARAM>(m_hWnd));
    const HFONT font = reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
    const kst::GdiSelection fontSelection(dc, font != nullptr ? font
                                                              : ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE extent{};
    ::GetTextExtentPoint32A(dc, caption, caption.GetLength(), &extent);

    RECT frame{};
    ::GetWindowRect(m_hWnd, &frame);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&frame), 2);
    const LONG exStyle = ::GetWindowLongA(m_hWnd, GWL_EXSTYLE);
    // The mapped window rectangle starts outside the client area, so each edge style moves it
    // inwards. With a client edge of 2 the left side starts at -2 and ends at -2 + 3 - 1 = 0.
    const auto shrink = [&frame](int dx, int dy)
    {
        ::InflateRect(&frame, -dx, -dy);
        frame.left -= 1;
    };
    if (exStyle & WS_EX_DLGMODALFRAME)
        shrink(2 * ::GetSystemMetrics(SM_CXEDGE), 2 * ::GetSystemMetrics(SM_CYEDGE));
    if (exStyle & WS_EX_CLIENTEDGE)
        shrink(::GetSystemMetrics(SM_CXEDGE) + 1, ::GetSystemMetrics(SM_CYEDGE) + 1);
    if (exStyle & WS_EX_STATICEDGE)
        shrink(2 * ::GetSystemMetrics(SM_CXBORDER), 2 * ::GetSystemMetrics(SM_CYBORDER));
    // Lowers the top line to the middle of the caption; the caption rectangle below subtracts the
    // same half height to get back up.
    frame.top += extent.cy / 2;

    const DWORD style = static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE));
    const Gap gap = CaptionGap(frame.left, frame.right, extent.cx, style);
    if ((style & BS_FLAT) != 0)
    {
        FrameOpenAtGap(dc, frame, gap.start, gap.end, RGB(0, 0, 0));
        RECT inner = frame;
        ::InflateRect(&inner, -1, -1);
        FrameOpenAtGap(dc, inner, gap.start, gap.end, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    else
    {
        // The etched look is two frames one pixel apart: for a frame from 0 to 100 the shadow runs
        // from x = 0 to 98 and the highlight from 1 to 99.
        RECT outer = frame;
        outer.right -= 1;
        outer.bottom -= 1;
        FrameOpenAtGap(dc, outer, gap.start, gap.end, ::GetSysColor(COLOR_BTNSHADOW));
        RECT inner = frame;
        inner.left += 1;
        inner.top += 1;
        FrameOpenAtGap(dc, inner, gap.start, gap.end, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    }

    // Tests the window text, since the caption is never empty: it has a blank at each end.
    if (std::strlen(text) == 0)
        return;
    RECT captionRect{gap.start, frame.top - extent.cy / 2, gap.start + extent.cx,
                     frame.top - extent.cy / 2 + extent.cy};
    if (::IsWindowEnabled(m_hWnd))
    {
        ::SetBkMode(dc, TRANSPARENT);
        ::DrawTextA(dc, caption, caption.GetLength(), &captionRect,
                    DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
    }
    else
    {
        ::DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(caption)),
                     static_cast<WPARAM>(caption.GetLength()), captionRect.left, captionRect.top,
                     extent.cx, extent.cy, DST_TEXT | DSS_DISABLED);
    }
}
