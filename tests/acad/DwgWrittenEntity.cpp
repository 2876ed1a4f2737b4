#include "DwgWrittenEntity.h"

#include <gtest/gtest.h>

bool DwgBeforeR2000(AcDb::AcDbDwgVersion version)
{
    return version < AcDb::kDHL_1015;
}

bool DwgR2004On(AcDb::AcDbDwgVersion version)
{
    return version >= AcDb::kDHL_1018;
}

void DwgAddGroups(DwgGroups& groups, std::initializer_list<DxfGroup> more)
{
    groups.insert(groups.end(), more.begin(), more.end());
}

void DwgAddPoint(DwgGroups& groups, int code, double x, double y, double z)
{
    DwgAddGroups(groups, {DxfGroup::Real(code, x), DxfGroup::Real(code + 10, y),
                          DxfGroup::Real(code + 20, z)});
}

DwgGroups DwgWithPoints(DwgGroups head,
                        std::initializer_list<std::tuple<int, double, double, double>> points,
                        const DwgGroups& tail)
{
    for (const auto& [code, x, y, z] : points)
        DwgAddPoint(head, code, x, y, z);
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

DwgObjectRecord DwgExpectReadsBack(const DwgObjectRecord& given, AcDb::AcDbDwgVersion version,
                                   int type, const DwgGroups& expected)
{
    DwgObjectRecord back = DwgWriteAndRead(given, version);
    EXPECT_EQ(back.type, type);
    EXPECT_EQ(back.dxfName, given.dxfName);
    EXPECT_EQ(DwgGroupsDifference(expected, DwgOwnGroups(back)), "");
    return back;
}
