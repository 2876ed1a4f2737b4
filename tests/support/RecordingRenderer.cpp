/*
 * A renderer that draws nothing: each call is turned into a CallLine text and logged, so a test
 * can compare what was asked for with what it expects. Queries are logged like the drawing calls
 * and answer from members, most of which no call here changes. A little state does follow the
 * calls: render flags, line width, cull mode, ambient light and the loaded matrix with its stack.
 * Picking renders the scene once in pick mode, so the scene's calls join the log, and then answers
 * with the hits held in pickHits.
 */
#include "tests/support/RecordingRenderer.h"

#include "foundation/Point3.h"
#include "foundation/Region.h"
#include "render/IScene.h"
#include "render/PrimitiveSet.h"

#include <algorithm>
#include <utility>

namespace
{

// Colours and texture coordinates of n vertices.
constexpr int kColorValues = 3;
// With these two counts, a polygon of 5 points logs 15 colour values and 10 texture coordinate
// values.
constexpr int kTexValues = 2;

// Adds the fields of a primitive set to a line that already has its call name, so both ways of
// drawing a set are logged alike. The counts in the set are numbers of values, not of vertices,
// and are used as they are. The result refers to the caller's line, which must still exist when it
// is logged.
CallLine& SetArgs(CallLine& line, const XPrimitiveSet& set)
{
    return line.Arg(static_cast<unsigned>(set.primitiveType))
        .Values(set.indices, set.indexCount)
        .Values(set.vertices, set.vertexValueCount)
        .Values(set.normals, static_cast<int>(set.normalValueCount))
        .Values(set.texCoords, static_cast<int>(set.texValueCount))
        .Arg(set.texCoordSize)
        .Arg(set.overrideColor)
        .Color(set.overrideColorValue)
        .Pointer(set.material);
}

} // namespace

RecordingRenderer::RecordingRenderer()
{
    // Gives GetCurrentMatrix a definite answer before the first LoadMatrix.
    currentMatrix.SetIdentity();
}

void RecordingRenderer::SetClearColor(float r, float g, float b, float a)
{
    Log(CallLine("SetClearColor").Arg(r).Arg(g).Arg(b).Arg(a));
}

void RecordingRenderer::SetColorf(float r, float g, float b, float a, int unused)
{
    // The last argument is logged in spite of its name, so a test sees what the caller passed.
    Log(CallLine("SetColorf").Arg(r).Arg(g).Arg(b).Arg(a).Arg(unused));
}

void RecordingRenderer::SetColor(float r, float g, float b, float a)
{
    Log(CallLine("SetColor").Arg(r).Arg(g).Arg(b).Arg(a));
}

void RecordingRenderer::DrawPrimitiveSetNow(const XPrimitiveSet& set)
{
    // The line needs a name because SetArgs takes a non-const reference, which cannot bind to a
    // temporary.
    CallLine line("DrawPrimitiveSetNow");
    Log(SetArgs(line, set));
}

void RecordingRenderer::ApplyViewAndLights()
{
    Log(CallLine("ApplyViewAndLights"));
}

void RecordingRenderer::RenderWithShadows(IScene& scene, int value)
{
    Log(CallLine("RenderWithShadows").Pointer(&scene).Arg(value));
    // The base class's own implementation runs after the line is logged, so whatever it calls on
    // this renderer is logged below it.
    IRenderer::RenderWithShadows(scene, value);
}

// Only logs the request; the buffer keeps the bytes that the caller had in it.
void RecordingRenderer::ReadPixels(BYTE* buffer, unsigned width, unsigned height,
                                   unsigned bytesPerRow, int x, int y)
{
    Log(CallLine("ReadPixels")
            .Pointer(buffer)
            .Arg(width)
            .Arg(height)
            .Arg(bytesPerRow)
            .Arg(x)
            .Arg(y));
}

// The recorder is logged but not kept, so later calls still go to this renderer's own log.
void RecordingRenderer::BeginCacheObject(XCacheObjectRecorder& recorder)
{
    Log(CallLine("BeginCacheObject").Pointer(&recorder));
}

IMesh* RecordingRenderer::CreateCylinderMesh(double height, double radius, int slices, int stacks)
{
    Log(CallLine("CreateCylinderMesh").Arg(height).Arg(radius).Arg(slices).Arg(stacks));
    // No mesh is made. Code under test has to cope with null, and a draw call that is handed this
    // result logs a null mesh.
    return nullptr;
}

