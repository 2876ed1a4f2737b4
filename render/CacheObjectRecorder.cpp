/*
 * Records drawing calls as command objects in a cache object and sends other renderer calls to the
 * renderer that owns that object. A recorded call builds an IRenderCommand and hands it to Record,
 * which appends it; polygons first try AppendToPolygonRun, which may merge them with the command
 * before. A forwarded call looks up Owner, acts on it at once and leaves nothing in the recording.
 * Both paths depend on m_cacheObject, which RecordInto sets and GetCacheObject hands out and
 * replaces. So RecordInto has to come before calls that need an owner, and GetCacheObject after
 * the last call that belongs to the recording.
 */
#include "render/CacheObjectRecorder.h"

#include "foundation/Matrix.h"
#include "render/CacheObjectRendererBase.h"
#include "render/HitTestRecord.h"
#include "render/IScene.h"
#include "render/RenderBatchCommands.h"
#include "render/RenderMaterialCommand.h"
#include "render/RenderPolygon.h"
#include "render/RenderPolygonRun.h"
#include "render/RenderPolyline.h"
#include "render/RenderQuad.h"
#include "render/RenderSegment.h"
#include "render/RenderShapeCommands.h"
#include "render/RenderStateCommands.h"
#include "render/RenderTransformCommands.h"

XCacheObjectRecorder::XCacheObjectRecorder() = default;

XCacheObjectRecorder::~XCacheObjectRecorder() = default;

// The local handle keeps the finished object alive while the member is reset. Because the member
// is replaced, later drawing calls cannot add to a recording the caller already holds, and a
// second call returns a different, empty recording. Forwarding stops here too, until RecordInto
// supplies an owned object again.
RCXCacheObject XCacheObjectRecorder::GetCacheObject()
{
    RCXCacheObject recorded = m_cacheObject;
    m_cacheObject = RCXCacheObject();
    return recorded;
}

// XCacheObjectRenderer::BeginCacheObject passes in the handle it has just put in its own list, so
// the renderer and the recorder refer to the same object. A caller that still wants the previous
// recording has to fetch it with GetCacheObject first.
void XCacheObjectRecorder::RecordInto(const RCXCacheObject& handle)
{
    m_cacheObject = handle;
}

// Looked up afresh for every call and not to be stored: the owner is detached when its renderer is
// destroyed or releases the object, and RecordInto or GetCacheObject can change the object itself.
// Callers have to handle null.
IRenderer* XCacheObjectRecorder::Owner() const noexcept
{
    return m_cacheObject ? m_cacheObject->GetOwner() : nullptr;
}

// Takes ownership of the command and passes it to the cache object, so commands lie there in call
// order. A dropped command is destroyed on return, and the caller is not told.
void XCacheObjectRecorder::Record(std::unique_ptr<IRenderCommand> command)
{
    // Without a cache object the command is dropped.
    if (m_cacheObject)
        m_cacheObject->AppendCommand(std::move(command));
}

// IRendererBase

bool XCacheObjectRecorder::SetupGraphics(HWND window, XCMemDC* memoryDC, bool drawIntoBitmap,
                                         bool softwareRequested)
{
    // False covers both a missing owner and an owner whose set-up failed; the caller cannot tell
    // them apart.
    IRenderer* pOwner = Owner();
    return pOwner != nullptr &&
           pOwner->SetupGraphics(window, memoryDC, drawIntoBitmap, softwareRequested);
}

void XCacheObjectRecorder::SetViewport(int x, int y, int width, int height)
{
    if (IRenderer* pOwner = Owner())
        pOwner->SetViewport(x, y, width, height);
}

// The caller's callable goes to the owner here, unlike in EndFrame. Without an owner it is
// destroyed without being run.
void XCacheObjectRecorder::BeginFrame(std::function<void()> callable)
{
    if (IRenderer* pOwner = Owner())
        pOwner->BeginFrame(std::move(callable));
}

// The owner gets a lambda that does nothing and not an empty std::function, because calling an
// empty one throws std::bad_function_call. The caller's callable is destroyed unrun, so nothing
// may depend on its side effects.
void XCacheObjectRecorder::EndFrame(std::function<void()> callable)
{
    // The frame is the owner's; what the caller wanted done at its end does
    // not belong to a recording.
    if (IRenderer* pOwner = Owner())
        pOwner->EndFrame([] {});
}

