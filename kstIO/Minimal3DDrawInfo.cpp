/*
 * Holds three name-keyed maps and one list of raw pointers, and moves them through an archive in a
 * fixed order: deltas, materials, meshes, transforms. A single ownership flag covers all four
 * containers and decides whether replacing an entry or emptying the model deletes objects. Loading
 * empties the model, turns ownership on and passes each finished record to the same Add methods
 * that callers use. Store and Load mirror each other, so a change to the order or form of the
 * records in one must be made in the other.
 */
#include "kstIO/Minimal3DDrawInfo.h"

#include "foundation/GeometryArchive.h"
#include "framework/Exception.h"
#include "kstIO/Delta.h"
#include "kstIO/Mesh.h"
#include "kstIO/Model3DArchive.h"
#include "render/RenderMaterial.h"
#include "render/RenderMaterialArchive.h"

#include <memory>
#include <unordered_set>

IMPLEMENT_SERIAL(CMinimal3DDrawInfo, CObject,
                 VERSIONABLE_SCHEMA | CMinimal3DDrawInfo::kCurrentSchema)

namespace
{

// The fewest bytes an entry of each container takes: a name of at least its
// length byte, then a delta object (tag and count), a material record
// (version, four colours and the shininess), a mesh object of schema 0 (tag
// and eleven array counts), or a transform's sixteen doubles.
constexpr std::size_t kMinDeltaEntryBytes = 1 + 2 + 4;
// The 13 doubles are four colours of three each and the shininess, 109 bytes in all with the name
// and version. With 1090 bytes left, a count of 10 passes and 11 is refused. A minimum set too
// high would refuse sound documents.
constexpr std::size_t kMinMaterialEntryBytes = 1 + 4 + 13 * 8;
constexpr std::size_t kMinMeshEntryBytes = 1 + 2 + 11 * 2;
constexpr std::size_t kTransformBytes = CMatrix::kElementCount * sizeof(double);

// An owning model needs each object under one name only, because RemoveAll deletes once per entry.
template <class Map, class T>
void SetEntry(Map& map, const CString& name, T* pEntry, bool bOwns)
{
    if (pEntry == nullptr)
        AfxThrowInvalidArgException();
    T* pOld = nullptr;
    // Setting the same pointer again under its name must not delete it, since the map goes on
    // holding it.
    if (map.Lookup(name, pOld) && pOld != pEntry && bOwns)
        delete pOld;
    map.SetAt(name, pEntry);
}

// Leaves the deleted pointers in the map, so the caller has to empty it straight afterwards.
template <class Map, class T>
void DeleteEntries(Map& map) noexcept
{
    POSITION pos = map.GetStartPosition();
    while (pos != nullptr)
    {
        CString name;
        T* pEntry = nullptr;
        map.GetNextAssoc(pos, name, pEntry);
        delete pEntry;
    }
}

// An object record of the class that no one owns yet: the null object and a
// second reference to an object already taken would leave the model with an
// entry that is not there or is deleted twice.
template <class T>
std::unique_ptr<T> ReadOwnObject(CArchive& ar, const CRuntimeClass* pClass,
                                 std::unordered_set<const CObject*>& taken)
{
    // The archive has checked the class.
    CObject* pObject = ar.ReadObject(pClass);
    // On a repeat nothing is deleted here, because the object was already handed to an earlier
    // entry.
    if (pObject == nullptr || !taken.insert(pObject).second)
        kst::model3d::ThrowDamagedRecord();
    return std::unique_ptr<T>(static_cast<T*>(pObject));
}

} // namespace

CMinimal3DDrawInfo::CMinimal3DDrawInfo() = default;

CMinimal3DDrawInfo::CMinimal3DDrawInfo(bool ownsContents) : m_bOwnsContents(ownsContents) {}

CMinimal3DDrawInfo::~CMinimal3DDrawInfo()
{
    RemoveAll();
}

void CMinimal3DDrawInfo::RemoveAll() noexcept
{
    if (m_bOwnsContents)
    {
        DeleteEntries<decltype(m_deltas), CDelta>(m_deltas);
        DeleteEntries<decltype(m_materials), CRenderMaterial>(m_materials);
        DeleteEntries<decltype(m_meshes), CMesh>(m_meshes);
        POSITION pos = m_transforms.GetHeadPosition();
        while (pos != nullptr)
            delete m_transforms.GetNext(pos);
    }
    m_deltas.RemoveAll();
    m_materials.RemoveAll();
    m_meshes.RemoveAll();
    m_transforms.RemoveAll();
    // Ownership ends here even for a model built as owning: entries added afterwards belong to the
    // caller.
    m_bOwnsContents = false;
}

void CMinimal3DDrawInfo::AddDelta(const CString& name, CDelta* pDelta)
{
    SetEntry(m_deltas, name, pDelta, m_bOwnsContents);
}

void CMinimal3DDrawInfo::AddMaterial(const CString& name, CRenderMaterial* pMaterial)
{
    SetEntry(m_materials, name, pMaterial, m_bOwnsContents);
}

