// The simplifier's nested drawables and clip boundaries, and the filled
// areas they may cut.
#include "dwgimport/GiGeometrySimplifier.h"

#include "acad/AcDbBlockReference.h"
#include "acad/AcDbSymbolTableRecord.h"
#include "acad/AcGiDrawable.h"
#include "acad/AcGiTraits.h"
#include "acad/AcGiWorldDraw.h"
#include "dwgimport/ClipContours.h"
#include "dwgimport/DwgDbHelpers.h"
#include "dwgimport/GiContextForDbDatabase.h"
#include "dwgimport/GlyphCache.h"
#include "dwgimport/TessellatedTriangles.h"
#include "render/TessellatedPolygon.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
using PointPolygon = TessellatedPolygon<AcGePoint3d, long, AcGeVector3d>;

// Nested draws deeper than this draw nothing (a drawable that draws itself).
constexpr int kMaxNesting = 64;

// While a nested drawable draws: the block reference it is stays entered
// in the context, and whatever it pushed and did not pop (it threw, or it
// pops less than it pushes) is taken off again when it is done.
class NestedDrawScope
{
public:
    // The depths are read before the scope pushes anything, so they mark what belongs to the
    // enclosing draw. With no reference the context is kept as null, so the destructor pops an
    // entity only where this constructor pushed one.
    NestedDrawScope(GiGeometrySimplifier& simplifier, GiContextForDbDatabase* context,
                    const AcDbEntity* reference, int& nesting)
        : m_simplifier(simplifier), m_context(reference ? context : nullptr), m_nesting(nesting),
          m_transforms(simplifier.ModelTransformDepth()), m_clips(simplifier.Clips().size())
    {
        // Pushed before the count is raised: if this throws, the destructor does not run, and the
        // count is still what it was.
        if (m_context)
            m_context->PushEntity(*reference);
        ++m_nesting;
    }
    ~NestedDrawScope()
    {
        --m_nesting;
        // Popped one at a time through the simplifier, not cut off the stack, because
        // popClipBoundary also brings the context's clipping flag into line with what is left.
        while (m_simplifier.Clips().size() > m_clips)
            m_simplifier.popClipBoundary();
        while (m_simplifier.ModelTransformDepth() > m_transforms)
            static_cast<void>(m_simplifier.popModelTransform());
        if (m_context)
            m_context->PopEntity();
    }
    NestedDrawScope(const NestedDrawScope&) = delete;
    NestedDrawScope& operator=(const NestedDrawScope&) = delete;

private:
    GiGeometrySimplifier& m_simplifier;
    GiContextForDbDatabase* m_context;
    // The simplifier's own counter by reference, so that scopes at every depth add to one count.
    int& m_nesting;
    std::size_t m_transforms;
    std::size_t m_clips;
};
} // namespace

