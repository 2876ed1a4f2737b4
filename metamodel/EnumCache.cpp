/*
 * Writes an enumeration's name, prefix and both lookup maps as text lines to a dump context. Each
 * map gets a count line and then one line per pair, in the map's own traversal order, not sorted
 * by value or name.
 */
#include "metamodel/EnumCache.h"

#include "framework/DumpContext.h"

IMPLEMENT_DYNCREATE(CEnumCache, CObject)

void CEnumCache::Dump(CDumpContext& dc) const
{
    CString text;
    text.Format("m_enumName = %s", m_enumName);
    dc << (text + "\n").GetString();
    text.Format("m_prefix = %s", m_prefix);
    dc << (text + "\n").GetString();
    // The count is cast to int to match %d. The two maps are separate members, so their counts can
    // differ.
    text.Format("Number of objects in m_intToStringMap = %d",
                static_cast<int>(m_intToStringMap.GetCount()));
    dc << (text + "\n").GetString();
    for (auto* pair = m_intToStringMap.PGetFirstAssoc(); pair != nullptr;
         pair = m_intToStringMap.PGetNextAssoc(pair))
    {
        text.Format("%d, %s", pair->key, pair->value);
        dc << (text + "\n").GetString();
    }
    text.Format("Number of objects in m_StringToIntMap = %d",
                static_cast<int>(m_StringToIntMap.GetCount()));
    dc << (text + "\n").GetString();
    for (auto* pair = m_StringToIntMap.PGetFirstAssoc(); pair != nullptr;
         pair = m_StringToIntMap.PGetNextAssoc(pair))
    {
        text.Format("%s, %d", pair->key, pair->value);
        dc << (text + "\n").GetString();
    }
}