// The owner is not involved, so this works without one and selects no graphics context. The
// callable must not be empty, and its result is returned unchanged.
int XCacheObjectRecorder::RunWithContext(std::function<int()> callable)
{
    return callable();
}

void XCacheObjectRecorder::MakeCurrent() {}

// Frame, set-up and meshes.

void XCacheObjectRecorder::SetClearColor(float r, float g, float b, float a)
{
    if (IRenderer* pOwner = Owner())
        pOwner->SetClearColor(r, g, b, a);
}

// Records the same command as SetColor; the last argument has no effect on it.
void XCacheObjectRecorder::SetColorf(float r, float g, float b, float a, int unused)
{
    Record(std::make_unique<XRenderColor>(r, g, b, a));
}

void XCacheObjectRecorder::SetColor(float r, float g, float b, float a)
{
    Record(std::make_unique<XRenderColor>(r, g, b, a));
}

// Goes straight to the owner, so the set is drawn while recording and is not among the recorded
// commands.
void XCacheObjectRecorder::DrawPrimitiveSetNow(const XPrimitiveSet& set)
{
    if (IRenderer* pOwner = Owner())
        pOwner->DrawPrimitiveSetNow(set);
}

void XCacheObjectRecorder::ApplyViewAndLights()
{
    if (IRenderer* pOwner = Owner())
        pOwner->ApplyViewAndLights();
}

// The recorder passes itself as the renderer, so the calls the scene makes come back through the
// methods here, and each is recorded or forwarded by its own rule. The owner's RenderWithShadows
// is not called, so any shadow work it does is left out.
void XCacheObjectRecorder::RenderWithShadows(IScene& scene, int value)
{
    scene.Render(*this, value);
}

// Without an owner the buffer is left as it was, so the caller should not take its contents for
// pixels.
void XCacheObjectRecorder::ReadPixels(BYTE* buffer, unsigned width, unsigned height,
                                      unsigned bytesPerRow, int x, int y)
{
    if (IRenderer* pOwner = Owner())
        pOwner->ReadPixels(buffer, width, height, bytesPerRow, x, y);
}

// A recorder does not hand out cache objects. The recorder passed in keeps the object it already
// has.
void XCacheObjectRecorder::BeginCacheObject(XCacheObjectRecorder& recorder) {}

// Meshes are not supported while recording: both create methods return null, and the three mesh
// drawing methods ignore their arguments. Callers have to be ready for a null mesh.
IMesh* XCacheObjectRecorder::CreateCylinderMesh(double height, double radius, int slices,
                                                int stacks)
{
    return nullptr;
}

void XCacheObjectRecorder::DrawMeshBetween(const CPoint3& p0, const CPoint3& p1, IMesh* mesh) {}

IMesh* XCacheObjectRecorder::CreateSphereMesh(double radius, int slices, int stacks)
{
    return nullptr;
}

void XCacheObjectRecorder::DrawMeshAt(const CPoint3& position, IMesh* mesh) {}

void XCacheObjectRecorder::DrawMesh(IMesh* mesh) {}

bool XCacheObjectRecorder::SupportsBitmapRendering()
{
    return false;
}

bool XCacheObjectRecorder::IsReservedCapability()
{
    return false;
}

// The new recorder shares nothing with this one, not even the owner. Its forwarded calls have no
// effect until RecordInto gives it an object with an owner.
IRenderer* XCacheObjectRecorder::CreateCompatibleRenderer()
{
    return new XCacheObjectRecorder;
}

void XCacheObjectRecorder::SetRenderFlags(int flags)
{
    if (IRenderer* pOwner = Owner())
        pOwner->SetRenderFlags(flags);
}

// A result of 0 can mean no owner as well as no flags set.
int XCacheObjectRecorder::GetRenderFlags()
{
    IRenderer* pOwner = Owner();
    return pOwner != nullptr ? pOwner->GetRenderFlags() : 0;
}

bool XCacheObjectRecorder::SetupOffscreen(HWND window, int width, int height)
{
    IRenderer* pOwner = Owner();
    return pOwner != nullptr && pOwner->SetupOffscreen(window, width, height);
}

