#pragma once
// A recorded polyline. Points, colours and visible flags share one block, and
// the block is stored as it is held. The closed flag is not stored: a loaded
// polyline is open.

#include "framework/SchemaCache.h"
#include "render/RenderCommand.h"

#include <windows.h>

#include <cstddef>
#include <memory>

class CPoint3;

class XRenderPolyline : public IRenderCommand, public CSchemaCache
{
    DECLARE_SERIAL(XRenderPolyline)

public:
    static constexpr int kCurrentSchema = 2;

    XRenderPolyline() = default;
    // colors: three doubles per point, or null; visible: one byte per point,
    // or null.
    XRenderPolyline(int count, const CPoint3* points, const double* colors, bool closed,
                    const BYTE* visible);

    void Serialize(CArchive& ar) override;
    void Execute(IRenderer* pRenderer) override;
    bool MergeInto(IRenderOptimizer* pOptimizer) override;
    void AddMergedSize(XMergedSize& size) const noexcept override;

    [[nodiscard]] int GetCount() const noexcept { return m_count; }
    [[nodiscard]] const CPoint3* GetPoints() const noexcept;
    [[nodiscard]] const double* GetColors() const noexcept { return m_pColors; }
    [[nodiscard]] const BYTE* GetVisibleFlags() const noexcept { return m_pVisible; }
    [[nodiscard]] bool IsClosed() const noexcept { return m_closed; }

private:
    // Makes an uninitialised block for count points with the optional parts.
    void Allocate(int count, bool hasColors, bool hasVisible);
    [[nodiscard]] std::size_t BlockSize() const noexcept;
    void LoadCurrent(CArchive& ar);
    void LoadSchema1(CArchive& ar);

    int m_count = 0;
    // Points, then the colours, then the visible flags.
    std::unique_ptr<BYTE[]> m_block;
    double* m_pColors = nullptr;
    BYTE* m_pVisible = nullptr;
    bool m_closed = false;
};
