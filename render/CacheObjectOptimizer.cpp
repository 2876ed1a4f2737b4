/*
 * Turns a list of render commands into runs of indexed triangles or lines over one shared table.
 * Each command is offered through MergeInto, which calls back into the methods here; a command
 * that is not absorbed keeps its place in the output. The open run is a range of table indices
 * with one primitive type, one material and one choice of normals and texture coordinates, so a
 * change to any of these must end the run first. Finish then exchanges the object's list for the
 * new one.
 */
#include "render/CacheObjectOptimizer.h"

#include "foundation/Point3.h"
#include "render/CacheObject.h"
#include "render/PrimitiveSet.h"
#include "render/RenderCommand.h"
#include "render/RenderOptimizedCommand.h"
#include "render/RenderStateCommands.h"

CacheObjectOptimizer::CacheObjectOptimizer() : m_table(new OptimizedCommandInfo) {}

CacheObjectOptimizer::~CacheObjectOptimizer() = default;

void CacheObjectOptimizer::MergeCommands(XCacheObject& object)
{
    CacheObjectOptimizer optimizer;
    // A first pass adds up the sizes so that the table is reserved once; the second pass does the
    // merging.
    XMergedSize size;
    for (const IRenderCommand* pCommand : object.GetCommands())
        pCommand->AddMergedSize(size);
    optimizer.m_table->Reserve(size.vertices, size.indices, size.normalVertices,
                               size.texCoordVertices);
    for (IRenderCommand* pCommand : object.GetCommands())
        optimizer.AddCommand(pCommand);
    optimizer.Finish(object);
}

void CacheObjectOptimizer::BuildFromSegments(XCacheObject& object, int count, const CPoint3* points)
{
    CacheObjectOptimizer optimizer;
    // Outlines are black at half transparency.
    optimizer.SetMaterial(CRenderMaterial(0.0f, 0.0f, 0.0f, 0.5f));
    // An odd point at the end is left out: a count of 5 gives the segments 0-1 and 2-3.
    for (int i = 0; i + 1 < count; i += 2)
        optimizer.AddSegment(points + i, true);
    optimizer.Finish(object);
}

void CacheObjectOptimizer::Emit(std::unique_ptr<IRenderCommand> command)
{
    m_output.push_back(OutputCommand{std::move(command), nullptr});
}

void CacheObjectOptimizer::EndRun()
{
    // With nothing in the run this does nothing, so callers may end it several times in a row. The
    // command takes the run's current type, material and flags, which is why callers change those
    // only afterwards.
    if (m_runLength <= 0)
        return;
    Emit(std::make_unique<XRenderOptimizedCommand>(m_table.Get(), m_currentMaterial, m_runStart,
                                                   m_runLength, m_runType, m_runHasNormals,
                                                   m_runHasTexCoords));
    // After a run of 6 indices from 0, the next one starts at 6. This holds only while m_runLength
    // grows by exactly the number of indices added to the table.
    m_runStart += m_runLength;
    m_runLength = 0;
}

void CacheObjectOptimizer::PlaceCullMode()
{
    // Only the mode wanted when triangles arrive counts: a change to another mode and back between
    // two triangle runs leaves no command. At the start the emitted mode is -1, so triangles
    // before any cull command get the default 2.
    if (m_requestedCull == m_emittedCull)
        return;
    m_emittedCull = m_requestedCull;
    // The triangles gathered so far belong before the cull command, under the old mode.
    EndRun();
    Emit(std::make_unique<XRenderCullFace>(m_requestedCull));
}

void CacheObjectOptimizer::StartLineRunIfNeeded()
{
    // No cull mode is placed for lines; a pending change waits for the next triangles or for
    // Finish.
    if (m_runType == static_cast<int>(PrimitiveType::Lines))
        return;
    EndRun();
    m_runType = static_cast<int>(PrimitiveType::Lines);
    m_runHasNormals = false;
    m_runHasTexCoords = false;
}

std::uint32_t CacheObjectOptimizer::AddVertex(const CPoint3& point, const CPoint3* normal,
                                              const double* texCoord)
{
    const std::uint32_t vertex = m_table->AddVertex(point);
    if (normal != nullptr)
        m_table->SetNormal(*normal, vertex);
    if (texCoord != nullptr)
        m_table->SetTexCoord(texCoord[0], texCoord[1], vertex);
    return vertex;
}

void CacheObjectOptimizer::AddLine(const CPoint3& from, const CPoint3& to)
{
    // Lines share no vertices: an open polyline of 4 points becomes 3 lines with 6 vertices and 6
    // indices.
    m_table->AddIndex(m_table->AddVertex(from));
    m_table->AddIndex(m_table->AddVertex(to));
    m_runLength += 2;
}

void CacheObjectOptimizer::AddCommand(IRenderCommand* pCommand)
{
    if (pCommand->MergeInto(this))
        return;
    // What was gathered before the kept command must be drawn before it. Only a plain pointer is
    // noted, as the object still owns the command until Finish moves it.
    EndRun();
    m_output.push_back(OutputCommand{nullptr, pCommand});
}

