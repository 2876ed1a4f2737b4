// The entities that lay out or measure text (MTEXT, TEXT placed by its
// alignment, tolerances, multileaders) take the text engine of the draw they
// are drawn in from its context, so that one regeneration reads each font
// once; drawn with an engine shared by every entity, or without a context
// (an engine of their own), they draw the same.

#include "acad/AcDbFcf.h"
#include "acad/AcDbMLeader.h"
#include "acad/AcDbMText.h"
#include "acad/AcDbText.h"
#include "tests/acad/TextDrawingFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
// A context of the test's own: one engine for the whole regeneration, and a
// count of the requests for it.
class CountingContext : public RecordingContext
{
public:
    AcGiTextEngine& textEngine() override
    {
        ++asked;
        return *engine;
    }

    std::shared_ptr<AcGiTextEngine> engine = AcGiTextEngine::create();
    int asked = 0;
};

class CountingDraw : public RecordingWorldDraw
{
public:
    AcGiContext* context() override { return withContext ? &counting : nullptr; }

    CountingContext counting;
    bool withContext = true;
};

class DrawTextEngineTest : public TextDrawingTest
{
protected:
    DrawTextEngineTest()
    {
        counted.counting.drawingDatabase = &db;
        AddRecord("DIMSTYLE", "ISO-25",
                  {DxfGroup::Text(100, "AcDbDimStyleTableRecord"), DxfGroup::Int(70, 0),
                   DxfGroup::Real(40, 1.0), DxfGroup::Real(140, 2.5),
                   DxfGroup::Text(340, FormatDxfHandle(plain.handle()))});
        // Wrapped at its width, across two paragraphs.
        entities.emplace_back(
            "MTEXT",
            Add<AcDbMText>({DxfGroup::Text(100, "AcDbMText"), DxfGroup::Real(10, 0),
                            DxfGroup::Real(20, 0), DxfGroup::Real(30, 0), DxfGroup::Real(40, 2.5),
                            DxfGroup::Real(41, 30), DxfGroup::Int(71, 5), DxfGroup::Int(72, 1),
                            DxfGroup::Text(1, "Reception desk and waiting area\\PMeeting room"),
                            DxfGroup::Text(7, "Plain")}));
        // Centred in the middle: placed by its measure.
        entities.emplace_back(
            "TEXT",
            Add<AcDbText>({DxfGroup::Text(100, "AcDbText"), DxfGroup::Real(10, 0),
                           DxfGroup::Real(20, 40), DxfGroup::Real(30, 0), DxfGroup::Real(40, 2),
                           DxfGroup::Text(1, "Open office"), DxfGroup::Text(7, "Plain"),
                           DxfGroup::Int(72, 1), DxfGroup::Real(11, 10), DxfGroup::Real(21, 40),
                           DxfGroup::Real(31, 0), DxfGroup::Text(100, "AcDbText"),
                           DxfGroup::Int(73, 2)}));
        // Two rows of compartments, each as wide as its text.
        entities.emplace_back(
            "TOLERANCE",
            Add<AcDbFcf>({DxfGroup::Text(100, "AcDbFcf"), DxfGroup::Text(3, "ISO-25"),
                          DxfGroup::Real(10, 0), DxfGroup::Real(20, 80), DxfGroup::Real(30, 0),
                          DxfGroup::Text(1, "{\\Fgdt;j}%%v0.5%%vA\n%%v0.1%%vB")}));
        // Its text wrapped at its width, in the drawing's Plain style.
        const std::string plainHandle = FormatDxfHandle(plain.handle());
        entities.emplace_back(
            "MULTILEADER",
            Add<AcDbMLeader>(
                {DxfGroup::Text(100, "AcDbMLeader"), DxfGroup::Text(300, "CONTEXT_DATA{"),
                 DxfGroup::Real(40, 1), DxfGroup::Real(41, 1.5), DxfGroup::Int(290, 1),
                 DxfGroup::Text(304, "Storage wall with sliding doors"), DxfGroup::Real(11, 0),
                 DxfGroup::Real(21, 0), DxfGroup::Real(31, 1), DxfGroup::Text(340, plainHandle),
                 DxfGroup::Real(12, 40), DxfGroup::Real(22, 10), DxfGroup::Real(32, 0),
                 DxfGroup::Real(13, 1), DxfGroup::Real(23, 0), DxfGroup::Real(33, 0),
                 DxfGroup::Real(43, 12), DxfGroup::Int(171, 1), DxfGroup::Text(301, "}")}));
    }

    std::vector<RecordedPrimitive> DrawCounted(AcDbEntity& entity)
    {
        return DrawThrough(counted, entity);
    }

    CountingDraw counted;
    std::vector<std::pair<const char*, AcDbEntity*>> entities;
};

TEST_F(DrawTextEngineTest, EveryTextOfARegenerationIsMeasuredWithTheEngineOfItsContext)
{
    for (const auto& [name, entity] : entities)
    {
        SCOPED_TRACE(name);
        ASSERT_NE(entity, nullptr);
        const int before = counted.counting.asked;
        const std::vector<RecordedPrimitive> shared = DrawCounted(*entity);
        EXPECT_GT(counted.counting.asked, before) << "the entity asks the context for its engine";
        std::size_t texts = 0;
        for (const RecordedPrimitive& p : shared)
            texts += p.kind == RecordedPrimitive::Text;
        EXPECT_GT(texts, 0u);
        // The engine, warm with every entity's fonts before, measures as a
        // fresh context's does.
        ExpectSameDrawn(shared, Draw(*entity));
    }
}

TEST_F(DrawTextEngineTest, ADrawWithoutAContextMeasuresWithAnEngineOfTheEntitysOwn)
{
    for (const auto& [name, entity] : entities)
    {
        SCOPED_TRACE(name);
        ASSERT_NE(entity, nullptr);
        counted.withContext = true;
        const std::vector<RecordedPrimitive> shared = DrawCounted(*entity);
        counted.withContext = false;
        ExpectSameDrawn(DrawCounted(*entity), shared);
    }
}
} // namespace
