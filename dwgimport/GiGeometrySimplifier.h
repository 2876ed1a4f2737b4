#pragma once
// The program's geometry for the drawing kit's entities: every AcGi
// primitive becomes line strips in world coordinates and triangles over an
// announced vertex list, sent through IGiGeometrySimplifier's outputs to the
// view that derives from it. In between it keeps the model transform stack,
// applies linetypes through the kit's linetype engine, extrudes thick lines,
// builds wide lightweight polylines, meshes and shells, fills areas through
// the polygon tessellator, clips against the boundaries clipped block
// references push, and turns text into triangles or outlines.
//
// Arcs are cut into chords within the world draw's deviation, at most
// kMaxArcSegments to a sweep; a point that is not finite is never output (a
// line strip is cut there, a triangle touching one is dropped).

#include "acad/AcGiGeometry.h"
#include "dwgimport/ClipStackEntry.h"
#include "dwgimport/IGiGeometrySimplifier.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AcGiContext;
class AcGiDrawableTraits;
class AcGiSubEntityTraits;
class AcGiTextEngine;
class AcGiViewportDraw;
class AcGiWorldDraw;
class GiContextForDbDatabase;
class GlyphCache;

using GiContour = std::vector<AcGePoint3d>;
using GiContourList = std::vector<GiContour>;

struct CachedGlyph;

