/*
 * Lets a test watch the base's cache-object code from two sides: the renderer operations it issues
 * and the manager calls it makes. Each renderer override forwards its arguments unchanged to the
 * same operation of the log member and returns that operation's result where there is one, so log
 * also decides the values the caller sees. Nothing here overrides the cache-object handling, which
 * therefore stays the base's. Manager calls go as text into a list owned by the test, and only
 * when the test supplies one. That list has to outlive the manager, which writes to it even while
 * being destroyed.
 */
#pragma once
// A cache-object renderer for tests: the base's cache-object handling, with
// every renderer operation passed on to a recording renderer, so that a test
// sees what reached the owner of a cache object.

#include "render/CacheObjectRendererBase.h"
#include "tests/support/RecordingRenderer.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kst::rendertest
{

// Logs the calls of the concrete cache-object manager into a list.
class LoggingCacheObjectManager : public ICacheObjectManager
{
public:
    // Only a reference is kept, so the list stays the test's. Two managers may share one list;
    // their lines then mix in call order, and nothing in a line tells the managers apart.
    explicit LoggingCacheObjectManager(std::vector<std::string>& calls) : m_calls(calls) {}
    // Leaves a line when the manager dies, so a test can check when it was released and what came
    // before. Beginning and ending object 3 gives Begin 3, End, ~Manager.
    ~LoggingCacheObjectManager() override { m_calls.push_back("~Manager"); }
    int BeginCacheObject(int id) override
    {
        m_calls.push_back("Begin " + std::to_string(id));
        // A fixed value unrelated to the id, which a test can recognise if the base hands it on.
        // Begin 3 and Begin 4 both answer 7, so the result cannot tell two cache objects apart.
        return 7;
    }
    void EndCacheObject() override { m_calls.push_back("End"); }
    // No record of live ids is kept, so calling or deleting an id that was never begun is logged
    // like any other call.
    void CallCacheObject(int id) override { m_calls.push_back("Call " + std::to_string(id)); }
    void DeleteCacheObject(int id) override { m_calls.push_back("Delete " + std::to_string(id)); }

private:
    std::vector<std::string>& m_calls;
};

// Virtual calls from the base's cache-object code arrive at these overrides just as direct calls
// from the test do, so both reach the same log. The override keyword ties each signature to the
// base's: a parameter list changed there stops this class compiling instead of letting calls slip
// past the log.
class LoggingCacheObjectRenderer : public XCacheObjectRenderer
{
public:
    // Without a list the base receives a null manager; with one it receives a logging manager
    // bound to that list. The manager is created before log is constructed, which works because it
    // needs only the list. On destruction log goes first and the base after it, so a manager still
    // owned by the base adds its ~Manager line when log is already gone.
    explicit LoggingCacheObjectRenderer(std::vector<std::string>* managerCalls = nullptr)
        : XCacheObjectRenderer(
              managerCalls ? std::make_unique<LoggingCacheObjectManager>(*managerCalls) : nullptr)
    {
    }

    // What reached the renderer.
    RecordingRenderer log;

    bool SetupGraphics(HWND window, XCMemDC* memoryDC, bool drawIntoBitmap,
                       bool softwareRequested) override
    {
        return log.SetupGraphics(window, memoryDC, drawIntoBitmap, softwareRequested);
    }
    void SetViewport(int x, int y, int width, int height) override
    {
        log.SetViewport(x, y, width, height);
    }
    // The callable is handed on and not run here, so whether the frame's body executes depends on
    // log. The same holds for EndFrame and for RunWithContext, which also returns log's number.
    void BeginFrame(std::function<void()> callable) override { log.BeginFrame(callable); }
    void EndFrame(std::function<void()> callable) override { log.EndFrame(callable); }
    int RunWithContext(std::function<int()> callable) override
    {
        return log.RunWithContext(callable);
    }
    void MakeCurrent() override { log.MakeCurrent(); }
    void SetClearColor(float r, float g, float b, float a) override
    {
        log.SetClearColor(r, g, b, a);
    }
    void SetColorf(float r, float g, float b, float a, int unused) override
    {
        log.SetColorf(r, g, b, a, unused);
    }
    void SetColor(float r, float g, float b, float a) override { log.SetColor(r, g, b, a); }
    // Forwarded under its own name and not through DrawPrimitiveSet, so that log can keep the two
    // operations apart.
    void DrawPrimitiveSetNow(const XPrimitiveSet& set) override { log.DrawPrimitiveSetNow(set); }
    void ApplyViewAndLights() override { log.ApplyViewAndLights(); }
    void RenderWithShadows(IScene& scene, int value) override
    {
        log.RenderWithShadows(scene, value);
    }
    void ReadPixels(BYTE* buffer, unsigned width, unsigned height, unsigned bytesPerRow, int x,
                    int y) override
    {
        log.ReadPixels(buffer, width, height, bytesPerRow, x, y);
    }
    // The mesh pointer comes from log and goes to the caller as it is; this class neither keeps
    // nor frees it. Handed back to DrawMesh, DrawMeshAt or DrawMeshBetween it reaches log
    // unchanged, so a test can match a drawn mesh with the one created.
    IMesh* CreateCylinderMesh(double height, double radius, int slices, int stacks) override
    {
        return log.CreateCylinderMesh(height, radius, slices, stacks);
    }
    void DrawMeshBetween(const CPoint3& p0, const CPoint3& p1, IMesh* mesh) override
    {
        log.DrawMeshBetween(p0, p1, mesh);
    }
    IMesh* CreateSphereMesh(double radius, int slices, int stacks) override
    {
        return log.CreateSphereMesh(radius, slices, stacks);
    }
    void DrawMeshAt(const CPoint3& position, IMesh* mesh) override
    {
        log.DrawMeshAt(position, mesh);
    }
    void DrawMesh(IMesh* mesh) override { log.DrawMesh(mesh); }
    bool SupportsBitmapRendering() override { return log.SupportsBitmapRendering(); }
    bool IsReservedCapability() override { return log.IsReservedCapability(); }
    // The result is whatever log returns, not a second LoggingCacheObjectRenderer made here, so
    // calls on it do not pass through this object's overrides.
    IRenderer* CreateCompatibleRenderer() override { return log.CreateCompatibleRenderer(); }
    void SetRenderFlags(int flags) override { log.SetRenderFlags(flags); }
    int GetRenderFlags() override { return log.GetRenderFlags(); }
    bool SetupOffscreen(HWND window, int width, int height) override
    {
        return log.SetupOffscreen(window, width, height);
    }
    void ReleaseOffscreen() override { log.ReleaseOffscreen(); }
    bool IsOffscreen() override { return log.IsOffscreen(); }
    bool IsSoftwareRenderer() override { return log.IsSoftwareRenderer(); }
    void SetCamera(const XRenderCamera* camera) override { log.SetCamera(camera); }
    float GetAspectRatio() override { return log.GetAspectRatio(); }
    void SetOrtho(float left, float right, float bottom, float top) override
    {
        log.SetOrtho(left, right, bottom, top);
    }
    bool IsOrthographic() override { return log.IsOrthographic(); }
    bool IsPerspective() override { return log.IsPerspective(); }
    void SetClipBox(const CRegion3* box) override { log.SetClipBox(box); }
    double GetViewDistance() override { return log.GetViewDistance(); }
    float GetLineWidth() override { return log.GetLineWidth(); }
    void SetLineWidth(float width) override { log.SetLineWidth(width); }
    int SetCullFace(int mode) override { return log.SetCullFace(mode); }
    void SetPolygonMode(int face, int mode) override { log.SetPolygonMode(face, mode); }
    void SetPolygonOffset(int kind, float factor, float units) override
    {
        log.SetPolygonOffset(kind, factor, units);
    }
    void SetDepthRange(float nearValue, float farValue) override
    {
        log.SetDepthRange(nearValue, farValue);
    }
    void DrawPoint(const CPoint3& point) override { log.DrawPoint(point); }
    void DrawPointWithNormal(const CPoint3& point, const CPoint3& normal) override
    {
        log.DrawPointWithNormal(point, normal);
    }
    // The pointers and the count n are passed on without being examined, so null colors or visible
    // reach log as null and a test can see that an array was left out.
    void DrawPolyline(int n, const CPoint3* points, const double* colors, bool closed,
                      const BYTE* visible) override
    {
        log.DrawPolyline(n, points, colors, closed, visible);
    }
    void DrawPolylineWithNormals(int n, const CPoint3* points, const CPoint3* normals, bool closed,
                                 const BYTE* visible) override
    {
        log.DrawPolylineWithNormals(n, points, normals, closed, visible);
    }
    // Begin, the segments and End are forwarded one by one with no state kept here, so a missing
    // or misplaced End is not corrected on its way to log. Triangles and quads work the same way.
    void BeginSegments() override { log.BeginSegments(); }
    void DrawSegment(const CPoint3* points, bool visible) override
    {
        log.DrawSegment(points, visible);
    }
    void EndSegments() override { log.EndSegments(); }
    void DrawPolygon(int n, const CPoint3* points, const double* colors,
                     const double* texCoords) override
    {
        log.DrawPolygon(n, points, colors, texCoords);
    }
    void DrawPolygonWithNormals(int n, const CPoint3* points, const CPoint3* normals,
                                const double* colors, const double* texCoords) override
    {
        log.DrawPolygonWithNormals(n, points, normals, colors, texCoords);
    }
    void DrawComplexPolygon(int n, const CPoint3* points, const double* colors,
                            const double* texCoords) override
    {
        log.DrawComplexPolygon(n, points, colors, texCoords);
    }
    void DrawTriangleStripColored(int n, const CPoint3* points, const double* colors,
                                  const double* texCoords) override
    {
        log.DrawTriangleStripColored(n, points, colors, texCoords);
    }
    void DrawTriangleStrip(int n, const CPoint3* points, const CPoint3* normals,
                           const double* texCoords) override
    {
        log.DrawTriangleStrip(n, points, normals, texCoords);
    }
    void BeginTriangles() override { log.BeginTriangles(); }
    // The triangle and quad calls come in variants by which of normals, colours and texture
    // coordinates they carry. Each goes to the variant of the same name and is not folded into a
    // fuller one with null arrays, so the variant chosen by the caller is preserved.
    void DrawTriangleColored(const CPoint3* points, const double* colors) override
    {
        log.DrawTriangleColored(points, colors);
    }
    void DrawTriangle(const CPoint3* points, const CPoint3* normals,
                      const double* texCoords) override
    {
        log.DrawTriangle(points, normals, texCoords);
    }
    void DrawTriangleNormalColor(const CPoint3* points, const CPoint3* normals,
                                 const double* colors) override
    {
        log.DrawTriangleNormalColor(points, normals, colors);
    }
    void DrawTriangleFull(const CPoint3* points, const CPoint3* normals, const double* colors,
                          const double* texCoords) override
    {
        log.DrawTriangleFull(points, normals, colors, texCoords);
    }
    void EndTriangles() override { log.EndTriangles(); }
    void BeginQuads() override { log.BeginQuads(); }
    void DrawQuadColored(const CPoint3* points, const double* colors) override
    {
        log.DrawQuadColored(points, colors);
    }
    void DrawQuad(const CPoint3* points, const CPoint3* normals, const double* texCoords) override
    {
        log.DrawQuad(points, normals, texCoords);
    }
    void DrawQuadNormalColor(const CPoint3* points, const CPoint3* normals,
                             const double* colors) override
    {
        log.DrawQuadNormalColor(points, normals, colors);
    }
    void DrawQuadFull(const CPoint3* points, const CPoint3* normals, const double* colors,
                      const double* texCoords) override
    {
        log.DrawQuadFull(points, normals, colors, texCoords);
    }
    void EndQuads() override { log.EndQuads(); }
    void DrawPrimitiveSet(const XPrimitiveSet& set) override { log.DrawPrimitiveSet(set); }
    void DrawCone(const CPoint3& apex, const CPoint3& direction, double height, double radius,
                  int slices, int stacks) override
    {
        log.DrawCone(apex, direction, height, radius, slices, stacks);
    }
    void DrawCylinder(const CPoint3& p0, const CPoint3& p1, double radius, int slices,
                      int stacks) override
    {
        log.DrawCylinder(p0, p1, radius, slices, stacks);
    }
    void DrawCircle(const CPoint3& center, const CPoint3& axisPoint, double radius, int slices,
                    bool filled) override
    {
        log.DrawCircle(center, axisPoint, radius, slices, filled);
    }
    void DrawArc(const CPoint3& center, const CPoint3& axisPoint, double radius, double startAngle,
                 double sweepAngle, int slices, bool filled) override
    {
        log.DrawArc(center, axisPoint, radius, startAngle, sweepAngle, slices, filled);
    }
    void DrawEllipse(const CPoint3& center, double radiusX, double radiusY, int slices,
                     bool filled) override
    {
        log.DrawEllipse(center, radiusX, radiusY, slices, filled);
    }
    void DrawSphere(const CPoint3& center, double radius, int slices, int stacks) override
    {
        log.DrawSphere(center, radius, slices, stacks);
    }
    void DrawBox(const CPoint3& minimum, const CPoint3& maximum) override
    {
        log.DrawBox(minimum, maximum);
    }
    void LoadName(unsigned name) override { log.LoadName(name); }
    void SetPickName(unsigned name) override { log.SetPickName(name); }
    // The caller's own vector is passed on by reference, so any hit records are put there by log;
    // nothing here clears or fills it.
    bool PickAll(int x, int y, IScene& scene, std::vector<XHitTestRecord>& hits) override
    {
        return log.PickAll(x, y, scene, hits);
    }
    unsigned PickNearest(int x, int y, IScene& scene) override
    {
        return log.PickNearest(x, y, scene);
    }
    void SetFont(const CString& faceName) override { log.SetFont(faceName); }
    // With the Windows headers in effect DrawText is a macro, which renames this method and the
    // call on log alike. The base and the recording renderer have to be declared under the same
    // macro, or the names no longer match and the class does not compile.
    void DrawText(const CString& text, double* size) override { log.DrawText(text, size); }
    void DrawLabelText(const CString& text) override { log.DrawLabelText(text); }
    void SetLight(int index, std::shared_ptr<CLight> light) override { log.SetLight(index, light); }
    void SetAmbientLight(float r, float g, float b, float a) override
    {
        log.SetAmbientLight(r, g, b, a);
    }
    void GetAmbientLight(float* r, float* g, float* b, float* a) override
    {
        log.GetAmbientLight(r, g, b, a);
    }
    // The address is forwarded, not a copy, and null stays null. As log is a plain
    // RecordingRenderer, the logging by value that MaterialLoggingRenderer adds does not apply
    // here.
    void SetMaterial(const CRenderMaterial* material) override { log.SetMaterial(material); }
    void ClearTextureCache() override { log.ClearTextureCache(); }
    void EnableAlpha(bool enable) override { log.EnableAlpha(enable); }
    void SetBlendFunc(int sourceFactor, int destinationFactor) override
    {
        log.SetBlendFunc(sourceFactor, destinationFactor);
    }
    void SetDepthFunc(int function, bool depthWrites) override
    {
        log.SetDepthFunc(function, depthWrites);
    }
    void ProjectPoint(const CPoint3& point, int* x, int* y) override
    {
        log.ProjectPoint(point, x, y);
    }
    void UnprojectPoint(const int window[2], CPoint3* nearPoint, CPoint3* farPoint) override
    {
        log.UnprojectPoint(window, nearPoint, farPoint);
    }
    // No matrix stack is kept in this class, so GetCurrentMatrix and the visibility tests answer
    // from log and need not reflect the pushes and transforms sent before them.
    void PushMatrix() override { log.PushMatrix(); }
    void PopMatrix() override { log.PopMatrix(); }
    void MultMatrix(const CMatrix& matrix) override { log.MultMatrix(matrix); }
    void LoadMatrix(const CMatrix& matrix) override { log.LoadMatrix(matrix); }
    void Translate(float x, float y, float z) override { log.Translate(x, y, z); }
    void Rotate(float angle, float x, float y, float z) override { log.Rotate(angle, x, y, z); }
    void Scale(float x, float y, float z) override { log.Scale(x, y, z); }
    bool IsBoxVisible(const CRegion3& box) override { return log.IsBoxVisible(box); }
    void GetCurrentMatrix(CMatrix& matrix) override { log.GetCurrentMatrix(matrix); }
    bool IsPointVisible(const CPoint3& point) override { return log.IsPointVisible(point); }
    bool ArePointsVisible(int n, const CPoint3* points) override
    {
        return log.ArePointsVisible(n, points);
    }
};

} // namespace kst::rendertest
