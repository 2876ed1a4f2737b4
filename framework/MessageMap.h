#pragma once
// Message tables of windows. Each window class lists the Windows messages it
// handles in one static table, chained to its base class's table; the window
// finds the first entry for a message, most derived class first, and calls its
// handler with WPARAM and LPARAM already unpacked. Commands (WM_COMMAND from
// menus, accelerators and controls) do not go through this table but through
// the command table of CCmdTarget, so that they can be routed to views,
// documents and the application.
//
// A class with messages overrides GetMessageMap once, in its source file:
//
//     const CMessageMap* CMyView::GetMessageMap() const
//     {
//         static constexpr CMsgEntry entries[] = {
//             CMsgEntry::On<WM_CREATE, &CMyView::OnCreate>(),   // int(LPCREATESTRUCT)
//             CMsgEntry::On<WM_SIZE, &CMyView::OnSize>(),       // void(UINT, int, int)
//             CMsgEntry::On<WM_LBUTTONDOWN, &CMyView::OnLButtonDown>(), // void(UINT, CPoint)
//             CMsgEntry::Registered<&CMyView::OnControllerMessage>(WM_CONTROLLER_MESSAGE),
//             CMsgEntry::Notify<&CMyView::OnTreeSelChanged>(TVN_SELCHANGED, IDC_TREE),
//         };
//         static const CMessageMap map{CView::GetMessageMap(), entries};
//         return &map;
//     }
//
// The qualified call names the base's own table without a virtual call. A
// handler that wants the window's default processing as well calls Default()
// (or the base class's handler of the same message, which does).
//
// The message id picks how the arguments are unpacked (the list is below, in
// kst::msg::Crack); the handler's parameters must match it, which the
// compiler checks. Where a parameter stands for a handle, the handler may take
// the framework's object instead: CWnd* (or a class derived from it: null
// unless the window is attached to an object of that class) for an HWND, CDC*
// for an HDC, CMenu* for an HMENU. Messages without an unpacking of their own
// (the framework's, the program's own WM_USER messages) take
// LRESULT(WPARAM, LPARAM). Any handler may take no parameters at all.
//
// Registered messages (RegisterWindowMessage, once, at static
// initialisation) name the variable that holds their id; its value is read
// when a message arrives, so the table itself is a constant.
//
// Messages that a control sends its parent (WM_COMMAND notifications,
// WM_NOTIFY, WM_CTLCOLOR*, WM_DRAWITEM, WM_MEASUREITEM, WM_HSCROLL/WM_VSCROLL
// of a scroll-bar control ...) are first offered to the control's own object,
// reflected: entries made by ReflectCommand, ReflectNotify and Reflect answer
// them in the control's class, so that a control class can look after itself
// wherever it is placed. The parent's own handling follows when the control
// did not handle the message.

#include "framework/CmdTarget.h"
#include "framework/DC.h"
#include "framework/MemberFunction.h"
#include "framework/Menu.h"
#include "framework/Types.h"

#include <windows.h>

#include <shellapi.h>

#include <cstddef>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>

class CWnd;

// The one message for all WM_CTLCOLOR* messages: its handler gets which kind
// of control asks (CTLCOLOR_EDIT, CTLCOLOR_STATIC ...).
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif

// A reflected message arrives at the control as this base plus the message.
constexpr UINT WM_REFLECT_BASE = 0xBC00;

// One message as it reached the window.
struct CMsgArgs
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

