/*
 * Holds one placed 2D picture as an enhanced metafile and shows it in plan and in 3D. The source
 * picture yields recoloured or faded copies, made on demand and kept in m_variants, and a recorded
 * 3D form in m_cache, built at the first Render3D that finds segments. Both are derived from the
 * source, so code that replaces the picture has to drop them too. Bounds are kept in the picture's
 * own coordinates; the placement, angle and insertion point are applied when extents are asked for
 * or the drawing is rendered. The layer methods, Clone and Reload do nothing here beyond returning
 * fixed answers.
 */
#include "kstIO/Drawing.h"

#include "framework/Archive.h"
#include "framework/Exception.h"
#include "render/I2DRenderer.h"
#include "render/IRenderer.h"
#include "render/Region2Ops.h"
#include "render2d/EnhMetaFileArchive.h"
#include "render2d/MetaFader.h"
#include "render2d/MetafileSegments.h"

#include <cfloat>
#include <cmath>
#include <vector>

IMPLEMENT_SERIAL(IDrawing, CObject, VERSIONABLE_SCHEMA | IDrawing::kCurrentSchema)

namespace
{
// Older writers stored an empty range with these limits.
constexpr double kOldEmptySmallest = 2147483647.0;
constexpr double kOldEmptyLargest = -2147483647.0;

// The schemas that added fields.
constexpr int kSchemaAngle = 2;
constexpr int kSchemaOverrideColor = 3;
constexpr int kSchemaCentred = 7;
constexpr int kSchemaInsertionPoint = 8;
constexpr int kSchemaModeAndSecondColor = 11;

// The z range that 2D extents give a drawing: the extracted 3D form lies at
// its top.
constexpr double kFlatTop = 1.0;
constexpr double kFlatBottom = 0.0;

void StoreRange(CArchive& ar, const CRange& range)
{
    ar << range.smallest << range.largest;
}

void LoadRange(CArchive& ar, CRange& range)
{
    ar >> range.smallest >> range.largest;
    // Each limit is tested by itself and turned into the widest double of its sign. Exact
    // comparison works because both old limits are whole numbers that a double holds exactly.
    if (range.smallest == kOldEmptySmallest)
        range.smallest = DBL_MAX;
    if (range.largest == kOldEmptyLargest)
        range.largest = -DBL_MAX;
}

void StorePoint(CArchive& ar, const CPoint3& point)
{
    ar << point.x << point.y << point.z;
}

void LoadPoint(CArchive& ar, CPoint3& point)
{
    ar >> point.x >> point.y >> point.z;
}

ColorRGBA LoadColor(CArchive& ar)
{
    DWORD value = 0;
    ar >> value;
    return ColorRGBA(value);
}

// The range keeps its size and is centred on the value.
CRange CentredOn(const CRange& range, double centre)
{
    const double half = (range.largest - range.smallest) / 2.0;
    // CRange takes the largest value first. The range 2 to 6 centred on 10 has half = 2 and
    // becomes 8 to 12.
    return {centre + half, centre - half};
}

CRange MovedBy(const CRange& range, double offset)
{
    return {range.largest + offset, range.smallest + offset};
}
} // namespace

IDrawing::IDrawing() = default;

// The drawing takes ownership of the metafile, so the caller must not delete it.
IDrawing::IDrawing(HENHMETAFILE metafile, double maxX, double minX, double maxY, double minY)
    : m_metafile(metafile)
{
    Set2DExtents(maxX, minX, maxY, minY);
}

IDrawing::~IDrawing() = default;

IDrawing& IDrawing::operator=(const IDrawing& other)
{
    // Without this test InvalidateCache would destroy the very picture that is about to be copied.
    if (this == &other)
        return *this;
    InvalidateCache();
    m_bounds = other.m_bounds;
    m_placement = other.m_placement;
    m_sourcePath = other.m_sourcePath;
    // Each drawing owns its handle, so the picture is duplicated, in memory as no file name is
    // given. When the other drawing has none, this one stays empty after InvalidateCache.
    // Recoloured copies are not taken over; they are made again when needed.
    if (other.m_metafile)
        m_metafile.reset(::CopyEnhMetaFileA(other.m_metafile.get(), nullptr));
    m_cache = other.m_cache;
    m_angle = other.m_angle;
    m_nMode = other.m_nMode;
    m_firstColor = other.m_firstColor;
    m_secondColor = other.m_secondColor;
    m_insertionPoint = other.m_insertionPoint;
    m_bCentred = other.m_bCentred;
    return *this;
}

