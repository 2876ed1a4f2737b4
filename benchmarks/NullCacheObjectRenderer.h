#pragma once
// A cache-object renderer that draws nothing: it only counts what it is
// asked to draw, so that timing a replay measures the replay itself.

#include "render/CacheObjectRendererBase.h"
#include "render/HitTestRecord.h"
#include "render/PrimitiveSet.h"

#include <cstdint>

class NullCacheObjectRenderer : public XCacheObjectRenderer
{
public:
    NullCacheObjectRenderer() : XCacheObjectRenderer(nullptr) {}

    std::uint64_t drawnIndices = 0;
    std::uint64_t drawCalls = 0;

    bool SetupGraphics(HWND window, XCMemDC* memoryDC, bool drawIntoBitmap,
                       bool softwareRequested) override
    {
        return true;
    }
    void SetViewport(int x, int y, int width, int height) override {}
    void BeginFrame(std::function<void()> callable) override {}
    void EndFrame(std::function<void()> callable) override {}
    int RunWithContext(std::function<int()> callable) override { return callable(); }
    void MakeCurrent() override {}
    void SetClearColor(float r, float g, float b, float a) override {}
    void SetColorf(float r, float g, float b, float a, int unused) override {}
    void SetColor(float r, float g, float b, float a) override {}
    void DrawPrimitiveSetNow(const XPrimitiveSet& set) override {}
    void ApplyViewAndLights() override {}
    void RenderWithShadows(IScene& scene, int value) override {}
    void ReadPixels(BYTE* buffer, unsigned width, unsigned height, unsigned bytesPerRow, int x,
                    int y) override
    {
    }
    IMesh* CreateCylinderMesh(double height, double radius, int slices, int stacks) override
    {
        return nullptr;
    }
    void DrawMeshBetween(const CPoint3& p0, const CPoint3& p1, IMesh* mesh) override {}
    IMesh* CreateSphereMesh(double radius, int slices, int stacks) override { return nullptr; }
    void DrawMeshAt(const CPoint3& position, IMesh* mesh) override {}
    void DrawMesh(IMesh* mesh) override {}
    bool SupportsBitmapRendering() override { return false; }
    bool IsReservedCapability() override { return false; }
    IRenderer* CreateCompatibleRenderer() override { return nullptr; }
    void SetRenderFlags(int flags) override {}
    int GetRenderFlags() override { return 0; }
    bool SetupOffscreen(HWND window, int width, int height) override { return true; }
    void ReleaseOffscreen() override {}
    bool IsOffscreen() override { return false; }
    bool IsSoftwareRenderer() override { return false; }
    void SetCamera(const XRenderCamera* camera) override {}
    float GetAspectRatio() override { return 0.0f; }
    void SetOrtho(float left, float right, float bottom, float top) override {}
    bool IsOrthographic() override { return false; }
    bool IsPerspective() override { return false; }
    void SetClipBox(const CRegion3* box) override {}
    double GetViewDistance() override { return 0.0; }
    float GetLineWidth() override { return 0.0f; }
    void SetLineWidth(float width) override {}
    int SetCullFace(int mode) override { return 0; }
    void SetPolygonMode(int face, int mode) override {}
    void SetPolygonOffset(int kind, float factor, float units) override {}
    void SetDepthRange(float nearValue, float farValue) override {}
    void DrawPoint(const CPoint3& point) override {}
    void DrawPointWithNormal(const CPoint3& point, const CPoint3& normal) override {}
    void DrawPolyline(int n, const CPoint3* points, const double* colors, bool closed,
                      const BYTE* visible) override
    {
    }
    void DrawPolylineWithNormals(int n, const CPoint3* points, const CPoint3* normals, bool closed,
                                 const BYTE* visible) override
    {
    }
    void BeginSegments() override {}
    void DrawSegment(const CPoint3* points, bool visible) override {}
    void EndSegments() override {}
    void DrawPolygon(int n, const CPoint3* points, const double* colors,
                     const double* texCoords) override
    {
    }
    void DrawPolygonWithNormals(int n, const CPoint3* points, const CPoint3* normals,
                                const double* colors, const double* texCoords) override
    {
    }
    void DrawComplexPolygon(int n, const CPoint3* points, const double* colors,
                            const double* texCoords) override
    {
    }
    void DrawTriangleStripColored(int n, const CPoint3* points, const double* colors,
                                  const double* texCoords) override
    {
    }
    void DrawTriangleStrip(int n, const CPoint3* points, const CPoint3* normals,
                           const double* texCoords) override
    {
    }
    void BeginTriangles() override {}
    void DrawTriangleColored(const CPoint3* points, const double* colors) override {}
    void DrawTriangle(const CPoint3* points, const CPoint3* normals,
                      const double* texCoords) override
    {
    }
    void DrawTriangleNormalColor(const CPoint3* points, const CPoint3* normals,
                                 const double* colors) override
    {
    }
    void DrawTriangleFull(const CPoint3* points, const CPoint3* normals, const double* colors,
                          const double* texCoords) override
    {
    }
    void EndTriangles() override {}
    void BeginQuads() override {}
    void DrawQuadColored(const CPoint3* points, const double* colors) override {}
    void DrawQuad(const CPoint3* points, const CPoint3* normals, const double* texCoords) override
    {
    }
    void DrawQuadNormalColor(const CPoint3* points, const CPoint3* normals,
                             const double* colors) override
    {
    }
    void DrawQuadFull(const CPoint3* points, const CPoint3* normals, const double* colors,
                      const double* texCoords) override
    {
    }
    void EndQuads() override {}
    void DrawPrimitiveSet(const XPrimitiveSet& set) override
    {
        ++drawCalls;
        drawnIndices += static_cast<std::uint64_t>(set.indexCount);
    }
    void DrawCone(const CPoint3& apex, const CPoint3& direction, double height, double radius,
                  int slices, int stacks) override
    {
    }
    void DrawCylinder(const CPoint3& p0, const CPoint3& p1, double radius, int slices,
                      int stacks) override
    {
    }
    void DrawCircle(const CPoint3& center, const CPoint3& axisPoint, double radius, int slices,
                    bool filled) override
    {
    }
    void DrawArc(const CPoint3& center, const CPoint3& axisPoint, double radius, double startAngle,
                 double sweepAngle, int slices, bool filled) override
    {
    }
    void DrawEllipse(const CPoint3& center, double radiusX, double radiusY, int slices,
                     bool filled) override
    {
    }
    void DrawSphere(const CPoint3& center, double radius, int slices, int stacks) override {}
    void DrawBox(const CPoint3& minimum, const CPoint3& maximum) override {}
    void LoadName(unsigned name) override {}
    void SetPickName(unsigned name) override {}
    bool PickAll(int x, int y, IScene& scene, std::vector<XHitTestRecord>& hits) override
    {
        hits.clear();
        return false;
    }
    unsigned PickNearest(int x, int y, IScene& scene) override { return 0; }
    void SetFont(const CString& faceName) override {}
    void DrawText(const CString& text, double* size) override {}
    void DrawLabelText(const CString& text) override {}
    void SetLight(int index, std::shared_ptr<CLight> light) override {}
    void SetAmbientLight(float r, float g, float b, float a) override {}
    void GetAmbientLight(float* r, float* g, float* b, float* a) override {}
    void SetMaterial(const CRenderMaterial* material) override {}
    void ClearTextureCache() override {}
    void EnableAlpha(bool enable) override {}
    void SetBlendFunc(int sourceFactor, int destinationFactor) override {}
    void SetDepthFunc(int function, bool depthWrites) override {}
    void ProjectPoint(const CPoint3& point, int* x, int* y) override {}
    void UnprojectPoint(const int window[2], CPoint3* nearPoint, CPoint3* farPoint) override {}
    void PushMatrix() override {}
    void PopMatrix() override {}
    void MultMatrix(const CMatrix& matrix) override {}
    void LoadMatrix(const CMatrix& matrix) override {}
    void Translate(float x, float y, float z) override {}
    void Rotate(float angle, float x, float y, float z) override {}
    void Scale(float x, float y, float z) override {}
    bool IsBoxVisible(const CRegion3& box) override { return false; }
    void GetCurrentMatrix(CMatrix& matrix) override {}
    bool IsPointVisible(const CPoint3& point) override { return false; }
    bool ArePointsVisible(int n, const CPoint3* points) override { return false; }
};
