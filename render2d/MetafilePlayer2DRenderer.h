#pragma once
// MetafilePlayer2DRenderer: replays the drawing records of an enhanced
// metafile (lines, polylines, polygons, rectangles, ellipses, arcs, and the
// pens and brushes they use) through the operations of a 2D renderer, for
// renderers that cannot hand a metafile to GDI. The record's logical
// coordinates go to the target as world coordinates; the caller's
// transform places them. Every other record draws nothing.
//
// Shapes are drawn as their records arrive; line-to segments are gathered
// and drawn together when the pen changes and when the player goes, so
// where lines and shapes overlap the lines show on top.

#include "foundation/Point2.h"
#include "render2d/MetafileEnumerator.h"

#include <windows.h>

#include <optional>
#include <vector>

class I2DRenderer;

// A pen as the player compares and applies it.
struct MetafilePen
{
    DWORD style = PS_SOLID;
    LONG widthX = 1;
    LONG widthY = 1;
    COLORREF color = 0;

    bool operator==(const MetafilePen&) const noexcept = default;
};

class MetafilePlayer2DRenderer : public IMetafileEnumerator
{
public:
    // target stays the caller's. The pending segments start empty.
    explicit MetafilePlayer2DRenderer(I2DRenderer& target);
    // Draws the segments still pending.
    ~MetafilePlayer2DRenderer() override;

    void OnPolygon(const ENHMETARECORD& record, const MetafileEnumContext& context) override;
    void OnPolygon16(const ENHMETARECORD& record, const MetafileEnumContext& context) override;
    void OnPolyline(const ENHMETARECORD& record, const MetafileEnumContext& context) override;
    void OnPolyline16(const ENHMETARECORD& record, const MetafileEnumContext& context) override;
    void OnMoveToEx(const ENHMETARECORD& record, const MetafileEnumContext& context) override;
    void OnLineTo(const ENHMETARECORD& record, const MetafileEnumContext& context) override;
    void OnRectangle(const ENHMETARECORD& record, const MetafileEnumContext& context) override;
    void OnEllipse(const ENHMETARECORD& record, const MetafileEnumContext& context) override;
    void OnArc(const ENHMETARECORD& record, const MetafileEnumContext& context) override;
    void OnCreatePen(const ENHMETARECORD& record, const MetafileEnumContext& context) override;
    void OnExtCreatePen(const ENHMETARECORD& record, const MetafileEnumContext& context) override;
    void OnCreateBrushIndirect(const ENHMETARECORD& record,
                               const MetafileEnumContext& context) override;
    void OnSelectObject(const ENHMETARECORD& record, const MetafileEnumContext& context) override;

    // A pen that differs from the current one in any value draws the
    // pending segments first, then becomes the target's pen.
    void ApplyPen(const MetafilePen& pen);
    // Fill colour and style of the brush: solid, hollow, or its hatch.
    void ApplyBrush(const LOGBRUSH& brush);
    // Draws the pending segments; the last point stays as the current
    // position.
    void FlushSegments();

private:
    // Describes the objects the metafile made, by handle-table index. A new
    // object at an index replaces whatever the index held before.
    void StorePen(DWORD index, const MetafilePen& pen, const MetafileEnumContext& context);
    void StoreBrush(DWORD index, const LOGBRUSH& brush, const MetafileEnumContext& context);
    // The target's current fill style, left as it is.
    [[nodiscard]] int CurrentFillStyle();

    // True when the last path record was a line-to.
    bool m_afterLine = true;
    I2DRenderer* m_target;
    MetafilePen m_pen{PS_SOLID, 1, 1, 0};
    std::vector<std::optional<MetafilePen>> m_pens;
    std::vector<std::optional<LOGBRUSH>> m_brushes;
};
