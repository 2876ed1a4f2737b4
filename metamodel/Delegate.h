#pragma once
// CDelegate: what a customer input/output root describes: named integer,
// double and text attributes, and named single, array, list and map
// associations. It owns the associations and containers it holds.
//
// Stored form: the seven maps in that order, each in the map archive form
// (count, then key and value per entry); the associations and containers
// as object records.

#include "framework/Map.h"
#include "framework/Object.h"
#include "framework/RuntimeClass.h"
#include "framework/String.h"

class CAssociation;
class CAssociationArray;
class CAssociationList;
class CAssociationMap;

class CDelegate : public CObject
{
    DECLARE_SERIAL(CDelegate)

public:
    static constexpr UINT kHashSize = 17;

    CDelegate();
    ~CDelegate() override;

    // Associations and containers are read as new objects only: a reference
    // to an object read before would be owned twice.
    void Serialize(CArchive& ar) override;

    kst::CMapStringTo<int, int> m_integerAttributes;
    kst::CMapStringTo<double, double> m_doubleAttributes;
    CMapStringToString m_textAttributes;
    kst::CMapStringTo<CAssociation*, CAssociation*> m_singleAssociations;
    kst::CMapStringTo<CAssociationArray*, CAssociationArray*> m_arrayAssociations;
    kst::CMapStringTo<CAssociationList*, CAssociationList*> m_listAssociations;
    kst::CMapStringTo<CAssociationMap*, CAssociationMap*> m_mapAssociations;
};