void XCacheObjectRecorder::ReleaseOffscreen()
{
    if (IRenderer* pOwner = Owner())
        pOwner->ReleaseOffscreen();
}

bool XCacheObjectRecorder::IsOffscreen()
{
    IRenderer* pOwner = Owner();
    return pOwner != nullptr && pOwner->IsOffscreen();
}

bool XCacheObjectRecorder::IsSoftwareRenderer()
{
    IRenderer* pOwner = Owner();
    return pOwner != nullptr && pOwner->IsSoftwareRenderer();
}

// View and state.

void XCacheObjectRecorder::SetCamera(const XRenderCamera* camera)
{
    if (IRenderer* pOwner = Owner())
        pOwner->SetCamera(camera);
}

float XCacheObjectRecorder::GetAspectRatio()
{
    return 0.0f;
}

void XCacheObjectRecorder::SetOrtho(float left, float right, float bottom, float top)
{
    if (IRenderer* pOwner = Owner())
        pOwner->SetOrtho(left, right, bottom, top);
}

bool XCacheObjectRecorder::IsOrthographic()
{
    IRenderer* pOwner = Owner();
    return pOwner != nullptr && pOwner->IsOrthographic();
}

bool XCacheObjectRecorder::IsPerspective()
{
    IRenderer* pOwner = Owner();
    return pOwner != nullptr && pOwner->IsPerspective();
}

void XCacheObjectRecorder::SetClipBox(const CRegion3* box)
{
    if (IRenderer* pOwner = Owner())
        pOwner->SetClipBox(box);
}

double XCacheObjectRecorder::GetViewDistance()
{
    IRenderer* pOwner = Owner();
    return pOwner != nullptr ? pOwner->GetViewDistance() : 0.0;
}

float XCacheObjectRecorder::GetLineWidth()
{
    IRenderer* pOwner = Owner();
    return pOwner != nullptr ? pOwner->GetLineWidth() : 0.0f;
}

// Recorded without being sent to the owner. GetLineWidth asks the owner and does not look at
// widths recorded here, so it is no way to read back the value just set.
void XCacheObjectRecorder::SetLineWidth(float width)
{
    Record(std::make_unique<XRenderLineWidth>(width));
}

// Does both: the command puts the mode into the recording, and the call on the owner supplies the
// previous mode, which a recording alone could not answer. For example, with the owner at mode 0,
// SetCullFace(1) records 1 and returns 0; a caller that then restores with SetCullFace(0) records
// that too, so the recording holds the change and its undoing. Without an owner the result is 0
// whatever was recorded before.
int XCacheObjectRecorder::SetCullFace(int mode)
{
    Record(std::make_unique<XRenderCullFace>(mode));
    IRenderer* pOwner = Owner();
    return pOwner != nullptr ? pOwner->SetCullFace(mode) : 0;
}

void XCacheObjectRecorder::SetPolygonMode(int face, int mode)
{
    if (IRenderer* pOwner = Owner())
        pOwner->SetPolygonMode(face, mode);
}

void XCacheObjectRecorder::SetPolygonOffset(int kind, float factor, float units)
{
    if (IRenderer* pOwner = Owner())
        pOwner->SetPolygonOffset(kind, factor, units);
}

void XCacheObjectRecorder::SetDepthRange(float nearValue, float farValue)
{
    if (IRenderer* pOwner = Owner())
        pOwner->SetDepthRange(nearValue, farValue);
}

// Primitives.

void XCacheObjectRecorder::DrawPoint(const CPoint3& point)
{
    if (IRenderer* pOwner = Owner())
        pOwner->DrawPoint(point);
}

void XCacheObjectRecorder::DrawPointWithNormal(const CPoint3& point, const CPoint3& normal)
{
    if (IRenderer* pOwner = Owner())
        pOwner->DrawPointWithNormal(point, normal);
}

void XCacheObjectRecorder::DrawPolyline(int n, const CPoint3* points, const double* colors,
                                        bool closed, const BYTE* visible)
{
    Record(std::make_unique<XRenderPolyline>(n, points, colors, closed, visible));
}

