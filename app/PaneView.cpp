#include "app/PaneView.h"

#include "framework/FrameWnd.h"

IMPLEMENT_DYNAMIC(CPaneView, CFormView)

CPaneView::CPaneView(UINT nIDTemplate) noexcept : CFormView(nIDTemplate) {}

const CMessageMap* CPaneView::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<WM_SIZE, &CPaneView::OnSize>(),
        CMsgEntry::On<WM_MOUSEACTIVATE, &CPaneView::OnMouseActivate>(),
    };
    static const CMessageMap map{CFormView::GetMessageMap(), entries};
    return &map;
}

void CPaneView::SetChild(CWnd* pChild)
{
    if (pChild == m_pChild)
        return;
    if (m_pChild != nullptr && m_pChild->GetSafeHwnd() != nullptr)
    {
        m_pChild->ShowWindow(SW_HIDE);
        // The main frame keeps the windows no pane shows.
        m_pChild->SetParent(GetTopLevelFrame());
    }
    m_pChild = pChild;
    if (m_pChild != nullptr && m_pChild->GetSafeHwnd() != nullptr)
    {
        m_pChild->SetParent(this);
        m_pChild->ShowWindow(SW_SHOW);
    }
    if (m_bLaidOut)
        Layout();
}

void CPaneView::ShowChild()
{
    if (m_pChild != nullptr && m_pChild->GetSafeHwnd() != nullptr &&
        (m_pChild->GetStyle() & WS_VISIBLE) == 0)
        m_pChild->ShowWindow(SW_SHOW);
}

void CPaneView::OnSize(UINT, int cx, int cy)
{
    if (m_pChild != nullptr && m_pChild->GetSafeHwnd() != nullptr)
        m_pChild->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Default();
    if (m_bLaidOut)
        Layout();
}

int CPaneView::OnMouseActivate(CWnd*, UINT, UINT)
{
    return static_cast<int>(Default());
}

void CPaneView::LayOutFirstTime()
{
    m_bLaidOut = true;
    Layout();
}