void RecordingRenderer::DrawMeshBetween(const CPoint3& p0, const CPoint3& p1, IMesh* mesh)
{
    Log(CallLine("DrawMeshBetween").Arg(p0).Arg(p1).Pointer(mesh));
}

IMesh* RecordingRenderer::CreateSphereMesh(double radius, int slices, int stacks)
{
    Log(CallLine("CreateSphereMesh").Arg(radius).Arg(slices).Arg(stacks));
    return nullptr;
}

void RecordingRenderer::DrawMeshAt(const CPoint3& position, IMesh* mesh)
{
    Log(CallLine("DrawMeshAt").Arg(position).Pointer(mesh));
}

void RecordingRenderer::DrawMesh(IMesh* mesh)
{
    Log(CallLine("DrawMesh").Pointer(mesh));
}

bool RecordingRenderer::SupportsBitmapRendering()
{
    Log(CallLine("SupportsBitmapRendering"));
    // The answer is preset and does not depend on earlier calls; the query still leaves a line,
    // which a comparison of the whole log must expect.
    return supportsBitmapRendering;
}

bool RecordingRenderer::IsReservedCapability()
{
    Log(CallLine("IsReservedCapability"));
    return false;
}

IRenderer* RecordingRenderer::CreateCompatibleRenderer()
{
    Log(CallLine("CreateCompatibleRenderer"));
    // The new renderer starts from its defaults: the flags, matrices and preset answers of this
    // one are not passed on, and its calls go to its own log. It comes from a plain new, and no
    // pointer to it is kept here.
    return new RecordingRenderer;
}

void RecordingRenderer::SetRenderFlags(int flags)
{
    Log(CallLine("SetRenderFlags").Arg(flags));
    // Replaces the flags as a whole; flags set earlier are not kept unless the caller passes them
    // again.
    renderFlags = flags;
}

int RecordingRenderer::GetRenderFlags()
{
    Log(CallLine("GetRenderFlags"));
    return renderFlags;
}

bool RecordingRenderer::SetupOffscreen(HWND window, int width, int height)
{
    Log(CallLine("SetupOffscreen").Pointer(window).Arg(width).Arg(height));
    // The result is preset and the offscreen member stays as it was, so IsOffscreen answers the
    // same before and after this call.
    return setupResult;
}

void RecordingRenderer::ReleaseOffscreen()
{
    Log(CallLine("ReleaseOffscreen"));
}

bool RecordingRenderer::IsOffscreen()
{
    Log(CallLine("IsOffscreen"));
    return offscreen;
}

bool RecordingRenderer::IsSoftwareRenderer()
{
    Log(CallLine("IsSoftwareRenderer"));
    return softwareRenderer;
}

void RecordingRenderer::SetCamera(const XRenderCamera* camera)
{
    Log(CallLine("SetCamera").Pointer(camera));
}

float RecordingRenderer::GetAspectRatio()
{
    Log(CallLine("GetAspectRatio"));
    return aspectRatio;
}

// Leaves the orthographic member alone: the projection that IsOrthographic and IsPerspective
// report is not switched by this call.
void RecordingRenderer::SetOrtho(float left, float right, float bottom, float top)
{
    Log(CallLine("SetOrtho").Arg(left).Arg(right).Arg(bottom).Arg(top));
}

bool RecordingRenderer::IsOrthographic()
{
    Log(CallLine("IsOrthographic"));
    return orthographic;
}

bool RecordingRenderer::IsPerspective()
{
    Log(CallLine("IsPerspective"));
    // Derived from the same member as IsOrthographic, so exactly one of the two is true.
    return !orthographic;
}

void RecordingRenderer::SetClipBox(const CRegion3* box)
{
    CallLine line("SetClipBox");
    // A null box is logged as a null pointer, as there is no region to take the values from.
    if (box)
        line.Arg(*box);
    else
        line.Pointer(nullptr);
    Log(line);
}

double RecordingRenderer::GetViewDistance()
{
    Log(CallLine("GetViewDistance"));
    return viewDistance;
}

float RecordingRenderer::GetLineWidth()
{
    Log(CallLine("GetLineWidth"));
    return lineWidth;
}

void RecordingRenderer::SetLineWidth(float width)
{
    Log(CallLine("SetLineWidth").Arg(width));
    // Kept so that code which reads the width, changes it and puts it back gets its own value
    // again.
    lineWidth = width;
}

