/*
 * Looks up a command in the chained tables and then reports, runs or updates through the entry
 * found.
 */
#include "framework/CmdTarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const CCmdEntry* CCommandMap::Find(int nCode, UINT nID) const noexcept
{
    // An entry in a derived class hides a base entry for the same command, since its table is
    // searched first.
    for (const CCommandMap* pMap = this; pMap != nullptr; pMap = pMap->pBaseMap)
    {
        for (const CCmdEntry& entry : pMap->entries)
        {
            if (entry.Matches(nCode, nID))
                return &entry;
        }
    }
    return nullptr;
}

const CCommandMap* CCmdTarget::GetCommandMap() const
{
    static constexpr CCommandMap map{nullptr, {}};
    return &map;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    const CCmdEntry* pEntry = GetCommandMap()->Find(nCode, nID);
    if (pEntry == nullptr)
        return FALSE;
    if (pHandlerInfo != nullptr)
    {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pEntry = pEntry;
        return TRUE;
    }
    if (nCode != CN_UPDATE_COMMAND_UI)
        return pEntry->pfnInvoke(*this, nID, pExtra);

    CCmdUI* pCmdUI = static_cast<CCmdUI*>(pExtra);
    if (pCmdUI == nullptr)
        return FALSE;
    // Cleared before the call, so a flag left by an earlier target cannot make this handler count
    // as not handled.
    pCmdUI->m_bContinueRouting = FALSE;
    pEntry->pfnInvoke(*this, nID, pCmdUI);
    return !pCmdUI->m_bContinueRouting;
}
