// CWksurf's 3D side: its 3D model and the readers of the stream "Kestrin3D",
// which the suite writes and this program reads once per document open.
#include "kstIO/Wksurf.h"

#include "framework/Archive.h"
#include "kstIO/Coordset.h"
#include "kstIO/Delta.h"
#include "kstIO/LncRef.h"
#include "kstIO/Mesh.h"
#include "kstIO/Model3DArchive.h"
#include "render/RenderMaterial.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

// Documents from version 2 on have no tags and store the model as one object.
constexpr int kFirstObjectModelVersion = 2;
// Link references below this version start with two ignored strings.
constexpr int kFirstPlainLinkVersion = 6;

using kst::model3d::ReadBoundedItemCount;
using kst::model3d::SkipTag;

bool HasTags(int nVersion) noexcept
{
    return nVersion < kFirstObjectModelVersion;
}

// The fewest bytes of each legacy block's entries: a delta (tag, id, count),
// a material (id, thirteen doubles, a name's length byte), a transform, an
// image (a name's length byte and the count) and a mesh (id, name, tag and
// eleven array counts).
constexpr std::size_t kMinLegacyDeltaBytes = 2 + 4 + 4;
constexpr std::size_t kMinLegacyMaterialBytes = 4 + 13 * 8 + 1;
constexpr std::size_t kTransformBytes = CMatrix::kElementCount * sizeof(double);
constexpr std::size_t kMinLegacyImageBytes = 1 + 4;
constexpr std::size_t kMinLegacyMeshBytes = 4 + 1 + 2 + 11 * 2;

// The fewest bytes of a link reference and of one of its blocks.
std::size_t MinLinkReferenceBytes(int nVersion) noexcept
{
    std::size_t bytes = 4 + 4 * sizeof(double) + 4;
    if (HasTags(nVersion))
        bytes += 2 + 2;
    if (nVersion < kFirstPlainLinkVersion)
        bytes += 1 + 1;
    return bytes;
}

std::size_t MinBlockBytes(int nVersion) noexcept
{
    return HasTags(nVersion) ? 5 * 4 : 1 + 1 + 1 + 4;
}

CString DecimalText(int id)
{
    CString text;
    text.Format("%d", id);
    return text;
}

// A colour component of an old material: the low 8 bits of the integer part
// of value x 255 + 0.5, as a fraction of 255.
double LegacyComponent(double value) noexcept
{
    const double scaled = std::trunc(value * 255.0 + 0.5);
    if (!std::isfinite(scaled))
        return 0.0;
    double low = std::fmod(scaled, 256.0);
    if (low < 0.0)
        low += 256.0;
    return low / 255.0;
}

// The model the legacy blocks go to, made when there is none yet.
CMinimal3DDrawInfo& LegacyModelOf(CWksurf& layout)
{
    if (layout.Get3DModel() == nullptr)
        layout.NewMinimal3DDrawInfo();
    return *layout.Get3DModel();
}

} // namespace

void CWksurf::Set3DModel(std::unique_ptr<CMinimal3DDrawInfo> model)
{
    if (model.get() == m_p3DModel.get())
    {
        (void)model.release();
        return;
    }
    // What was cached from the old model's meshes and materials goes with it.
    m_coordsets.clear();
    m_itemBatches.Clear();
    m_meshBounds.clear();
    m_p3DModel = std::move(model);
    m_ownGhostMaterials.clear();
}

void CWksurf::NewMinimal3DDrawInfo()
{
    Set3DModel(std::make_unique<CMinimal3DDrawInfo>(true));
}

void CWksurf::ReadModel3D(CArchive& ar, int nVersion)
{
    ReadFloorExtents(ar, nVersion);
    if (!HasTags(nVersion))
    {
        ReadMinimal3DDrawInfo(ar);
    }
    else
    {
        NewMinimal3DDrawInfo();
        ReadLegacyDeltas(ar);
        ReadLegacyMaterials(ar);
        ReadLegacyTransforms(ar);
        SkipLegacyImages(ar);
        ReadLegacyMeshes(ar);
    }
    ReadLinkReferences(ar, nVersion);
}

void CWksurf::ReadFloorExtents(CArchive& ar, int nVersion)
{
    double values[4] = {};
    for (double& value : values)
    {
        if (HasTags(nVersion))
            SkipTag(ar);
        ar >> value;
    }
    const auto [x1, y1, x2, y2] = values;
    SetFloorExtents(x1, y1, x2, y2);
    SetFloorRegion(CRegion2{CRange(std::max(x1, x2), std::min(x1, x2)),
                            CRange(std::max(y1, y2), std::min(y1, y2))});
}

void CWksurf::ReadMinimal3DDrawInfo(CArchive& ar)
{
    // The archive has checked the class.
    auto* pModel =
        static_cast<CMinimal3DDrawInfo*>(ar.ReadObject(RUNTIME_CLASS(CMinimal3DDrawInfo)));
    Set3DModel(std::unique_ptr<CMinimal3DDrawInfo>(pModel));
}

void CWksurf::ReadLegacyDeltas(CArchive& ar)
{
    SkipTag(ar);
    for (int n = ReadBoundedItemCount(ar, kMinLegacyDeltaBytes); n > 0; --n)
    {
        auto delta = std::make_unique<CDelta>();
        const CString name = delta->ReadLegacy(ar);
        LegacyModelOf(*this).AddDelta(name, delta.release());
    }
}

