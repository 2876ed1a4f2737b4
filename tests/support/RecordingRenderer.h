#pragma once
// The test double for code that draws in 3D: an IRenderer that logs every
// call, with its arguments, as one CallLine text, and draws nothing.
//
// Queries answer from the public fields below, which a test may set; the
// setters that have a matching query (render flags, cull mode, line width,
// ambient light, current matrix) update them, so drawing code that saves
// and restores state sees its own values back.

#include "foundation/Matrix.h"
#include "render/HitTestRecord.h"
#include "render/IRenderer.h"
#include "tests/support/CallLine.h"
#include "tests/support/RecordingRendererBase.h"

#include <string>
#include <vector>

class RecordingRenderer : public RecordingRendererBase<IRenderer>
{
public:
    RecordingRenderer();

    // Answers.
    bool offscreen = false;
    bool softwareRenderer = false;
    bool supportsBitmapRendering = false;
    bool orthographic = false;
    bool visible = true;
    int renderFlags = 0;
    int cullMode = CullMode::None;
    float lineWidth = 1.0f;
    float aspectRatio = 1.0f;
    double viewDistance = 0.0;
    float ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    CMatrix currentMatrix;
    // What a pick pass finds; PickAll hands them out nearest first.
    std::vector<XHitTestRecord> pickHits;

    // Frame, set-up and meshes.
    void SetClearColor(float r, float g, float b, float a) override;
    void SetColorf(float r, float g, float b, float a, int unused) override;
    void SetColor(float r, float g, float b, float a) override;
    void DrawPrimitiveSetNow(const XPrimitiveSet& set) override;
    void ApplyViewAndLights() override;
    void RenderWithShadows(IScene& scene, int value) override;
    void ReadPixels(BYTE* buffer, unsigned width, unsigned height, unsigned bytesPerRow, int x,
                    int y) override;
    void BeginCacheObject(XCacheObjectRecorder& recorder) override;
    IMesh* CreateCylinderMesh(double height, double radius, int slices, int stacks) override;
    void DrawMeshBetween(const CPoint3& p0, const CPoint3& p1, IMesh* mesh) override;
    IMesh* CreateSphereMesh(double radius, int slices, int stacks) override;
    void DrawMeshAt(const CPoint3& position, IMesh* mesh) override;
    void DrawMesh(IMesh* mesh) override;
    bool SupportsBitmapRendering() override;
    bool IsReservedCapability() override;
    // A new, empty recording renderer; the caller owns it.
    IRenderer* CreateCompatibleRenderer() override;
    void SetRenderFlags(int flags) override;
    int GetRenderFlags() override;
    bool SetupOffscreen(HWND window, int width, int height) override;
    void ReleaseOffscreen() override;
    bool IsOffscreen() override;
    bool IsSoftwareRenderer() override;

    // View and state.
    void SetCamera(const XRenderCamera* camera) override;
    float GetAspectRatio() override;
    void SetOrtho(float left, float right, float bottom, float top) override;
    bool IsOrthographic() override;
    bool IsPerspective() override;
    void SetClipBox(const CRegion3* box) override;
    double GetViewDistance() override;
    float GetLineWidth() override;
    void SetLineWidth(float width) override;
    int SetCullFace(int mode) override;
    void SetPolygonMode(int face, int mode) override;
    void SetPolygonOffset(int kind, float factor, float units) override;
    void SetDepthRange(float nearValue, float farValue) override;

