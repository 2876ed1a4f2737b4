#include "render/QueuedPrimSetCollection.h"

#include "foundation/Point3.h"
#include "foundation/Region.h"
#include "foundation/Stopwatch.h"
#include "framework/Exception.h"
#include "render/QPSTreeNode.h"
#include "render/RenderMaterial.h"
#include "tests/support/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{

// A performance counter of one tick per millisecond that moves on by a
// fixed step each time it is read, so each timed interval takes that step.
class SteppingClock : public IClock
{
public:
    explicit SteppingClock(LONGLONG stepMs) : m_step(stepMs) {}

    bool GetPerformanceFrequency(LONGLONG& ticksPerSecond) const override
    {
        ticksPerSecond = 1000;
        return true;
    }
    LONGLONG GetPerformanceCount() const override { return m_count += m_step; }
    DWORD GetTimeMs() const override { return 0; }

private:
    LONGLONG m_step;
    mutable LONGLONG m_count = 0;
};

// A box two units deep whose middle lies depth units down the view
// direction (-z) from the origin, halfSize across in x and y.
CRegion3 BoxAtDepth(double depth, double halfSize = 1.0)
{
    CRegion3 box;
    box.Include(CPoint3(-halfSize, -halfSize, -depth - 1));
    box.Include(CPoint3(halfSize, halfSize, -depth + 1));
    return box;
}

// Sets told apart in the draw log by their one index.
class QueueFixture : public ::testing::Test
{
protected:
    static constexpr int kMaxSets = 4096;

    QueueFixture() : m_ids(kMaxSets)
    {
        for (int i = 0; i < kMaxSets; ++i)
            m_ids[i] = i;
    }

    XPrimitiveSet MakeSet(int id, const CRegion3* bounds)
    {
        XPrimitiveSet set;
        set.Init(PrimitiveType::Triangles, 1, &m_ids[id], 0, nullptr, 0, nullptr, 0, nullptr, 2,
                 false, 0);
        set.bounds = bounds;
        RecordingRenderer probe;
        probe.DrawPrimitiveSetNow(set);
        m_idOfLine[probe.calls.front()] = id;
        return set;
    }

    void Queue(int id, const CRegion3* bounds, float depthNear = 0.0f, float depthFar = 1.0f)
    {
        queue.Queue(CMatrix::Identity(), MakeSet(id, bounds), &eye, &eye, depthNear, depthFar);
    }

    // The ids of the drawn sets in draw order.
    std::vector<int> DrawnIds() const
    {
        std::vector<int> ids;
        for (const std::string& call : renderer.calls)
        {
            if (const auto found = m_idOfLine.find(call); found != m_idOfLine.end())
                ids.push_back(found->second);
        }
        return ids;
    }

    void FlushAfter(LONGLONG sortMs)
    {
        const SteppingClock clock(sortMs);
        const CStopwatchTimebase timebase(clock);
        CStopwatch stopwatch(timebase);
        queue.Flush(renderer, stopwatch);
    }

    CPoint3 eye;
    XQueuedPrimSetCollection queue;
    RecordingRenderer renderer;

private:
    std::vector<std::int32_t> m_ids;
    std::map<std::string, int> m_idOfLine;
};

} // namespace

