// MTEXT layouts kept for the regenerations of one drawing: a key equal in
// every field gives the layout kept, a key apart in any one field lays out
// anew, the bounds empty the cache, and an MTEXT drawn through a context that
// keeps layouts draws as one laid out afresh, after its contents, width or
// height changed too.

#include "acad/AcDbMTextLayoutCache.h"
#include "tests/acad/TextDrawingFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
AcDbMTextLayoutKey BaseKey(AcDbObjectId style)
{
    AcDbMTextLayoutKey key;
    key.contents = "Reception desk\\Pand waiting area";
    key.style = style;
    key.initial.height = 2.5;
    key.settings.height = 2.5;
    key.settings.referenceWidth = 30;
    return key;
}

// A layout that tells which call made it.
struct CountedLayOut
{
    int calls = 0;
    std::function<AcDbMTextLaidOut()> operator()()
    {
        return [this]
        {
            AcDbMTextLaidOut laidOut;
            laidOut.lineCount = static_cast<std::size_t>(++calls);
            return laidOut;
        };
    }
};

// A regeneration's context that keeps the MTEXT layouts.
class KeepingContext : public RecordingContext
{
public:
    AcDbMTextLayoutCache* mtextLayouts() override { return &layouts; }

    AcDbMTextLayoutCache layouts;
};

class KeepingDraw : public RecordingWorldDraw
{
public:
    AcGiContext* context() override { return &keeping; }

    KeepingContext keeping;
};

class MTextLayoutCacheTest : public TextDrawingTest
{
protected:
    MTextLayoutCacheTest() { keeping.keeping.drawingDatabase = &db; }

    std::vector<RecordedPrimitive> DrawKept(AcDbEntity& entity)
    {
        return DrawThrough(keeping, entity);
    }

    KeepingDraw keeping;
};

TEST_F(MTextLayoutCacheTest, AnEqualKeyGivesTheLayoutKeptAndAKeyApartInAnyFieldLaysOutAnew)
{
    const std::vector<std::pair<const char*, std::function<void(AcDbMTextLayoutKey&)>>> apart = {
        {"contents", [](AcDbMTextLayoutKey& k) { k.contents += "."; }},
        {"style", [&](AcDbMTextLayoutKey& k) { k.style = db.modelSpaceId(); }},
        {"initial height", [](AcDbMTextLayoutKey& k) { k.initial.height = 3; }},
        {"initial font",
         [](AcDbMTextLayoutKey& k)
         {
             k.initial.fontSet = true;
             k.initial.typeface = L"Arial";
         }},
        {"initial width factor", [](AcDbMTextLayoutKey& k) { k.initial.widthFactor = 0.8; }},
        {"reference width", [](AcDbMTextLayoutKey& k) { k.settings.referenceWidth = 31; }},
        {"attachment", [](AcDbMTextLayoutKey& k) { k.settings.attachment = 5; }},
        {"exact spacing", [](AcDbMTextLayoutKey& k) { k.settings.exactSpacing = true; }},
        {"spacing factor", [](AcDbMTextLayoutKey& k) { k.settings.spacingFactor = 1.5; }},
        {"columns", [](AcDbMTextLayoutKey& k) { k.settings.columnCount = 2; }},
        {"column height", [](AcDbMTextLayoutKey& k) { k.settings.columnHeight = 10; }},
    };
    for (const auto& [name, change] : apart)
    {
        SCOPED_TRACE(name);
        AcDbMTextLayoutCache cache;
        CountedLayOut layOut;
        const AcDbMTextLayoutKey base = BaseKey(plain);
        const auto first = cache.laidOut(base, layOut());
        const auto again = cache.laidOut(BaseKey(plain), layOut());
        EXPECT_EQ(again, first);
        EXPECT_EQ(layOut.calls, 1);
        AcDbMTextLayoutKey other = BaseKey(plain);
        change(other);
        const auto changed = cache.laidOut(other, layOut());
        EXPECT_EQ(layOut.calls, 2);
        EXPECT_EQ(changed->lineCount, 2u);
        // Both stay kept.
        EXPECT_EQ(cache.laidOut(base, layOut()), first);
        EXPECT_EQ(cache.laidOut(other, layOut()), changed);
        EXPECT_EQ(layOut.calls, 2);
    }
}

