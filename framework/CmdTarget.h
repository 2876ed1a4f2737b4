#pragma once
// CCmdTarget: an object that commands can be routed to. Each class lists the
// commands it handles in one static table, chained to its base class's table;
// OnCmdMsg finds the first entry for a command, most derived class first, and
// calls its handler. Classes that pass commands on to other targets (a frame
// to its view and document) override OnCmdMsg.
//
// A class with commands overrides GetCommandMap once, in its source file:
//
//     const CCommandMap* CMyDoc::GetCommandMap() const
//     {
//         static constexpr CCmdEntry entries[] = {
//             CCmdEntry::Command<&CMyDoc::OnEditCopy>(ID_EDIT_COPY),
//             CCmdEntry::UpdateUI<&CMyDoc::OnUpdateEditCopy>(ID_EDIT_COPY),
//         };
//         static const CCommandMap map{CDocument::GetCommandMap(), entries};
//         return &map;
//     }
//
// The qualified call names the base's own table without a virtual call.

#include "framework/CmdUI.h"
#include "framework/MemberFunction.h"
#include "framework/Object.h"

#include <windows.h>

#include <span>
#include <type_traits>

// The codes of OnCmdMsg besides control notifications (which are the
// notification codes of WM_COMMAND): run the command, or update its item
// (pExtra is then the CCmdUI*).
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

class CCmdTarget;
struct CCmdEntry;

// Filled in by OnCmdMsg when the caller only asks whether a handler exists:
// the target and entry that would handle it. No handler runs then.
struct AFX_CMDHANDLERINFO
{
    CCmdTarget* pTarget = nullptr;
    const CCmdEntry* pEntry = nullptr;
};

// One row of a command table: the notification code, the range of command
// ids (one id when both ends are equal) and the handler, reached through a
// function made for that member function, which casts the target to its class
// and passes the id or the CCmdUI as the handler's signature asks.
struct CCmdEntry
{
    using Invoker = BOOL (*)(CCmdTarget& target, UINT nID, void* pExtra);

    int nCode;
    UINT nID;
    UINT nLastID;
    Invoker pfnInvoke;

    [[nodiscard]] constexpr bool Matches(int code, UINT id) const noexcept
    {
        return code == nCode && id >= nID && id <= nLastID;
    }

    // A command: void Handler() or, for ranges, void Handler(UINT nID).
    template <auto Handler>
    static constexpr CCmdEntry Command(UINT nID)
    {
        return {CN_COMMAND, nID, nID, &InvokeCommand<Handler>};
    }
    template <auto Handler>
    static constexpr CCmdEntry CommandRange(UINT nFirstID, UINT nLastID)
    {
        return {CN_COMMAND, nFirstID, nLastID, &InvokeCommand<Handler>};
    }
    // A control's notification (EN_CHANGE, BN_DOUBLECLICKED, ...) sent with
    // WM_COMMAND: void Handler() or void Handler(UINT nID).
    template <auto Handler>
    static constexpr CCmdEntry Control(int nNotifyCode, UINT nID)
    {
        return {nNotifyCode, nID, nID, &InvokeCommand<Handler>};
    }
    // An update of the command's items: void Handler(CCmdUI*) or
    // void Handler(CCmdUI&).
    template <auto Handler>
    static constexpr CCmdEntry UpdateUI(UINT nID)
    {
        return {CN_UPDATE_COMMAND_UI, nID, nID, &InvokeUpdate<Handler>};
    }
    template <auto Handler>
    static constexpr CCmdEntry UpdateUIRange(UINT nFirstID, UINT nLastID)
    {
        return {CN_UPDATE_COMMAND_UI, nFirstID, nLastID, &InvokeUpdate<Handler>};
    }

private:
    template <auto Handler>
    using TargetOf = typename kst::detail::MemberFunction<decltype(Handler)>::Class;

    template <auto Handler>
    static BOOL InvokeCommand(CCmdTarget& target, UINT nID, void*)
    {
        using T = TargetOf<Handler>;
        static_assert(std::is_base_of_v<CCmdTarget, T>, "handlers are members of command targets");
        T& object = static_cast<T&>(target);
        if constexpr (std::is_invocable_v<decltype(Handler), T&>)
            (object.*Handler)();
        else
            (object.*Handler)(nID);
        return TRUE;
    }

    template <auto Handler>
    static BOOL InvokeUpdate(CCmdTarget& target, UINT, void* pExtra)
    {
        using T = TargetOf<Handler>;
        static_assert(std::is_base_of_v<CCmdTarget, T>, "handlers are members of command targets");
        T& object = static_cast<T&>(target);
        CCmdUI* pCmdUI = static_cast<CCmdUI*>(pExtra);
        if constexpr (std::is_invocable_v<decltype(Handler), T&, CCmdUI*>)
            (object.*Handler)(pCmdUI);
        else
            (object.*Handler)(*pCmdUI);
        return TRUE;
    }
};

// A class's own command entries and the table of its base class.
struct CCommandMap
{
    const CCommandMap* pBaseMap;
    std::span<const CCmdEntry> entries;

    // The first entry for the command in this table or a base's, or null.
    [[nodiscard]] const CCmdEntry* Find(int nCode, UINT nID) const noexcept;
};

class CCmdTarget : public CObject
{
    DECLARE_DYNAMIC(CCmdTarget)

public:
    // Runs the handler for command nID with notification code nCode, or with
    // CN_UPDATE_COMMAND_UI asks the update handler about the CCmdUI in
    // pExtra. With pHandlerInfo only reports the handler that would run.
    // TRUE when handled; an update handler that called ContinueRouting counts
    // as not handled, so the next target is asked too.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

protected:
    CCmdTarget() = default;

    // The class's command table; the base has no entries.
    [[nodiscard]] virtual const CCommandMap* GetCommandMap() const;
};
