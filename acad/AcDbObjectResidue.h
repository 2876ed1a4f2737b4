#pragma once
// What an object keeps of its file beyond its declared fields, so that it is
// written back as it was read: the groups no field of a part takes, each
// with its place (the part, and the field it followed), the groups of other
// applications, reactors and extension dictionary, extended data, the
// references that named no object, and the optional fields given at their
// defaults.

#include "acad/AcDbObjectId.h"
#include "acad/AcDbResidualGroups.h"
#include "acad/DxfGroup.h"

#include <cstdint>
#include <vector>

struct AcDbObjectResidue
{
    // In part order, and within a part in the order of their places.
    AcDbResidualGroups groups;
    // "102 {NAME" to "102 }" of applications other than the reactors and the
    // extension dictionary, markers included.
    std::vector<DxfGroup> applicationGroups;
    AcDbObjectIdArray reactors;
    AcDbObjectId extensionDictionary;
    // The file gave the extension dictionary before the reactors, as AutoCAD
    // writes them: they are written back in that order.
    bool dictionaryFirst = false;
    // From the first group 1001 on.
    std::vector<DxfGroup> xdata;
    // References that named nothing, as their groups: written back as read,
    // and the name a getter gives.
    std::vector<DxfGroup> dangling;
    // The optional fields the file gave at their defaults, written back as
    // given into a file of the same release: part index * 65536 + field
    // index.
    std::vector<std::uint32_t> givenDefaults;
    // The DWG data of an object whose type's own fields the kit does not
    // read, from its type code to its CRC, so that a DWG written back keeps
    // it as it was.
    std::vector<std::uint8_t> dwgData;

    [[nodiscard]] bool empty() const noexcept
    {
        return groups.empty() && applicationGroups.empty() && reactors.empty() &&
               extensionDictionary.isNull() && xdata.empty() && dangling.empty() &&
               givenDefaults.empty() && dwgData.empty();
    }
};
