/*
 * Walks an enhanced metafile and routes each record to a visitor's handler by type.
 * EnumerateMetafile passes the system a pointer to a run on its own stack, which the callback uses
 * to reach the visitor and to store an exception. The call is synchronous, so that run outlives
 * its use.
 */
#include "render2d/MetafileEnumerator.h"

#include <exception>

namespace
{

// One enumeration in progress: the visitor, and what stopped it early.
struct EnumerationRun
{
    IMetafileEnumerator* enumerator;
    std::exception_ptr failure;
};

void Dispatch(IMetafileEnumerator& enumerator, const ENHMETARECORD& record,
              const MetafileEnumContext& context)
{
    switch (record.iType)
    {
#define KST_EMF_RECORD_CASE(type, name)                                                            \
    case type:                                                                                     \
        enumerator.On##name(record, context);                                                      \
        break;
        // Expands to one case per listed type, so the switch follows the header's list by itself.
        KST_EMF_RECORD_TYPES(KST_EMF_RECORD_CASE)
#undef KST_EMF_RECORD_CASE
    default:
        break;
    }
}

// The system's callback. Exceptions must not unwind through the system's
// frames: the first one is kept and ends the enumeration.
int CALLBACK DispatchMetafileRecord(HDC dc, HANDLETABLE* handles, const ENHMETARECORD* record,
                                    int handleCount, LPARAM data)
{
    auto* run = reinterpret_cast<EnumerationRun*>(data);
    if (!record)
        return 1;
    try
    {
        Dispatch(*run->enumerator, *record, MetafileEnumContext{dc, handles, record, handleCount});
    }
    catch (...)
    {
        run->failure = std::current_exception();
        // Zero stops the system's enumeration.
        return 0;
    }
    return 1;
}

} // namespace

bool EnumerateMetafile(HENHMETAFILE metafile, IMetafileEnumerator& enumerator, HDC dc,
                       const RECT* rect)
{
    if (!metafile)
        return false;
    EnumerationRun run{&enumerator, nullptr};
    const BOOL done = ::EnumEnhMetaFile(dc, metafile, DispatchMetafileRecord, &run, rect);
    // Tested before done, because a stopped enumeration also reports FALSE and the handler's
    // exception would be lost as a plain failure.
    if (run.failure)
        std::rethrow_exception(run.failure);
    return done != FALSE;
}
