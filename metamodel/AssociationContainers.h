#pragma once
// The association containers of the meta-model: a map, a list and an array
// of objects, each named, typed by an object type and saying whether it owns
// its elements. Stored form: the collection's own archive form, then the
// name, the owns-elements value and the element type.
//
// A container deletes its elements when it owns them. Elements it read from
// an archive are its own either way: they are read as new objects only (a
// reference to an object read before is refused), so nothing else holds
// them.

#include "framework/Array.h"
#include "framework/List.h"
#include "framework/Map.h"
#include "framework/RuntimeClass.h"
#include "framework/String.h"
#include "metamodel/MetaObject.h"

#include <set>

class CAssociationMap : public CMapStringToOb
{
    DECLARE_SERIAL(CAssociationMap)

public:
    CAssociationMap() = default;
    ~CAssociationMap() override;

    void Serialize(CArchive& ar) override;

    CString m_strName;
    int m_bOwnsElements = 0;
    CObjectType* m_pElementType = nullptr;

private:
    std::set<CObject*> m_read;
};

class CAssociationList : public CObList
{
    DECLARE_SERIAL(CAssociationList)

public:
    CAssociationList() = default;
    ~CAssociationList() override;

    void Serialize(CArchive& ar) override;

    CString m_strName;
    int m_bOwnsElements = 0;
    CObjectType* m_pElementType = nullptr;

private:
    std::set<CObject*> m_read;
};

class CAssociationArray : public CObArray
{
    DECLARE_SERIAL(CAssociationArray)

public:
    CAssociationArray() = default;
    ~CAssociationArray() override;

    void Serialize(CArchive& ar) override;

    CString m_strName;
    int m_bOwnsElements = 0;
    CObjectType* m_pElementType = nullptr;

private:
    std::set<CObject*> m_read;
};