int RecordingRenderer::SetCullFace(int mode)
{
    Log(CallLine("SetCullFace").Arg(mode));
    // Returns the mode that was set before, so a caller can restore it: after SetCullFace(1),
    // SetCullFace(2) returns 1 and leaves 2 in place.
    return std::exchange(cullMode, mode);
}

void RecordingRenderer::SetPolygonMode(int face, int mode)
{
    Log(CallLine("SetPolygonMode").Arg(face).Arg(mode));
}

void RecordingRenderer::SetPolygonOffset(int kind, float factor, float units)
{
    Log(CallLine("SetPolygonOffset").Arg(kind).Arg(factor).Arg(units));
}

void RecordingRenderer::SetDepthRange(float nearValue, float farValue)
{
    Log(CallLine("SetDepthRange").Arg(nearValue).Arg(farValue));
}

void RecordingRenderer::DrawPoint(const CPoint3& point)
{
    Log(CallLine("DrawPoint").Arg(point));
}

void RecordingRenderer::DrawPointWithNormal(const CPoint3& point, const CPoint3& normal)
{
    Log(CallLine("DrawPointWithNormal").Arg(point).Arg(normal));
}

// The count comes first and sets the length of each list: for n = 4 there are 4 points, 12 colour
// values and 4 visibility flags. The arrays passed must be that long.
void RecordingRenderer::DrawPolyline(int n, const CPoint3* points, const double* colors,
                                     bool closed, const BYTE* visibleFlags)
{
    Log(CallLine("DrawPolyline")
            .Arg(n)
            .Points(points, n)
            .Values(colors, kColorValues * n)
            .Arg(closed)
            .Flags(visibleFlags, n));
}

void RecordingRenderer::DrawPolylineWithNormals(int n, const CPoint3* points,
                                                const CPoint3* normals, bool closed,
                                                const BYTE* visibleFlags)
{
    Log(CallLine("DrawPolylineWithNormals")
            .Arg(n)
            .Points(points, n)
            .Points(normals, n)
            .Arg(closed)
            .Flags(visibleFlags, n));
}

// Begin and end calls are not checked for pairing; a missing or doubled one shows only as a line
// in the log. The same goes for triangles and quads.
void RecordingRenderer::BeginSegments()
{
    Log(CallLine("BeginSegments"));
}

// A segment takes two points and one flag for the whole of it, unlike the polylines with their
// flag for each point.
void RecordingRenderer::DrawSegment(const CPoint3* points, bool segmentVisible)
{
    Log(CallLine("DrawSegment").Points(points, 2).Arg(segmentVisible));
}

void RecordingRenderer::EndSegments()
{
    Log(CallLine("EndSegments"));
}

// Logs two texture values for each point after the three colour values. DrawComplexPolygon and
// DrawTriangleStripColored log the same arguments in the same order, so only the call name tells
// the three apart.
void RecordingRenderer::DrawPolygon(int n, const CPoint3* points, const double* colors,
                                    const double* texCoords)
{
    Log(CallLine("DrawPolygon")
            .Arg(n)
            .Points(points, n)
            .Values(colors, kColorValues * n)
            .Values(texCoords, kTexValues * n));
}

void RecordingRenderer::DrawPolygonWithNormals(int n, const CPoint3* points, const CPoint3* normals,
                                               const double* colors, const double* texCoords)
{
    Log(CallLine("DrawPolygonWithNormals")
            .Arg(n)
            .Points(points, n)
            .Points(normals, n)
            .Values(colors, kColorValues * n)
            .Values(texCoords, kTexValues * n));
}

void RecordingRenderer::DrawComplexPolygon(int n, const CPoint3* points, const double* colors,
                                           const double* texCoords)
{
    Log(CallLine("DrawComplexPolygon")
            .Arg(n)
            .Points(points, n)
            .Values(colors, kColorValues * n)
            .Values(texCoords, kTexValues * n));
}

void RecordingRenderer::DrawTriangleStripColored(int n, const CPoint3* points, const double* colors,
                                                 const double* texCoords)
{
    Log(CallLine("DrawTriangleStripColored")
            .Arg(n)
            .Points(points, n)
            .Values(colors, kColorValues * n)
            .Values(texCoords, kTexValues * n));
}

