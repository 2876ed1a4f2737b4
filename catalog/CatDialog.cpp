#include "catalog/CatDialog.h"

#include "catalog/CatDialogControl.h"
#include "framework/DC.h"
#include "framework/ResourceHandle.h"
#include "framework/ScreenDpi.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

IMPLEMENT_DYNCREATE(CCatDialog, CFormView)

CCatDialog::CCatDialog() : CCatDialog(static_cast<LPCTSTR>(nullptr)) {}

CCatDialog::CCatDialog(LPCTSTR templateName) : CFormView(templateName)
{
    SetBkColor(m_bkColor);
}

const CMessageMap* CCatDialog::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_CTLCOLOR, &CCatDialog::OnCtlColor>(),
    };
    static const CMessageMap map{CFormView::GetMessageMap(), entries};
    return &map;
}

namespace
{

// The screen resolution the templates' point sizes are made for.
constexpr int kDesignPixelsPerInch = 96;

// The bytes of the named dialog template of the resource module; empty when
// there is none.
std::vector<BYTE> TemplateBytes(LPCTSTR name)
{
    const HINSTANCE module = AfxGetResourceHandle();
    const HRSRC resource = ::FindResourceA(module, name, RT_DIALOG);
    if (resource == nullptr)
        return {};
    const DWORD size = ::SizeofResource(module, resource);
    const HGLOBAL loaded = ::LoadResource(module, resource);
    const auto* data =
        loaded != nullptr ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
    if (data == nullptr || size == 0)
        return {};
    return std::vector<BYTE>(data, data + size);
}

// Steps over a zero-terminated UTF-16 string. False when the bytes end first.
bool SkipString(const std::vector<BYTE>& bytes, std::size_t& offset)
{
    for (;;)
    {
        if (offset + sizeof(WORD) > bytes.size())
            return false;
        WORD unit = 0;
        std::memcpy(&unit, bytes.data() + offset, sizeof unit);
        offset += sizeof(WORD);
        if (unit == 0)
            return true;
    }
}

// Steps over a menu or class field: 0x0000 (none), 0xFFFF and an ordinal, or
// a zero-terminated UTF-16 name. False when the bytes end first.
bool SkipNameOrOrdinal(const std::vector<BYTE>& bytes, std::size_t& offset)
{
    if (offset + sizeof(WORD) > bytes.size())
        return false;
    WORD first = 0;
    std::memcpy(&first, bytes.data() + offset, sizeof first);
    if (first == 0xFFFF)
    {
        offset += 2 * sizeof(WORD);
        return offset <= bytes.size();
    }
    return SkipString(bytes, offset);
}

} // namespace

bool CCatDialog::RescaleTemplateFont(std::vector<BYTE>& bytes, int pixelsPerInchY)
{
    if (bytes.size() < 2 * sizeof(WORD))
        return false;
    WORD version = 0;
    WORD signature = 0;
    std::memcpy(&version, bytes.data(), sizeof version);
    std::memcpy(&signature, bytes.data() + sizeof version, sizeof signature);
    // An extended template: version 1, signature 0xFFFF, help id, extended
    // style, style, item count, position and size; a plain one: style,
    // extended style, item count, position and size.
    const bool extended = version == 1 && signature == 0xFFFF;
    const std::size_t styleOffset = extended ? 2 * sizeof(WORD) + 2 * sizeof(DWORD) : 0;
    std::size_t offset = extended ? 2 * sizeof(WORD) + 3 * sizeof(DWORD) + 5 * sizeof(WORD)
                                  : 2 * sizeof(DWORD) + 5 * sizeof(WORD);
    if (bytes.size() < offset)
        return false;
    DWORD style = 0;
    std::memcpy(&style, bytes.data() + styleOffset, sizeof style);
    // Menu, window class, then the caption (always a name).
    if (!SkipNameOrOrdinal(bytes, offset) || !SkipNameOrOrdinal(bytes, offset) ||
        !SkipString(bytes, offset))
        return false;
    if ((style & DS_SETFONT) == 0)
        return true;
    if (offset + sizeof(WORD) > bytes.size())
        return false;
    WORD points = 0;
    std::memcpy(&points, bytes.data() + offset, sizeof points);
    const int pixels = pixelsPerInchY > 0 ? pixelsPerInchY : kDesignPixelsPerInch;
    const int scaled = ::MulDiv(points, kDesignPixelsPerInch, pixels);
    // A tiny font on a fine screen keeps a size: 0 would ask for no size.
    const auto newPoints = static_cast<WORD>(std::clamp(scaled, 1, 0xFFFF));
    std::memcpy(bytes.data() + offset, &newPoints, sizeof newPoints);
    return true;
}

BOOL CCatDialog::Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                        UINT nID, CCreateContext* pContext)
{
    const DWORD style =
        dwStyle != 0 ? dwStyle | WS_TABSTOP : WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
    // The form keeps the pixel size it has at 96 pixels per inch.
    std::vector<BYTE> bytes = TemplateBytes(m_lpszTemplateName);
    const bool usable = !bytes.empty() && RescaleTemplateFont(bytes, kst::ScreenPixelsPerInchY());
    if (!CreateFromTemplate(usable ? reinterpret_cast<LPCDLGTEMPLATE>(bytes.data()) : nullptr,
                            style, rect, pParentWnd, nID, pContext))
        return FALSE;
    if ((style & WS_CAPTION) != WS_CAPTION)
        ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED);
    ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
    if ((style & WS_VISIBLE) != 0)
        ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

bool CCatDialog::CreateView(CWnd* pParent)
{
    m_pParent = pParent;
    // A failed creation deletes the object: nothing of it is touched then.
    if (!Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pParent, 0, nullptr))
        return false;
    OnInitialUpdate();
    return true;
}

int CCatDialog::GetFormHeight() const
{
    const SIZE size = GetTemplateSize();
    RECT rect{0, 0, size.cx, size.cy};
    if (GetSafeHwnd() == nullptr || !::MapDialogRect(m_hWnd, &rect))
        return 0;
    return rect.bottom - rect.top;
}

void CCatDialog::SetBkColor(COLORREF colour)
{
    m_bkColor = colour;
    m_bkBrush.reset(::CreateSolidBrush(colour));
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

HBRUSH CCatDialog::OnCtlColor(CDC* pDC, CWnd*, UINT)
{
    ::SetTextColor(pDC->GetSafeHdc(), m_textColor);
    ::SetBkColor(pDC->GetSafeHdc(), m_bkColor);
    return m_bkBrush.get();
}

BOOL CCatDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam))
    {
    case IDOK:
        OnOKCommand();
        return TRUE;
    case IDCANCEL:
        OnCancelCommand();
        return TRUE;
    default:
        return CFormView::OnCommand(wParam, lParam);
    }
}

BOOL CCatDialog::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_DELETE)
    {
        char className[16] = {};
        const HWND focus = ::GetFocus();
        if (focus != nullptr && ::GetClassNameA(focus, className, sizeof(className)) > 0 &&
            ::lstrcmpiA(className, "Edit") == 0)
            return ::IsDialogMessageA(m_hWnd, pMsg);
    }
    return CFormView::PreTranslateMessage(pMsg);
}

void CCatDialog::PostNcDestroy()
{
    if (m_pControl != nullptr)
        m_pControl->ForgetView(this);
    m_pControl = nullptr;
    CFormView::PostNcDestroy();
}
