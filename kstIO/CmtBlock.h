#pragma once
// CCmtBlock: one mesh of a placed component, named by its mesh, its stretch
// values and its material in the layout's 3D model, with the index of its
// transform there.

#include "framework/String.h"

class CCmtBlock
{
public:
    CCmtBlock() = default;
    CCmtBlock(const CString& materialName, const CString& deltaName, const CString& meshName,
              int transformIndex)
        : m_materialName(materialName), m_deltaName(deltaName), m_meshName(meshName),
          m_transformIndex(transformIndex)
    {
    }
    virtual ~CCmtBlock() = default;

    [[nodiscard]] const CString& GetMaterialName() const noexcept { return m_materialName; }
    [[nodiscard]] const CString& GetDeltaName() const noexcept { return m_deltaName; }
    [[nodiscard]] const CString& GetMeshName() const noexcept { return m_meshName; }
    [[nodiscard]] int GetTransformIndex() const noexcept { return m_transformIndex; }

    // An empty delta name and "-1" draw the mesh unstretched, even where the
    // model has a delta of that name.
    [[nodiscard]] bool IsStretched() const { return !m_deltaName.IsEmpty() && m_deltaName != "-1"; }

private:
    CString m_materialName;
    CString m_deltaName;
    CString m_meshName;
    int m_transformIndex = 0;
};