class GiGeometrySimplifier : public IGiGeometrySimplifier,
                             public AcGiWorldGeometry,
                             public virtual AcGiViewportGeometry
{
public:
    // Chords of one arc at most, whatever its radius against the deviation.
    static constexpr std::uint32_t kMaxArcSegments = 4096;

    GiGeometrySimplifier();
    ~GiGeometrySimplifier() override;

    // What the owning view sets before a regeneration; none is owned.
    // The context's and the traits' own kinds are found here once, not by
    // a cast for every entity drawn.
    void SetContext(AcGiContext* context) override;
    void SetWorldDraw(AcGiWorldDraw* worldDraw) noexcept { m_worldDraw = worldDraw; }
    void SetViewportDraw(AcGiViewportDraw* viewportDraw) noexcept { m_viewportDraw = viewportDraw; }
    void SetTraits(AcGiSubEntityTraits* traits) noexcept;

    // IGiGeometrySimplifier: the simplifier's own bodies.
    void OnTraitsChanged() override;
    void Text(const AcGePoint3d& position, const AcGeVector3d& normal,
              const AcGeVector3d& direction, const wchar_t* message, std::int32_t length, bool raw,
              const AcGiTextStyle& style, int zero) override;
    void Mesh(std::uint32_t rows, std::uint32_t columns, const AcGePoint3d* vertices,
              const AcGiEdgeData* edgeData, const AcGiFaceData* faceData,
              const AcGiVertexData* vertexData) override;
    void Shell(std::uint32_t vertexCount, const AcGePoint3d* vertices, std::uint32_t faceListSize,
               const std::int32_t* faceList, const AcGiEdgeData* edgeData,
               const AcGiFaceData* faceData, const AcGiVertexData* vertexData) override;

    // AcGiGeometry.
    void getModelToWorldTransform(AcGeMatrix3d& matrix) const override;
    void getWorldToModelTransform(AcGeMatrix3d& matrix) const override;
    bool pushModelTransform(const AcGeVector3d& normal) override;
    bool pushModelTransform(const AcGeMatrix3d& matrix) override;
    bool popModelTransform() override;
    AcGeMatrix3d pushPositionTransform(AcGiPositionTransformBehavior behavior,
                                       const AcGePoint3d& offset) override;
    AcGeMatrix3d pushScaleTransform(AcGiScaleTransformBehavior behavior,
                                    const AcGePoint3d& extents) override;
    AcGeMatrix3d pushOrientationTransform(AcGiOrientationTransformBehavior behavior) override;
    bool circle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal) override;
    bool circle(const AcGePoint3d& first, const AcGePoint3d& second,
                const AcGePoint3d& third) override;
    bool circularArc(const AcGePoint3d& center, double radius, const AcGeVector3d& normal,
                     const AcGeVector3d& startVector, double sweepAngle,
                     AcGiArcType arcType = kAcGiArcSimple) override;
    bool circularArc(const AcGePoint3d& start, const AcGePoint3d& point, const AcGePoint3d& end,
                     AcGiArcType arcType = kAcGiArcSimple) override;
    bool polyline(std::uint32_t count, const AcGePoint3d* points,
                  const AcGeVector3d* normal = nullptr,
                  std::intptr_t baseSubEntMarker = -1) override;
    bool polyline(const AcGiPolyline& polyline) override;
    bool polyPolyline(std::uint32_t count, const AcGiPolyline* polylines) override;
    bool polygon(std::uint32_t count, const AcGePoint3d* points) override;
    bool polyPolygon(std::uint32_t polygonCount, const std::uint32_t* positionCounts,
                     const AcGePoint3d* positions, const std::uint32_t* pointCounts,
                     const AcGePoint3d* points, const AcCmColor* outlineColors = nullptr,
                     const int* outlineTypes = nullptr, const AcCmColor* fillColors = nullptr,
                     const AcCmTransparency* fillOpacities = nullptr) override;
    bool mesh(std::uint32_t rows, std::uint32_t columns, const AcGePoint3d* vertices,
              const AcGiEdgeData* edgeData = nullptr, const AcGiFaceData* faceData = nullptr,
              const AcGiVertexData* vertexData = nullptr, bool autoGenerateNormals = true) override;
    bool shell(std::uint32_t vertexCount, const AcGePoint3d* vertices, std::uint32_t faceListSize,
               const std::int32_t* faceList, const AcGiEdgeData* edgeData = nullptr,
               const AcGiFaceData* faceData = nullptr, const AcGiVertexData* vertexData = nullptr,
               bool autoGenerateNormals = true) override;
    bool text(const AcGePoint3d& position, const AcGeVector3d& normal,
              const AcGeVector3d& direction, double height, double width, double oblique,
              const wchar_t* message) override;
    bool text(const AcGePoint3d& position, const AcGeVector3d& normal,
              const AcGeVector3d& direction, const wchar_t* message, std::int32_t length, bool raw,
              const AcGiTextStyle& textStyle) override;
    bool xline(const AcGePoint3d&, const AcGePoint3d&) override { return false; }
    bool ray(const AcGePoint3d&, const AcGePoint3d&) override { return false; }
    bool pline(const AcDbPolyline& polyline, std::uint32_t fromIndex = 0,
               std::uint32_t segmentCount = 0) override;
    bool draw(AcGiDrawable* drawable) override;
    bool rowOfDots(int, const AcGePoint3d&, const AcGeVector3d&) override { return false; }
    bool ellipticalArc(const AcGePoint3d&, const AcGeVector3d&, double, double, double, double,
                       double, AcGiArcType = kAcGiArcSimple) override
    {
        return false;
    }
    bool pushClipBoundary(AcGiClipBoundary* boundary) override;
    void popClipBoundary() override;
    bool worldLine(const AcGePoint3d points[2]) override;
    bool polypoint(std::uint32_t count, const AcGePoint3d* points,
                   const AcGeVector3d* normals = nullptr,
                   const std::intptr_t* subEntMarkers = nullptr) override;

    // AcGiWorldGeometry.
    void setExtents(AcGePoint3d* newExtents) override;
    void startAttributesSegment() override {}

    // AcGiViewportGeometry: eye and device coordinates are not drawn.
    bool polylineEye(std::uint32_t, const AcGePoint3d*) override { return false; }
    bool polygonEye(std::uint32_t, const AcGePoint3d*) override { return false; }
    bool polylineDc(std::uint32_t, const AcGePoint3d*) override { return false; }
    bool polygonDc(std::uint32_t, const AcGePoint3d*) override { return false; }

    // The vertex list the next triangles index; the points stay the caller's.
    void SetCurrentVertices(const AcGePoint3d* points, std::uint32_t count,
                            const AcGiVertexData* vertexData);
    [[nodiscard]] const AcGiVertexData* GetCurrentVertexData() const noexcept
    {
        return m_currentVertexData;
    }
    // The current vertices in world coordinates.
    [[nodiscard]] const AcGePoint3d* GetTransformedVertices();
    [[nodiscard]] std::uint32_t GetCurrentVertexCount() const noexcept
    {
        return m_currentVertexCount;
    }

    // A run of points drawn through the traits' linetype (extruded by the
    // traits' thickness along the normal when it has one).
    void OutputPolyline(std::uint32_t count, const AcGePoint3d* points, const AcGeVector3d& normal);
    // Areas filled as triangles, each contour on its own; the list is taken.
    void FillContours(GiContourList contours);
    // What FillContours draws of the one contour of the three corners when
    // nothing clips.
    void FillTriangle(const std::array<AcGePoint3d, 3>& corners);
    // What FillContours draws of a three-point contour for each triangle,
    // each three indices into the points one triangle, without making the
    // contours unless they are clipped: the points become the current
    // vertices, each placed once for every triangle it is a corner of.
    // extent: the largest absolute coordinate of the corners when the caller
    // knows it (a cached glyph does), else negative; it can prove the world
    // points finite without making them.
    void FillTriangles(const AcGePoint3d* points, std::uint32_t pointCount,
                       const std::uint32_t* indices, std::size_t triangleCount,
                       double extent = -1.0);
    // A cached glyph's triangles as FillTriangles fills them, placed by the
    // top of the transform stack; unclipped, it goes to OutputGlyph.
    void FillGlyph(const CachedGlyph& glyph);
    // The glyph placed by the top, its points the current vertices, every
    // one finite; by default its triangles through OutputTriangles.
    virtual void OutputGlyph(const CachedGlyph& glyph);
    // Whether areas of the normal are filled in this regeneration.
    [[nodiscard]] bool ShouldFill(const AcGeVector3d& normal) const;
    // Chords (always even) for the sweep of an arc of the radius near the
    // point; 0 for a radius of 0.
    [[nodiscard]] std::uint32_t GetArcSegmentCount(const AcGePoint3d& point, double radius,
                                                   double sweep) const;

    // The process's one cache of the glyphs of TrueType text, so that every
    // regeneration of every drawing shares the glyphs it read.
    [[nodiscard]] static GlyphCache& Glyphs();
    // The process's one text engine, which keeps the fonts it read for every
    // text after: the simplifier's texts are laid out with it, and the draw
    // context hands it to the entities for their measures of text.
    [[nodiscard]] static AcGiTextEngine& TextEngine();

    [[nodiscard]] std::size_t ModelTransformDepth() const noexcept { return m_transforms.size(); }
    [[nodiscard]] const ClipStack& Clips() const noexcept { return m_clips; }
    [[nodiscard]] AcGiSubEntityTraits* Traits() const noexcept { return m_traits; }
    [[nodiscard]] AcGiWorldDraw* WorldDraw() const noexcept { return m_worldDraw; }
    [[nodiscard]] const AcGeMatrix3d& Top() const noexcept { return m_transforms.back(); }