TEST(TransparencyQueue, QueuesOnlyTransparentTexturedSetsWhileBlending)
{
    CRenderMaterial transparent;
    transparent.SetTransparent(true);
    const CRenderMaterial opaque;
    struct Case
    {
        const char* name;
        bool sorting;
        bool blending;
        int flags;
        const CRenderMaterial* material;
        bool expected;
    };
    const Case cases[] = {
        {"all conditions", true, true, RenderFlag::Texturing | RenderFlag::Smooth, &transparent,
         true},
        {"sorting off", false, true, RenderFlag::Texturing, &transparent, false},
        {"blending off", true, false, RenderFlag::Texturing, &transparent, false},
        {"no texturing", true, true, RenderFlag::Smooth | RenderFlag::Lighting, &transparent,
         false},
        {"opaque material", true, true, RenderFlag::Texturing, &opaque, false},
        {"no material", true, true, RenderFlag::Texturing, nullptr, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        XPrimitiveSet set;
        set.material = c.material;
        EXPECT_EQ(XQueuedPrimSetCollection::ShouldQueue(c.sorting, c.blending, c.flags, set),
                  c.expected);
    }
}

TEST(TransparencyQueue, DistanceIsFromTheEyeToTheNearestPointOfTheBounds)
{
    const CRegion3 box = BoxAtDepth(10); // z from -11 to -9
    CRegion3 empty;
    CMatrix shifted = CMatrix::Identity();
    // The model lies 5 units further down the view direction: the eye sits at
    // z = 5 in model space, 14 from the near face.
    shifted[14] = -5;
    struct Case
    {
        const char* name;
        const CRegion3* bounds;
        CMatrix transform;
        CPoint3 eye;
        double expected;
    };
    const Case cases[] = {
        {"eye in front", &box, CMatrix::Identity(), CPoint3(0, 0, 0), 81.0},
        {"eye off to a corner", &box, CMatrix::Identity(), CPoint3(3, -3, -8), 4.0 + 4.0 + 1.0},
        {"eye inside", &box, CMatrix::Identity(), CPoint3(0.5, 0, -10), 0.0},
        {"eye taken into model space", &box, shifted, CPoint3(0, 0, 0), 14.0 * 14.0},
        {"no bounds", nullptr, CMatrix::Identity(), CPoint3(0, 0, 0), DBL_MAX},
        {"empty bounds", &empty, CMatrix::Identity(), CPoint3(0, 0, 0), DBL_MAX},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        XPrimitiveSet set;
        set.bounds = c.bounds;
        const XQueuedPrimSet queued(c.transform, set, &c.eye, &c.eye, 0.0f, 1.0f);
        EXPECT_DOUBLE_EQ(queued.distance, c.expected);
    }
}

TEST(TransparencyQueue, InFrontTest)
{
    // The front box overlaps the back one in depth by half a unit.
    CRegion3 front;
    front.Include(CPoint3(-1, -1, -10));
    front.Include(CPoint3(1, 1, -9));
    CRegion3 back;
    back.Include(CPoint3(-3, -3, -20));
    back.Include(CPoint3(3, 3, -9.5));
    const CRegion3 nearBox = BoxAtDepth(10);
    const CRegion3 farBox = BoxAtDepth(30);
    struct Side
    {
        const CRegion3* bounds;
        float depthNear;
        float depthFar;
    };
    struct Case
    {
        const char* name;
        Side a;
        Side b;
        XQueuedPrimSet::EQPSLocation expected;
    };
    const Case cases[] = {
        {"overlapping, front first", {&front, 0, 1}, {&back, 0, 1}, XQueuedPrimSet::qpsAInFront},
        {"overlapping, back first", {&back, 0, 1}, {&front, 0, 1}, XQueuedPrimSet::qpsBInFront},
        {"apart along the view", {&farBox, 0, 1}, {&nearBox, 0, 1}, XQueuedPrimSet::qpsBInFront},
        {"side by side", {&nearBox, 0, 1}, {&nearBox, 0, 1}, XQueuedPrimSet::qpsUndecided},
        {"no bounds", {nullptr, 0, 1}, {&nearBox, 0, 1}, XQueuedPrimSet::qpsUndecided},
        // Depth ranges apart decide whatever the boxes say.
        {"b's depth range behind a's",
         {&farBox, 0.0f, 0.5f},
         {&nearBox, 0.5f, 1.0f},
         XQueuedPrimSet::qpsAInFront},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        XPrimitiveSet setA;
        setA.bounds = c.a.bounds;
        XPrimitiveSet setB;
        setB.bounds = c.b.bounds;
        const CPoint3 eye;
        const XQueuedPrimSet a(CMatrix::Identity(), setA, &eye, &eye, c.a.depthNear, c.a.depthFar);
        const XQueuedPrimSet b(CMatrix::Identity(), setB, &eye, &eye, c.b.depthNear, c.b.depthFar);
        EXPECT_EQ(XQueuedPrimSet::Locate(a, b), c.expected);
    }
}

TEST(TransparencyQueue, BudgetFollowsTheSortTime)
{
    const int cap = XQueuedPrimSetCollection::kMaxOrderedSets;
    static_assert(XQueuedPrimSetCollection::kMaxOrderedSets *
                      (XQueuedPrimSetCollection::kMaxOrderedSets - 1) / 2 <
                  2'000'000);
    struct Case
    {
        double sortMs;
        int expected;
    };
    const Case cases[] = {
        // (int)(sqrt((1000 - t) / t) + 0.5)
        {1.0, 32},
        {100.0, 3},
        {137.0, 3},
        {139.0, 2},
        {200.0, 2},
        {500.0, 1},
        {999.0, 0},
        // A clock that did not move no longer means "order everything".
        {0.0, cap},
        {1e-12, cap},
        {-3.0, cap},
        // No real root from a second on.
        {1000.0, 0},
        {1000.5, 0},
        {1e9, 0},
        {HUGE_VAL, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sortMs);
        EXPECT_EQ(XQueuedPrimSetCollection::ComputeOrderingBudget(c.sortMs), c.expected);
    }
}

TEST_F(QueueFixture, DrawsFarthestFirstWithAlphaBlending)
{
    const CRegion3 boxes[] = {BoxAtDepth(10), BoxAtDepth(30), BoxAtDepth(20)};
    for (int id = 0; id < 3; ++id)
        Queue(id, &boxes[id]);
    FlushAfter(1);

    EXPECT_EQ(DrawnIds(), (std::vector<int>{1, 2, 0}));
    const std::vector<std::string> oneSet = {"PushMatrix", "LoadMatrix", "SetDepthRange",
                                             "DrawPrimitiveSetNow", "PopMatrix"};
    std::vector<std::string> expected = {"SetBlendFunc"};
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), oneSet.begin(), oneSet.end());
    expected.push_back("SetBlendFunc");
    EXPECT_EQ(renderer.CallNames(), expected);
    EXPECT_EQ(renderer.calls.front(), "SetBlendFunc(3, 4)");
    EXPECT_EQ(renderer.calls.back(), "SetBlendFunc(0, 0)");
    EXPECT_TRUE(queue.IsEmpty());
}