void XCacheObjectRecorder::DrawPolylineWithNormals(int n, const CPoint3* points,
                                                   const CPoint3* normals, bool closed,
                                                   const BYTE* visible)
{
    if (IRenderer* pOwner = Owner())
        pOwner->DrawPolylineWithNormals(n, points, normals, closed, visible);
}

// Start, segments and end are separate commands, so they keep their bracket only through call
// order. Anything else recorded in between lands inside the bracket.
void XCacheObjectRecorder::BeginSegments()
{
    Record(std::make_unique<XRenderStartSegments>());
}

void XCacheObjectRecorder::DrawSegment(const CPoint3* points, bool visible)
{
    Record(std::make_unique<XRenderSegment>(points, visible));
}

void XCacheObjectRecorder::EndSegments()
{
    Record(std::make_unique<XRenderEndSegments>());
}

// Looks at the last command alone, so merging cannot move a polygon past a colour, matrix or other
// recorded command. Take three matching polygons A, B and C that the run accepts: A is recorded as
// an XRenderPolygon, B replaces it with a run holding A and B, and C is appended to that run,
// leaving one command where there would be three. If SetColor comes between B and C, the last
// command is a colour, and C is recorded alone. Forwarded calls append nothing, so they do not end
// a run. On false the recording is unchanged.
bool XCacheObjectRecorder::AppendToPolygonRun(int n, const CPoint3* points, const CPoint3* normals,
                                              const double* colors, const double* texCoords)
{
    // The null test has to come first because the object is dereferenced below. Polygons with
    // colours of their own or with fewer than kMinCount points are not merged.
    if (!m_cacheObject || colors != nullptr || n < XRenderPolygonRun::kMinCount)
        return false;
    // Null here means there is no command to merge with, as at the start of a recording.
    IRenderCommand* pLast = m_cacheObject->GetLastCommand();
    if (pLast == nullptr)
        return false;
    // Comparing class pointers matches the exact class and not classes derived from it. This test
    // is what makes the static_casts below valid.
    const CRuntimeClass* pClass = pLast->GetRuntimeClass();
    if (pClass == RUNTIME_CLASS(XRenderPolygonRun))
    {
        // The run belongs to the cache object and is extended in place, so nothing has to be
        // replaced on this path.
        auto* pRun = static_cast<XRenderPolygonRun*>(pLast);
        if (!pRun->Accepts(n, colors, texCoords, normals))
            return false;
        // Accepts has to be asked before Append, since a polygon of a different form would not fit
        // with those already in the run.
        pRun->Append(n, points, normals, texCoords);
        return true;
    }
    // A second polygon like the one before starts a run holding both; a
    // polygon alone stays a polygon command.
    if (pClass != RUNTIME_CLASS(XRenderPolygon))
        return false;
    // The new run takes its form, with or without normals and texture coordinates, from the
    // earlier polygon, and the new one has to match it.
    const auto* pPolygon = static_cast<const XRenderPolygon*>(pLast);
    auto run = std::make_unique<XRenderPolygonRun>(pPolygon->AreNormalsGiven(),
                                                   pPolygon->GetTexCoords() != nullptr);
    // Both polygons are checked. The earlier one may have been recorded alone because it has
    // colours or too few points, which the test at the top checked just for the new one. Its
    // normals are passed on only if its caller gave them; otherwise null stands for none. The run
    // is still local here, so refusing it costs nothing but the run.
    if (!run->Accepts(pPolygon->GetCount(), pPolygon->GetColors(), pPolygon->GetTexCoords(),
                      pPolygon->AreNormalsGiven() ? pPolygon->GetNormals() : nullptr) ||
        !run->Accepts(n, colors, texCoords, normals))
        return false;
    // The earlier polygon goes in first to keep the drawing order. This has to happen before
    // ReplaceLastCommand, because pPolygon points to the very command being replaced and must not
    // be used after that.
    run->Append(pPolygon->GetCount(), pPolygon->GetPoints(),
                pPolygon->AreNormalsGiven() ? pPolygon->GetNormals() : nullptr,
                pPolygon->GetTexCoords());
    run->Append(n, points, normals, texCoords);
    m_cacheObject->ReplaceLastCommand(std::move(run));
    return true;
}