// Takes normals where the coloured strip takes colours, so the second list holds n points rather
// than 3 * n values.
void RecordingRenderer::DrawTriangleStrip(int n, const CPoint3* points, const CPoint3* normals,
                                          const double* texCoords)
{
    Log(CallLine("DrawTriangleStrip")
            .Arg(n)
            .Points(points, n)
            .Points(normals, n)
            .Values(texCoords, kTexValues * n));
}

void RecordingRenderer::BeginTriangles()
{
    Log(CallLine("BeginTriangles"));
}

// No count is logged, as a triangle has three corners: 3 points and 9 colour values.
void RecordingRenderer::DrawTriangleColored(const CPoint3* points, const double* colors)
{
    Log(CallLine("DrawTriangleColored").Points(points, 3).Values(colors, kColorValues * 3));
}

void RecordingRenderer::DrawTriangle(const CPoint3* points, const CPoint3* normals,
                                     const double* texCoords)
{
    Log(CallLine("DrawTriangle")
            .Points(points, 3)
            .Points(normals, 3)
            .Values(texCoords, kTexValues * 3));
}

void RecordingRenderer::DrawTriangleNormalColor(const CPoint3* points, const CPoint3* normals,
                                                const double* colors)
{
    Log(CallLine("DrawTriangleNormalColor")
            .Points(points, 3)
            .Points(normals, 3)
            .Values(colors, kColorValues * 3));
}

// For one triangle the log holds 3 points, 3 normals, 9 colour values and 6 texture values, in
// that order.
void RecordingRenderer::DrawTriangleFull(const CPoint3* points, const CPoint3* normals,
                                         const double* colors, const double* texCoords)
{
    Log(CallLine("DrawTriangleFull")
            .Points(points, 3)
            .Points(normals, 3)
            .Values(colors, kColorValues * 3)
            .Values(texCoords, kTexValues * 3));
}

void RecordingRenderer::EndTriangles()
{
    Log(CallLine("EndTriangles"));
}

void RecordingRenderer::BeginQuads()
{
    Log(CallLine("BeginQuads"));
}

// RecordedCommands writes recorded quads under this name with the same counts, 4 points and 12
// values. Keep the two in step, or recorded and direct drawing will no longer compare equal.
void RecordingRenderer::DrawQuadColored(const CPoint3* points, const double* colors)
{
    Log(CallLine("DrawQuadColored").Points(points, 4).Values(colors, kColorValues * 4));
}

void RecordingRenderer::DrawQuad(const CPoint3* points, const CPoint3* normals,
                                 const double* texCoords)
{
    Log(CallLine("DrawQuad")
            .Points(points, 4)
            .Points(normals, 4)
            .Values(texCoords, kTexValues * 4));
}

void RecordingRenderer::DrawQuadNormalColor(const CPoint3* points, const CPoint3* normals,
                                            const double* colors)
{
    Log(CallLine("DrawQuadNormalColor")
            .Points(points, 4)
            .Points(normals, 4)
            .Values(colors, kColorValues * 4));
}

// The counts for one quad are 4 points, 4 normals, 12 colour values and 8 texture values.
void RecordingRenderer::DrawQuadFull(const CPoint3* points, const CPoint3* normals,
                                     const double* colors, const double* texCoords)
{
    Log(CallLine("DrawQuadFull")
            .Points(points, 4)
            .Points(normals, 4)
            .Values(colors, kColorValues * 4)
            .Values(texCoords, kTexValues * 4));
}

void RecordingRenderer::EndQuads()
{
    Log(CallLine("EndQuads"));
}

// Same arguments as DrawPrimitiveSetNow; the name in the log shows which of the two was called.
void RecordingRenderer::DrawPrimitiveSet(const XPrimitiveSet& set)
{
    CallLine line("DrawPrimitiveSet");
    Log(SetArgs(line, set));
}

void RecordingRenderer::DrawCone(const CPoint3& apex, const CPoint3& direction, double height,
                                 double radius, int slices, int stacks)
{
    Log(CallLine("DrawCone")
            .Arg(apex)
            .Arg(direction)
            .Arg(height)
            .Arg(radius)
            .Arg(slices)
            .Arg(stacks));
}

void RecordingRenderer::DrawCylinder(const CPoint3& p0, const CPoint3& p1, double radius,
                                     int slices, int stacks)
{
    Log(CallLine("DrawCylinder").Arg(p0).Arg(p1).Arg(radius).Arg(slices).Arg(stacks));
}

