#pragma once
// CViewCluster: one furniture item or item group of the loaded layout, as the
// plan view shows it: its outline primitives in colour buckets, the area that
// picks it, the highlight drawn over it while it is selected, and its 2D and
// 3D drawings.

#include "foundation/Point2.h"
#include "foundation/Region.h"
#include "kstIO/ColorBucket.h"
#include "kstIO/LncRef.h"

#include <windows.h>

#include <memory>
#include <vector>

class I2DRenderer;
class IDrawing;

class CViewCluster
{
public:
    // Drawn over a selected cluster.
    static constexpr COLORREF kHighlightColor = RGB(255, 255, 128);
    // The outline colour of a selected cluster that is drawn from its buckets.
    static constexpr COLORREF kSelectedOutlineColor = RGB(0, 0, 255);

    explicit CViewCluster(int id) noexcept;
    ~CViewCluster();
    CViewCluster(const CViewCluster&) = delete;
    CViewCluster& operator=(const CViewCluster&) = delete;

    [[nodiscard]] int GetId() const noexcept { return m_id; }

    // The last bucket when it has this colour and style, else a new one
    // appended, so that the buckets keep the plan's drawing order.
    [[nodiscard]] CColorBucket* GetBucket(COLORREF color, int lineStyle);
    [[nodiscard]] int GetBucketCount() const noexcept { return static_cast<int>(m_buckets.size()); }
    [[nodiscard]] CColorBucket& GetBucketAt(int index) const { return *m_buckets.at(index); }

    // Made on first use.
    [[nodiscard]] CColorBucket* GetHighlightBucket();
    [[nodiscard]] CColorBucket* GetSelectionBucket();
    [[nodiscard]] bool HasHighlightBucket() const noexcept { return m_pHighlight != nullptr; }
    [[nodiscard]] bool HasSelectionBucket() const noexcept { return m_pSelectionArea != nullptr; }

    [[nodiscard]] bool IsSelected() const noexcept { return m_bSelected; }
    void SetSelected(bool selected) noexcept { m_bSelected = selected; }
    // A marked cluster cannot be picked or selected and is drawn unfilled.
    [[nodiscard]] bool IsMarked() const noexcept { return m_bMarked; }
    void SetMarked(bool marked) noexcept { m_bMarked = marked; }

    // The drawing becomes both the 2D and the 3D drawing; the previous ones
    // are deleted.
    void SetDrawing(std::unique_ptr<IDrawing> drawing);
    // The 3D drawing only. Handing in the 2D drawing itself makes the two
    // share it again, owned once.
    void Set3DDrawing(std::unique_ptr<IDrawing> drawing);
    [[nodiscard]] IDrawing* GetDrawing() const noexcept { return m_pDrawing.get(); }
    [[nodiscard]] IDrawing* Get3DDrawing() const noexcept { return m_p3DDrawing; }

    // Recomputes the extents from the 2D drawing, or else from the buckets,
    // and copies them to out; always true.
    bool ComputeExtents(CRegion2& out);
    [[nodiscard]] const CRegion2& GetExtents() const noexcept { return m_extents; }

    // The precise pick test; the model checks the stored extents first.
    [[nodiscard]] bool HitTest(const CPoint2& point) const;

    void Draw2D(I2DRenderer& renderer);

    // The placements of the cluster's 3D items, in the order read.
    void AddLinkRef(std::unique_ptr<CLncRef> ref);
    [[nodiscard]] int GetLinkRefCount() const noexcept
    {
        return static_cast<int>(m_linkRefs.size());
    }
    // An index outside 0 .. count - 1 throws the invalid-argument exception.
    [[nodiscard]] CLncRef* GetLinkRef(int index) const;

private:
    // Owned, in drawing order.
    std::vector<std::unique_ptr<CColorBucket>> m_buckets;
    // Owned, in the order read.
    std::vector<std::unique_ptr<CLncRef>> m_linkRefs;
    int m_id;
    std::unique_ptr<CColorBucket> m_pHighlight;
    std::unique_ptr<CColorBucket> m_pSelectionArea;
    bool m_bSelected = false;
    CRegion2 m_extents;
    bool m_bMarked = false;
    std::unique_ptr<IDrawing> m_pDrawing;
    // The 3D drawing: m_pDrawing itself when the two are one object,
    // otherwise the separate drawing in m_pOwn3DDrawing.
    IDrawing* m_p3DDrawing = nullptr;
    std::unique_ptr<IDrawing> m_pOwn3DDrawing;
};
