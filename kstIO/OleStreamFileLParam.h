#pragma once
// COleStreamFileLParam: the stream file of a document stream. It also holds
// the storage that the stream belongs to, so that a reader given only its
// archive can find the document's format version (GetArchiveVersion).

#include "framework/Handles.h"
#include "framework/OleStreamFile.h"

#include <objidl.h>

class COleStreamFileLParam : public COleStreamFile
{
public:
    // Works on pStream (taking over the caller's reference, as Attach does),
    // a stream of pStorage (which the file holds a reference to; may be null).
    COleStreamFileLParam(IStream* pStream, IStorage* pStorage) noexcept
        : COleStreamFile(pStream), m_storage(kst::ComRef<IStorage>::Copy(pStorage))
    {
    }

    // The storage the stream belongs to; null when unknown.
    [[nodiscard]] IStorage* GetStorage() const noexcept { return m_storage.get(); }

private:
    kst::ComRef<IStorage> m_storage;
};
