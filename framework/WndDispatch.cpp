// How a window's messages reach its object: the thread's map of windows to
// objects, the hook that attaches an object to its window as it is created,
// the window procedure, and the dispatch through the message and command
// tables, with the messages of controls reflected to their own objects.

#include "framework/Wnd.h"

#include "framework/CmdUI.h"
#include "framework/Exception.h"
#include "framework/MessageBox.h"
#include "framework/PerThread.h"
#include "framework/WinThread.h"

#include <exception>
#include <memory>
#include <unordered_map>
#include <utility>

// The parts of CWnd that the window procedure and the creation hook work on.
struct CWndAccess
{
    static WNDPROC& Super(CWnd& wnd) noexcept { return wnd.m_pfnSuper; }
};

namespace
{

// The window procedure a subclassed window had before, kept with the window
// so that its messages still reach it after the object let go.
constexpr char kSuperProperty[] = "Kst.SuperProc";

// What the framework knows about the windows of one thread.
struct ThreadWindows
{
    std::unordered_map<HWND, CWnd*> permanent;
    std::unordered_map<HWND, std::unique_ptr<CWnd>> temporary;
    // The message being handled (innermost of nested ones).
    MSG current{};
    // The object the next window created is attached to.
    CWnd* pWndInit = nullptr;
    HHOOK hook = nullptr;
    int hookUsers = 0;

    ThreadWindows() = default;
    ThreadWindows(const ThreadWindows&) = delete;
    ThreadWindows& operator=(const ThreadWindows&) = delete;
    ~ThreadWindows()
    {
        // Temporary objects let go of their windows before they go.
        for (auto& entry : temporary)
            entry.second->m_hWnd = nullptr;
    }
};

using ThreadWindowsData = kst::detail::PerThread<ThreadWindows>;

ThreadWindows& Windows()
{
    return ThreadWindowsData::Get();
}

LRESULT CALLBACK WindowProcedure(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Sends the window's messages through WindowProcedure, keeping the
// procedure it had for what the tables leave.
void SubclassForObject(CWnd& wnd, HWND hWnd)
{
    const auto old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProcedure)));
    if (old != &WindowProcedure)
    {
        CWndAccess::Super(wnd) = old;
        ::SetPropA(hWnd, kSuperProperty, reinterpret_cast<HANDLE>(old));
    }
    else
    {
        // Subclassed before by an object that let go without undoing it.
        CWndAccess::Super(wnd) = reinterpret_cast<WNDPROC>(::GetPropA(hWnd, kSuperProperty));
    }
}

void RestoreSuper(CWnd& wnd, HWND hWnd)
{
    WNDPROC& super = CWndAccess::Super(wnd);
    if (super != nullptr &&
        reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC)) == &WindowProcedure)
    {
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(super));
        ::RemovePropA(hWnd, kSuperProperty);
    }
    super = nullptr;
}

LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam)
{
    ThreadWindows& windows = Windows();
    if (code == HCBT_CREATEWND && windows.pWndInit != nullptr)
    {
        CWnd* pWnd = std::exchange(windows.pWndInit, nullptr);
        const HWND hWnd = reinterpret_cast<HWND>(wParam);
        if (pWnd->Attach(hWnd))
            SubclassForObject(*pWnd, hWnd);
    }
    return ::CallNextHookEx(windows.hook, code, wParam, lParam);
}

// The window after its last message: it lets go of its object, the thread
// whose main window it was ends its loop, and the object hears
// PostNcDestroy.
void FinishNcDestroy(CWnd* pWnd, HWND hWnd)
{
    if (CWnd::FromHandlePermanent(hWnd) == pWnd)
    {
        RestoreSuper(*pWnd, hWnd);
        pWnd->Detach();
    }
    if (CWinThread* thread = AfxGetThread(); thread != nullptr && thread->m_pMainWnd == pWnd)
    {
        thread->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    pWnd->PostNcDestroy();
}

// An exception a handler let escape cannot pass through the system's code:
// the user hears of it here, and the message counts as failed.
LRESULT ReportHandlerException(CException* e, UINT message)
{
    e->ReportError();
    e->Delete();
    return message == WM_CREATE ? -1 : 0;
}

LRESULT ReportHandlerException(const std::exception& e, UINT message)
{
    AfxMessageBox(e.what(), MB_ICONSTOP);
    return message == WM_CREATE ? -1 : 0;
}

LRESULT CALLBACK WindowProcedure(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CWnd* pWnd = CWnd::FromHandlePermanent(hWnd))
        return AfxCallWndProc(pWnd, hWnd, message, wParam, lParam);
    // No object any more: the window's own procedure, if it had one.
    if (auto super = reinterpret_cast<WNDPROC>(::GetPropA(hWnd, kSuperProperty)))
    {
        if (message == WM_NCDESTROY)
        {
            ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(super));
            ::RemovePropA(hWnd, kSuperProperty);
        }
        return ::CallWindowProcA(super, hWnd, message, wParam, lParam);
    }
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