namespace kst::msg
{

// How one raw argument becomes the handler's parameter P. Values convert;
// handles become the framework's objects on request.
template <class P, class Raw>
struct Arg
{
    static_assert(std::is_convertible_v<Raw, P>,
                  "the handler's parameter does not match what the message carries");
    Raw raw;
    explicit Arg(Raw r) : raw(r) {}
    P get() const { return static_cast<P>(raw); }
};

// A window: CWnd* gives the permanent or a temporary object, a derived class
// only a permanent object of that class (else null).
template <class X>
requires(!std::is_same_v<X*, HWND>) struct Arg<X*, HWND>
{
    HWND h;
    explicit Arg(HWND r) : h(r) {}
    X* get() const
    {
        if constexpr (std::is_same_v<decltype(X::FromHandle(h)), X*>)
            return X::FromHandle(h);
        else
            return dynamic_cast<X*>(X::FromHandlePermanent(h));
    }
};

// A device context: a wrapper over the handle, which it does not own, lives
// for the call. A menu: the menu's temporary object (CMenu::FromHandle).
template <class X>
requires(!std::is_same_v<X*, HDC>) struct Arg<X*, HDC>
{
    X object;
    explicit Arg(HDC h) : object(X::FromHandle(h)) {}
    X* get() { return &object; }
};
template <class X>
requires(!std::is_same_v<X*, HMENU>) struct Arg<X*, HMENU>
{
    HMENU h;
    explicit Arg(HMENU r) : h(r) {}
    X* get() const { return X::FromHandle(h); }
};

template <class R>
LRESULT ToResult(R r)
{
    if constexpr (std::is_pointer_v<R>)
        return reinterpret_cast<LRESULT>(r);
    else
        return static_cast<LRESULT>(r);
}

// Calls Handler on object with the raw arguments, each made into the
// parameter the handler declares. A handler without parameters gets none.
template <auto Handler, class T, class... Raw>
LRESULT Call(T& object, Raw... raw)
{
    using M = kst::detail::MemberFunction<decltype(Handler)>;
    using Params = typename M::Params;
    if constexpr (std::tuple_size_v<Params> == 0)
    {
        if constexpr (std::is_void_v<typename M::Result>)
        {
            (object.*Handler)();
            return 0;
        }
        else
            return ToResult((object.*Handler)());
    }
    else
    {
        static_assert(std::tuple_size_v<Params> == sizeof...(Raw),
                      "the handler takes a different number of arguments than the message has");
        return [&]<std::size_t... I>(std::index_sequence<I...>)->LRESULT
        {
            std::tuple<Arg<std::tuple_element_t<I, Params>, Raw>...> args{raw...};
            if constexpr (std::is_void_v<typename M::Result>)
            {
                (object.*Handler)(std::get<I>(args).get()...);
                return 0;
            }
            else
                return ToResult((object.*Handler)(std::get<I>(args).get()...));
        }
        (std::index_sequence_for<Raw...>{});
    }
}

inline CPoint PointOf(LPARAM l) noexcept
{
    return CPoint(l);
}
inline UINT Lo(WPARAM w) noexcept
{
    return LOWORD(w);
}
inline UINT Hi(WPARAM w) noexcept
{
    return HIWORD(w);
}

// The arguments each message carries, in the order the handler takes them.
// Messages not listed carry (WPARAM, LPARAM).
template <UINT Message>
struct Crack
{
    static auto Raw(const CMsgArgs& m) { return std::tuple{m.wParam, m.lParam}; }
};

#define KST_CRACK(message, ...)                                                                    \
    template <>                                                                                    \
    struct Crack<message>                                                                          \
    {                                                                                              \
        static auto Raw([[maybe_unused]] const CMsgArgs& m) { return std::tuple{__VA_ARGS__}; }    \
    };

// int OnCreate(LPCREATESTRUCT)
KST_CRACK(WM_CREATE, reinterpret_cast<LPCREATESTRUCT>(m.lParam))
KST_CRACK(WM_NCCREATE, reinterpret_cast<LPCREATESTRUCT>(m.lParam))
// void OnDestroy(), OnNcDestroy(), OnClose(), OnPaint(), OnSysColorChange(),
// OnCancelMode(); UINT OnGetDlgCode()
KST_CRACK(WM_DESTROY)
KST_CRACK(WM_NCDESTROY)
KST_CRACK(WM_CLOSE)
KST_CRACK(WM_PAINT)
KST_CRACK(WM_SYSCOLORCHANGE)
KST_CRACK(WM_CANCELMODE)
KST_CRACK(WM_GETDLGCODE)
KST_CRACK(WM_ENTERSIZEMOVE)
KST_CRACK(WM_EXITSIZEMOVE)
// void OnSize(UINT nType, int cx, int cy)
KST_CRACK(WM_SIZE, static_cast<UINT>(m.wParam),
          static_cast<int>(static_cast<short>(LOWORD(m.lParam))),
          static_cast<int>(static_cast<short>(HIWORD(m.lParam))))
// void OnMove(int x, int y)
KST_CRACK(WM_MOVE, static_cast<int>(static_cast<short>(LOWORD(m.lParam))),
          static_cast<int>(static_cast<short>(HIWORD(m.lParam))))
// BOOL OnEraseBkgnd(CDC*)
KST_CRACK(WM_ERASEBKGND, reinterpret_cast<HDC>(m.wParam))
// void OnTimer(UINT_PTR nIDEvent)
KST_CRACK(WM_TIMER, static_cast<UINT_PTR>(m.wParam))
// void OnLButtonDown(UINT nFlags, CPoint point) and the other buttons, moves
KST_CRACK(WM_MOUSEMOVE, static_cast<UINT>(m.wParam), PointOf(m.lParam))
KST_CRACK(WM_LBUTTONDOWN, static_cast<UINT>(m.wParam), PointOf(m.lParam))
KST_CRACK(WM_LBUTTONUP, static_cast<UINT>(m.wParam), PointOf(m.lParam))
KST_CRACK(WM_LBUTTONDBLCLK, static_cast<UINT>(m.wParam), PointOf(m.lParam))
KST_CRACK(WM_RBUTTONDOWN, static_cast<UINT>(m.wParam), PointOf(m.lParam))
KST_CRACK(WM_RBUTTONUP, static_cast<UINT>(m.wParam), PointOf(m.lParam))
KST_CRACK(WM_RBUTTONDBLCLK, static_cast<UINT>(m.wParam), PointOf(m.lParam))
KST_CRACK(WM_MBUTTONDOWN, static_cast<UINT>(m.wParam), PointOf(m.lParam))
KST_CRACK(WM_MBUTTONUP, static_cast<UINT>(m.wParam), PointOf(m.lParam))
KST_CRACK(WM_MBUTTONDBLCLK, static_cast<UINT>(m.wParam), PointOf(m.lParam))
// BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) (pt on the screen)
KST_CRACK(WM_MOUSEWHEEL, Lo(m.wParam), static_cast<short>(Hi(m.wParam)), PointOf(m.lParam))
// void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) and the like
KST_CRACK(WM_KEYDOWN, static_cast<UINT>(m.wParam), Lo(static_cast<WPARAM>(m.lParam)),
          Hi(static_cast<WPARAM>(m.lParam)))
KST_CRACK(WM_KEYUP, static_cast<UINT>(m.wParam), Lo(static_cast<WPARAM>(m.lParam)),
          Hi(static_cast<WPARAM>(m.lParam)))
KST_CRACK(WM_CHAR, static_cast<UINT>(m.wParam), Lo(static_cast<WPARAM>(m.lParam)),
          Hi(static_cast<WPARAM>(m.lParam)))
KST_CRACK(WM_SYSKEYDOWN, static_cast<UINT>(m.wParam), Lo(static_cast<WPARAM>(m.lParam)),
          Hi(static_cast<WPARAM>(m.lParam)))
KST_CRACK(WM_SYSKEYUP, static_cast<UINT>(m.wParam), Lo(static_cast<WPARAM>(m.lParam)),
          Hi(static_cast<WPARAM>(m.lParam)))
KST_CRACK(WM_SYSCHAR, static_cast<UINT>(m.wParam), Lo(static_cast<WPARAM>(m.lParam)),
          Hi(static_cast<WPARAM>(m.lParam)))
// BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
KST_CRACK(WM_SETCURSOR, reinterpret_cast<HWND>(m.wParam), Lo(static_cast<WPARAM>(m.lParam)),
          Hi(static_cast<WPARAM>(m.lParam)))
// void OnSetFocus(CWnd* pOldWnd), OnKillFocus(CWnd* pNewWnd)
KST_CRACK(WM_SETFOCUS, reinterpret_cast<HWND>(m.wParam))
KST_CRACK(WM_KILLFOCUS, reinterpret_cast<HWND>(m.wParam))
// void OnCaptureChanged(CWnd* pWnd)
KST_CRACK(WM_CAPTURECHANGED, reinterpret_cast<HWND>(m.lParam))
// void OnSysCommand(UINT nID, LPARAM lParam)
KST_CRACK(WM_SYSCOMMAND, static_cast<UINT>(m.wParam), m.lParam)
// void OnGetMinMaxInfo(MINMAXINFO*)
KST_CRACK(WM_GETMINMAXINFO, reinterpret_cast<MINMAXINFO*>(m.lParam))
// void OnDropFiles(HDROP)
KST_CRACK(WM_DROPFILES, reinterpret_cast<HDROP>(m.wParam))
// void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) (null for
// the window's own scroll bars)
KST_CRACK(WM_HSCROLL, Lo(m.wParam), static_cast<UINT>(static_cast<short>(Hi(m.wParam))),
          reinterpret_cast<HWND>(m.lParam))
KST_CRACK(WM_VSCROLL, Lo(m.wParam), static_cast<UINT>(static_cast<short>(Hi(m.wParam))),
          reinterpret_cast<HWND>(m.lParam))
// HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor), for every
// WM_CTLCOLOR* message
KST_CRACK(WM_CTLCOLOR, reinterpret_cast<HDC>(m.wParam), reinterpret_cast<HWND>(m.lParam),
          m.message - WM_CTLCOLORMSGBOX)
// void OnShowWindow(BOOL bShow, UINT nStatus)
KST_CRACK(WM_SHOWWINDOW, static_cast<BOOL>(m.wParam), static_cast<UINT>(m.lParam))
// void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
KST_CRACK(WM_ACTIVATE, Lo(m.wParam), reinterpret_cast<HWND>(m.lParam),
          static_cast<BOOL>(Hi(m.wParam)))
// void OnActivateApp(BOOL bActive, DWORD dwThreadID)
KST_CRACK(WM_ACTIVATEAPP, static_cast<BOOL>(m.wParam), static_cast<DWORD>(m.lParam))
// BOOL OnNcActivate(BOOL bActive)
KST_CRACK(WM_NCACTIVATE, static_cast<BOOL>(m.wParam))
// void OnEnable(BOOL bEnable)
KST_CRACK(WM_ENABLE, static_cast<BOOL>(m.wParam))
// int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
KST_CRACK(WM_MOUSEACTIVATE, reinterpret_cast<HWND>(m.wParam), Lo(static_cast<WPARAM>(m.lParam)),
          Hi(static_cast<WPARAM>(m.lParam)))
// void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT), OnMeasureItem(int, LPMEASUREITEMSTRUCT)
KST_CRACK(WM_DRAWITEM, static_cast<int>(m.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(m.lParam))
KST_CRACK(WM_MEASUREITEM, static_cast<int>(m.wParam),
          reinterpret_cast<LPMEASUREITEMSTRUCT>(m.lParam))
// void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
KST_CRACK(WM_INITMENUPOPUP, reinterpret_cast<HMENU>(m.wParam), Lo(static_cast<WPARAM>(m.lParam)),
          static_cast<BOOL>(Hi(static_cast<WPARAM>(m.lParam))))
// void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
KST_CRACK(WM_MENUSELECT, Lo(m.wParam), Hi(m.wParam), reinterpret_cast<HMENU>(m.lParam))
// LRESULT OnNcHitTest(CPoint point) (on the screen)
KST_CRACK(WM_NCHITTEST, PointOf(m.lParam))
// void OnContextMenu(CWnd* pWnd, CPoint pos) (on the screen)
KST_CRACK(WM_CONTEXTMENU, reinterpret_cast<HWND>(m.wParam), PointOf(m.lParam))
// void OnWindowPosChanging(WINDOWPOS*), OnWindowPosChanged(WINDOWPOS*)
KST_CRACK(WM_WINDOWPOSCHANGING, reinterpret_cast<WINDOWPOS*>(m.lParam))
KST_CRACK(WM_WINDOWPOSCHANGED, reinterpret_cast<WINDOWPOS*>(m.lParam))
// void OnParentNotify(UINT message, LPARAM lParam)
KST_CRACK(WM_PARENTNOTIFY, Lo(m.wParam), m.lParam)
// void OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
KST_CRACK(WM_SETTINGCHANGE, static_cast<UINT>(m.wParam), reinterpret_cast<LPCTSTR>(m.lParam))
// BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT*)
KST_CRACK(WM_COPYDATA, reinterpret_cast<HWND>(m.wParam),
          reinterpret_cast<PCOPYDATASTRUCT>(m.lParam))
// BOOL OnHelpInfo(HELPINFO*)
KST_CRACK(WM_HELP, reinterpret_cast<HELPINFO*>(m.lParam))

// The arguments of messages reflected to the control they came from.
template <UINT Message>
struct ReflectCrack;

#define KST_REFLECT_CRACK(message, ...)                                                            \
    template <>                                                                                    \
    struct ReflectCrack<message>                                                                   \
    {                                                                                              \
        static auto Raw([[maybe_unused]] const CMsgArgs& m) { return std::tuple{__VA_ARGS__}; }    \
    };

// HBRUSH CtlColor(CDC* pDC, UINT nCtlColor); a null brush leaves the colours
// to the parent
KST_REFLECT_CRACK(WM_CTLCOLOR, reinterpret_cast<HDC>(m.wParam), m.message - WM_CTLCOLORMSGBOX)
// void DrawItem(LPDRAWITEMSTRUCT), MeasureItem(LPMEASUREITEMSTRUCT),
// DeleteItem(LPDELETEITEMSTRUCT); int CompareItem(LPCOMPAREITEMSTRUCT)
KST_REFLECT_CRACK(WM_DRAWITEM, reinterpret_cast<LPDRAWITEMSTRUCT>(m.lParam))
KST_REFLECT_CRACK(WM_MEASUREITEM, reinterpret_cast<LPMEASUREITEMSTRUCT>(m.lParam))
KST_REFLECT_CRACK(WM_DELETEITEM, reinterpret_cast<LPDELETEITEMSTRUCT>(m.lParam))
KST_REFLECT_CRACK(WM_COMPAREITEM, reinterpret_cast<LPCOMPAREITEMSTRUCT>(m.lParam))
// void HScroll(UINT nSBCode, UINT nPos), VScroll(UINT nSBCode, UINT nPos)
KST_REFLECT_CRACK(WM_HSCROLL, Lo(m.wParam), static_cast<UINT>(static_cast<short>(Hi(m.wParam))))
KST_REFLECT_CRACK(WM_VSCROLL, Lo(m.wParam), static_cast<UINT>(static_cast<short>(Hi(m.wParam))))

#undef KST_CRACK
#undef KST_REFLECT_CRACK

} // namespace kst::msg

// One row of a message table: which messages it answers and the function made
// for its handler, which unpacks the arguments and calls the handler. The
// function returns TRUE when the message is handled and stores the result.
struct CMsgEntry
{
    using Invoker = BOOL (*)(CWnd& wnd, const CMsgArgs& msg, LRESULT& result);