void IDrawing::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // The order of these writes is the file format, and the loading half below must read the
        // same fields in the same order. A new field needs a higher schema and a matching test
        // there.
        ar << m_sourcePath.GetFullPath();
        ar << m_cache;
        StoreRange(ar, m_bounds.x);
        StoreRange(ar, m_bounds.y);
        StoreRange(ar, m_bounds.z);
        StorePoint(ar, m_placement);
        ar << m_angle;
        ar << static_cast<int>(m_nMode);
        ar << static_cast<DWORD>(m_firstColor.GetValue());
        ar << static_cast<DWORD>(m_secondColor.GetValue());
        ar << static_cast<BYTE>(m_bCentred ? 1 : 0);
        StorePoint(ar, m_insertionPoint);
        HENHMETAFILE metafile = m_metafile.get();
        SerializeEnhMetaFile(ar, metafile);
        return;
    }

    // Every stored form from schema 0 on is read.
    const int schema = GetCheckedSchema(ar, 0, kCurrentSchema);

    CString path;
    ar >> path;
    m_sourcePath.SetFullPath(path.GetString());
    ar >> m_cache;
    // A stored null leaves the handle empty; the drawing always has an
    // object to record its 3D form into.
    if (!m_cache)
        m_cache = RCXCacheObject();
    LoadRange(ar, m_bounds.x);
    LoadRange(ar, m_bounds.y);
    LoadRange(ar, m_bounds.z);
    LoadPoint(ar, m_placement);
    if (schema >= kSchemaAngle)
        ar >> m_angle;
    // Schema 11 stores the mode as a number, while schemas 3 to 10 store one byte that only says
    // whether the first colour replaces the drawn ones. Below schema 3 nothing is stored and the
    // mode keeps its present value.
    if (schema >= kSchemaModeAndSecondColor)
    {
        int mode = 0;
        ar >> mode;
        m_nMode = mode;
    }
    else if (schema >= kSchemaOverrideColor)
    {
        BYTE overridden = 0;
        ar >> overridden;
        m_nMode = overridden != 0 ? PresentationMode::FirstColor : PresentationMode::AsDrawn;
    }
    if (schema >= kSchemaOverrideColor)
        m_firstColor = LoadColor(ar);
    // Schemas 3 to 10 knew one colour, which then serves as both. This reuse depends on the first
    // colour having been read just before.
    if (schema >= kSchemaModeAndSecondColor)
        m_secondColor = LoadColor(ar);
    else if (schema >= kSchemaOverrideColor)
        m_secondColor = m_firstColor;
    if (schema >= kSchemaCentred)
    {
        BYTE centred = 0;
        ar >> centred;
        m_bCentred = centred != 0;
    }
    if (schema >= kSchemaInsertionPoint)
        LoadPoint(ar, m_insertionPoint);

    // The reader keeps the handle when the record holds none, and replaces
    // (deleting) it otherwise.
    HENHMETAFILE metafile = m_metafile.release();
    try
    {
        SerializeEnhMetaFile(ar, metafile);
    }
    catch (...)
    {
        // Takes back whatever handle the variable holds at the failure, so that it is still freed
        // with the drawing.
        m_metafile.reset(metafile);
        throw;
    }
    if (metafile != m_metafile.get())
        m_variants.clear();
    m_metafile.reset(metafile);
}

void IDrawing::AssertValid() const {}

void IDrawing::Dump(CDumpContext&) const {}

IDrawing* IDrawing::Clone() const
{
    return nullptr;
}

CRegion2 IDrawing::Get2DExtents() const
{
    CRegion2 extents;
    extents.x = m_bounds.x;
    extents.y = m_bounds.y;
    return extents;
}

CRegion3 IDrawing::Get3DBounds() const
{
    return m_bounds;
}

void IDrawing::Set2DExtents(double maxX, double minX, double maxY, double minY)
{
    m_bounds.x = {maxX, minX};
    m_bounds.y = {maxY, minY};
    // Flat pictures get z from 0 to 1, so the 3D bounds are not empty along z.
    m_bounds.z = {kFlatTop, kFlatBottom};
}

void IDrawing::Set3DBounds(double maxX, double minX, double maxY, double minY, double maxZ,
                           double minZ)
{
    m_bounds.x = {maxX, minX};
    m_bounds.y = {maxY, minY};
    m_bounds.z = {maxZ, minZ};
}

void IDrawing::SetInsertionPoint(const CPoint3& point)
{
    m_insertionPoint = point;
}