void RecordingRenderer::DrawCircle(const CPoint3& center, const CPoint3& axisPoint, double radius,
                                   int slices, bool filled)
{
    Log(CallLine("DrawCircle").Arg(center).Arg(axisPoint).Arg(radius).Arg(slices).Arg(filled));
}

// The angles are logged as passed, with no conversion of units or range.
void RecordingRenderer::DrawArc(const CPoint3& center, const CPoint3& axisPoint, double radius,
                                double startAngle, double sweepAngle, int slices, bool filled)
{
    Log(CallLine("DrawArc")
            .Arg(center)
            .Arg(axisPoint)
            .Arg(radius)
            .Arg(startAngle)
            .Arg(sweepAngle)
            .Arg(slices)
            .Arg(filled));
}

void RecordingRenderer::DrawEllipse(const CPoint3& center, double radiusX, double radiusY,
                                    int slices, bool filled)
{
    Log(CallLine("DrawEllipse").Arg(center).Arg(radiusX).Arg(radiusY).Arg(slices).Arg(filled));
}

void RecordingRenderer::DrawSphere(const CPoint3& center, double radius, int slices, int stacks)
{
    Log(CallLine("DrawSphere").Arg(center).Arg(radius).Arg(slices).Arg(stacks));
}

void RecordingRenderer::DrawBox(const CPoint3& minimum, const CPoint3& maximum)
{
    Log(CallLine("DrawBox").Arg(minimum).Arg(maximum));
}

// Pick names are only logged, here and in SetPickName. They have no influence on the hits, whose
// names come from pickHits.
void RecordingRenderer::LoadName(unsigned name)
{
    Log(CallLine("LoadName").Arg(name));
}

void RecordingRenderer::SetPickName(unsigned name)
{
    Log(CallLine("SetPickName").Arg(name));
}

// Shared by PickAll and PickNearest. The scene is rendered for the calls it makes, not to find
// hits: the result is a sorted copy of pickHits, nearest first.
std::vector<XHitTestRecord> RecordingRenderer::RunPick(IScene& scene)
{
    const int savedFlags = renderFlags;
    // Set on the member directly, so the log gets no SetRenderFlags line, while a scene that asks
    // for the flags during the rendering sees pick mode.
    renderFlags |= RenderFlag::PickMode;
    scene.Render(*this, 0);
    renderFlags = savedFlags;
    // Sorting a copy leaves pickHits in its own order for the next pick.
    std::vector<XHitTestRecord> hits = pickHits;
    // Stable, so hits of equal depth keep their order: depths 0.5, 0.2, 0.5 come out as 0.2, then
    // the first 0.5, then the second.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const XHitTestRecord& a, const XHitTestRecord& b)
                     { return a.minDepth < b.minDepth; });
    return hits;
}

bool RecordingRenderer::PickAll(int x, int y, IScene& scene, std::vector<XHitTestRecord>& hits)
{
    Log(CallLine("PickAll").Arg(x).Arg(y).Pointer(&scene));
    // Replaces whatever the caller's list held. The position is logged but does not select among
    // the hits.
    hits = RunPick(scene);
    return !hits.empty();
}

unsigned RecordingRenderer::PickNearest(int x, int y, IScene& scene)
{
    Log(CallLine("PickNearest").Arg(x).Arg(y).Pointer(&scene));
    const std::vector<XHitTestRecord> hits = RunPick(scene);
    // The first hit is the nearest after RunPick's sort. 0 stands for no hit, so a hit named 0
    // looks the same to the caller.
    return hits.empty() ? 0u : hits.front().name;
}

void RecordingRenderer::SetFont(const CString& faceName)
{
    Log(CallLine("SetFont").Text(faceName.str()));
}

void RecordingRenderer::DrawText(const CString& text, double* size)
{
    // The two size values are logged as the caller passed them; no text is measured and nothing is
    // written back.
    Log(CallLine("DrawText").Text(text.str()).Values(size, 2));
}

void RecordingRenderer::DrawLabelText(const CString& text)
{
    Log(CallLine("DrawLabelText").Text(text.str()));
}

// Only the pointer is logged. The light is not kept, so this call does not prolong its life.
void RecordingRenderer::SetLight(int index, std::shared_ptr<CLight> light)
{
    Log(CallLine("SetLight").Arg(index).Pointer(light.get()));
}

