/*
 * Looks up the table entry for a window message, walking from the given class's table through its
 * bases, so that a derived class's entry wins over a base's and, within one table, the earlier
 * entry wins.
 */
#include "framework/MessageMap.h"

bool CMsgEntry::Matches(UINT key, const CMsgArgs& msg) const noexcept
{
    switch (kind)
    {
    case Kind::Message:
        return key == nMessage;
    case Kind::Registered:
        // An id still 0 is not registered and must not match message 0, WM_NULL.
        return *pnRegistered != 0 && key == *pnRegistered;
    case Kind::Notify:
    {
        if (key != WM_NOTIFY)
            return false;
        const auto* pNMHDR = reinterpret_cast<const NMHDR*>(msg.lParam);
        return pNMHDR->code == nCode && pNMHDR->idFrom >= nID && pNMHDR->idFrom <= nLastID;
    }
    case Kind::ReflectCommand:
        return key == nMessage && HIWORD(msg.wParam) == nCode;
    case Kind::ReflectNotify:
        return key == nMessage && reinterpret_cast<const NMHDR*>(msg.lParam)->code == nCode;
    }
    return false;
}

const CMsgEntry* CMessageMap::Find(UINT key, const CMsgArgs& msg) const noexcept
{
    for (const CMessageMap* pMap = this; pMap != nullptr; pMap = pMap->pBaseMap)
    {
        for (const CMsgEntry& entry : pMap->entries)
        {
            if (entry.Matches(key, msg))
                return &entry;
        }
    }
    return nullptr;
}