TEST_F(QueueFixture, InFrontTestPutsTheFrontSetLast)
{
    CRegion3 front;
    front.Include(CPoint3(-1, -1, -10));
    front.Include(CPoint3(1, 1, -9));
    CRegion3 back;
    back.Include(CPoint3(-3, -3, -20));
    back.Include(CPoint3(3, 3, -9.5));
    // A camera eye behind both boxes turns the distance order round, so only
    // the in-front test, which looks from the origin, draws the front last.
    eye = CPoint3(0, 0, -100);
    Queue(0, &front);
    Queue(1, &back);
    FlushAfter(1);
    EXPECT_EQ(DrawnIds(), (std::vector<int>{1, 0}));
}

TEST_F(QueueFixture, BudgetCutsTheQueue)
{
    // The depth ranges put the nearest set behind the others, so the
    // ordered sets come out nearest first while the cut ones come farthest
    // first: 0 at depth 10, 1 at 20, 2 at 30.
    struct Case
    {
        LONGLONG sortMs;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {1, {0, 1, 2}},    {100, {0, 1, 2}}, {200, {2, 0, 1}},  {500, {2, 1, 0}},
        {1000, {2, 1, 0}}, {0, {0, 1, 2}},   {5000, {2, 1, 0}},
    };
    const CRegion3 boxes[] = {BoxAtDepth(10), BoxAtDepth(20), BoxAtDepth(30)};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sortMs);
        renderer.Clear();
        Queue(0, &boxes[0], 0.8f, 0.9f);
        Queue(2, &boxes[2], 0.0f, 0.1f);
        Queue(1, &boxes[1], 0.4f, 0.5f);
        FlushAfter(c.sortMs);
        EXPECT_EQ(DrawnIds(), c.expected);
        EXPECT_TRUE(queue.IsEmpty());
    }
}

TEST_F(QueueFixture, LargeQueueOrdersNoMoreThanTheCap)
{
    // Sets without bounds are all equally far and undecided, so the queue
    // keeps their order: the cut ones are the last queued, drawn last first.
    const int cap = XQueuedPrimSetCollection::kMaxOrderedSets;
    const int total = cap + 3;
    for (int id = 0; id < total; ++id)
        Queue(id, nullptr);
    FlushAfter(0);

    const std::vector<int> drawn = DrawnIds();
    ASSERT_EQ(drawn.size(), static_cast<std::size_t>(total));
    EXPECT_EQ((std::vector<int>(drawn.begin(), drawn.begin() + 3)),
              (std::vector<int>{total - 1, total - 2, total - 3}));
    EXPECT_TRUE(queue.IsEmpty());
}

TEST_F(QueueFixture, EmptyQueueLeavesTheRendererAlone)
{
    FlushAfter(1);
    EXPECT_TRUE(renderer.calls.empty());
}

TEST_F(QueueFixture, DeletesItsSetsWhenEmptied)
{
    // Queued copies share the set's device buffer, so its use count shows
    // how many copies are alive.
    const CRegion3 box = BoxAtDepth(10);
    XPrimitiveSet set = MakeSet(0, &box);
    set.deviceVertices = std::make_shared<std::vector<std::uint8_t>>();
    for (int i = 0; i < 3; ++i)
        queue.Queue(CMatrix::Identity(), set, &eye, &eye, 0.0f, 1.0f);
    EXPECT_EQ(set.deviceVertices.use_count(), 4);
    queue.RemoveAll();
    EXPECT_EQ(set.deviceVertices.use_count(), 1);

    for (int i = 0; i < 3; ++i)
        queue.Queue(CMatrix::Identity(), set, &eye, &eye, 0.0f, 1.0f);
    FlushAfter(500);
    EXPECT_EQ(set.deviceVertices.use_count(), 1);
}

TEST(TransparencyQueue, PairTableAnswersFromEitherSide)
{
    // a's depth range lies wholly before b's, so a is in front.
    XPrimitiveSet set;
    const CPoint3 eye;
    XQueuedPrimSet a(CMatrix::Identity(), set, &eye, &eye, 0.0f, 0.4f);
    XQueuedPrimSet b(CMatrix::Identity(), set, &eye, &eye, 0.5f, 1.0f);
    QPSTreeNode root(2);
    root.Insert(&a);
    root.Insert(&b);
    QPSTreeNode* first = root.ownedNodes.GetHead();
    QPSTreeNode* second = root.ownedNodes.GetTail();
    EXPECT_EQ(first->Locate(*second), XQueuedPrimSet::qpsAInFront);
    EXPECT_EQ(second->Locate(*first), XQueuedPrimSet::qpsBInFront);
    try
    {
        (void)first->Locate(root);
        ADD_FAILURE() << "the root has no entry";
    }
    catch (CInvalidArgException* e)
    {
        e->Delete();
    }
}