    enum class Kind : unsigned char
    {
        Message,        // nMessage
        Registered,     // the id in *pnRegistered
        Notify,         // WM_NOTIFY with code nCode from a control nID..nLastID
        ReflectCommand, // a WM_COMMAND notification nCode of this control
        ReflectNotify   // a WM_NOTIFY code nCode of this control
    };

    Kind kind;
    UINT nMessage;
    const UINT* pnRegistered;
    UINT nCode;
    UINT nID;
    UINT nLastID;
    Invoker pfnInvoke;

    // key is the message id, or for the WM_CTLCOLOR* family WM_CTLCOLOR, and
    // for reflected messages WM_REFLECT_BASE plus that.
    [[nodiscard]] bool Matches(UINT key, const CMsgArgs& msg) const noexcept;

    // A message unpacked as its id says (see kst::msg::Crack).
    template <UINT Message, auto Handler>
    static constexpr CMsgEntry On()
    {
        static_assert(Message < WM_CTLCOLORMSGBOX || Message > WM_CTLCOLORSTATIC,
                      "colour messages are one entry: On<WM_CTLCOLOR, ...>");
        return {Kind::Message, Message, nullptr, 0, 0, 0, &InvokeMessage<Message, Handler>};
    }

    // A registered message whose id is in nMessage once the program runs:
    // LRESULT Handler(WPARAM, LPARAM) or void Handler().
    template <auto Handler>
    static constexpr CMsgEntry Registered(const UINT& nMessage)
    {
        return {Kind::Registered, 0, &nMessage, 0, 0, 0, &InvokeRaw<Handler>};
    }

