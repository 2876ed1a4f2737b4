#pragma once
// CEnumCache: an enumeration's name and prefix with its value-to-text and
// text-to-value maps. It has no archive form; Dump describes it.

#include "framework/Map.h"
#include "framework/Object.h"
#include "framework/RuntimeClass.h"
#include "framework/String.h"

class CEnumCache : public CObject
{
    DECLARE_DYNCREATE(CEnumCache)

public:
    CEnumCache() = default;

    void Dump(CDumpContext& dc) const override;

    CString m_enumName;
    CString m_prefix;
    CMap<int, int, CString, LPCSTR> m_intToStringMap;
    kst::CMapStringTo<int, int> m_StringToIntMap;
};