    // Primitives.
    void DrawPoint(const CPoint3& point) override;
    void DrawPointWithNormal(const CPoint3& point, const CPoint3& normal) override;
    void DrawPolyline(int n, const CPoint3* points, const double* colors, bool closed,
                      const BYTE* visibleFlags) override;
    void DrawPolylineWithNormals(int n, const CPoint3* points, const CPoint3* normals, bool closed,
                                 const BYTE* visibleFlags) override;
    void BeginSegments() override;
    void DrawSegment(const CPoint3* points, bool segmentVisible) override;
    void EndSegments() override;
    void DrawPolygon(int n, const CPoint3* points, const double* colors,
                     const double* texCoords) override;
    void DrawPolygonWithNormals(int n, const CPoint3* points, const CPoint3* normals,
                                const double* colors, const double* texCoords) override;
    void DrawComplexPolygon(int n, const CPoint3* points, const double* colors,
                            const double* texCoords) override;
    void DrawTriangleStripColored(int n, const CPoint3* points, const double* colors,
                                  const double* texCoords) override;
    void DrawTriangleStrip(int n, const CPoint3* points, const CPoint3* normals,
                           const double* texCoords) override;
    void BeginTriangles() override;
    void DrawTriangleColored(const CPoint3* points, const double* colors) override;
    void DrawTriangle(const CPoint3* points, const CPoint3* normals,
                      const double* texCoords) override;
    void DrawTriangleNormalColor(const CPoint3* points, const CPoint3* normals,
                                 const double* colors) override;
    void DrawTriangleFull(const CPoint3* points, const CPoint3* normals, const double* colors,
                          const double* texCoords) override;
    void EndTriangles() override;
    void BeginQuads() override;
    void DrawQuadColored(const CPoint3* points, const double* colors) override;
    void DrawQuad(const CPoint3* points, const CPoint3* normals, const double* texCoords) override;
    void DrawQuadNormalColor(const CPoint3* points, const CPoint3* normals,
                             const double* colors) override;
    void DrawQuadFull(const CPoint3* points, const CPoint3* normals, const double* colors,
                      const double* texCoords) override;
    void EndQuads() override;
    void DrawPrimitiveSet(const XPrimitiveSet& set) override;
    void DrawCone(const CPoint3& apex, const CPoint3& direction, double height, double radius,
                  int slices, int stacks) override;
    void DrawCylinder(const CPoint3& p0, const CPoint3& p1, double radius, int slices,
                      int stacks) override;
    void DrawCircle(const CPoint3& center, const CPoint3& axisPoint, double radius, int slices,
                    bool filled) override;
    void DrawArc(const CPoint3& center, const CPoint3& axisPoint, double radius, double startAngle,
                 double sweepAngle, int slices, bool filled) override;
    void DrawEllipse(const CPoint3& center, double radiusX, double radiusY, int slices,
                     bool filled) override;
    void DrawSphere(const CPoint3& center, double radius, int slices, int stacks) override;
    void DrawBox(const CPoint3& minimum, const CPoint3& maximum) override;

    // Picking, text, lights and materials.
    void LoadName(unsigned name) override;
    void SetPickName(unsigned name) override;
    // Renders the scene into this renderer in pick mode, then hands out
    // pickHits nearest first.
    bool PickAll(int x, int y, IScene& scene, std::vector<XHitTestRecord>& hits) override;
    unsigned PickNearest(int x, int y, IScene& scene) override;
    void SetFont(const CString& faceName) override;
    // Leaves size as it is.
    void DrawText(const CString& text, double* size) override;
    void DrawLabelText(const CString& text) override;
    void SetLight(int index, std::shared_ptr<CLight> light) override;
    void SetAmbientLight(float r, float g, float b, float a) override;
    void GetAmbientLight(float* r, float* g, float* b, float* a) override;
    void SetMaterial(const CRenderMaterial* material) override;
    void ClearTextureCache() override;
    void EnableAlpha(bool enable) override;
    void SetBlendFunc(int sourceFactor, int destinationFactor) override;
    void SetDepthFunc(int function, bool depthWrites) override;
    // Leave their outputs unchanged, as a failed projection does.
    void ProjectPoint(const CPoint3& point, int* x, int* y) override;
    void UnprojectPoint(const int window[2], CPoint3* nearPoint, CPoint3* farPoint) override;

    // Matrix stack and visibility. Only LoadMatrix changes currentMatrix;
    // PushMatrix and PopMatrix save and restore it.
    void PushMatrix() override;
    void PopMatrix() override;
    void MultMatrix(const CMatrix& matrix) override;
    void LoadMatrix(const CMatrix& matrix) override;
    void Translate(float x, float y, float z) override;
    void Rotate(float angle, float x, float y, float z) override;
    void Scale(float x, float y, float z) override;
    bool IsBoxVisible(const CRegion3& box) override;
    void GetCurrentMatrix(CMatrix& matrix) override;
    bool IsPointVisible(const CPoint3& point) override;
    bool ArePointsVisible(int n, const CPoint3* points) override;

private:
    [[nodiscard]] std::vector<XHitTestRecord> RunPick(IScene& scene);

    std::vector<CMatrix> m_matrixStack;
};
