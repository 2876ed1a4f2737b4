/*
 * Builds a dialog whose size follows its texts and paints it without the standard control looks.
 * Buttons have to be added before the dialog runs, because OnInitDialog turns the collected
 * entries into child windows, measures the texts and fits the frame around them. The line heights,
 * text rectangles and arrow picture found there are used again for painting: the dialog draws its
 * own texts, and the buttons hand their painting back to DrawButtonFace. A click comes back
 * through OnCommand and ends the dialog with the button's id.
 */
#include "app/TaskDialog.h"

#include "foundation/ResourceRef.h"
#include "framework/DC.h"
#include "framework/Handles.h"
#include "framework/WindowDCs.h"
#include "render/MemoryDC.h"

#include <windows.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CTaskDialog, CDialog)

namespace
{
constexpr int m = CTaskDialog::kMargin;

// The text cut at its line breaks.
std::vector<CString> LinesOf(const CString& text)
{
    std::vector<CString> lines;
    int start = 0;
    for (;;)
    {
        // The way out of the loop adds a last piece, so the list is never empty and DrawButtonFace
        // can take its front. For "Save\nKeep it" the break is found at 4, characters 0 to 3
        // become the title, and the rest starts at 5.
        const int at = text.Find('\n', start);
        if (at < 0)
        {
            lines.push_back(text.Mid(start));
            return lines;
        }
        lines.push_back(text.Mid(start, at - start));
        start = at + 1;
    }
}

// The rectangle DrawText needs for the text in the font.
CRect Measure(HDC dc, HFONT font, const CString& text, UINT format)
{
    const kst::GdiSelection selected(dc, font);
    // DT_CALCRECT draws nothing and writes the needed size here. Without word wrapping the widest
    // line sets the width, so starting from zero does no harm.
    CRect rect(0, 0, 0, 0);
    ::DrawTextA(dc, text.GetString(), text.GetLength(), &rect, format | DT_CALCRECT);
    return rect;
}

int LineHeight(HDC dc, HFONT font)
{
    const kst::GdiSelection selected(dc, font);
    SIZE size{};
    ::GetTextExtentPoint32A(dc, "WgM|", 4, &size);
    return size.cy;
}

void DrawTextIn(HDC dc, HFONT font, COLORREF color, const CString& text, RECT rect, UINT format)
{
    const kst::GdiSelection selected(dc, font);
    // Colour and background mode are put back at the end, so one call does not affect the next.
    // Transparent mode lets the gradient show behind the letters.
    const COLORREF previousColor = ::SetTextColor(dc, color);
    const int previousMode = ::SetBkMode(dc, TRANSPARENT);
    ::DrawTextA(dc, text.GetString(), text.GetLength(), &rect, format);
    ::SetBkMode(dc, previousMode);
    ::SetTextColor(dc, previousColor);
}

void VerticalGradient(HDC dc, const RECT& rect, COLORREF top, COLORREF bottom)
{
    TRIVERTEX vertices[2] = {};
    vertices[0].x = rect.left;
    vertices[0].y = rect.top;
    // GradientFill wants 16-bit channels, so the 8-bit value moves to the high byte: 218 becomes
    // 55808.
    vertices[0].Red = static_cast<COLOR16>(GetRValue(top) << 8);
    vertices[0].Green = static_cast<COLOR16>(GetGValue(top) << 8);
    vertices[0].Blue = static_cast<COLOR16>(GetBValue(top) << 8);
    vertices[1].x = rect.right;
    vertices[1].y = rect.bottom;
    vertices[1].Red = static_cast<COLOR16>(GetRValue(bottom) << 8);
    vertices[1].Green = static_cast<COLOR16>(GetGValue(bottom) << 8);
    vertices[1].Blue = static_cast<COLOR16>(GetBValue(bottom) << 8);
    // These are indices into vertices: the upper left and lower right corners span the one
    // rectangle.
    GRADIENT_RECT gradient = {0, 1};
    ::GradientFill(dc, vertices, 2, &gradient, 1, GRADIENT_FILL_RECT_V);
}
} // namespace

const CTaskDialog::ColorScheme& CTaskDialog::SchemeFor(bool focused, bool hot) noexcept
{
    // The columns are outline, top and bottom. The table is static, so the returned reference
    // stays valid. The all-white last row makes a resting button blend into the white dialog.
    static constexpr ColorScheme schemes[] = {
        {RGB(218, 218, 218), RGB(248, 249, 249), RGB(230, 230, 230)},
        {RGB(166, 237, 255), RGB(252, 253, 255), RGB(237, 245, 255)},
        {RGB(125, 162, 206), RGB(221, 235, 253), RGB(194, 220, 253)},
        {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)},
    };
    if (focused && !hot)
        return schemes[0];
    if (!focused && hot)
        return schemes[1];
    if (focused && hot)
        return schemes[2];
    return schemes[3];
}

