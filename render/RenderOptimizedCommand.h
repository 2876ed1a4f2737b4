#pragma once
// XRenderOptimizedCommand: one merged run of geometry. It draws a contiguous
// range of the shared table's indices with one primitive set, built on first
// execution and reused. Under a colour override it switches to a material of
// the override colour and back; the recorded material index is what it
// stores.

#include "framework/SchemaCache.h"
#include "render/OptimizedCommandInfo.h"
#include "render/RenderCommand.h"

#include <memory>

class XPrimitiveSet;

class XRenderOptimizedCommand : public IRenderCommand, public CSchemaCache
{
    DECLARE_SERIAL(XRenderOptimizedCommand)

public:
    static constexpr int kCurrentSchema = 2;

    XRenderOptimizedCommand();
    // primitiveType is a primitive set type (the optimizer makes triangles
    // and lines).
    XRenderOptimizedCommand(OptimizedCommandInfo* pTable, int materialIndex, int firstIndex,
                            int indexCount, int primitiveType, bool hasNormals, bool hasTexCoords);
    ~XRenderOptimizedCommand() override;

    void Serialize(CArchive& ar) override;
    // A material index outside the table is CInvalidArgException.
    void Execute(IRenderer* pRenderer) override;
    IRenderCommand* ResolveOverride(XRenderColor* pOverride) override;

    [[nodiscard]] OptimizedCommandInfo* GetTable() const noexcept { return m_table.Get(); }
    [[nodiscard]] int GetMaterialIndex() const noexcept { return m_materialIndex; }
    [[nodiscard]] int GetSavedMaterialIndex() const noexcept { return m_savedMaterialIndex; }
    [[nodiscard]] int GetFirstIndex() const noexcept { return m_firstIndex; }
    [[nodiscard]] int GetIndexCount() const noexcept { return m_indexCount; }
    [[nodiscard]] int GetPrimitiveType() const noexcept { return m_primitiveType; }
    [[nodiscard]] bool HasNormals() const noexcept { return m_hasNormals; }
    [[nodiscard]] bool HasTexCoords() const noexcept { return m_hasTexCoords; }

private:
    [[nodiscard]] const CRenderMaterial& CurrentMaterial() const;
    // Checks what was read against the table and, for files that did not store
    // the attribute flags, derives them from it.
    void CheckAgainstTable(bool flagsStored);

    std::unique_ptr<XPrimitiveSet> m_pSet;
    // Only compared with the next override, never followed.
    const XRenderColor* m_pCurrentOverride = nullptr;
    int m_savedMaterialIndex = -1;
    int m_materialIndex = -1;
    int m_firstIndex = 0;
    int m_indexCount = 0;
    int m_primitiveType = 0;
    bool m_hasNormals = false;
    bool m_hasTexCoords = false;
    XOptimizedTableRef m_table;
};
