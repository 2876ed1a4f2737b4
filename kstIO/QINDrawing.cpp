/*
 * Builds a drawing's picture from its source file on demand and keeps the layer maps that decide
 * whether it is shown. The measuring and presentation methods first call EnsureMetafile, which
 * parses the file only while m_metafile is empty, and then defer to IDrawing. The drawing methods
 * defer to IDrawing only if the shared layer entry is not hidden. The free functions store, load
 * and copy the layer maps for Serialize, Clone and SetLayers.
 */
#include "kstIO/QINDrawing.h"

#include "foundation/DefaultVerticalRange.h"
#include "framework/Archive.h"
#include "framework/Exception.h"
#include "kstIO/QinCommandListBuilder.h"
#include "kstIO/QinParser.h"

#include <memory>

// VERSIONABLE_SCHEMA lets older schemas through to Serialize, which chooses the layout by the
// stored number.
IMPLEMENT_SERIAL(XQINDrawing, IDrawing, VERSIONABLE_SCHEMA | IDrawing::kCurrentSchema)

namespace
{
// The fewest bytes a stored layer record takes: version, an empty name,
// colour and five flags.
constexpr ULONGLONG kSmallestLayerRecord = 4 + 1 + 4 + LayerInformation::kFlagCount;

CPoint3 CentreOf(const CRegion3& bounds)
{
    return {(bounds.x.largest + bounds.x.smallest) / 2.0,
            (bounds.y.largest + bounds.y.smallest) / 2.0,
            (bounds.z.largest + bounds.z.smallest) / 2.0};
}
} // namespace

void WriteLayerMapBlock(CArchive& ar, const LayerInformationMap& map)
{
    ar << static_cast<int>(map.GetCount());
    // The key is not written separately; on loading, Set receives only the record.
    for (const auto& [name, info] : map)
        WriteLayerInformation(ar, *info);
}

void ReadLayerMapBlock(CArchive& ar, LayerInformationMap& map)
{
    int count = 0;
    ar >> count;
    if (count < 0)
        AfxThrowArchiveException(CArchiveException::genericException);
    // The count is widened before the multiplication, so it cannot overflow an int. With five
    // flags a record takes at least 14 bytes, so a count of 1000 needs 14000 bytes left.
    ar.RequireBytesLeft(static_cast<ULONGLONG>(count) * kSmallestLayerRecord);
    for (int i = 0; i < count; ++i)
    {
        auto info = std::make_unique<LayerInformation>();
        ReadLayerInformation(ar, *info);
        map.Set(std::move(info));
    }
}

void CopyLayerMap(const LayerInformationMap& source, LayerInformationMap& target)
{
    // Without this test RemoveAll would empty the source before it is copied.
    if (&source == &target)
        return;
    target.RemoveAll();
    for (const auto& [name, info] : source)
    {
        auto copy = std::make_unique<LayerInformation>();
        copy->name = info->name;
        copy->colorValue = info->colorValue;
        for (int i = 0; i < LayerInformation::kFlagCount; ++i)
            copy->flags[i] = info->flags[i];
        target.Set(std::move(copy));
    }
}

XQINDrawing::XQINDrawing()
{
    // Both maps start with the default layer, so SharedEntry has an entry to return from the
    // start.
    m_sourceLayers.GetOrAdd(kDefaultLayer);
    m_layerSettings.GetOrAdd(kDefaultLayer);
}

XQINDrawing::~XQINDrawing() = default;

void XQINDrawing::Serialize(CArchive& ar)
{
    // The base part comes first, then source layers, then settings; loading must keep the same
    // order.
    IDrawing::Serialize(ar);
    if (ar.IsStoring())
    {
        WriteLayerMapBlock(ar, m_sourceLayers);
        WriteLayerMapBlock(ar, m_layerSettings);
        return;
    }
    // Schemas up to 11 end after the base part, and the drawing keeps the layers it already has,
    // in a new one the default layer.
    if (GetCheckedSchema(ar, 0, kCurrentSchema) > kLastSchemaWithoutLayers)
    {
        ReadLayerMapBlock(ar, m_sourceLayers);
        ReadLayerMapBlock(ar, m_layerSettings);
    }
}

IDrawing* XQINDrawing::Clone() const
{
    // The unique_ptr frees the half-made copy if a later step throws; release then hands it to the
    // caller.
    auto copy = std::make_unique<XQINDrawing>();
    *static_cast<IDrawing*>(copy.get()) = *this;
    // The base assignment does not reach the maps of this class, so they are copied one by one.
    CopyLayerMap(m_sourceLayers, copy->m_sourceLayers);
    CopyLayerMap(m_layerSettings, copy->m_layerSettings);
    return copy.release();
}

