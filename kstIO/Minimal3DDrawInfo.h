#pragma once
// CMinimal3DDrawInfo: the layout's 3D model - named stretchable meshes, named
// stretch-value sets, named render materials and an indexed list of
// transforms, which the placed components of the view clusters refer to.
//
// The containers hold raw pointers, as the suite's model does, and the model
// deletes what they point to only while it owns its contents: a model read
// from a document, or made for an old document's blocks, owns them; a
// default-built one does not.

#include "foundation/Matrix.h"
#include "framework/List.h"
#include "framework/Map.h"
#include "framework/Object.h"
#include "framework/RuntimeClass.h"
#include "framework/String.h"
#include "framework/TypedPtr.h"

class CDelta;
class CMesh;
class CRenderMaterial;

class CMinimal3DDrawInfo : public CObject
{
    DECLARE_SERIAL(CMinimal3DDrawInfo)

public:
    static constexpr UINT kCurrentSchema = 1;

    // Owns nothing.
    CMinimal3DDrawInfo();
    explicit CMinimal3DDrawInfo(bool ownsContents);
    ~CMinimal3DDrawInfo() override;

    // Reading replaces the contents, which the model then owns. A delta or
    // mesh record that is null or names an object read before is a damaged
    // document.
    void Serialize(CArchive& ar) override;

    // Set the entry of the name; an entry of the same name is replaced, and
    // deleted when the model owns its contents. Null pointers throw the
    // invalid-argument exception.
    void AddDelta(const CString& name, CDelta* pDelta);
    void AddMaterial(const CString& name, CRenderMaterial* pMaterial);
    void AddMesh(const CString& name, CMesh* pMesh);
    // Appends.
    void AddTransform(CMatrix* pTransform);

    // TRUE and the entry when the name exists.
    BOOL LookupDelta(LPCSTR name, CDelta*& pDelta) const;
    BOOL LookupMaterial(LPCSTR name, CRenderMaterial*& pMaterial) const;
    BOOL LookupMesh(LPCSTR name, CMesh*& pMesh) const;
    // The transform at that position of the list; null when there is none.
    [[nodiscard]] CMatrix* GetTransform(int index) const;

    [[nodiscard]] int GetDeltaCount() const noexcept
    {
        return static_cast<int>(m_deltas.GetCount());
    }
    [[nodiscard]] int GetMaterialCount() const noexcept
    {
        return static_cast<int>(m_materials.GetCount());
    }
    [[nodiscard]] int GetMeshCount() const noexcept
    {
        return static_cast<int>(m_meshes.GetCount());
    }
    [[nodiscard]] int GetTransformCount() const noexcept
    {
        return static_cast<int>(m_transforms.GetCount());
    }

    [[nodiscard]] bool OwnsContents() const noexcept { return m_bOwnsContents; }
    // Deletes every entry when owning, then empties the containers and owns
    // nothing.
    void RemoveAll() noexcept;

private:
    void Load(CArchive& ar);
    void Store(CArchive& ar) const;

    CTypedPtrMap<CMapStringToPtr, CString, CDelta*> m_deltas{10};
    CTypedPtrMap<CMapStringToPtr, CString, CRenderMaterial*> m_materials{10};
    CTypedPtrMap<CMapStringToPtr, CString, CMesh*> m_meshes{10};
    CTypedPtrList<CPtrList, CMatrix*> m_transforms{10};
    bool m_bOwnsContents = false;
};