// Null normals mark the polygon as having none, both for the merge and for the command. A false
// result from the merge is the normal case for a first polygon and not an error. Without a cache
// object the merge also answers false, and Record then drops the command.
void XCacheObjectRecorder::DrawPolygon(int n, const CPoint3* points, const double* colors,
                                       const double* texCoords)
{
    if (!AppendToPolygonRun(n, points, nullptr, colors, texCoords))
        Record(std::make_unique<XRenderPolygon>(n, points, colors, texCoords, nullptr));
}

// Works as DrawPolygon does, with the normals deciding which runs it can join.
void XCacheObjectRecorder::DrawPolygonWithNormals(int n, const CPoint3* points,
                                                  const CPoint3* normals, const double* colors,
                                                  const double* texCoords)
{
    if (!AppendToPolygonRun(n, points, normals, colors, texCoords))
        Record(std::make_unique<XRenderPolygon>(n, points, colors, texCoords, normals));
}

// Goes directly to Record without trying a merge. As its class is not XRenderPolygon, it also ends
// a run of simple polygons before it.
void XCacheObjectRecorder::DrawComplexPolygon(int n, const CPoint3* points, const double* colors,
                                              const double* texCoords)
{
    Record(std::make_unique<XRenderComplexPolygon>(n, points, colors, texCoords));
}

void XCacheObjectRecorder::DrawTriangleStripColored(int n, const CPoint3* points,
                                                    const double* colors, const double* texCoords)
{
    if (IRenderer* pOwner = Owner())
        pOwner->DrawTriangleStripColored(n, points, colors, texCoords);
}

void XCacheObjectRecorder::DrawTriangleStrip(int n, const CPoint3* points, const CPoint3* normals,
                                             const double* texCoords)
{
    if (IRenderer* pOwner = Owner())
        pOwner->DrawTriangleStrip(n, points, normals, texCoords);
}

void XCacheObjectRecorder::BeginTriangles()
{
    if (IRenderer* pOwner = Owner())
        pOwner->BeginTriangles();
}

void XCacheObjectRecorder::DrawTriangleColored(const CPoint3* points, const double* colors)
{
    if (IRenderer* pOwner = Owner())
        pOwner->DrawTriangleColored(points, colors);
}

void XCacheObjectRecorder::DrawTriangle(const CPoint3* points, const CPoint3* normals,
                                        const double* texCoords)
{
    if (IRenderer* pOwner = Owner())
        pOwner->DrawTriangle(points, normals, texCoords);
}

void XCacheObjectRecorder::DrawTriangleNormalColor(const CPoint3* points, const CPoint3* normals,
                                                   const double* colors)
{
    if (IRenderer* pOwner = Owner())
        pOwner->DrawTriangleNormalColor(points, normals, colors);
}

void XCacheObjectRecorder::DrawTriangleFull(const CPoint3* points, const CPoint3* normals,
                                            const double* colors, const double* texCoords)
{
    if (IRenderer* pOwner = Owner())
        pOwner->DrawTriangleFull(points, normals, colors, texCoords);
}

void XCacheObjectRecorder::EndTriangles()
{
    if (IRenderer* pOwner = Owner())
        pOwner->EndTriangles();
}

void XCacheObjectRecorder::BeginQuads()
{
    Record(std::make_unique<XRenderStartQuads>());
}

void XCacheObjectRecorder::DrawQuadColored(const CPoint3* points, const double* colors)
{
    Record(std::make_unique<XRenderQuad>(points, colors));
}

void XCacheObjectRecorder::DrawQuad(const CPoint3* points, const CPoint3* normals,
                                    const double* texCoords)
{
    if (IRenderer* pOwner = Owner())
        pOwner->DrawQuad(points, normals, texCoords);
}

void XCacheObjectRecorder::DrawQuadNormalColor(const CPoint3* points, const CPoint3* normals,
                                               const double* colors)
{
    if (IRenderer* pOwner = Owner())
        pOwner->DrawQuadNormalColor(points, normals, colors);
}

void XCacheObjectRecorder::DrawQuadFull(const CPoint3* points, const CPoint3* normals,
                                        const double* colors, const double* texCoords)
{
    if (IRenderer* pOwner = Owner())
        pOwner->DrawQuadFull(points, normals, colors, texCoords);
}

void XCacheObjectRecorder::EndQuads()
{
    Record(std::make_unique<XRenderEndQuads>());
}