void RecordingRenderer::SetAmbientLight(float r, float g, float b, float a)
{
    Log(CallLine("SetAmbientLight").Arg(r).Arg(g).Arg(b).Arg(a));
    // Remembered for GetAmbientLight, which hands the four values back and needs four valid
    // pointers.
    ambient[0] = r;
    ambient[1] = g;
    ambient[2] = b;
    ambient[3] = a;
}

void RecordingRenderer::GetAmbientLight(float* r, float* g, float* b, float* a)
{
    Log(CallLine("GetAmbientLight"));
    *r = ambient[0];
    *g = ambient[1];
    *b = ambient[2];
    *a = ambient[3];
}

void RecordingRenderer::SetMaterial(const CRenderMaterial* material)
{
    Log(CallLine("SetMaterial").Pointer(material));
}

void RecordingRenderer::ClearTextureCache()
{
    Log(CallLine("ClearTextureCache"));
}

void RecordingRenderer::EnableAlpha(bool enable)
{
    Log(CallLine("EnableAlpha").Arg(enable));
}

void RecordingRenderer::SetBlendFunc(int sourceFactor, int destinationFactor)
{
    Log(CallLine("SetBlendFunc").Arg(sourceFactor).Arg(destinationFactor));
}

void RecordingRenderer::SetDepthFunc(int function, bool depthWrites)
{
    Log(CallLine("SetDepthFunc").Arg(function).Arg(depthWrites));
}

// Only the point is logged. x and y are not written, so a caller that reads them afterwards gets
// its own earlier values.
void RecordingRenderer::ProjectPoint(const CPoint3& point, int* x, int* y)
{
    Log(CallLine("ProjectPoint").Arg(point));
}

// As with ProjectPoint, the input is logged and the two result points stay untouched.
void RecordingRenderer::UnprojectPoint(const int window[2], CPoint3* nearPoint, CPoint3* farPoint)
{
    Log(CallLine("UnprojectPoint").Values(window, 2));
}

void RecordingRenderer::PushMatrix()
{
    Log(CallLine("PushMatrix"));
    // Saves a copy; the current matrix stays in force until it is replaced. Load A, push, load B,
    // pop brings back A.
    m_matrixStack.push_back(currentMatrix);
}

void RecordingRenderer::PopMatrix()
{
    Log(CallLine("PopMatrix"));
    // A pop without a push is logged and leaves the matrix alone, as back() on an empty vector is
    // undefined.
    if (!m_matrixStack.empty())
    {
        currentMatrix = m_matrixStack.back();
        m_matrixStack.pop_back();
    }
}

// Not multiplied into currentMatrix. Like Translate, Rotate and Scale it is only logged, so
// GetCurrentMatrix still gives the matrix last loaded or popped.
void RecordingRenderer::MultMatrix(const CMatrix& matrix)
{
    Log(CallLine("MultMatrix").Arg(matrix));
}

void RecordingRenderer::LoadMatrix(const CMatrix& matrix)
{
    Log(CallLine("LoadMatrix").Arg(matrix));
    currentMatrix = matrix;
}

void RecordingRenderer::Translate(float x, float y, float z)
{
    Log(CallLine("Translate").Arg(x).Arg(y).Arg(z));
}

void RecordingRenderer::Rotate(float angle, float x, float y, float z)
{
    Log(CallLine("Rotate").Arg(angle).Arg(x).Arg(y).Arg(z));
}

void RecordingRenderer::Scale(float x, float y, float z)
{
    Log(CallLine("Scale").Arg(x).Arg(y).Arg(z));
}

bool RecordingRenderer::IsBoxVisible(const CRegion3& box)
{
    Log(CallLine("IsBoxVisible").Arg(box));
    // One preset answer serves the box, the single point and the list of points, so a test
    // switches all three visibility checks together.
    return visible;
}

void RecordingRenderer::GetCurrentMatrix(CMatrix& matrix)
{
    Log(CallLine("GetCurrentMatrix"));
    matrix = currentMatrix;
}

bool RecordingRenderer::IsPointVisible(const CPoint3& point)
{
    Log(CallLine("IsPointVisible").Arg(point));
    return visible;
}

bool RecordingRenderer::ArePointsVisible(int n, const CPoint3* points)
{
    Log(CallLine("ArePointsVisible").Arg(n).Points(points, n));
    return visible;
}