bool IsColorMessage(UINT message) noexcept
{
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

// The control a message of the reflected kinds comes from; null when it is
// not one of them or does not come from a control.
HWND ReflectingChild(HWND hWndParent, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsColorMessage(message))
        return reinterpret_cast<HWND>(lParam);
    switch (message)
    {
    case WM_DRAWITEM:
    {
        const auto* p = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        return p->CtlType == ODT_MENU ? nullptr : p->hwndItem;
    }
    case WM_MEASUREITEM:
    {
        const auto* p = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
        return p->CtlType == ODT_MENU ? nullptr : ::GetDlgItem(hWndParent, p->CtlID);
    }
    case WM_DELETEITEM:
        return reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)->hwndItem;
    case WM_COMPAREITEM:
        return reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam)->hwndItem;
    case WM_HSCROLL:
    case WM_VSCROLL:
        return reinterpret_cast<HWND>(lParam);
    default:
        return nullptr;
    }
}

UINT TableKey(UINT message) noexcept
{
    return IsColorMessage(message) ? WM_CTLCOLOR : message;
}

// Whether a menu or accelerator command is enabled: what its update
// handler decides, enabled when it has none.
class CEnabledTestCmdUI : public CCmdUI
{
public:
    void Enable(BOOL bOn) override
    {
        m_bEnabled = bOn;
        CCmdUI::Enable(bOn);
    }
    BOOL m_bEnabled = TRUE;
};

} // namespace

// Thread-wide hooks and calls ------------------------------------------------

kst::detail::WindowCreationScope::WindowCreationScope(CWnd* pWnd) noexcept : m_pWnd(pWnd)
{
    ThreadWindows& windows = Windows();
    m_previous = std::exchange(windows.pWndInit, pWnd);
    if (windows.hookUsers++ == 0)
        windows.hook = ::SetWindowsHookExA(WH_CBT, &CreationHook, nullptr, ::GetCurrentThreadId());
}

bool kst::detail::WindowCreationScope::Attached() const noexcept
{
    return Windows().pWndInit != m_pWnd;
}

kst::detail::WindowCreationScope::~WindowCreationScope()
{
    ThreadWindows& windows = Windows();
    windows.pWndInit = m_previous;
    if (--windows.hookUsers == 0)
    {
        ::UnhookWindowsHookEx(windows.hook);
        windows.hook = nullptr;
    }
}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    ThreadWindows& windows = Windows();
    const MSG saved = windows.current;
    windows.current = MSG{hWnd, nMsg, wParam, lParam, 0, {}};
    LRESULT result = 0;
    try
    {
        result = pWnd->WindowProc(nMsg, wParam, lParam);
    }
    catch (CException* e)
    {
        result = ReportHandlerException(e, nMsg);
    }
    catch (const std::exception& e)
    {
        result = ReportHandlerException(e, nMsg);
    }
    if (nMsg == WM_NCDESTROY)
        FinishNcDestroy(pWnd, hWnd);
    Windows().current = saved;
    return result;
}

// Handle map ----------------------------------------------------------------

