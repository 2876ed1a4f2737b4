#pragma once
// XQueuedPrimSetCollection: a renderer's queue of transparent primitive sets,
// filled during a frame and drawn back to front at its end.
//
// Ordering the sets pairwise is quadratic, so the flush times one plain sort
// of the queue and orders only as many sets as keeps that work near a second;
// the others are drawn first, farthest first.

#include "framework/DeepDelList.h"
#include "render/QueuedPrimSet.h"

class CStopwatch;
class IRenderer;

class XQueuedPrimSetCollection : public CDeepDelList<XQueuedPrimSet*>
{
public:
    // At most this many sets are ordered pairwise, which keeps the pair
    // table below two million answers however fast the sort was timed.
    static constexpr int kMaxOrderedSets = 2000;
    // A sort timed below this (a clock that did not move) counts as this
    // long: it is where the budget reaches kMaxOrderedSets.
    static constexpr double kMinSortMs =
        1000.0 / (static_cast<double>(kMaxOrderedSets) * kMaxOrderedSets);

    // Whether a renderer holds the set back rather than drawing it now: the
    // renderer sorts transparency, blending is on, the render flags include
    // texturing and the set's material is transparent.
    [[nodiscard]] static bool ShouldQueue(bool sortingOn, bool blendingOn, int renderFlags,
                                          const XPrimitiveSet& set) noexcept;

    // How many sets to order pairwise after a sort of the queue took sortMs:
    // about sqrt((1000 - t) / t), so that the pairwise work stays near one
    // second. 0 from 1000 ms on; never above kMaxOrderedSets.
    [[nodiscard]] static int ComputeOrderingBudget(double sortMs) noexcept;

    // Appends a copy of the set with the renderer's current transform, eye,
    // target and depth range. Running out of memory raises the memory
    // exception and leaves the queue as it was.
    void Queue(const CMatrix& transform, const XPrimitiveSet& set, const CPoint3* eye,
               const CPoint3* target, float depthNear, float depthFar);

    // Nearest first; sets at equal distances keep their order.
    void SortByDistance();

    // Draws and empties the queue: the sets beyond the budget farthest
    // first, then the rest back to front, all with alpha blending, which is
    // switched off afterwards. An empty queue touches nothing. The stopwatch
    // times the sort.
    void Flush(IRenderer& renderer, CStopwatch& stopwatch);
    void Flush(IRenderer& renderer);
};