CPoint3 IDrawing::GetInsertionPoint() const
{
    return m_insertionPoint;
}

HENHMETAFILE IDrawing::GetMetafile()
{
    return GetPresentationMetafile();
}

HENHMETAFILE IDrawing::GetPresentationMetafile()
{
    // The returned handle stays the drawing's own, whether it is the source or a kept copy, and
    // callers must not delete it. It is valid only until the picture is replaced or the copy
    // dropped.
    if (m_nMode == PresentationMode::AsDrawn)
        return m_metafile.get();
    if (!m_metafile)
        return nullptr;
    const ColorRGBA color = m_nMode == PresentationMode::FirstColor ? m_firstColor : m_secondColor;
    return GetVariant(m_metafile.get(), color.ToCOLORREF(), 1.0f);
}

HENHMETAFILE IDrawing::GetFadedMetafile(COLORREF color, float alpha)
{
    HENHMETAFILE presentation = GetPresentationMetafile();
    if (presentation == nullptr)
        return nullptr;
    // The mask clears the top byte, so that 0x02112233 and 0x00112233 find the same kept copy.
    return GetVariant(presentation, color & 0xFFFFFFu, alpha);
}

HENHMETAFILE IDrawing::GetVariant(HENHMETAFILE source, COLORREF color, float alpha)
{
    // The key holds colour and alpha but not the source picture, so kept copies must not outlive
    // the picture they were made from.
    const VariantKey key(color, alpha);
    if (auto it = m_variants.find(key); it != m_variants.end())
        return it->second.get();
    HENHMETAFILE copy = nullptr;
    if (!CreateFadedMetafile(source, copy, color, alpha, false))
        copy = nullptr;
    // A failed copy is kept as none too, so that it is not tried again on
    // every repaint.
    return m_variants.emplace(key, kst::UniqueEnhMetaFile(copy)).first->second.get();
}

void IDrawing::DropVariantsOf(COLORREF color)
{
    // Matches the colour alone, so copies of it at every alpha go together.
    std::erase_if(m_variants, [color](const auto& entry) { return entry.first.first == color; });
}

RCXCacheObject IDrawing::GetCacheObject() const
{
    return m_cache;
}

bool IDrawing::HasCache() const
{
    return m_cache && m_cache->HasCommands();
}

bool IDrawing::LocateMissingSource()
{
    return false;
}

void IDrawing::Render3D(IRenderer* pRenderer)
{
    // The segments are extracted only while the recording is empty. A picture without segments
    // records nothing and is therefore counted again at the next call.
    if (!HasCache())
    {
        HENHMETAFILE metafile = GetPresentationMetafile();
        int count = metafile != nullptr ? CountMetafileSegments(metafile) : 0;
        if (count >= 1)
        {
            const CRegion2 extents = Get2DExtents();
            std::vector<CPoint3> points(static_cast<std::size_t>(count));
            // The two corners pair the smallest x with the largest y and the largest x with the
            // smallest y, that is top left and bottom right with y pointing up.
            ExtractMetafileSegmentsForward(metafile, CPoint2(extents.x.smallest, extents.y.largest),
                                           CPoint2(extents.x.largest, extents.y.smallest), count,
                                           points.data());
            if (count >= 1)
                m_cache->BuildFromSegments(count, points.data());
        }
    }
    RenderCached(pRenderer);
}

void IDrawing::Draw2D(I2DRenderer& renderer, COLORREF color)
{
    CMatrix rotation;
    rotation.SetTransform(m_placement.x, m_placement.y, m_placement.z, m_angle, 0.0, m_placement.x,
                          m_placement.y, m_placement.z);
    const CRegion2 extents = GetPlacedExtents();
    // The corners run round the rectangle in order; swapping two neighbours would make the filled
    // outline cross itself.
    CPoint3 corners[4] = {{extents.x.smallest, extents.y.largest, 0.0},
                          {extents.x.largest, extents.y.largest, 0.0},
                          {extents.x.largest, extents.y.smallest, 0.0},
                          {extents.x.smallest, extents.y.smallest, 0.0}};
    CPoint2 outline[4];
    for (int i = 0; i < 4; ++i)
    {
        corners[i].Transform(rotation);
        outline[i] = CPoint2(corners[i].x, corners[i].y);
    }
    const COLORREF previous = renderer.SetColor(color);
    renderer.DrawPolygon(outline, 4, true, FillStyle::Solid);
    // Puts the caller's colour back, so that later drawing with this renderer is unaffected.
    renderer.SetColor(previous);
}

