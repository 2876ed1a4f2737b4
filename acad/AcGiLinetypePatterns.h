#pragma once
// The linetype patterns of one database as acgiReadLinetypePattern reads
// them, each read from its records once: the database does not change while
// the regenerations that share them draw it, and every line drawn asks for
// its pattern again.

#include "acad/AcDbObjectId.h"
#include "acad/AcGiLinetypePattern.h"
#include "acad/AcadStatus.h"

#include <map>
#include <utility>

class AcGiLinetypePatterns
{
public:
    struct Entry
    {
        Acad::ErrorStatus status = Acad::eOk;
        AcGiLinetypePattern pattern;
    };

    // What acgiReadLinetypePattern gives for the linetype and layer, read on
    // the first ask. The entry stays until clear.
    [[nodiscard]] const Entry& read(AcDbObjectId linetypeId, AcDbObjectId layerId);
    void clear() noexcept { m_entries.clear(); }

private:
    std::map<std::pair<AcDbObjectId, AcDbObjectId>, Entry> m_entries;
};