bool CacheObjectOptimizer::SetMaterial(const CRenderMaterial& material)
{
    const int index = m_table->FindOrAddMaterial(material);
    // A material found at the current index does not split the run. Before the first material the
    // index is -1.
    const bool changed = index != m_currentMaterial;
    // The run so far keeps the material it was drawn with.
    if (changed)
        EndRun();
    m_currentMaterial = index;
    return changed;
}

bool CacheObjectOptimizer::SetColor(float r, float g, float b, float a)
{
    return SetMaterial(CRenderMaterial(r, g, b, a));
}

bool CacheObjectOptimizer::SetCullFace(int mode)
{
    m_requestedCull = mode;
    // Once a cull command is out, changes are placed lazily before the next
    // triangles; the first cull command of the list stays where it is.
    if (m_emittedCull != -1)
        return true;
    // False leaves the command itself to set the mode, so it is noted as already emitted. If
    // triangles came earlier, PlaceCullMode has already put out the default and this point is not
    // reached.
    m_emittedCull = mode;
    return false;
}

bool CacheObjectOptimizer::AddSegment(const CPoint3* points, bool visible)
{
    // A hidden segment counts as merged, so it vanishes from the new list without adding vertices.
    if (!visible)
        return true;
    StartLineRunIfNeeded();
    AddLine(points[0], points[1]);
    return true;
}

bool CacheObjectOptimizer::AddPolyline(int n, const CPoint3* points, const double* colors,
                                       bool closed, const BYTE* visible)
{
    // Colours per point have no place in the table. The refusal comes before any state changes.
    if (colors != nullptr)
        return false;
    StartLineRunIfNeeded();
    for (int i = 1; i < n; ++i)
    {
        // The flag at i - 1 belongs to the line from point i - 1 to point i.
        if (visible == nullptr || visible[i - 1] != 0)
            AddLine(points[i - 1], points[i]);
    }
    if (closed && n > 0)
        AddLine(points[n - 1], points[0]);
    return true;
}

bool CacheObjectOptimizer::AddQuad(const CPoint3* points, const double* colors,
                                   const CPoint3* normals)
{
    if (colors != nullptr)
        return false;
    // Each check below ends the run before changing its own field. Once one has done so the run is
    // empty, so several differences at once still give a single run command.
    if (m_runType != static_cast<int>(PrimitiveType::Triangles))
    {
        EndRun();
        m_runType = static_cast<int>(PrimitiveType::Triangles);
    }
    PlaceCullMode();
    if (m_runHasTexCoords)
    {
        EndRun();
        m_runHasTexCoords = false;
    }
    if (m_runHasNormals != (normals != nullptr))
    {
        EndRun();
        m_runHasNormals = normals != nullptr;
    }
    std::uint32_t vertex[4];
    for (int i = 0; i < 4; ++i)
        vertex[i] = AddVertex(points[i], normals != nullptr ? &normals[i] : nullptr, nullptr);
    // Two triangles share the diagonal from corner 0 to corner 2, so 4 vertices serve 6 indices.
    for (int corner : {0, 1, 2, 0, 2, 3})
        m_table->AddIndex(vertex[corner]);
    m_runLength += 6;
    return true;
}

bool CacheObjectOptimizer::AddPolygon(int n, const CPoint3* points, const double* colors,
                                      const double* texCoords, const CPoint3* normals)
{
    if (colors != nullptr)
        return false;
    // Fewer than three points make no triangle; the command is absorbed and draws nothing.
    if (n <= 2)
        return true;
    if (m_runType != static_cast<int>(PrimitiveType::Triangles))
    {
        EndRun();
        m_runType = static_cast<int>(PrimitiveType::Triangles);
    }
    PlaceCullMode();
    if (m_runHasTexCoords != (texCoords != nullptr))
    {
        EndRun();
        m_runHasTexCoords = texCoords != nullptr;
    }
    if (m_runHasNormals != (normals != nullptr))
    {
        EndRun();
        m_runHasNormals = normals != nullptr;
    }
    // A fan around the first point; every vertex is added once, in order.
    const std::uint32_t first = m_table->AddVertices(n, points, normals, texCoords);
    m_table->AddFanIndices(first, n);
    // A fan over n points has n - 2 triangles: 5 points give 3 triangles and 9 indices.
    m_runLength += 3 * (n - 2);
    return true;
}

void CacheObjectOptimizer::Finish(XCacheObject& object)
{
    EndRun();
    // A list that never placed a cull mode (one without triangles) ends with
    // the default, back faces.
    PlaceCullMode();
    m_table->Trim();
    XRenderCommandList::Commands merged;
    // The last step that can fail: the object is as it was until here.
    merged.reserve(m_output.size());
    XRenderCommandList::Commands recorded = object.TakeCommands();
    // The commands that keep their place come in the recording's order.
    auto next = recorded.begin();
    for (OutputCommand& command : m_output)
    {
        if (command.made != nullptr)
        {
            merged.push_back(std::move(command.made));
            continue;
        }
        // The search only moves forward. With A, B, C, D recorded and B and C merged, the output
        // is A, a run, D: after A is moved, the search for D steps over B and C, which stay behind
        // in the recording.
        while (next != recorded.end() && next->get() != command.pKept)
            ++next;
        if (next != recorded.end())
            merged.push_back(std::move(*next++));
    }
    m_output.clear();
    object.CommitMerge(std::move(merged), m_table);
    // What is left of the recording was merged into the table: deleted here.
}
