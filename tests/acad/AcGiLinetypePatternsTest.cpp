// The kept linetype patterns: each linetype and layer reads as
// acgiReadLinetypePattern reads it, on its first ask and every ask after,
// in any order: a linetype by layer takes each layer's own linetype, and a
// linetype that cannot be read keeps its error.
#include "acad/AcGiLinetypePatterns.h"
#include "acad/AcDbDatabase.h"
#include "acad/AcDbSymbolTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
AcDbObjectId AddRecord(AcDbObjectId table, AcDbSymbolTableRecord* record)
{
    AcDbObjectId id;
    EXPECT_EQ(AcDbSymbolTable::cast(table.object())->add(id, record), Acad::eOk);
    return id;
}

AcDbObjectId AddLinetype(AcDbDatabase& db, const char* name, const std::vector<double>& dashes)
{
    auto* record = new AcDbLinetypeTableRecord;
    record->setName(name);
    record->setNumDashes(static_cast<int>(dashes.size()));
    double length = 0;
    for (std::size_t i = 0; i < dashes.size(); ++i)
    {
        EXPECT_EQ(record->setDashLengthAt(static_cast<int>(i), dashes[i]), Acad::eOk);
        length += dashes[i] < 0 ? -dashes[i] : dashes[i];
    }
    record->setPatternLength(length);
    return AddRecord(db.linetypeTableId(), record);
}

AcDbObjectId AddLayer(AcDbDatabase& db, const char* name, AcDbObjectId linetype)
{
    auto* record = new AcDbLayerTableRecord;
    record->setName(name);
    const AcDbObjectId id = AddRecord(db.layerTableId(), record);
    EXPECT_EQ(record->setLinetypeObjectId(linetype), Acad::eOk);
    return id;
}

std::vector<double> Lengths(const AcGiLinetypePattern& pattern)
{
    std::vector<double> lengths;
    for (const AcGiLinetypeDash& dash : pattern.dashes)
        lengths.push_back(dash.length);
    return lengths;
}
} // namespace

TEST(AcGiLinetypePatterns, ReadAsTheRecordsReadOnEveryAsk)
{
    AcDbDatabase db;
    const AcDbObjectId dashed = AddLinetype(db, "DASHED", {0.5, -0.25});
    const AcDbObjectId dotted = AddLinetype(db, "DOTTED", {0.0, -0.2});
    const AcDbObjectId walls = AddLayer(db, "WALLS", dashed);
    const AcDbObjectId doors = AddLayer(db, "DOORS", dotted);
    const AcDbObjectId byLayer = AddLinetype(db, "ByLayer", {});
    struct Case
    {
        const char* name;
        AcDbObjectId linetype;
        AcDbObjectId layer;
    };
    const Case cases[] = {
        {"by layer on a dashed layer", byLayer, walls},
        {"by layer on a dotted layer", byLayer, doors},
        {"by layer on no layer (layer 0)", byLayer, {}},
        {"its own linetype on another layer's", dashed, doors},
        {"no linetype", {}, walls},
        {"a layer for a linetype", walls, walls},
    };
    AcGiLinetypePatterns patterns;
    for (int pass = 0; pass < 2; ++pass)
        for (int k = 0; k < static_cast<int>(std::size(cases)); ++k)
        {
            // The second pass asks in the other order.
            const Case& c = cases[pass == 0 ? k : static_cast<int>(std::size(cases)) - 1 - k];
            SCOPED_TRACE(c.name);
            AcGiLinetypePattern expected;
            const Acad::ErrorStatus status = acgiReadLinetypePattern(c.linetype, c.layer, expected);
            const AcGiLinetypePatterns::Entry& entry = patterns.read(c.linetype, c.layer);
            EXPECT_EQ(entry.status, status);
            EXPECT_EQ(Lengths(entry.pattern), Lengths(expected));
        }
    // The cases read differently: one kept pattern for them all would pass.
    AcGiLinetypePattern onWalls, onDoors;
    ASSERT_EQ(acgiReadLinetypePattern(byLayer, walls, onWalls), Acad::eOk);
    ASSERT_EQ(acgiReadLinetypePattern(byLayer, doors, onDoors), Acad::eOk);
    EXPECT_EQ(Lengths(onWalls), (std::vector<double>{0.5, -0.25}));
    EXPECT_EQ(Lengths(onDoors), (std::vector<double>{0.0, -0.2}));
    EXPECT_NE(acgiReadLinetypePattern(walls, walls, onWalls), Acad::eOk);
}
