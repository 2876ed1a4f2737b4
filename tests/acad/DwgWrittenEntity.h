#pragma once
// Entities built in code as the groups their reading gives, for the tests
// of the entity writers: groups put together point by point, and an entity
// written in a release and checked as it reads back.

#include "DwgWrittenObject.h"

#include "acad/AcDb.h"
#include "acad/DwgObjectRecord.h"

#include <initializer_list>
#include <tuple>
#include <vector>

using DwgGroups = std::vector<DxfGroup>;

[[nodiscard]] bool DwgBeforeR2000(AcDb::AcDbDwgVersion version);
[[nodiscard]] bool DwgR2004On(AcDb::AcDbDwgVersion version);

void DwgAddGroups(DwgGroups& groups, std::initializer_list<DxfGroup> more);
// The three groups code, code + 10, code + 20.
void DwgAddPoint(DwgGroups& groups, int code, double x, double y, double z);
// head, then each point's three groups, then tail.
[[nodiscard]] DwgGroups
DwgWithPoints(DwgGroups head, std::initializer_list<std::tuple<int, double, double, double>> points,
              const DwgGroups& tail = {});

// The entity written in the release and read back, checked for its type
// number and its own groups; the record read back.
DwgObjectRecord DwgExpectReadsBack(const DwgObjectRecord& given, AcDb::AcDbDwgVersion version,
                                   int type, const DwgGroups& expected);