protected:
    [[nodiscard]] AcGiContext* Context() const noexcept { return m_context; }

private:
    friend class GlyphPlacer;

    [[nodiscard]] GiContextForDbDatabase* DbContext() const noexcept { return m_dbContext; }
    [[nodiscard]] bool Clipping() const;
    // Whether every point of coordinates at most the extent is finite
    // under the matrix.
    [[nodiscard]] static bool ProvesFinite(const AcGeMatrix3d& matrix, double extent) noexcept;
    void OutputClippedPolyline(const AcGePoint3d* points, std::uint32_t count,
                               const AcGeVector3d& normal);
    void ExtrudePolyline(std::uint32_t count, const AcGePoint3d* points,
                         const AcGeVector3d& normal);
    // Line strips of the points in world coordinates, cut where one is not
    // finite.
    void EmitLineStrip(std::uint32_t count, const AcGePoint3d* points);
    // FillTriangles, the triangles those of the glyph when it is given.
    void FillTrianglesOf(const AcGePoint3d* points, std::uint32_t pointCount,
                         const std::uint32_t* indices, std::size_t triangleCount, double extent,
                         const CachedGlyph* glyph);
    // The triangle over the current vertices, unless a vertex is not finite.
    void EmitTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c,
                      const AcGeVector3d* normals);
    void PushTop(const AcGeMatrix3d& matrix);
    void ArcOutline(const AcGePoint3d& center, const AcGeVector3d& normal,
                    const AcGeVector3d& start, double sweep, AcGiArcType type,
                    std::uint32_t segments);
    // The lightweight polyline's parts: centre lines and quads.
    void DrawPline(const AcDbPolyline& polyline);

    AcGePoint3d m_extents[2];
    const AcGePoint3d* m_currentVertices = nullptr;
    const AcGiVertexData* m_currentVertexData = nullptr;
    AcGiContext* m_context = nullptr;
    // m_context as a database's context, or null.
    GiContextForDbDatabase* m_dbContext = nullptr;
    AcGiWorldDraw* m_worldDraw = nullptr;
    AcGiViewportDraw* m_viewportDraw = nullptr;
    AcGiSubEntityTraits* m_traits = nullptr;
    // m_traits as a drawable's traits, or null.
    AcGiDrawableTraits* m_drawableTraits = nullptr;
    // A vector, not a deque: a deque of matrices makes and frees a block at
    // every fourth level, as each glyph's push and pop cross it. No
    // reference to a level is held while another is pushed.
    std::vector<AcGeMatrix3d> m_transforms;
    // EmitLineStrip's run of world points, kept for the next strip.
    std::vector<AcGePoint3d> m_strip;
    ClipStack m_clips;
    // The current vertices in world coordinates while m_transformedValid;
    // it keeps the size of the most vertices it held.
    std::vector<AcGePoint3d> m_transformed;
    bool m_transformedValid = false;
    std::uint32_t m_currentVertexCount = 0;
    int m_nesting = 0;
    // The normal of the polyline the linetype engine is cutting into
    // dashes, while it is; null otherwise.
    const AcGeVector3d* m_linetypeNormal = nullptr;
};