bool GiGeometrySimplifier::draw(AcGiDrawable* drawable)
{
    // A draw nested through worldDraw finds the count raised by two, once for each scope below: it
    // is 0, 2, 4 and so on, so 32 such levels draw and the next returns here. The result is true
    // here too, so a caller cannot tell a skipped drawable from a drawn one.
    if (!drawable || !m_worldDraw || m_nesting >= kMaxNesting)
        return true;
    // Has to come before the layer is read back from the traits below, since this is where the
    // drawable sets its own.
    const std::uint32_t flags = drawable->setAttributes(m_drawableTraits);
    const bool compound =
        (flags & (AcGiDrawable::kDrawableIsCompoundObject | AcGiDrawable::kDrawableUsesNesting)) !=
        0;
    const AcDbEntity* reference = nullptr;
    // Other compound drawables give null from the cast, and then no entity is entered in the
    // context.
    if ((flags & AcGiDrawable::kDrawableIsCompoundObject) != 0)
        reference = dynamic_cast<const AcDbBlockReference*>(drawable);
    GiContextForDbDatabase* context = DbContext();
    const NestedDrawScope scope(*this, context, reference, m_nesting);

    bool drawn = true;
    if (context && m_traits)
    {
        // A null layer counts as layer zero. Something on layer zero takes the layer of the
        // context's top entry, and its visibility is then tested on that layer: with a top entry
        // on layer A, it is drawn or hidden as A is. With no top entry it stays on layer zero.
        AcDbObjectId layer = m_traits->layerId();
        if (layer.isNull())
            layer = context->LayerZero();
        const GiContextForDbDatabase::EntityContext* top = context->Top();
        if (top && !top->layer.isNull() && context->IsLayerZeroId(layer))
        {
            m_traits->setLayer(top->layer);
            layer = top->layer;
        }
        if (!layer.isNull())
            drawn = context->IsDrawnOnLayer(layer, compound);
    }
    // Called once the layer is final, so the view does not see the layer zero that was replaced,
    // and called for a hidden drawable as well.
    OnTraitsChanged();
    if (!drawn)
        return true;
    bool done = false;
    {
        // What a drawable that throws pushed is taken off before the
        // viewport draw has its turn.
        const NestedDrawScope attempt(*this, nullptr, nullptr, m_nesting);
        // An exception counts as worldDraw returning false, so the viewport draw still gets its
        // turn. The calls after this block are not caught: what they throw leaves draw, with the
        // outer scope still undoing their pushes.
        try
        {
            done = drawable->worldDraw(m_worldDraw);
        }
        catch (...)
        {
            done = false;
        }
    }
    if (!done && m_viewportDraw)
        drawable->viewportDraw(m_viewportDraw);
    // Drawn in addition to the drawable's own graphics, whichever of the two calls made them, and
    // still inside the block reference entered above.
    if (AcGiDrawable* stream = drawable->drawStream())
        static_cast<void>(stream->worldDraw(m_worldDraw));
    return true;
}

bool GiGeometrySimplifier::pushClipBoundary(AcGiClipBoundary* boundary)
{
    if (!boundary)
        return true;
    GiContextForDbDatabase* context = DbContext();
    // Outside every block reference nothing says the clip is inverted.
    const GiContextForDbDatabase::EntityContext* top = context ? context->Top() : nullptr;
    // The entry is made with the top transform of this moment, so push the transform the boundary
    // is given in before the boundary itself.
    m_clips.push_back(
        ClipStackEntry::Make(top && top->invertedClip, *boundary, m_transforms.back()));
    if (context)
        context->setBoundaryClipping(true);
    return true;
}

void GiGeometrySimplifier::popClipBoundary()
{
    if (!m_clips.empty())
        m_clips.pop_back();
    // The flag stays on while an outer boundary remains. Popping an empty stack only turns it off.
    if (GiContextForDbDatabase* context = DbContext())
        context->setBoundaryClipping(!m_clips.empty());
}

bool GiGeometrySimplifier::Clipping() const
{
    // Both are needed: with the context's flag off, everything is drawn unclipped although the
    // entries stay on the stack.
    return !m_clips.empty() && m_context && m_context->isBoundaryClipping();
}

void GiGeometrySimplifier::OutputClippedPolyline(const AcGePoint3d* points, std::uint32_t count,
                                                 const AcGeVector3d& normal)
{
    // What the pieces draw is not clipped again: the stack is away meanwhile
    // and back however the drawing ends.
    struct StackAway
    {
        ClipStack& stack;
        ClipStack held;
        // A moved-from container has no promised contents, so it is cleared to make sure that
        // Clipping() is false for the pieces.
        explicit StackAway(ClipStack& s) : stack(s), held(std::move(s)) { stack.clear(); }
        ~StackAway() { stack = std::move(held); }
    } away(m_clips);
    // Reads the held entries, as m_clips is empty by now.
    const GiContourList pieces =
        ClipPolylineByBoundaries(GiContour(points, points + count), away.held, m_transforms.back());
    for (const GiContour& piece : pieces)
        OutputPolyline(static_cast<std::uint32_t>(piece.size()), piece.data(), normal);
}

