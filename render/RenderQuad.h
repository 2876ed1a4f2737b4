#pragma once
// One recorded quadrilateral of a quadrilateral batch. Its vertex normals are
// always computed from the points, when recorded and when loaded.

#include "foundation/Point3.h"
#include "render/RenderCommand.h"

class XRenderQuad : public IRenderCommand
{
    DECLARE_SERIAL(XRenderQuad)

public:
    XRenderQuad() = default;
    // Four points and four colours (r, g, b doubles each) or null.
    XRenderQuad(const CPoint3* points, const double* colors) noexcept;

    void Serialize(CArchive& ar) override;
    void Execute(IRenderer* pRenderer) override;
    bool MergeInto(IRenderOptimizer* pOptimizer) override;
    void AddMergedSize(XMergedSize& size) const noexcept override;

    [[nodiscard]] const CPoint3* GetPoints() const noexcept { return m_points; }
    // Null when the quadrilateral has none.
    [[nodiscard]] const double* GetColors() const noexcept
    {
        return m_hasColors ? m_colors : nullptr;
    }
    [[nodiscard]] const CPoint3* GetNormals() const noexcept { return m_normals; }

private:
    CPoint3 m_points[4];
    bool m_hasColors = false;
    double m_colors[12] = {};
    CPoint3 m_normals[4];
};