CTaskDialog::CTaskDialog(const CString& content, const CString& instruction, const CString& caption,
                         const CString& footer, CWnd* pParentWnd)
    : CDialog(IDD, pParentWnd), m_strInstruction(instruction), m_strContent(content),
      m_strCaption(caption), m_strFooter(footer)
{
}

CTaskDialog::~CTaskDialog() = default;

void CTaskDialog::AddCommandButton(int id, const CString& text)
{
    // Only the object is made here; its window follows in OnInitDialog. The button keeps a
    // reference to this dialog and must not outlive it.
    m_buttons.push_back({id, text, std::make_shared<CTaskButton>(*this)});
}

CTaskDialog::CTaskButton* CTaskDialog::GetButton(int id) const
{
    // Entries without a window are passed over; if an id occurs twice, the first one with a window
    // is returned.
    for (const Entry& entry : m_buttons)
        if (entry.id == id && entry.button->m_hWnd != nullptr)
            return entry.button.get();
    return nullptr;
}

const CMessageMap* CTaskDialog::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_PAINT, &CTaskDialog::OnPaint>(),
        CMsgEntry::On<WM_ERASEBKGND, &CTaskDialog::OnEraseBkgnd>(),
        CMsgEntry::On<WM_SIZE, &CTaskDialog::OnSize>(),
    };
    static const CMessageMap map{CDialog::GetMessageMap(), entries};
    return &map;
}

void CTaskDialog::CreateFonts()
{
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof(metrics);
    // If the system metrics cannot be read, the stock GUI font fills the same field, so both fonts
    // still have a description to start from.
    if (!::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(metrics.lfMessageFont),
                     &metrics.lfMessageFont);
    LOGFONTA normal = metrics.lfMessageFont;
    m_fontNormal.CreateFontIndirect(&normal);
    LOGFONTA large = normal;
    // One and a half times the normal height with the sign kept, as a negative lfHeight means
    // character height: -12 gives -18, and -11 gives -16 because the half is cut.
    large.lfHeight = normal.lfHeight + normal.lfHeight / 2;
    m_fontLarge.CreateFontIndirect(&large);
}

BOOL CTaskDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (HWND top = ::GetAncestor(m_hWnd, GA_ROOTOWNER); top != nullptr && top != m_hWnd)
        ::SetActiveWindow(m_hWnd);
    SetWindowText(m_strCaption);

    // The fonts must exist before anything below is measured.
    CreateFonts();
    CClientDC dc(this);
    const HDC hdc = dc.GetSafeHdc();
    m_nLargeHeight = LineHeight(hdc, m_fontLarge);
    m_nNormalHeight = LineHeight(hdc, m_fontNormal);

    // The arrow picture; without it the buttons still keep its room.
    ResourceRef arrow(IDB_TASK_ARROW, ResourceRef::kindBitmap);
    if (auto bitmap = arrow.LoadBitmap(); bitmap && m_image.AttachBitmap(std::move(bitmap)))
        m_image.UpdateBitmapInfo(XImageBase::orientationFromBitmap);
    BITMAP picture{};
    if (m_image.GetBitmap() != nullptr)
        ::GetObjectA(m_image.GetBitmap(), sizeof(picture), &picture);
    int pictureWidth = picture.bmWidth;
    // The width is still zero when no arrow was loaded. DrawButtonFace falls back to the same 20,
    // so measured and drawn text positions agree.
    if (pictureWidth == 0)
        pictureWidth = 20;

    // Texts are measured at the origin and then moved into place. An instruction 20 high occupies
    // 9 to 29, and the content starts at 29.
    m_instructionRect = Measure(hdc, m_fontLarge, m_strInstruction, DT_EXPANDTABS);
    m_instructionRect.OffsetRect(m, m);
    m_contentRect = Measure(hdc, m_fontNormal, m_strContent, DT_EXPANDTABS);
    m_contentRect.OffsetRect(m, m_instructionRect.bottom);

    CRect client;
    GetClientRect(&client);
    client.DeflateRect(m, m);
    // With the content ending at 60, a large line of 20 and a normal line of 13, the first button
    // runs from 78 to 116. Two explanation lines stretch it to 142, and the next button starts at
    // 151.
    int top = m_contentRect.bottom + 2 * m;
    int bottom = top + m_nLargeHeight + 2 * m;
    int neededWidth = 0;
    for (Entry& entry : m_buttons)
    {
        const std::vector<CString> lines = LinesOf(entry.text);
        for (std::size_t i = 0; i < lines.size(); ++i)
        {
            const CRect size = Measure(
                hdc, i == 0 ? static_cast<HFONT>(m_fontLarge) : static_cast<HFONT>(m_fontNormal),
                lines[i], i == 0 ? DT_SINGLELINE : 0);
            // The five margins are the dialog's and the button's on both sides, plus one between
            // arrow and text. This matches the text position in DrawButtonFace.
            neededWidth = std::max(neededWidth, size.Width() + 5 * m + pictureWidth);
        }
        bottom += static_cast<int>(lines.size() - 1) * m_nNormalHeight;
        // The height is final, but the width still comes from the template's client area; OnSize
        // adjusts it when the dialog is resized below.
        const CRect rect(client.left, top, client.right, bottom);
        entry.button->Create(entry.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_NOTIFY, rect, this,
                             static_cast<UINT>(entry.id));
        top = bottom + m;
        bottom = top + m_nLargeHeight + 2 * m;
    }
    const int clientHeight = m_strFooter.IsEmpty() ? bottom : top + m_nNormalHeight;
    const int clientWidth =
        std::max({neededWidth, m_instructionRect.Width() + 2 * m, m_contentRect.Width() + 2 * m});

    // The rectangle grows outwards around the client area, so left and top can turn negative. With
    // borders of 8, a client width of 300 becomes -8 to 308, hence the difference of 316 as window
    // width.
    RECT frame = {0, 0, clientWidth, clientHeight};
    ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE)));
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);

    if (!m_buttons.empty())
        ::SetFocus(m_buttons.front().button->m_hWnd);
    // FALSE tells the dialog manager to leave the focus where it was just set.
    return FALSE;
}

