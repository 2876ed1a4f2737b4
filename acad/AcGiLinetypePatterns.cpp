#include "acad/AcGiLinetypePatterns.h"

const AcGiLinetypePatterns::Entry& AcGiLinetypePatterns::read(AcDbObjectId linetypeId,
                                                              AcDbObjectId layerId)
{
    const auto key = std::make_pair(linetypeId, layerId);
    if (const auto found = m_entries.find(key); found != m_entries.end())
        return found->second;
    Entry entry;
    entry.status = acgiReadLinetypePattern(linetypeId, layerId, entry.pattern);
    return m_entries.emplace(key, std::move(entry)).first->second;
}
