#pragma once
// IRenderOptimizer: what a render command can hand its data to when a cache
// object merges its recording. A true result means the optimizer absorbed the
// call, so the command that made it leaves the list.

#include <windows.h>

class CPoint3;
class CRenderMaterial;
class IRenderCommand;

class IRenderOptimizer
{
public:
    virtual ~IRenderOptimizer() = default;

    // Offers one command: merged into the table, or kept in the output.
    virtual void AddCommand(IRenderCommand* pCommand) = 0;
    // Make the material (or the material of a colour) current; true when the
    // current material changed.
    virtual bool SetMaterial(const CRenderMaterial& material) = 0;
    virtual bool SetColor(float r, float g, float b, float a) = 0;
    // points: two consecutive end points.
    virtual bool AddSegment(const CPoint3* points, bool visible) = 0;
    virtual bool AddPolyline(int n, const CPoint3* points, const double* colors, bool closed,
                             const BYTE* visible) = 0;
    // Four points, colours and normals (either may be null).
    virtual bool AddQuad(const CPoint3* points, const double* colors, const CPoint3* normals) = 0;
    virtual bool AddPolygon(int n, const CPoint3* points, const double* colors,
                            const double* texCoords, const CPoint3* normals) = 0;
    virtual bool SetCullFace(int mode) = 0;
};
