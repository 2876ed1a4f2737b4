#pragma once
// CSchemaCache: the schema a stored object was written with, for classes whose
// stored form has grown over time. Such a class derives from CObject and from
// CSchemaCache, is registered with a versionable schema, and its one
// serialize routine reads only the fields of the schema it finds here, while
// writing always writes every field of the current schema.

#include "framework/Archive.h"

class CSchemaCache
{
public:
    // The value before the object has been loaded.
    static constexpr int kSchemaNotRead = -2;

    // Loading: the schema stored with the class record of the object being
    // read, taken once, at the object's first load (the archive answers only
    // once per object). Storing, or never loaded: kSchemaNotRead.
    [[nodiscard]] int GetSchemaVersion(CArchive& ar)
    {
        if (ar.IsLoading() && m_nSchemaVersion == kSchemaNotRead)
            m_nSchemaVersion = static_cast<int>(ar.GetObjectSchema());
        return m_nSchemaVersion;
    }

protected:
    int m_nSchemaVersion = kSchemaNotRead;
};
