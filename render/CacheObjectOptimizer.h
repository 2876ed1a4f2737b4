#pragma once
// CacheObjectOptimizer: rewrites a cache object's recording before its first
// replay. Consecutive compatible geometry becomes runs of indexed triangles
// or lines in one shared table, each run one optimized command; colour and
// material changes become the runs' material indices, batch markers vanish,
// and everything that cannot be merged keeps its place between the runs.
//
// Nothing of the cache object changes until the merge is complete, so a
// failure part-way leaves the recording as it was.

#include "render/OptimizedCommandInfo.h"
#include "render/RenderOptimizer.h"

#include <memory>
#include <vector>

class XCacheObject;

class CacheObjectOptimizer : public IRenderOptimizer
{
public:
    CacheObjectOptimizer();
    ~CacheObjectOptimizer() override;

    // Offers every command of the object, then finishes.
    static void MergeCommands(XCacheObject& object);
    // The object's commands become black line segments between consecutive
    // pairs of points, in one merged run.
    static void BuildFromSegments(XCacheObject& object, int count, const CPoint3* points);

    void AddCommand(IRenderCommand* pCommand) override;
    bool SetMaterial(const CRenderMaterial& material) override;
    bool SetColor(float r, float g, float b, float a) override;
    bool AddSegment(const CPoint3* points, bool visible) override;
    bool AddPolyline(int n, const CPoint3* points, const double* colors, bool closed,
                     const BYTE* visible) override;
    bool AddQuad(const CPoint3* points, const double* colors, const CPoint3* normals) override;
    bool AddPolygon(int n, const CPoint3* points, const double* colors, const double* texCoords,
                    const CPoint3* normals) override;
    bool SetCullFace(int mode) override;

    // Ends the open run, places the cull mode, and hands the table and the
    // new list to the object; the absorbed commands are deleted.
    void Finish(XCacheObject& object);

private:
    // One command of the new list: made here and owned here until the object
    // takes it over, or (made null) one of the object's recording that keeps
    // its place.
    struct OutputCommand
    {
        std::unique_ptr<IRenderCommand> made;
        const IRenderCommand* pKept = nullptr;
    };

    void EndRun();
    void PlaceCullMode();
    // Lines carry neither normals nor texture coordinates.
    void StartLineRunIfNeeded();
    void AddLine(const CPoint3& from, const CPoint3& to);
    // One vertex with its optional normal and texture coordinate; returns its
    // index.
    std::uint32_t AddVertex(const CPoint3& point, const CPoint3* normal, const double* texCoord);
    // Appends a command made here to the output.
    void Emit(std::unique_ptr<IRenderCommand> command);

    // The new list in order. The commands of the recording that are merged
    // into the table are not listed: they go with what is left of the
    // recording when the object takes the new list.
    std::vector<OutputCommand> m_output;
    XOptimizedTableRef m_table;
    int m_currentMaterial = -1;
    int m_runStart = 0;
    int m_runLength = 0;
    int m_runType = 0;
    int m_requestedCull = 2;
    int m_emittedCull = -1;
    bool m_runHasNormals = false;
    bool m_runHasTexCoords = false;
};