    // A WM_NOTIFY from the child control nID (or nFirstID..nLastID):
    // void Handler(NMHDR*, LRESULT*); ranges may take the control id first:
    // void Handler(UINT nID, NMHDR*, LRESULT*).
    template <auto Handler>
    static constexpr CMsgEntry Notify(UINT nCode, UINT nID)
    {
        return {Kind::Notify, WM_NOTIFY, nullptr, nCode, nID, nID, &InvokeNotify<Handler, false>};
    }
    template <auto Handler>
    static constexpr CMsgEntry NotifyRange(UINT nCode, UINT nFirstID, UINT nLastID)
    {
        return {Kind::Notify,
                WM_NOTIFY,
                nullptr,
                nCode,
                nFirstID,
                nLastID,
                &InvokeNotify<Handler, false>};
    }

    // In a control's class: a notification it sends its parent with
    // WM_COMMAND. void Handler() handles it; BOOL Handler() lets the parent
    // handle it as well when it answers FALSE.
    template <auto Handler>
    static constexpr CMsgEntry ReflectCommand(UINT nCode)
    {
        return {Kind::ReflectCommand,          WM_REFLECT_BASE + WM_COMMAND, nullptr, nCode, 0, 0,
                &InvokeReflectCommand<Handler>};
    }
    // In a control's class: a WM_NOTIFY it sends its parent,
    // void Handler(NMHDR*, LRESULT*) or BOOL Handler(NMHDR*, LRESULT*) (FALSE:
    // the parent handles it as well).
    template <auto Handler>
    static constexpr CMsgEntry ReflectNotify(UINT nCode)
    {
        return {Kind::ReflectNotify,         WM_REFLECT_BASE + WM_NOTIFY, nullptr, nCode, 0, 0,
                &InvokeNotify<Handler, true>};
    }
    // In a control's class: WM_CTLCOLOR, WM_DRAWITEM, WM_MEASUREITEM,
    // WM_DELETEITEM, WM_COMPAREITEM, WM_HSCROLL or WM_VSCROLL that it made its
    // parent receive (see kst::msg::ReflectCrack).
    template <UINT Message, auto Handler>
    static constexpr CMsgEntry Reflect()
    {
        return {Kind::Message,
                WM_REFLECT_BASE + Message,
                nullptr,
                0,
                0,
                0,
                &InvokeReflected<Message, Handler>};
    }

private:
    template <auto Handler>
    using TargetOf = typename kst::detail::MemberFunction<decltype(Handler)>::Class;

