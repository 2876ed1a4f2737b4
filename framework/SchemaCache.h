#pragma once
// CSchemaCache: the schema a stored object was written with, for classes whose
// stored form has grown over time. Such a class derives from CObject and from
// CSchemaCache, is registered with a versionable schema, and its one
// serialize routine reads only the fields of the schema it finds here, while
// writing always writes every field of the current schema.

#include "framework/Archive.h"
#include "framework/Exception.h"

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

    // Loading: the schema to read the object's fields in. An object read in
    // place, outside an object record, has no stored schema and is in the
    // current one; a stored schema outside oldest..current would be read as
    // garbage and throws CArchiveException::badSchema.
    [[nodiscard]] int GetCheckedSchema(CArchive& ar, int nOldestSchema, int nCurrentSchema)
    {
        int schema = GetSchemaVersion(ar);
        if (schema < 0)
            schema = nCurrentSchema;
        if (schema < nOldestSchema || schema > nCurrentSchema)
            AfxThrowArchiveException(CArchiveException::badSchema);
        return schema;
    }

protected:
    int m_nSchemaVersion = kSchemaNotRead;
};