CWnd::~CWnd()
{
    // Objects may outlive the record of their thread (at its end).
    ThreadWindows* pWindows = m_hWnd != nullptr ? ThreadWindowsData::Find() : nullptr;
    if (pWindows == nullptr)
        return;
    const auto found = pWindows->permanent.find(m_hWnd);
    if (found == pWindows->permanent.end() || found->second != this)
        return;
    if (::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    // Still here when the window belongs to another thread.
    if (m_hWnd != nullptr)
        Detach();
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (hWnd == nullptr)
        return nullptr;
    if (CWnd* pWnd = FromHandlePermanent(hWnd))
        return pWnd;
    auto& temporary = Windows().temporary;
    auto& slot = temporary[hWnd];
    if (!slot)
        slot = std::make_unique<CWnd>();
    // A temporary object's window may have gone and its handle come back.
    slot->m_hWnd = hWnd;
    return slot.get();
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    const ThreadWindows* pWindows = hWnd != nullptr ? ThreadWindowsData::Find() : nullptr;
    if (pWindows == nullptr)
        return nullptr;
    const auto& permanent = pWindows->permanent;
    const auto found = permanent.find(hWnd);
    return found == permanent.end() ? nullptr : found->second;
}

void CWnd::DeleteTempMap()
{
    ThreadWindows* pWindows = ThreadWindowsData::Find();
    if (pWindows == nullptr)
        return;
    auto temporary = std::move(pWindows->temporary);
    pWindows->temporary.clear();
    for (auto& entry : temporary)
        entry.second->m_hWnd = nullptr;
}

BOOL CWnd::Attach(HWND hWndNew)
{
    if (hWndNew == nullptr || m_hWnd != nullptr)
        return FALSE;
    auto& permanent = Windows().permanent;
    if (!permanent.emplace(hWndNew, this).second)
        return FALSE;
    m_hWnd = hWndNew;
    return TRUE;
}

HWND CWnd::Detach()
{
    if (ThreadWindows* pWindows = m_hWnd != nullptr ? ThreadWindowsData::Find() : nullptr)
    {
        auto& permanent = pWindows->permanent;
        const auto found = permanent.find(m_hWnd);
        if (found != permanent.end() && found->second == this)
            permanent.erase(found);
    }
    return std::exchange(m_hWnd, nullptr);
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    SubclassForObject(*this, hWnd);
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    if (pParent == nullptr || pParent->m_hWnd == nullptr)
        return FALSE;
    HWND hWndControl = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
    return hWndControl != nullptr && SubclassWindow(hWndControl);
}

HWND CWnd::UnsubclassWindow()
{
    if (m_hWnd == nullptr)
        return nullptr;
    RestoreSuper(*this, m_hWnd);
    return Detach();
}

// Message processing --------------------------------------------------------

const CMessageMap* CWnd::GetMessageMap() const
{
    static constexpr CMessageMap map{nullptr, {}};
    return &map;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    if (message == WM_COMMAND)
    {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 0;
        return TRUE;
    }
    if (message == WM_NOTIFY)
    {
        const auto* pNMHDR = reinterpret_cast<const NMHDR*>(lParam);
        if (pNMHDR == nullptr || pNMHDR->hwndFrom == nullptr || !OnNotify(wParam, lParam, &lResult))
            return FALSE;
        *pResult = lResult;
        return TRUE;
    }
    if (HWND hWndChild = ReflectingChild(m_hWnd, message, wParam, lParam))
    {
        CWnd* pChild = FromHandlePermanent(hWndChild);
        if (pChild != nullptr && pChild != this &&
            pChild->OnChildNotify(message, wParam, lParam, &lResult))
        {
            *pResult = lResult;
            return TRUE;
        }
    }

    const CMsgArgs args{message, wParam, lParam};
    const CMsgEntry* pEntry = GetMessageMap()->Find(TableKey(message), args);
    if (pEntry == nullptr || !pEntry->pfnInvoke(*this, args, lResult))
        return FALSE;
    *pResult = lResult;
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper != nullptr)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    const MSG& msg = Windows().current;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

const MSG* CWnd::GetCurrentMessage()
{
    return &Windows().current;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    const HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    if (hWndCtrl == nullptr)
    {
        // A menu item or accelerator: a command its update handler disabled
        // does not run, though the key or item may still reach us.
        CEnabledTestCmdUI state;
        state.m_nID = nID;
        OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled)
            return TRUE;
        nCode = CN_COMMAND;
    }
    else
    {
        CWnd* pChild = FromHandlePermanent(hWndCtrl);
        if (pChild != nullptr && pChild != this &&
            pChild->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
            return TRUE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pNMHDR = reinterpret_cast<const NMHDR*>(lParam);
    CWnd* pChild = FromHandlePermanent(pNMHDR->hwndFrom);
    if (pChild != nullptr && pChild != this &&
        pChild->OnChildNotify(WM_NOTIFY, wParam, lParam, pResult))
        return TRUE;

    const CMsgArgs args{WM_NOTIFY, wParam, lParam};
    const CMsgEntry* pEntry = GetMessageMap()->Find(WM_NOTIFY, args);
    LRESULT lResult = 0;
    if (pEntry == nullptr || !pEntry->pfnInvoke(*this, args, lResult))
        return FALSE;
    *pResult = lResult;
    return TRUE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const CMsgArgs args{message, wParam, lParam};
    const CMsgEntry* pEntry = GetMessageMap()->Find(WM_REFLECT_BASE + TableKey(message), args);
    LRESULT lResult = 0;
    if (pEntry == nullptr || !pEntry->pfnInvoke(*this, args, lResult))
        return FALSE;
    if (pResult != nullptr)
        *pResult = lResult;
    return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    for (HWND hWnd = pMsg->hwnd; hWnd != nullptr; hWnd = ::GetParent(hWnd))
    {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd != nullptr && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}
