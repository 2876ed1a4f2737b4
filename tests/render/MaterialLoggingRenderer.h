#pragma once
// The recording renderer, with materials logged by what they are rather than
// by their address, so that a replay can be compared with the calls expected
// and with another replay.

#include "render/PrimitiveSet.h"
#include "render/RenderMaterial.h"
#include "tests/support/CallLine.h"
#include "tests/support/RecordingRenderer.h"

#include <string>
#include <vector>

namespace kst::rendertest
{

inline std::string MaterialText(const CRenderMaterial* pMaterial)
{
    if (pMaterial == nullptr)
        return "null";
    const MaterialColor& d = pMaterial->GetDiffuse();
    const MaterialColor& a = pMaterial->GetAmbient();
    return "{diffuse " + CallLine::Number(d.r) + " " + CallLine::Number(d.g) + " " +
           CallLine::Number(d.b) + ", ambient " + CallLine::Number(a.r) + " " +
           CallLine::Number(a.g) + " " + CallLine::Number(a.b) + ", alpha " +
           CallLine::Number(pMaterial->GetAlpha()) + "}";
}

// Computed normals carry the sign of zero products ("-0"); the calls compare
// as numbers, so a zero is written without its sign.
inline std::string WithUnsignedZeros(const std::string& line)
{
    const auto isNumberChar = [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == 'e'; };
    std::string result;
    result.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i)
    {
        const bool negativeZero = line[i] == '-' && i + 1 < line.size() && line[i + 1] == '0' &&
                                  (i == 0 || !isNumberChar(line[i - 1])) &&
                                  (i + 2 >= line.size() || !isNumberChar(line[i + 2]));
        if (!negativeZero)
            result += line[i];
    }
    return result;
}

class MaterialLoggingRenderer : public RecordingRenderer
{
public:
    // The logged calls with every zero unsigned.
    [[nodiscard]] std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const std::string& call : calls)
            lines.push_back(WithUnsignedZeros(call));
        return lines;
    }

    void SetMaterial(const CRenderMaterial* material) override
    {
        calls.push_back("SetMaterial(" + MaterialText(material) + ")");
    }

    void DrawPrimitiveSet(const XPrimitiveSet& set) override
    {
        CallLine line("DrawPrimitiveSet");
        line.Arg(static_cast<unsigned>(set.primitiveType))
            .Values(set.indices, set.indexCount)
            .Values(set.vertices, set.vertexValueCount)
            .Values(set.normals, static_cast<int>(set.normalValueCount))
            .Values(set.texCoords, static_cast<int>(set.texValueCount))
            .Arg(set.texCoordSize)
            .Arg(set.overrideColor);
        calls.push_back(line.Str() + " material " + MaterialText(set.material));
    }
};

} // namespace kst::rendertest
