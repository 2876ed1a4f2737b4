#pragma once
// CColorBucket: a run of plan primitives drawn in one colour and line
// style. A view cluster's outline is a sequence of buckets; a new one starts
// wherever the plan switches colour or style, so buckets keep the drawing
// order of the plan.

#include "foundation/Point2.h"
#include "foundation/Region.h"
#include "kstIO/Prim2d.h"

#include <windows.h>

#include <cstddef>
#include <memory>
#include <vector>

class I2DRenderer;

class CColorBucket
{
public:
    explicit CColorBucket(COLORREF color = RGB(0, 0, 0), int lineStyle = 0) noexcept
        : m_color(color), m_lineStyle(lineStyle)
    {
    }
    CColorBucket(const CColorBucket&) = delete;
    CColorBucket& operator=(const CColorBucket&) = delete;

    [[nodiscard]] COLORREF GetColor() const noexcept { return m_color; }
    // The cluster draws a selected item in its selection colour for a while.
    void SetColor(COLORREF color) noexcept { m_color = color; }
    [[nodiscard]] int GetLineStyle() const noexcept { return m_lineStyle; }
    void SetLineStyle(int lineStyle) noexcept { m_lineStyle = lineStyle; }

    // Appends; the bucket owns the primitive from then on. A null one is
    // ignored.
    void AddTail(std::unique_ptr<CPrim2d> primitive);
    [[nodiscard]] bool IsEmpty() const noexcept { return m_primitives.empty(); }
    [[nodiscard]] int GetCount() const noexcept { return static_cast<int>(m_primitives.size()); }
    [[nodiscard]] const CPrim2d& GetAt(int index) const { return *m_primitives.at(index); }

    // Pen and fill in the bucket's colour (black while printing) and the
    // bucket's line style, then every primitive in order; the renderer's
    // line style is put back afterwards.
    void Draw(I2DRenderer& renderer, bool fill) const;
    // Widens extents by every primitive that has points; false when none has.
    [[nodiscard]] bool GetExtents(CRegion2& extents) const noexcept;
    // Whether any primitive picks the point.
    [[nodiscard]] bool HitTest(const CPoint2& point) const;

private:
    COLORREF m_color;
    int m_lineStyle;
    std::vector<std::unique_ptr<CPrim2d>> m_primitives;
};