void XQINDrawing::EnsureMetafile()
{
    if (m_metafile)
        return;
    CString path;
    m_sourcePath.CopyFullPath(path);
    CQinParser parser(path, false);
    auto builder = std::make_unique<CQinCommandListBuilder>();
    // Kept because the parser takes over the builder; use it only while parser lives.
    CQinCommandListBuilder* pBuilder = builder.get();
    parser.AddSink(std::move(builder));
    // On this and the later early returns m_metafile stays empty, so the next call that needs the
    // picture tries the file again.
    if (!parser.Parse())
        return;
    HENHMETAFILE built = pBuilder->GetMetafile();
    if (built == nullptr)
        return;
    // The drawing gets a handle of its own, apart from the builder's. The null file name makes it
    // a metafile in memory.
    HENHMETAFILE copy = ::CopyEnhMetaFileA(built, nullptr);
    if (copy == nullptr)
        return;
    const CRegion2 extents = pBuilder->GetExtents();
    SetSourceMetafile(copy);
    CRange vertical;
    // The file gives only x and y extents, so the z limits come from the default range.
    DefaultVerticalRange(vertical);
    Set3DBounds(extents.x.largest, extents.x.smallest, extents.y.largest, extents.y.smallest,
                vertical.largest, vertical.smallest);
}

CRegion2 XQINDrawing::Get2DExtents() const
{
    // Measuring reads the file when the drawing has no picture yet.
    const_cast<XQINDrawing*>(this)->EnsureMetafile();
    return IDrawing::Get2DExtents();
}

CRegion3 XQINDrawing::Get3DBounds() const
{
    const_cast<XQINDrawing*>(this)->EnsureMetafile();
    return IDrawing::Get3DBounds();
}

HENHMETAFILE XQINDrawing::GetPresentationMetafile()
{
    EnsureMetafile();
    return IDrawing::GetPresentationMetafile();
}

void XQINDrawing::Render3D(IRenderer* pRenderer)
{
    // Hiding stops painting here, in Draw2D and in Render; the extents and bounds are still
    // reported.
    if (!IsHidden())
        IDrawing::Render3D(pRenderer);
}

void XQINDrawing::Draw2D(I2DRenderer& renderer, COLORREF color)
{
    if (!IsHidden())
        IDrawing::Draw2D(renderer, color);
}

void XQINDrawing::Render(I2DRenderer& renderer, COLORREF color, double alpha,
                         const CMatrix& transform)
{
    if (!IsHidden())
        IDrawing::Render(renderer, color, alpha, transform);
}

void XQINDrawing::Reload()
{
    if (!HasSourceFile())
        return;
    // Must be taken before InvalidateCache, since the second Get3DBounds measures the file as it
    // is now.
    const CRegion3 before = Get3DBounds();
    InvalidateCache();
    const CRegion3 after = Get3DBounds();
    // A file that could not be read again leaves no bounds to compare with:
    // the placement then stays.
    if (before.IsEmpty() || after.IsEmpty())
        return;
    const CPoint3 oldCentre = CentreOf(before);
    const CPoint3 newCentre = CentreOf(after);
    // If the centre moves from x = 10 to x = 14, the placement moves by -4, and centre plus
    // placement stays the same.
    m_placement.x += oldCentre.x - newCentre.x;
    m_placement.y += oldCentre.y - newCentre.y;
    m_placement.z += oldCentre.z - newCentre.z;
}

LayerInformation* XQINDrawing::SharedEntry() const
{
    if (m_layerSettings.IsEmpty())
        return nullptr;
    return m_layerSettings.begin()->second.get();
}

bool XQINDrawing::IsHidden() const
{
    const LayerInformation* entry = SharedEntry();
    return entry != nullptr && entry->IsHidden();
}

void XQINDrawing::SetLayers(LayerInformationMap* pLayers)
{
    // Replaces the settings with copies, so entry pointers obtained earlier must not be used
    // afterwards. Passing the map from GetLayers changes nothing, and null is ignored.
    if (pLayers != nullptr)
        CopyLayerMap(*pLayers, m_layerSettings);
}

void XQINDrawing::HideLayer(const CString&)
{
    // The name is ignored; with an empty map there is nothing to hide and the call does nothing.
    if (LayerInformation* entry = SharedEntry())
        entry->SetHidden(true);
}

void XQINDrawing::ShowLayer(const CString&)
{
    if (LayerInformation* entry = SharedEntry())
        entry->SetHidden(false);
}

void XQINDrawing::SetLayerColor(const CString&, int colorValue)
{
    if (LayerInformation* entry = SharedEntry())
        entry->colorValue = colorValue;
}

ColorRGBA XQINDrawing::GetLayerColor(const CString& layerName)
{
    const LayerInformation* entry = SharedEntry();
    // Only an emptied map leaves the colour to the base class.
    if (entry == nullptr)
        return IDrawing::GetLayerColor(layerName);
    return ColorRGBA(static_cast<std::uint32_t>(entry->colorValue));
}

LayerInformation* XQINDrawing::GetLayerInfo(const CString&)
{
    return SharedEntry();
}

LayerInformation* XQINDrawing::GetOrAddLayerInfo(const CString&)
{
    // Every name stands for the one shared entry; an emptied map gets the
    // default layer back.
    if (m_layerSettings.IsEmpty())
        return &m_layerSettings.GetOrAdd(kDefaultLayer);
    return SharedEntry();
}