    // W is CWnd, complete where a table takes the invoker's address.
    template <auto Handler, class W>
    static TargetOf<Handler>& Target(W& wnd)
    {
        static_assert(std::is_base_of_v<W, TargetOf<Handler>>, "handlers are members of windows");
        return static_cast<TargetOf<Handler>&>(wnd);
    }

    template <UINT Message, auto Handler>
    static BOOL InvokeMessage(CWnd& wnd, const CMsgArgs& msg, LRESULT& result)
    {
        auto& target = Target<Handler>(wnd);
        result = std::apply([&](auto... raw) { return kst::msg::Call<Handler>(target, raw...); },
                            kst::msg::Crack<Message>::Raw(msg));
        return TRUE;
    }

    template <auto Handler>
    static BOOL InvokeRaw(CWnd& wnd, const CMsgArgs& msg, LRESULT& result)
    {
        result = kst::msg::Call<Handler>(Target<Handler>(wnd), msg.wParam, msg.lParam);
        return TRUE;
    }

    template <UINT Message, auto Handler>
    static BOOL InvokeReflected(CWnd& wnd, const CMsgArgs& msg, LRESULT& result)
    {
        auto& target = Target<Handler>(wnd);
        result = std::apply([&](auto... raw) { return kst::msg::Call<Handler>(target, raw...); },
                            kst::msg::ReflectCrack<Message>::Raw(msg));
        // A control that gives no brush leaves its colours to the parent.
        if constexpr (Message == WM_CTLCOLOR)
            return result != 0;
        return TRUE;
    }

