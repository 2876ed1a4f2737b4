/*
 * Declares a command that holds its own copies of two points and a flag, so the array passed to
 * the constructor need not outlive the call.
 */
#pragma once
// One recorded line segment of a segment batch.

#include "foundation/Point3.h"
#include "render/RenderCommand.h"

class XRenderSegment : public IRenderCommand
{
    DECLARE_SERIAL(XRenderSegment)

public:
    // Used when an archive creates the object; Serialize then supplies the values.
    XRenderSegment() = default;
    // points: the two consecutive end points.
    XRenderSegment(const CPoint3* points, bool visible) noexcept;

    void Serialize(CArchive& ar) override;
    void Execute(IRenderer* pRenderer) override;
    bool MergeInto(IRenderOptimizer* pOptimizer) override;
    void AddMergedSize(XMergedSize& size) const noexcept override;

    [[nodiscard]] const CPoint3* GetPoints() const noexcept { return m_points; }
    [[nodiscard]] bool IsVisible() const noexcept { return m_visible; }

private:
    CPoint3 m_points[2];
    bool m_visible = false;
};
