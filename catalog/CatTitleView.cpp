/*
 * Keeps a column of title strips in step with the model's menu stack and turns clicks on them into
 * navigation. OnMenuShown compares the strips with the stack and removes or adds only those that
 * differ. A title click is stored and posted to the view itself, while a drop-down entry navigates
 * at once; both end in the model's Navigate, which can call back into OnMenuShown and destroy
 * strips. m_titlesHeight grows and shrinks by kTitleHeight with each strip, and the parent is told
 * after each change.
 */
#include "catalog/CatTitleView.h"

#include "catalog/CatMenu.h"
#include "catalog/PopupMenuButton.h"
#include "catalog/StaticButton.h"
#include "catalog/TitleControl.h"
#include "framework/Array.h"
#include "framework/Exception.h"

IMPLEMENT_DYNCREATE(CCatTitleView, CView)

UINT CatalogResizeSplittersMessage()
{
    // Registered once per process. Windows returns the same id to whoever registers the same
    // string, so the parent can recognise the message.
    static const UINT message = ::RegisterWindowMessageA("WM_CATALOG_RESIZE_SPLITTERS");
    return message;
}

CCatTitleView::CCatTitleView() = default;

CCatTitleView::~CCatTitleView() = default;

void CCatTitleView::OnDraw(CDC*) {}

const CMessageMap* CCatTitleView::GetMessageMap() const
{
    static constexpr CMsgEntry entries[] = {
        CMsgEntry::On<kNavigateMessage, &CCatTitleView::OnNavigatePending>(),
    };
    static const CMessageMap map{CView::GetMessageMap(), entries};
    return &map;
}

LRESULT CCatTitleView::OnNavigatePending(WPARAM, LPARAM)
{
    if (!m_navigationPending)
        return 0;
    // Cleared before navigating, so that a click arriving meanwhile can post again. The title is
    // copied for the same reason: such a click overwrites m_pendingTitle.
    m_navigationPending = false;
    const CString title = m_pendingTitle;
    if (m_pModel != nullptr)
        (void)m_pModel->Navigate(title, "");
    FocusAfterNavigation();
    return 0;
}

UINT CCatTitleView::GetResizeMessage() const
{
    return CatalogResizeSplittersMessage();
}

void CCatTitleView::SendResize()
{
    if (GetSafeHwnd() == nullptr)
        return;
    // Sent, not posted: the parent has handled the new height before this returns.
    if (CWnd* const pParent = GetParent())
        pParent->SendMessage(GetResizeMessage(), 0, 0);
}

void CCatTitleView::AddTitle(const std::shared_ptr<CCatMenu>& menu)
{
    CRect client(0, 0, 0, 0);
    if (GetSafeHwnd() != nullptr)
        GetClientRect(&client);
    // Strips are stacked downwards: with two present, m_titlesHeight is 34 and the third spans 34
    // to 51.
    const CRect rect(0, m_titlesHeight, client.Width(), m_titlesHeight + kTitleHeight);
    auto title = std::make_shared<CTitleControl>(static_cast<int>(kTitleId));
    if (GetSafeHwnd() != nullptr)
        (void)title->Create(menu->GetName(), rect, this);
    title->SetBkColor(menu->GetTitleBkColor());
    title->SetTextColor(menu->GetTitleColor());
    m_titlesHeight += kTitleHeight;
    CStringArray names;
    (void)menu->GetSubmenuNames(names);
    for (int i = 0; i < names.GetSize(); ++i)
        title->AddMenuItem(names[i]);
    m_titles.push_back({menu, std::move(title)});
    SendResize();
}

void CCatTitleView::RemoveLastTitle()
{
    if (!m_titles.empty())
    {
        // The remembered button is part of the strip about to go, so the pointer is dropped first
        // or it would dangle.
        if (m_pLastMenuButton == &m_titles.back().title->GetMenuButton())
            m_pLastMenuButton = nullptr;
        m_titles.pop_back();
        m_titlesHeight -= kTitleHeight;
    }
    SendResize();
}

void CCatTitleView::RemoveAllTitles()
{
    m_pLastMenuButton = nullptr;
    while (!m_titles.empty())
    {
        m_titles.pop_back();
        m_titlesHeight -= kTitleHeight;
    }
    SendResize();
}

void CCatTitleView::OnMenuShown(const std::shared_ptr<CCatMenu>&, bool)
{
    if (m_pModel == nullptr || m_pModel->GetStack().empty())
    {
        RemoveAllTitles();
        return;
    }
    const auto& stack = m_pModel->GetStack();
    // Strips shared with the stack from the bottom up are kept. With strips A, B, C and the stack
    // A, D, common is 1: C and B are removed and D is added.
    std::size_t common = 0;
    while (common < m_titles.size() && common < stack.size() &&
           m_titles[common].menu == stack[common])
        ++common;
    while (m_titles.size() > common)
        RemoveLastTitle();
    for (std::size_t i = common; i < stack.size(); ++i)
        AddTitle(stack[i]);
}

void CCatTitleView::FocusAfterNavigation()
{
    if (m_pFocusWindow != nullptr && m_pFocusWindow->GetSafeHwnd() != nullptr)
        m_pFocusWindow->SetFocus();
}

BOOL CCatTitleView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Menu commands arrive with lParam 0, whereas controls pass their window handle there.
    if (id >= CPopupMenuButton::kFirstItemId && id <= CPopupMenuButton::kLastItemId && lParam == 0)
    {
        OnTitleMenuCommand(id);
        return TRUE;
    }
    CWnd* const pSender = CWnd::FromHandlePermanent(reinterpret_cast<HWND>(lParam));
    if (auto* const pLabel = dynamic_cast<CStaticButton*>(pSender))
    {
        // Notification code 0 is a click.
        if (HIWORD(wParam) == 0 && m_pModel != nullptr)
        {
            pLabel->GetWindowText(m_pendingTitle);
            // A second click before the message is handled replaces the stored title without
            // posting again. If posting fails, the flag stays false and the next click tries anew.
            if (!m_navigationPending)
                m_navigationPending = PostMessage(kNavigateMessage, 0, 0) != FALSE;
        }
    }
    else if (auto* const pButton = dynamic_cast<CPopupMenuButton*>(pSender))
    {
        // The later menu command carries just an item id, so the button it belongs to has to be
        // remembered here.
        m_pLastMenuButton = pButton;
    }
    return CView::OnCommand(wParam, lParam);
}

void CCatTitleView::OnTitleMenuCommand(UINT id)
{
    if (m_pLastMenuButton == nullptr || m_pModel == nullptr)
        return;
    // Title and item text are copied out before Navigate, which may destroy the button.
    const CString title = m_pLastMenuButton->GetTitle();
    CString item;
    try
    {
        item = m_pLastMenuButton->GetItemText(id);
    }
    catch (CException* error)
    {
        // A framework exception caught by pointer must be released with Delete; an id without a
        // text then ends the command quietly.
        error->Delete();
        return;
    }
    (void)m_pModel->Navigate(title, item);
    FocusAfterNavigation();
}
