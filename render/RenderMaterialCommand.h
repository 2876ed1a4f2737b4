#pragma once
// A recorded material change, holding its own copy of the material. Under a
// colour override it hands back the override carrying the material's alpha.

#include "render/RenderCommand.h"
#include "render/RenderMaterial.h"

class XRenderMaterialCommand : public IRenderCommand
{
    DECLARE_SERIAL(XRenderMaterialCommand)

public:
    XRenderMaterialCommand() = default;
    explicit XRenderMaterialCommand(const CRenderMaterial& material) : m_material(material) {}

    void Serialize(CArchive& ar) override;
    void Execute(IRenderer* pRenderer) override;
    // Absorbed when the material is current already; a change stays in the
    // list, after the run drawn with the old material.
    bool MergeInto(IRenderOptimizer* pOptimizer) override;
    IRenderCommand* ResolveOverride(XRenderColor* pOverride) override;

    [[nodiscard]] const CRenderMaterial& GetMaterial() const noexcept { return m_material; }

private:
    CRenderMaterial m_material;
};