void GiGeometrySimplifier::FillContours(GiContourList contours)
{
    if (Clipping())
        contours = ClipContoursByBoundaries(std::move(contours), m_clips, m_transforms.back());
    for (const GiContour& contour : contours)
    {
        const auto count = static_cast<std::uint32_t>(contour.size());
        // Only borrows the contour's points, so the vertices are reset at the end of each pass,
        // before the list is freed. Contours of fewer than three points draw nothing.
        SetCurrentVertices(contour.data(), count, nullptr);
        if (count == 3)
            EmitTriangle(0, 1, 2, nullptr);
        else if (count > 3)
        {
            const PointPolygon polygon(contour.data(), static_cast<std::int32_t>(count),
                                       [count](PointPolygon::Contour& feed)
                                       {
                                           for (std::uint32_t i = 0; i < count; ++i)
                                               feed.AddVertex(static_cast<long>(i));
                                       });
            tessellated::ForEachTriangle(
                polygon,
                [&](std::uint32_t a, std::uint32_t b, std::uint32_t c)
                {
                    // The indices are positions in the contour, so with 4 points only 0 to 3 may
                    // be read below.
                    if (a >= count || b >= count || c >= count)
                        return;
                    // The corner order decides the side: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1).
                    // All three corners share the normal.
                    const AcGeVector3d face =
                        (contour[b] - contour[a]).crossProduct(contour[c] - contour[a]).normal();
                    const AcGeVector3d normals[3] = {face, face, face};
                    EmitTriangle(a, b, c, normals);
                });
        }
        SetCurrentVertices(nullptr, 0, nullptr);
    }
}

void GiGeometrySimplifier::FillTriangles(const AcGePoint3d* points, std::uint32_t pointCount,
                                         const std::uint32_t* indices, std::size_t triangleCount,
                                         double extent)
{
    FillTrianglesOf(points, pointCount, indices, triangleCount, extent, nullptr);
}

void GiGeometrySimplifier::FillGlyph(const CachedGlyph& glyph)
{
    FillTrianglesOf(glyph.points.data(), static_cast<std::uint32_t>(glyph.points.size()),
                    glyph.triangles.data(), glyph.triangles.size() / 3, glyph.extent, &glyph);
}

void GiGeometrySimplifier::OutputGlyph(const CachedGlyph& glyph)
{
    // Indexes the current vertices, so it relies on FillTrianglesOf having set them to this
    // glyph's points.
    OutputTriangles(glyph.triangles.data(), static_cast<std::uint32_t>(glyph.triangles.size() / 3),
                    nullptr);
}

void GiGeometrySimplifier::FillTrianglesOf(const AcGePoint3d* points, std::uint32_t pointCount,
                                           const std::uint32_t* indices, std::size_t triangleCount,
                                           double extent, const CachedGlyph* glyph)
{
    if (!points || !indices || triangleCount == 0)
        return;
    if (Clipping())
    {
        // Clipping works on contours, so shared points are copied: a quad of 4 points and 6
        // indices becomes two contours of 3. The indices are not checked here or below; each must
        // be less than pointCount.
        GiContourList contours;
        contours.reserve(triangleCount);
        for (std::size_t k = 0; k < 3 * triangleCount; k += 3)
            contours.push_back(
                {points[indices[k]], points[indices[k + 1]], points[indices[k + 2]]});
        FillContours(std::move(contours));
        return;
    }
    SetCurrentVertices(points, pointCount, nullptr);
    const auto count = static_cast<std::uint32_t>(triangleCount);
    // Every world point finite: they are made only when the view asks for
    // them, and the triangles go to it in one batch.
    bool finite = ProvesFinite(m_transforms.back(), extent);
    if (!finite)
    {
        const AcGePoint3d* world = GetTransformedVertices();
        // A finite number minus itself is 0, while an infinity or NaN gives NaN, which stays in
        // the sum and compares unequal to 0. One test after the loop thus covers every coordinate.
        // It needs IEEE arithmetic: a build that assumes finite math could fold the differences to
        // 0.
        double notFinite = 0.0;
        for (std::uint32_t i = 0; i < pointCount; ++i)
            notFinite +=
                (world[i].x - world[i].x) + (world[i].y - world[i].y) + (world[i].z - world[i].z);
        finite = notFinite == 0.0;
    }
    if (finite && glyph)
        OutputGlyph(*glyph);
    else if (finite)
        OutputTriangles(indices, count, nullptr);
    else
        // EmitTriangle leaves out the triangles that touch a point that is
        // not finite.
        for (std::size_t k = 0; k < 3 * triangleCount; k += 3)
            EmitTriangle(indices[k], indices[k + 1], indices[k + 2], nullptr);
    // The points are the caller's and may be gone after the return, so no pointer to them is kept.
    SetCurrentVertices(nullptr, 0, nullptr);
}