BOOL CTaskDialog::OnEraseBkgnd(CDC*)
{
    // OnPaint fills the whole client area, so erasing first would only add flicker.
    return TRUE;
}

void CTaskDialog::OnPaint()
{
    CPaintDC paint(this);
    // Declared after paint and so destroyed before it, while the paint DC it was built on still
    // exists.
    XCMemDC dc(&paint);
    const HDC hdc = dc.GetSafeHdc();
    CRect client;
    GetClientRect(&client);
    ::FillRect(hdc, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    // Fonts and format flags must match those used for measuring in OnInitDialog, or the text may
    // not fit its rectangle.
    DrawTextIn(hdc, m_fontLarge, kBlue, m_strInstruction, m_instructionRect, DT_EXPANDTABS);
    DrawTextIn(hdc, m_fontNormal, RGB(0, 0, 0), m_strContent, m_contentRect, DT_EXPANDTABS);
}

void CTaskDialog::OnSize(UINT, int cx, int)
{
    for (Entry& entry : m_buttons)
    {
        CTaskButton& button = *entry.button;
        // WM_SIZE can arrive before OnInitDialog has created the buttons.
        if (button.m_hWnd == nullptr)
            continue;
        // GetWindowRect answers in screen coordinates, so the rectangle is mapped into the dialog.
        // Only top and height are kept: a client width of 400 gives left 9 and width 382, and one
        // below 18 gives width 0.
        RECT rect{};
        ::GetWindowRect(button.m_hWnd, &rect);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        ::SetWindowPos(button.m_hWnd, nullptr, m, rect.top, std::max(0, cx - 2 * m),
                       rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

BOOL CTaskDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A click on one of the buttons ends the dialog with its id.
    if (lParam != 0 && HIWORD(wParam) == BN_CLICKED)
    {
        const int id = LOWORD(wParam);
        // Commands from other controls, and other notifications such as the focus changes that
        // BS_NOTIFY enables, go on to the base class.
        if (GetButton(id) != nullptr)
        {
            EndDialog(id);
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CTaskDialog::DrawButtonFace(CTaskButton& button, HDC dc, const RECT& client, bool pushed)
{
    const ColorScheme& scheme = SchemeFor(::GetFocus() == button.m_hWnd, button.IsHot());
    VerticalGradient(dc, client, scheme.top, scheme.bottom);

    CRect content(client);
    // Only arrow and text move when the button is pressed; gradient and outline stay in place.
    if (pushed)
        content.OffsetRect(1, 1);
    content.DeflateRect(m, m);

    int pictureWidth = m_image.GetWidth();
    if (m_image.GetBitmap() != nullptr)
    {
        kst::UniqueMemoryDC source(::CreateCompatibleDC(dc));
        const kst::GdiSelection selected(source.get(), m_image.GetBitmap());
        const int x = content.left;
        // Evaluated from left to right, 2 * 9 / 3 puts the arrow 6 pixels below the content's top.
        const int y = content.top + 2 * m / 3;
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        // Per-pixel alpha needs a 32-bit bitmap. If blending fails, the picture is copied with
        // black as the transparent colour.
        if (!::AlphaBlend(dc, x, y, m_image.GetWidth(), m_image.GetHeight(), source.get(), 0, 0,
                          m_image.GetWidth(), m_image.GetHeight(), blend))
            ::TransparentBlt(dc, x, y, m_image.GetWidth(), m_image.GetHeight(), source.get(), 0, 0,
                             m_image.GetWidth(), m_image.GetHeight(), RGB(0, 0, 0));
    }
    else
    {
        pictureWidth = 20;
    }

    CString text;
    // The text comes from the window and not from the Entry, so a later change of the window text
    // is drawn, though within the height laid out at the start.
    button.GetWindowText(text);
    const std::vector<CString> lines = LinesOf(text);
    CRect textRect(content);
    textRect.left += m + pictureWidth;
    CRect titleRect(textRect);
    titleRect.bottom = titleRect.top + m_nLargeHeight;
    // DT_NOPREFIX shows an ampersand as typed instead of underlining the next letter.
    DrawTextIn(dc, m_fontLarge, kBlue, lines.front(), titleRect, DT_SINGLELINE | DT_NOPREFIX);
    CRect lineRect(textRect);
    lineRect.top = titleRect.bottom;
    for (std::size_t i = 1; i < lines.size(); ++i)
    {
        // The step per line equals the height OnInitDialog added for it. With heights 20 and 13,
        // the title takes 0 to 20 and the explanations 20 to 33 and 33 to 46, counted from the
        // content's top.
        lineRect.bottom = lineRect.top + m_nNormalHeight;
        DrawTextIn(dc, m_fontNormal, kBlue, lines[i], lineRect, DT_SINGLELINE | DT_NOPREFIX);
        lineRect.top = lineRect.bottom;
    }

    const kst::UniqueGdiObject<HPEN> pen(::CreatePen(PS_SOLID, 1, scheme.outline));
    // Declared after pen, so the selection ends before the pen is deleted.
    const kst::GdiSelection penSelected(dc, pen.get());
    // RoundRect also fills its inside; the null brush keeps the face drawn so far.
    const kst::GdiSelection brushSelected(dc, ::GetStockObject(NULL_BRUSH));
    ::RoundRect(dc, client.left, client.top, client.right, client.bottom, kCorner, kCorner);
}

const CMessageMap* CTaskDialog::CTaskButton::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_PAINT, &CTaskButton::OnPaint>(),
        CMsgEntry::On<WM_ERASEBKGND, &CTaskButton::OnEraseBkgnd>(),
        CMsgEntry::On<WM_MOUSEMOVE, &CTaskButton::OnMouseMove>(),
        CMsgEntry::On<WM_MOUSELEAVE, &CTaskButton::OnMouseLeave>(),
        CMsgEntry::On<WM_SETFOCUS, &CTaskButton::OnSetFocus>(),
        CMsgEntry::On<WM_KILLFOCUS, &CTaskButton::OnKillFocus>(),
    };
    static const CMessageMap map{CButton::GetMessageMap(), entries};
    return &map;
}

void CTaskDialog::CTaskButton::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    XCMemDC dc(&paint);
    const HDC hdc = dc.GetSafeHdc();
    const int saved = ::SaveDC(hdc);
    ::IntersectClipRect(hdc, client.left, client.top, client.right, client.bottom);
    // The pressed state is asked of the control at each paint, so no copy of it has to be kept in
    // step.
    const bool pushed = (::SendMessageA(m_hWnd, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
    m_dialog.DrawButtonFace(*this, hdc, client, pushed);
    ::RestoreDC(hdc, saved);
}

BOOL CTaskDialog::CTaskButton::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CTaskDialog::CTaskButton::OnMouseMove(UINT, CPoint)
{
    if (!m_bHot)
    {
        // Set before the tracking request so that further moves don't repeat it; one request lasts
        // until the mouse leaves.
        m_bHot = true;
        Invalidate(FALSE);
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&track);
    }
    Default();
}

LRESULT CTaskDialog::CTaskButton::OnMouseLeave(WPARAM, LPARAM)
{
    // The leave message uses up the tracking request. Clearing the flag makes the next OnMouseMove
    // ask for a new one.
    m_bHot = false;
    Invalidate(FALSE);
    return Default();
}

void CTaskDialog::CTaskButton::OnSetFocus(HWND)
{
    // Default() runs first, so the repaint queued afterwards covers whatever the control draws
    // itself on a focus change.
    Default();
    Invalidate(FALSE);
}

void CTaskDialog::CTaskButton::OnKillFocus(HWND)
{
    Default();
    // The repaint is queued and not done at once: DrawButtonFace calls GetFocus while painting,
    // and by then the focus has moved on.
    Invalidate(FALSE);
}
