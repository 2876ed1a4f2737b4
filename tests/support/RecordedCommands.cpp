/*
 * Turns the commands of a cache object into text lines, in the order they are held. Colours,
 * quadrilaterals and materials are written from their own getters; the rest are executed on a
 * RecordingRenderer, whose log is taken over.
 */
#include "tests/support/RecordedCommands.h"

#include "render/CacheObject.h"
#include "render/RenderMaterial.h"
#include "render/RenderMaterialCommand.h"
#include "render/RenderQuad.h"
#include "render/RenderStateCommands.h"
#include "tests/support/CallLine.h"
#include "tests/support/RecordingRenderer.h"

namespace kst::testdoc
{

std::vector<std::string> RecordedCommands(const XCacheObject& object)
{
    std::vector<std::string> lines;
    for (IRenderCommand* command : object.GetCommands())
    {
        if (const auto* color = dynamic_cast<const XRenderColor*>(command))
        {
            lines.push_back(CallLine("SetColor")
                                .Arg(color->GetRed())
                                .Arg(color->GetGreen())
                                .Arg(color->GetBlue())
                                .Arg(color->GetAlpha())
                                .Str());
            continue;
        }
        if (const auto* quad = dynamic_cast<const XRenderQuad*>(command))
        {
            lines.push_back(CallLine("DrawQuadColored")
                                .Points(quad->GetPoints(), 4)
                                .Values(quad->GetColors(), 12)
                                .Str());
            continue;
        }
        if (const auto* material = dynamic_cast<const XRenderMaterialCommand*>(command))
        {
            // Written as values, where RecordingRenderer's own SetMaterial logs the material's
            // pointer.
            const MaterialColor& diffuse = material->GetMaterial().GetDiffuse();
            lines.push_back(CallLine("SetMaterial")
                                .Arg(diffuse.r)
                                .Arg(diffuse.g)
                                .Arg(diffuse.b)
                                .Arg(material->GetMaterial().GetAlpha())
                                .Str());
            continue;
        }
        // A new renderer for each command, so neither its log nor its state reaches the next one.
        // A command that makes several calls gives several lines, and one that makes none gives no
        // line.
        RecordingRenderer renderer;
        command->Execute(&renderer);
        for (const std::string& line : renderer.calls)
            lines.push_back(line);
    }
    return lines;
}

} // namespace kst::testdoc