TEST_F(MTextLayoutCacheTest, PastEitherBoundEveryLayoutKeptGoes)
{
    CountedLayOut layOut;
    {
        AcDbMTextLayoutCache cache;
        const AcDbMTextLayoutKey first = BaseKey(plain);
        const auto kept = cache.laidOut(first, layOut());
        for (std::size_t i = 1; i < AcDbMTextLayoutCache::kMaxLaidOut; ++i)
        {
            AcDbMTextLayoutKey key = BaseKey(plain);
            key.contents = std::to_string(i);
            static_cast<void>(cache.laidOut(key, layOut()));
        }
        EXPECT_EQ(cache.size(), AcDbMTextLayoutCache::kMaxLaidOut);
        EXPECT_EQ(cache.laidOut(first, layOut()), kept);
        AcDbMTextLayoutKey more = BaseKey(plain);
        more.contents = "one more";
        static_cast<void>(cache.laidOut(more, layOut()));
        EXPECT_EQ(cache.size(), 1u);
        const int calls = layOut.calls;
        EXPECT_NE(cache.laidOut(first, layOut()), kept);
        EXPECT_EQ(layOut.calls, calls + 1);
    }
    {
        AcDbMTextLayoutCache cache;
        AcDbMTextLayoutKey half = BaseKey(plain), other = BaseKey(plain);
        half.contents.assign(AcDbMTextLayoutCache::kMaxCharacters / 2 + 1, 'a');
        other.contents.assign(AcDbMTextLayoutCache::kMaxCharacters / 2 + 1, 'b');
        const auto kept = cache.laidOut(half, layOut());
        static_cast<void>(cache.laidOut(other, layOut()));
        EXPECT_EQ(cache.size(), 1u);
        EXPECT_NE(cache.laidOut(half, layOut()), kept);
    }
}

TEST_F(MTextLayoutCacheTest, AnMTextDrawsThroughKeptLayoutsAsLaidOutAfreshAfterAnyChange)
{
    AcDbMText* m =
        Add<AcDbMText>({DxfGroup::Text(100, "AcDbMText"), DxfGroup::Real(10, 100),
                        DxfGroup::Real(20, 50), DxfGroup::Real(30, 0), DxfGroup::Real(40, 2),
                        DxfGroup::Real(41, 30), DxfGroup::Int(71, 1), DxfGroup::Int(72, 1),
                        DxfGroup::Text(1, "alpha beta gamma delta\\P{\\H2x;epsilon} \\S1/2;"),
                        DxfGroup::Text(7, "Plain")});
    ASSERT_NE(m, nullptr);
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"as read", [] {}},
        {"contents", [&] { ASSERT_EQ(m->setContents("alpha\\Pbeta gamma"), Acad::eOk); }},
        {"width", [&] { m->setWidth(12); }},
        {"height", [&] { m->setTextHeight(3); }},
        {"attachment", [&] { m->setAttachment(AcDbMText::kMiddleCenter); }},
    };
    for (const auto& [name, change] : changes)
    {
        SCOPED_TRACE(name);
        change();
        const std::vector<RecordedPrimitive> fresh = Draw(*m);
        ASSERT_FALSE(fresh.empty());
        // Laid out and kept, then drawn from what was kept.
        ExpectSameDrawn(DrawKept(*m), fresh);
        ExpectSameDrawn(DrawKept(*m), fresh);
    }
    EXPECT_EQ(keeping.keeping.layouts.size(), changes.size());
}
} // namespace