    template <auto Handler>
    static BOOL InvokeReflectCommand(CWnd& wnd, const CMsgArgs&, LRESULT& result)
    {
        auto& target = Target<Handler>(wnd);
        result = 0;
        using R = typename kst::detail::MemberFunction<decltype(Handler)>::Result;
        if constexpr (std::is_void_v<R>)
        {
            (target.*Handler)();
            return TRUE;
        }
        else
            return (target.*Handler)() ? TRUE : FALSE;
    }

    template <auto Handler, bool Reflected>
    static BOOL InvokeNotify(CWnd& wnd, const CMsgArgs& msg, LRESULT& result)
    {
        auto& target = Target<Handler>(wnd);
        NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(msg.lParam);
        result = 0;
        using M = kst::detail::MemberFunction<decltype(Handler)>;
        using R = typename M::Result;
        // The handler may take the notification's own structure (NMTREEVIEW*
        // ...), which begins with the NMHDR.
        auto call = [&]()
        {
            using Params = typename M::Params;
            if constexpr (std::tuple_size_v<Params> == 3)
                return (target.*Handler)(static_cast<UINT>(pNMHDR->idFrom),
                                         reinterpret_cast<std::tuple_element_t<1, Params>>(pNMHDR),
                                         &result);
            else
                return (target.*Handler)(reinterpret_cast<std::tuple_element_t<0, Params>>(pNMHDR),
                                         &result);
        };
        if constexpr (std::is_void_v<R>)
        {
            call();
            return TRUE;
        }
        else
            return call() ? TRUE : FALSE;
    }
};

// A class's own message entries and the table of its base class.
struct CMessageMap
{
    const CMessageMap* pBaseMap;
    std::span<const CMsgEntry> entries;

    // The first entry for the message in this table or a base's, or null.
    [[nodiscard]] const CMsgEntry* Find(UINT key, const CMsgArgs& msg) const noexcept;
};
