/*
 * Holds transparent sets back during a frame and draws them at its end so that alpha blending sees
 * the far ones first. Queue appends to a list that owns its sets; Flush sorts that list nearest
 * first, times the sort, and turns the time into a budget for the costlier pairwise ordering. Sets
 * over the budget leave from the tail and are drawn at once, and the rest go through a
 * QPSTreeNode. The tree works on the list's own pointers, so the list is emptied only after the
 * tree has drawn.
 */
#include "render/QueuedPrimSetCollection.h"

#include "foundation/Stopwatch.h"
#include "framework/Exception.h"
#include "framework/String.h"
#include "render/IRenderer.h"
#include "render/QPSTreeNode.h"
#include "render/RenderMaterial.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

namespace
{

constexpr double kBudgetMs = 1000.0;

} // namespace

bool XQueuedPrimSetCollection::ShouldQueue(bool sortingOn, bool blendingOn, int renderFlags,
                                           const XPrimitiveSet& set) noexcept
{
    // The null test must precede IsTransparent, since a set may come without a material.
    return sortingOn && blendingOn && (renderFlags & RenderFlag::Texturing) != 0 &&
           set.material != nullptr && set.material->IsTransparent();
}

// A sort of 1 ms gives sqrt(999) = 31.6, rounded to 32 sets; 10 ms gives sqrt(99) = 9.95, rounded
// to 10. A NaN time fails the comparison and gives 0.
int XQueuedPrimSetCollection::ComputeOrderingBudget(double sortMs) noexcept
{
    // A sort that used up the whole second leaves nothing for ordering; the
    // square root would have no value beyond it.
    if (!(sortMs < kBudgetMs))
        return 0;
    const double t = std::max(sortMs, kMinSortMs);
    const double budget = std::floor(std::sqrt((kBudgetMs - t) / t) + 0.5);
    return static_cast<int>(std::min(budget, static_cast<double>(kMaxOrderedSets)));
}

void XQueuedPrimSetCollection::Queue(const CMatrix& transform, const XPrimitiveSet& set,
                                     const CPoint3* eye, const CPoint3* target, float depthNear,
                                     float depthFar)
{
    std::unique_ptr<XQueuedPrimSet> queued;
    try
    {
        queued = std::make_unique<XQueuedPrimSet>(transform, set, eye, target, depthNear, depthFar);
    }
    catch (const std::bad_alloc&)
    {
        AfxThrowMemoryException();
    }
    AddTailOwned(std::move(queued));
}

void XQueuedPrimSetCollection::SortByDistance()
{
    std::vector<XQueuedPrimSet*> sets;
    try
    {
        // Reserving the full count here keeps the later push_back calls from allocating outside
        // the try block.
        sets.reserve(static_cast<std::size_t>(GetCount()));
    }
    catch (const std::bad_alloc&)
    {
        AfxThrowMemoryException();
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;)
        sets.push_back(GetNext(position));
    std::stable_sort(sets.begin(), sets.end(),
                     [](const XQueuedPrimSet* a, const XQueuedPrimSet* b)
                     { return a->distance < b->distance; });
    POSITION position = GetHeadPosition();
    // Only the pointers change places among the existing nodes. Each set is still in the list
    // exactly once, so ownership is undisturbed.
    for (XQueuedPrimSet* queued : sets)
    {
        SetAt(position, queued);
        (void)GetNext(position);
    }
}

void XQueuedPrimSetCollection::Flush(IRenderer& renderer, CStopwatch& stopwatch)
{
    if (IsEmpty())
        return;

    stopwatch.Start();
    SortByDistance();
    stopwatch.Stop();
    const int budget = ComputeOrderingBudget(stopwatch.GetElapsedMs());

    renderer.SetBlendFunc(BlendFactor::SourceAlpha, BlendFactor::OneMinusSourceAlpha);

    const int total = static_cast<int>(GetCount());
    if (budget < total)
    {
        // Kept for a debugger; the frame has no place to show it.
        CString note;
        note.Format("=====Not ordering %d of %d transparent Primitive Sets =====\n", total - budget,
                    total);
        for (int unordered = total - budget; unordered > 0; --unordered)
        {
            // The tail is the farthest set left, including those whose distance is DBL_MAX.
            // Removing it hands ownership to this pointer, which frees the set after its draw.
            const std::unique_ptr<XQueuedPrimSet> farthest(RemoveTail());
            farthest->Draw(renderer);
        }
    }

    stopwatch.Start();
    QPSTreeNode root(static_cast<int>(GetCount()));
    for (POSITION position = GetTailPosition(); position != nullptr;)
        root.Insert(GetPrev(position));
    stopwatch.Stop();
    CString sorted;
    sorted.Format("Sorted %d PrimSets in %.2lf ms", static_cast<int>(GetCount()),
                  stopwatch.GetElapsedMs());

    root.Draw(renderer);
    RemoveAll();
    renderer.SetBlendFunc(BlendFactor::Off, BlendFactor::Off);
}

void XQueuedPrimSetCollection::Flush(IRenderer& renderer)
{
    CStopwatch stopwatch;
    Flush(renderer, stopwatch);
}
