#pragma once
// CSubclassWnd: a hook on the messages of a window that is not ours to
// derive from (the main frame, seen by its menu bar). Several hooks may sit on
// one window: they form a chain, newest first, and each passes what it does
// not swallow on to the next, the last one to the window's own procedure.
// Hooks come off in any order; when the last one goes the window gets its own
// procedure back, and when the window is destroyed every hook lets go.
//
// Only for windows of the thread that hooks them: the chains are kept in one
// process-wide map without a lock.

#include "framework/Map.h"
#include "framework/Object.h"
#include "framework/Singleton.h"

#include <windows.h>

class CWnd;

class CSubclassWnd : public CObject
{
    DECLARE_DYNAMIC(CSubclassWnd)

public:
    CSubclassWnd() noexcept = default;
    // Lets go of the window it still hooks.
    ~CSubclassWnd() override;

    // Puts this hook at the head of hWnd's chain, after letting go of the
    // window it hooked before; a null hWnd only lets go. FALSE when hWnd is
    // not a window.
    [[nodiscard]] BOOL HookWindow(HWND hWnd);
    [[nodiscard]] BOOL HookWindow(CWnd* pWnd);
    void Unhook() noexcept;

    [[nodiscard]] BOOL IsHooked() const noexcept { return m_hWnd != nullptr; }

    // The message the hooks are handling (for nested messages the
    // innermost); all zero outside any.
    [[nodiscard]] static const MSG& GetCurrentMessage();

    // The hooked window; null when not hooked.
    HWND m_hWnd = nullptr;

protected:
    // Every message of the window comes here first. The base passes it on
    // down the chain: derived hooks call it for what they do not swallow.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // The procedure the window had when its first hook came.
    WNDPROC m_pOldWndProc = nullptr;
    // The hook below this one on the same window; null for the last.
    CSubclassWnd* m_pNext = nullptr;

private:
    friend class CSubclassWndMap;
};

// Every hooked window's chain, by window handle: the value is the head of
// the chain (a CSubclassWnd*).
class CSubclassWndMap : public CMapPtrToPtr, public Singleton<CSubclassWndMap>
{
public:
    // The head of hWnd's chain; null when nothing hooks it.
    [[nodiscard]] CSubclassWnd* FindHead(HWND hWnd) const;

    void AddHook(HWND hWnd, CSubclassWnd* pSubclassWnd);
    void RemoveHook(CSubclassWnd* pSubclassWnd);
    // Lets every hook of the window go (it is being destroyed).
    void RemoveAllHooks(HWND hWnd);

    [[nodiscard]] const MSG& CurrentMessage() const noexcept { return m_current; }

    // The procedure of hooked windows.
    static LRESULT CALLBACK HookWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    friend class Singleton<CSubclassWndMap>;
    CSubclassWndMap() : CMapPtrToPtr(10) {}
    ~CSubclassWndMap() override = default;

    LRESULT Dispatch(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    // The window's chain is empty: its own procedure comes back, unless
    // someone subclassed it over ours, who still calls ours and gets passed on.
    void ReleaseWindow(HWND hWnd, WNDPROC pOldWndProc);

    MSG m_current{};
};