void XCacheObjectRecorder::DrawPrimitiveSet(const XPrimitiveSet& set)
{
    if (IRenderer* pOwner = Owner())
        pOwner->DrawPrimitiveSet(set);
}

void XCacheObjectRecorder::DrawCone(const CPoint3& apex, const CPoint3& direction, double height,
                                    double radius, int slices, int stacks)
{
    if (IRenderer* pOwner = Owner())
        pOwner->DrawCone(apex, direction, height, radius, slices, stacks);
}

// Cylinders and circles are recorded with their parameters, while cones, arcs, ellipses, spheres
// and boxes go to the owner.
void XCacheObjectRecorder::DrawCylinder(const CPoint3& p0, const CPoint3& p1, double radius,
                                        int slices, int stacks)
{
    Record(std::make_unique<XRenderCylinder>(p0, p1, radius, slices, stacks));
}

void XCacheObjectRecorder::DrawCircle(const CPoint3& center, const CPoint3& axisPoint,
                                      double radius, int slices, bool filled)
{
    Record(std::make_unique<XRenderCircle>(center, axisPoint, radius, slices, filled));
}

void XCacheObjectRecorder::DrawArc(const CPoint3& center, const CPoint3& axisPoint, double radius,
                                   double startAngle, double sweepAngle, int slices, bool filled)
{
    if (IRenderer* pOwner = Owner())
        pOwner->DrawArc(center, axisPoint, radius, startAngle, sweepAngle, slices, filled);
}

void XCacheObjectRecorder::DrawEllipse(const CPoint3& center, double radiusX, double radiusY,
                                       int slices, bool filled)
{
    if (IRenderer* pOwner = Owner())
        pOwner->DrawEllipse(center, radiusX, radiusY, slices, filled);
}

void XCacheObjectRecorder::DrawSphere(const CPoint3& center, double radius, int slices, int stacks)
{
    if (IRenderer* pOwner = Owner())
        pOwner->DrawSphere(center, radius, slices, stacks);
}

void XCacheObjectRecorder::DrawBox(const CPoint3& minimum, const CPoint3& maximum)
{
    if (IRenderer* pOwner = Owner())
        pOwner->DrawBox(minimum, maximum);
}

// Picking, text, lights and materials.

void XCacheObjectRecorder::LoadName(unsigned name)
{
    if (IRenderer* pOwner = Owner())
        pOwner->LoadName(name);
}

void XCacheObjectRecorder::SetPickName(unsigned name)
{
    if (IRenderer* pOwner = Owner())
        pOwner->SetPickName(name);
}

bool XCacheObjectRecorder::PickAll(int x, int y, IScene& scene, std::vector<XHitTestRecord>& hits)
{
    IRenderer* pOwner = Owner();
    if (pOwner == nullptr)
    {
        // Emptied so that hits left from an earlier pick are not taken for results of this one.
        hits.clear();
        return false;
    }
    return pOwner->PickAll(x, y, scene, hits);
}

// Without an owner the result is 0, so that value alone does not show that a pick took place.
unsigned XCacheObjectRecorder::PickNearest(int x, int y, IScene& scene)
{
    IRenderer* pOwner = Owner();
    return pOwner != nullptr ? pOwner->PickNearest(x, y, scene) : 0u;
}

void XCacheObjectRecorder::SetFont(const CString& faceName)
{
    if (IRenderer* pOwner = Owner())
        pOwner->SetFont(faceName);
}

// Without an owner size is not written, so a caller that reads it should set it beforehand.
void XCacheObjectRecorder::DrawText(const CString& text, double* size)
{
    if (IRenderer* pOwner = Owner())
        pOwner->DrawText(text, size);
}

void XCacheObjectRecorder::DrawLabelText(const CString& text)
{
    if (IRenderer* pOwner = Owner())
        pOwner->DrawLabelText(text);
}

// The pointer is a by-value parameter and is moved on, which avoids another change of the
// reference count.
void XCacheObjectRecorder::SetLight(int index, std::shared_ptr<CLight> light)
{
    if (IRenderer* pOwner = Owner())
        pOwner->SetLight(index, std::move(light));
}

