#pragma once
// A drawing for the text family's tests: a database with a TrueType text
// style "Plain" (Arial, named by its record's extended data) beside the
// default STANDARD, entities read from groups as a file gives them, drawn
// through the recording world draw, and the written groups of an object.

#include "acad/AcDbDatabase.h"
#include "acad/AcDbEntities.h"
#include "acad/AcDbSymbolTable.h"
#include "acad/AcGiTextEngine.h"
#include "tests/acad/DrawnText.h"
#include "tests/support/RecordingWorldDraw.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class TextDrawingTest : public ::testing::Test
{
protected:
    TextDrawingTest();

    // A record of the table from its own part's groups (its marker first,
    // without the name).
    AcDbObjectId AddRecord(const char* table, const std::string& name,
                           std::vector<DxfGroup> groups);
    // An entity of the class from its groups (its AcDbEntity part first),
    // appended to model space, or to the block when one is given.
    template <typename T>
    T* Add(std::vector<DxfGroup> groups, AcDbObjectId block = {})
    {
        auto entity = std::make_unique<T>();
        T* raw = entity.get();
        if (!Append(std::move(entity), std::move(groups), block))
            return nullptr;
        return raw;
    }
    AcDbObjectId AddBlock(const std::string& name);

    // What the entity draws: its attributes set on the traits, then its
    // world draw, into a fresh recorder.
    std::vector<RecordedPrimitive> Draw(AcDbEntity& entity);
    // The same through another recording draw.
    static std::vector<RecordedPrimitive> DrawThrough(RecordingWorldDraw& through,
                                                      AcDbEntity& entity);
    // Alike as drawn: kind, world points, text and its size and width.
    static void ExpectSameDrawn(const std::vector<RecordedPrimitive>& got,
                                const std::vector<RecordedPrimitive>& want);
    std::vector<RecordedPrimitive> Texts(AcDbEntity& entity);
    GdiBox TextBox(const RecordedPrimitive& text) { return DrawnTextBox(text, &db, *engine); }

    AcDbDatabase db;
    AcDbObjectId plain;
    RecordingWorldDraw draw;
    std::shared_ptr<AcGiTextEngine> engine = AcGiTextEngine::create();

private:
    bool Append(std::unique_ptr<AcDbEntity> entity, std::vector<DxfGroup> groups,
                AcDbObjectId block);
};

// The groups of the object with the handle in the database's DXF of the
// version, from its "0 TYPE" up to the next object.
[[nodiscard]] std::vector<DxfGroup> WrittenGroupsOf(AcDbDatabase& db, std::uint64_t handle,
                                                    AcDb::AcDbDwgVersion version);
// The groups of every object of the types in a DXF file's bytes, by handle.
[[nodiscard]] std::vector<std::pair<std::string, std::vector<DxfGroup>>>
ObjectsInDxf(const std::string& bytes, const std::vector<std::string>& types);
// Two groups alike: code and value (reals within a relative 1e-12).
[[nodiscard]] bool SameGroup(const DxfGroup& a, const DxfGroup& b);
[[nodiscard]] std::string GroupText(const DxfGroup& g);