void IDrawing::Render(I2DRenderer& renderer, COLORREF color, double alpha, const CMatrix& transform)
{
    // An alpha within 1e-9 of zero means no tint: the picture is shown as its mode demands and the
    // colour argument is ignored.
    HENHMETAFILE picture = std::fabs(alpha) <= 1e-9
                               ? GetPresentationMetafile()
                               : GetFadedMetafile(color, static_cast<float>(alpha));
    if (picture == nullptr)
        return;
    // Declared outside the printing branch because the converted copy has to live until
    // DrawMetafile has returned.
    kst::UniqueEnhMetaFile converted;
    if (renderer.IsPrinting())
    {
        bool deleteAfter = false;
        HENHMETAFILE printCopy = ConvertMetafile(picture, deleteAfter);
        if (printCopy == nullptr)
            return;
        // Only a copy handed over for deletion is owned here; otherwise the handle belongs to
        // someone else and must survive this call.
        if (deleteAfter)
            converted.reset(printCopy);
        picture = printCopy;
    }
    CPoint3 origin = m_placement;
    origin.Transform(transform);
    const CRegion2 rect = TransformBounds(GetPlacedExtents(), transform);
    // The angle goes to the renderer separately: the rectangle covers the placed extents before
    // the drawing's own rotation, and the origin is the transformed placement.
    renderer.DrawMetafile(picture, CPoint2(origin.x, origin.y), m_angle, rect);
}

const CList<CPoint3>& IDrawing::GetSnapPoints()
{
    // Plain drawings offer no snap points; one empty list serves them all.
    static const CList<CPoint3> noSnapPoints(10);
    return noSnapPoints;
}

bool IDrawing::HasSourceFile() const
{
    return !m_sourcePath.IsEmpty() && m_sourcePath.Exists();
}

void IDrawing::Reload() {}

CMatrix IDrawing::GetTransform() const
{
    CMatrix rotation;
    rotation.SetRotationZ(m_angle);
    CMatrix result;
    // The rotation comes before the move to the placement, so the drawing turns about its own
    // origin and not about the world's.
    rotation.Multiply(CMatrix::Translation(m_placement.x, m_placement.y, m_placement.z), result);
    if (!m_bCentred)
    {
        // The extracted form is centred on the origin; the insertion point
        // goes to the placement instead of the centre.
        const CRegion3 bounds = Get3DBounds();
        const double cx = (bounds.x.largest + bounds.x.smallest) / 2.0;
        const double cy = (bounds.y.largest + bounds.y.smallest) / 2.0;
        // With x bounds 0 to 10 and insertion point 2, the centre is 5 and the shift is +3. In the
        // centred form the insertion point lies at -3, so the shift brings it to 0, which the
        // placement then moves into position.
        CMatrix::Translation(cx - m_insertionPoint.x, cy - m_insertionPoint.y, 0.0)
            .Multiply(result, result);
    }
    return result;
}

void IDrawing::RenderCached(IRenderer* pRenderer)
{
    if (pRenderer == nullptr || !m_cache)
        return;
    pRenderer->PushMatrix();
    pRenderer->MultMatrix(GetTransform());
    // The override is set before each replay, because the mode may have changed since the last one
    // and the recording keeps the previous setting. A null pointer brings back the recorded
    // colours.
    if (m_nMode == PresentationMode::AsDrawn)
    {
        m_cache->SetColorOverride(nullptr);
    }
    else
    {
        const COLORREF color =
            (m_nMode == PresentationMode::FirstColor ? m_firstColor : m_secondColor).ToCOLORREF();
        m_cache->SetColorOverride(&color);
    }
    // Replaying an empty recording would leave state commands in it, and the
    // drawing would then pass for one whose 3D form is built.
    if (m_cache->HasCommands())
        m_cache->Render(pRenderer);
    // Must be reached once for every PushMatrix above, also when nothing was replayed, or later
    // drawing would inherit this transform.
    pRenderer->PopMatrix();
}

bool IDrawing::KeepsFillColours() const
{
    return false;
}

HENHMETAFILE IDrawing::ConvertMetafile(HENHMETAFILE metafile, bool& deleteAfter)
{
    HENHMETAFILE copy = nullptr;
    if (!CreateFadedMetafile(metafile, copy, RGB(0, 0, 0), 1.0, KeepsFillColours()))
        copy = nullptr;
    // Set even when the conversion failed and null is returned, so a caller tests the handle
    // before it looks at this flag.
    deleteAfter = true;
    return copy;
}