void XCacheObjectRecorder::SetAmbientLight(float r, float g, float b, float a)
{
    if (IRenderer* pOwner = Owner())
        pOwner->SetAmbientLight(r, g, b, a);
}

// Without an owner the four outputs keep their old values; callers should initialise them.
void XCacheObjectRecorder::GetAmbientLight(float* r, float* g, float* b, float* a)
{
    if (IRenderer* pOwner = Owner())
        pOwner->GetAmbientLight(r, g, b, a);
}

// The null test is needed because the material is dereferenced to build the command. With null,
// the material recorded before stays the latest in the recording.
void XCacheObjectRecorder::SetMaterial(const CRenderMaterial* material)
{
    if (material != nullptr)
        Record(std::make_unique<XRenderMaterialCommand>(*material));
}

void XCacheObjectRecorder::ClearTextureCache()
{
    if (IRenderer* pOwner = Owner())
        pOwner->ClearTextureCache();
}

void XCacheObjectRecorder::EnableAlpha(bool enable)
{
    Record(std::make_unique<XRenderEnableAlpha>(enable));
}

void XCacheObjectRecorder::SetBlendFunc(int sourceFactor, int destinationFactor)
{
    if (IRenderer* pOwner = Owner())
        pOwner->SetBlendFunc(sourceFactor, destinationFactor);
}

void XCacheObjectRecorder::SetDepthFunc(int function, bool depthWrites)
{
    if (IRenderer* pOwner = Owner())
        pOwner->SetDepthFunc(function, depthWrites);
}

// Neither output is written without an owner, and there is no return value to tell the caller so.
// The same holds for UnprojectPoint and GetCurrentMatrix.
void XCacheObjectRecorder::ProjectPoint(const CPoint3& point, int* x, int* y)
{
    if (IRenderer* pOwner = Owner())
        pOwner->ProjectPoint(point, x, y);
}

void XCacheObjectRecorder::UnprojectPoint(const int window[2], CPoint3* nearPoint,
                                          CPoint3* farPoint)
{
    if (IRenderer* pOwner = Owner())
        pOwner->UnprojectPoint(window, nearPoint, farPoint);
}

// Matrix stack and visibility.

void XCacheObjectRecorder::PushMatrix()
{
    Record(std::make_unique<XRenderPushXform>());
}

void XCacheObjectRecorder::PopMatrix()
{
    Record(std::make_unique<XRenderPopXform>());
}

void XCacheObjectRecorder::MultMatrix(const CMatrix& matrix)
{
    if (IRenderer* pOwner = Owner())
        pOwner->MultMatrix(matrix);
}

void XCacheObjectRecorder::LoadMatrix(const CMatrix& matrix)
{
    if (IRenderer* pOwner = Owner())
        pOwner->LoadMatrix(matrix);
}

void XCacheObjectRecorder::Translate(float x, float y, float z)
{
    Record(std::make_unique<XRenderTranslate>(x, y, z));
}

void XCacheObjectRecorder::Rotate(float angle, float x, float y, float z)
{
    if (IRenderer* pOwner = Owner())
        pOwner->Rotate(angle, x, y, z);
}

void XCacheObjectRecorder::Scale(float x, float y, float z)
{
    if (IRenderer* pOwner = Owner())
        pOwner->Scale(x, y, z);
}

// The answer comes from the owner at the time of recording and is not asked again by anything
// stored here. Without an owner it is false, so a scene that skips invisible boxes leaves them out
// of the recording. The two point tests below behave alike.
bool XCacheObjectRecorder::IsBoxVisible(const CRegion3& box)
{
    IRenderer* pOwner = Owner();
    return pOwner != nullptr && pOwner->IsBoxVisible(box);
}

void XCacheObjectRecorder::GetCurrentMatrix(CMatrix& matrix)
{
    if (IRenderer* pOwner = Owner())
        pOwner->GetCurrentMatrix(matrix);
}

bool XCacheObjectRecorder::IsPointVisible(const CPoint3& point)
{
    IRenderer* pOwner = Owner();
    return pOwner != nullptr && pOwner->IsPointVisible(point);
}

bool XCacheObjectRecorder::ArePointsVisible(int n, const CPoint3* points)
{
    IRenderer* pOwner = Owner();
    return pOwner != nullptr && pOwner->ArePointsVisible(n, points);
}