void CWksurf::ReadLegacyMaterials(CArchive& ar)
{
    SkipTag(ar);
    for (int n = ReadBoundedItemCount(ar, kMinLegacyMaterialBytes); n > 0; --n)
    {
        int id = 0;
        ar >> id;
        double m[13] = {};
        for (double& value : m)
            ar >> value;
        CString textureName;
        ar >> textureName;

        auto material = std::make_unique<CRenderMaterial>();
        material->SetAmbient(LegacyComponent(m[0]), LegacyComponent(m[1]), LegacyComponent(m[2]));
        material->SetDiffuse(LegacyComponent(m[3]), LegacyComponent(m[4]), LegacyComponent(m[5]));
        material->SetSpecular(LegacyComponent(m[6]), LegacyComponent(m[7]), LegacyComponent(m[8]));
        material->SetEmission(LegacyComponent(m[9]), LegacyComponent(m[10]),
                              LegacyComponent(m[11]));
        material->SetShininess(m[12]);
        // An empty name makes the first channel plain white, without texture.
        material->SetChannel(CRenderMaterial::kColorChannel, textureName, RGB(255, 255, 255));
        material->ClearCachedKey();
        LegacyModelOf(*this).AddMaterial(DecimalText(id), material.release());
    }
}

void CWksurf::ReadLegacyTransforms(CArchive& ar)
{
    SkipTag(ar);
    for (int n = ReadBoundedItemCount(ar, kTransformBytes); n > 0; --n)
    {
        auto transform = std::make_unique<CMatrix>();
        for (int i = 0; i < CMatrix::kElementCount; ++i)
            ar >> (*transform)[i];
        LegacyModelOf(*this).AddTransform(transform.release());
    }
}

void CWksurf::SkipLegacyImages(CArchive& ar)
{
    SkipTag(ar);
    for (int n = ReadBoundedItemCount(ar, kMinLegacyImageBytes); n > 0; --n)
    {
        CString name;
        ar >> name;
        int count = 0;
        ar >> count;
        if (count <= 0)
            continue;
        ar.RequireBytesLeft(static_cast<ULONGLONG>(count));
        BYTE chunk[4096];
        for (int left = count; left > 0;)
        {
            const UINT part = static_cast<UINT>(std::min<int>(left, sizeof chunk));
            if (ar.Read(chunk, part) != part)
                AfxThrowArchiveException(CArchiveException::endOfFile);
            left -= static_cast<int>(part);
        }
    }
}

void CWksurf::ReadLegacyMeshes(CArchive& ar)
{
    SkipTag(ar);
    for (int n = ReadBoundedItemCount(ar, kMinLegacyMeshBytes); n > 0; --n)
    {
        int id = 0;
        ar >> id;
        CString unusedName;
        ar >> unusedName;
        std::unique_ptr<CMesh> mesh = ReadLegacyMesh(ar);
        LegacyModelOf(*this).AddMesh(DecimalText(id), mesh.release());
    }
}

std::unique_ptr<CMesh> CWksurf::ReadLegacyMesh(CArchive& ar)
{
    auto mesh = std::make_unique<CMesh>();
    mesh->ReadLegacy(ar);
    return mesh;
}

void CWksurf::ReadLinkReferences(CArchive& ar, int nVersion)
{
    if (HasTags(nVersion))
        SkipTag(ar);
    for (int n = ReadBoundedItemCount(ar, MinLinkReferenceBytes(nVersion)); n > 0; --n)
    {
        std::unique_ptr<CLncRef> ref = ReadLinkReference(ar, nVersion);
        GetOrCreateCluster(ref->GetClusterId())->AddLinkRef(std::move(ref));
    }
}

std::unique_ptr<CLncRef> CWksurf::ReadLinkReference(CArchive& ar, int nVersion)
{
    if (HasTags(nVersion))
        SkipTag(ar);
    if (nVersion < kFirstPlainLinkVersion)
    {
        CString ignored;
        ar >> ignored;
        ar >> ignored;
    }
    int clusterId = 0;
    ar >> clusterId;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double angle = 0.0;
    ar >> x >> y >> z >> angle;
    auto ref = std::make_unique<CLncRef>(clusterId);
    ref->SetPlacement(x, y, z, angle);
    if (HasTags(nVersion))
        SkipTag(ar);

    for (int m = ReadBoundedItemCount(ar, MinBlockBytes(nVersion)); m > 0; --m)
    {
        if (HasTags(nVersion))
        {
            int meshId = 0;
            int transformIndex = 0;
            int deltaId = 0;
            int materialId = 0;
            int ignored = 0;
            ar >> meshId >> transformIndex >> deltaId >> materialId >> ignored;
            ref->AddBlock(std::make_unique<CCmtBlock>(DecimalText(materialId), DecimalText(deltaId),
                                                      DecimalText(meshId), transformIndex));
            continue;
        }
        CString materialName;
        CString deltaName;
        CString meshName;
        int transformIndex = 0;
        ar >> materialName >> deltaName >> meshName >> transformIndex;
        ref->AddBlock(
            std::make_unique<CCmtBlock>(materialName, deltaName, meshName, transformIndex));
    }
    return ref;
}
