#include "tests/acad/TextDrawingFixture.h"

#include "acad/DxfGroupReader.h"
#include "acad/DxfGroupsFiler.h"

#include <algorithm>
#include <cmath>

TextDrawingTest::TextDrawingTest()
{
    plain = AddRecord(
        "STYLE", "Plain",
        {DxfGroup::Text(100, "AcDbTextStyleTableRecord"), DxfGroup::Int(70, 0),
         DxfGroup::Real(40, 0), DxfGroup::Real(41, 1), DxfGroup::Real(50, 0), DxfGroup::Int(71, 0),
         DxfGroup::Real(42, 2.5), DxfGroup::Text(3, "arial.ttf"), DxfGroup::Text(4, ""),
         DxfGroup::Text(1001, "ACAD"), DxfGroup::Text(1000, "Arial"), DxfGroup::Int(1071, 0x22)});
    draw.drawContext.drawingDatabase = &db;
}

AcDbObjectId TextDrawingTest::AddRecord(const char* table, const std::string& name,
                                        std::vector<DxfGroup> groups)
{
    auto* symbols = AcDbSymbolTable::cast(db.symbolTableId(table).object());
    EXPECT_NE(symbols, nullptr);
    AcDbSymbolTableRecord* record = NewRecordOfTable(table);
    // The name follows the table's own marker, as files give it.
    groups.insert(groups.begin(), DxfGroup::Text(100, "AcDbSymbolTableRecord"));
    groups.insert(groups.begin() + (groups.size() > 1 && groups[1].code == 100 ? 2 : 1),
                  DxfGroup::Text(2, name));
    EXPECT_EQ(ReadDxfGroupsInto(*record, std::move(groups), &db), Acad::eOk);
    AcDbObjectId id;
    EXPECT_EQ(symbols->add(id, record), Acad::eOk);
    return id;
}

AcDbObjectId TextDrawingTest::AddBlock(const std::string& name)
{
    auto* blocks = AcDbSymbolTable::cast(db.blockTableId().object());
    auto record = std::make_unique<AcDbBlockTableRecord>();
    record->setName(name);
    AcDbObjectId id;
    EXPECT_EQ(blocks->add(id, record.get()), Acad::eOk);
    record.release();
    return id;
}

bool TextDrawingTest::Append(std::unique_ptr<AcDbEntity> entity, std::vector<DxfGroup> groups,
                             AcDbObjectId block)
{
    groups.insert(groups.begin(), {DxfGroup::Text(100, "AcDbEntity"), DxfGroup::Text(8, "0")});
    EXPECT_EQ(ReadDxfGroupsInto(*entity, std::move(groups), &db), Acad::eOk);
    auto* owner = AcDbBlockTableRecord::cast((block.isNull() ? db.modelSpaceId() : block).object());
    EXPECT_NE(owner, nullptr);
    if (owner == nullptr || owner->appendAcDbEntity(entity.get()) != Acad::eOk)
        return false;
    entity.release();
    return true;
}

std::vector<RecordedPrimitive> TextDrawingTest::Draw(AcDbEntity& entity)
{
    draw.recorder.primitives.clear();
    entity.setAttributes(&draw.traits);
    EXPECT_TRUE(entity.worldDraw(&draw));
    EXPECT_EQ(draw.recorder.transforms.size(), 1u) << "pushes and pops pair";
    return draw.recorder.primitives;
}

std::vector<RecordedPrimitive> TextDrawingTest::DrawThrough(RecordingWorldDraw& through,
                                                            AcDbEntity& entity)
{
    through.recorder.primitives.clear();
    entity.setAttributes(&through.traits);
    EXPECT_TRUE(entity.worldDraw(&through));
    return through.recorder.primitives;
}

void TextDrawingTest::ExpectSameDrawn(const std::vector<RecordedPrimitive>& got,
                                      const std::vector<RecordedPrimitive>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].kind, want[i].kind);
        EXPECT_EQ(got[i].text, want[i].text);
        EXPECT_EQ(got[i].style.textSize(), want[i].style.textSize());
        EXPECT_EQ(got[i].style.xScale(), want[i].style.xScale());
        ASSERT_EQ(got[i].worldPoints.size(), want[i].worldPoints.size());
        for (std::size_t k = 0; k < got[i].worldPoints.size(); ++k)
            EXPECT_EQ(got[i].worldPoints[k], want[i].worldPoints[k]) << k;
    }
}

std::vector<RecordedPrimitive> TextDrawingTest::Texts(AcDbEntity& entity)
{
    std::vector<RecordedPrimitive> all = Draw(entity), texts;
    for (RecordedPrimitive& p : all)
        if (p.kind == RecordedPrimitive::Text)
            texts.push_back(std::move(p));
    return texts;
}

std::vector<DxfGroup> WrittenGroupsOf(AcDbDatabase& db, std::uint64_t handle,
                                      AcDb::AcDbDwgVersion version)
{
    std::string bytes;
    EXPECT_EQ(db.dxfOutToMemory(bytes, 16, version, false), Acad::eOk);
    auto reader = DxfGroupReader::For(bytes);
    std::vector<DxfGroup> object, found;
    DxfGroup g;
    bool in = false;
    const std::string text = FormatDxfHandle(handle);
    while (reader->Next(g) == DxfGroupReader::Result::Group)
    {
        if (g.code == 0)
        {
            if (in)
                break;
            object.clear();
        }
        object.push_back(g);
        if (!in && (g.code == 5 || g.code == 105) && g.text == text)
        {
            in = true;
            found = object;
        }
        else if (in)
            found.push_back(g);
    }
    return found;
}

std::vector<std::pair<std::string, std::vector<DxfGroup>>>
ObjectsInDxf(const std::string& bytes, const std::vector<std::string>& types)
{
    std::vector<std::pair<std::string, std::vector<DxfGroup>>> objects;
    auto reader = DxfGroupReader::For(bytes);
    DxfGroup g;
    std::vector<DxfGroup> current;
    auto finish = [&]
    {
        if (current.empty() ||
            std::find(types.begin(), types.end(), current.front().text) == types.end())
            return;
        for (const DxfGroup& h : current)
            if ((h.code == 5 || h.code == 105) && h.IsText())
            {
                objects.emplace_back(h.text, current);
                return;
            }
    };
    while (reader->Next(g) == DxfGroupReader::Result::Group)
    {
        if (g.code == 0)
        {
            finish();
            current.clear();
        }
        current.push_back(g);
    }
    finish();
    return objects;
}

bool SameGroup(const DxfGroup& a, const DxfGroup& b)
{
    if (a.code != b.code)
        return false;
    if (a.IsText() || b.IsText())
        return a.IsText() && b.IsText() && a.text == b.text;
    if (a.kind == DxfValueKind::Real || b.kind == DxfValueKind::Real)
        return std::fabs(a.AsReal() - b.AsReal()) <= 1e-12 * std::max(1.0, std::fabs(a.AsReal()));
    return a.AsInt() == b.AsInt();
}

std::string GroupText(const DxfGroup& g)
{
    if (g.IsText())
        return std::to_string(g.code) + " " + g.text;
    if (g.kind == DxfValueKind::Real)
        return std::to_string(g.code) + " " + std::to_string(g.real);
    return std::to_string(g.code) + " " + std::to_string(g.integer);
}