void CMinimal3DDrawInfo::AddMesh(const CString& name, CMesh* pMesh)
{
    SetEntry(m_meshes, name, pMesh, m_bOwnsContents);
}

void CMinimal3DDrawInfo::AddTransform(CMatrix* pTransform)
{
    // Store dereferences every transform, and a null from GetTransform can only mean that the
    // position does not exist.
    if (pTransform == nullptr)
        AfxThrowInvalidArgException();
    m_transforms.AddTail(pTransform);
}

BOOL CMinimal3DDrawInfo::LookupDelta(LPCSTR name, CDelta*& pDelta) const
{
    return m_deltas.Lookup(name, pDelta);
}

BOOL CMinimal3DDrawInfo::LookupMaterial(LPCSTR name, CRenderMaterial*& pMaterial) const
{
    return m_materials.Lookup(name, pMaterial);
}

BOOL CMinimal3DDrawInfo::LookupMesh(LPCSTR name, CMesh*& pMesh) const
{
    return m_meshes.Lookup(name, pMesh);
}

CMatrix* CMinimal3DDrawInfo::GetTransform(int index) const
{
    // With three transforms, 0 to 2 are found, while -1 and 3 give null.
    if (index < 0 || index >= m_transforms.GetCount())
        return nullptr;
    const POSITION pos = m_transforms.FindIndex(index);
    return pos != nullptr ? m_transforms.GetAt(pos) : nullptr;
}

void CMinimal3DDrawInfo::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        Store(ar);
    else
        Load(ar);
}

void CMinimal3DDrawInfo::Load(CArchive& ar)
{
    RemoveAll();
    // Has to follow RemoveAll, which clears the flag, and precede the first Add, so that a failed
    // load still frees the entries read so far.
    m_bOwnsContents = true;
    // Each entry joins the model as soon as it is whole, so that a failure
    // later on deletes it with the model.
    std::unordered_set<const CObject*> taken;

    for (int n = kst::model3d::ReadBoundedItemCount(ar, kMinDeltaEntryBytes); n > 0; --n)
    {
        CString name;
        ar >> name;
        std::unique_ptr<CDelta> delta = ReadOwnObject<CDelta>(ar, RUNTIME_CLASS(CDelta), taken);
        AddDelta(name, delta.release());
    }
    for (int n = kst::model3d::ReadBoundedItemCount(ar, kMinMaterialEntryBytes); n > 0; --n)
    {
        // Held here until the record is complete, so a failing read frees it.
        auto material = std::make_unique<CRenderMaterial>();
        CString name;
        ar >> name;
        ReadRenderMaterial(ar, *material);
        // The name is stored as the entry's key, and the material takes it over so that both
        // agree.
        material->SetName(name);
        AddMaterial(name, material.release());
    }
    for (int n = kst::model3d::ReadBoundedItemCount(ar, kMinMeshEntryBytes); n > 0; --n)
    {
        CString name;
        ar >> name;
        // Shares the set with the deltas, so one object cannot be owned through both maps.
        std::unique_ptr<CMesh> mesh = ReadOwnObject<CMesh>(ar, RUNTIME_CLASS(CMesh), taken);
        AddMesh(name, mesh.release());
    }
    for (int n = kst::model3d::ReadBoundedItemCount(ar, kTransformBytes); n > 0; --n)
    {
        auto transform = std::make_unique<CMatrix>();
        transform->SetIdentity();
        ar >> *transform;
        AddTransform(transform.release());
    }
}

void CMinimal3DDrawInfo::Store(CArchive& ar) const
{
    ar << static_cast<int>(m_deltas.GetCount());
    POSITION pos = m_deltas.GetStartPosition();
    while (pos != nullptr)
    {
        CString name;
        CDelta* pDelta = nullptr;
        m_deltas.GetNextAssoc(pos, name, pDelta);
        ar << name;
        // An object met before is written as a reference, which Load refuses; a delta may
        // therefore stand under one name only.
        ar.WriteObject(pDelta);
    }
    ar << static_cast<int>(m_materials.GetCount());
    pos = m_materials.GetStartPosition();
    while (pos != nullptr)
    {
        CString name;
        CRenderMaterial* pMaterial = nullptr;
        m_materials.GetNextAssoc(pos, name, pMaterial);
        ar << name;
        // Written as a plain record without reference tracking: a material under two names is
        // stored twice and comes back as two objects.
        WriteRenderMaterial(ar, *pMaterial);
    }
    ar << static_cast<int>(m_meshes.GetCount());
    pos = m_meshes.GetStartPosition();
    while (pos != nullptr)
    {
        CString name;
        CMesh* pMesh = nullptr;
        m_meshes.GetNextAssoc(pos, name, pMesh);
        ar << name;
        ar.WriteObject(pMesh);
    }
    ar << static_cast<int>(m_transforms.GetCount());
    // Goes from head to tail, and Load appends, so each transform keeps the index by which it is
    // looked up.
    pos = m_transforms.GetHeadPosition();
    while (pos != nullptr)
        ar << *m_transforms.GetNext(pos);
}