void IDrawing::InvalidateCache()
{
    // More than the 3D form goes: the picture, its copies and the bounds are dropped as well. Code
    // that calls this has to supply a picture and extents again before the drawing can show
    // anything.
    m_metafile.reset();
    m_variants.clear();
    m_cache = RCXCacheObject();
    m_bounds = CRegion3();
}

LayerInformationMap* IDrawing::GetSourceLayers()
{
    return nullptr;
}

LayerInformationMap* IDrawing::GetLayers()
{
    return nullptr;
}

void IDrawing::SetLayers(LayerInformationMap*) {}

void IDrawing::HideLayer(const CString&) {}

void IDrawing::ShowLayer(const CString&) {}

void IDrawing::SetLayerColor(const CString&, int) {}

ColorRGBA IDrawing::GetLayerColor(const CString&)
{
    return ColorRGBA(0xFF000000u);
}

LayerInformation* IDrawing::GetLayerInfo(const CString&)
{
    return nullptr;
}

LayerInformation* IDrawing::GetOrAddLayerInfo(const CString&)
{
    return nullptr;
}

void IDrawing::ReleaseLayerResources() {}

int IDrawing::GetLayerReserved()
{
    return 0;
}

void IDrawing::SetFirstColor(ColorRGBA color)
{
    // Compared as COLORREF, so a difference that this form does not carry counts as no change and
    // leaves the stored colour alone.
    if (color.ToCOLORREF() == m_firstColor.ToCOLORREF())
        return;
    DropVariantsOf(m_firstColor.ToCOLORREF());
    DropVariantsOf(m_secondColor.ToCOLORREF());
    m_firstColor = color;
    const COLORREF override = color.ToCOLORREF();
    // This takes effect on the recording at once; RenderCached chooses the override again from the
    // mode before it replays.
    m_cache->SetColorOverride(&override);
}

void IDrawing::SetSecondColor(ColorRGBA color)
{
    if (color.ToCOLORREF() == m_secondColor.ToCOLORREF())
        return;
    DropVariantsOf(m_firstColor.ToCOLORREF());
    DropVariantsOf(m_secondColor.ToCOLORREF());
    m_secondColor = color;
    const COLORREF override = color.ToCOLORREF();
    m_cache->SetColorOverride(&override);
}

CRegion2 IDrawing::GetPlacedExtents() const
{
    CRegion2 extents = Get2DExtents();
    // Empty extents are returned untouched. With limits of DBL_MAX and -DBL_MAX the subtraction in
    // CentredOn would overflow to infinity.
    if (extents.IsEmpty())
        return extents;
    // For x from 0 to 10 and a placement at 20, a centred drawing covers 15 to 25. One that is not
    // centred, with its insertion point at 2, moves by 18 and covers 18 to 28.
    if (m_bCentred)
    {
        extents.x = CentredOn(extents.x, m_placement.x);
        extents.y = CentredOn(extents.y, m_placement.y);
    }
    else
    {
        extents.x = MovedBy(extents.x, m_placement.x - m_insertionPoint.x);
        extents.y = MovedBy(extents.y, m_placement.y - m_insertionPoint.y);
    }
    return extents;
}

CRegion3 IDrawing::GetPlacedExtents3d() const
{
    CRegion3 bounds = Get3DBounds();
    if (bounds.IsEmpty())
        return bounds;
    if (m_bCentred)
    {
        bounds.x = CentredOn(bounds.x, m_placement.x);
        bounds.y = CentredOn(bounds.y, m_placement.y);
        // Height is moved and not centred, so a flat drawing with z from 0 to 1 placed at 5 stands
        // on that level and covers 5 to 6.
        bounds.z = MovedBy(bounds.z, m_placement.z);
    }
    else
    {
        const CPoint3 offset = m_placement - m_insertionPoint;
        bounds.x = MovedBy(bounds.x, offset.x);
        bounds.y = MovedBy(bounds.y, offset.y);
        bounds.z = MovedBy(bounds.z, offset.z);
    }
    return bounds;
}

void IDrawing::SetSourceMetafile(HENHMETAFILE metafile)
{
    m_variants.clear();
    // The 3D form was made from the old picture.
    m_cache = RCXCacheObject();
    // Takes ownership of the new picture and frees the old one. Unlike InvalidateCache this keeps
    // the bounds, so a picture of another size needs its extents set as well.
    m_metafile.reset(metafile);
}
