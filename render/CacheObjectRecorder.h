#pragma once
// XCacheObjectRecorder: a renderer that turns drawing calls into render
// commands appended to its cache object, and passes everything else on to the
// renderer that owns the cache object.
//
// Forwarding needs an owner. While the cache object has none (before the
// owner's BeginCacheObject, or after GetCacheObject) forwarded operations do
// nothing and queries answer 0, false or null.

#include "render/CacheObject.h"
#include "render/IRenderer.h"

class XCacheObjectRecorder : public IRenderer
{
public:
    // Records into a fresh cache object without owner.
    XCacheObjectRecorder();
    ~XCacheObjectRecorder() override;

    // The cache object recorded so far; from now on the recorder records into
    // a new, empty one without owner.
    [[nodiscard]] RCXCacheObject GetCacheObject();
    // Records into the handle's cache object from now on; the previous one
    // is released.
    void RecordInto(const RCXCacheObject& handle);
    // The cache object being recorded.
    [[nodiscard]] const RCXCacheObject& GetRecording() const noexcept { return m_cacheObject; }

    // IRendererBase
    bool SetupGraphics(HWND window, XCMemDC* memoryDC, bool drawIntoBitmap,
                       bool softwareRequested) override;
    void SetViewport(int x, int y, int width, int height) override;
    void BeginFrame(std::function<void()> callable) override;
    // Ends the owner's frame without the caller's callable.
    void EndFrame(std::function<void()> callable) override;
    // Runs the callable at once.
    int RunWithContext(std::function<int()> callable) override;
    void MakeCurrent() override;

    // Frame, set-up and meshes.
    void SetClearColor(float r, float g, float b, float a) override;
    void SetColorf(float r, float g, float b, float a, int unused) override;
    void SetColor(float r, float g, float b, float a) override;
    void DrawPrimitiveSetNow(const XPrimitiveSet& set) override;
    void ApplyViewAndLights() override;
    // The scene draws into the recorder, so it is recorded.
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
    // A new recorder with a fresh cache object; the caller owns it.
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
    // Recorded, and also set on the owner, whose previous mode is returned.
    int SetCullFace(int mode) override;
    void SetPolygonMode(int face, int mode) override;
    void SetPolygonOffset(int kind, float factor, float units) override;
    void SetDepthRange(float nearValue, float farValue) override;

    // Primitives.
    void DrawPoint(const CPoint3& point) override;
    void DrawPointWithNormal(const CPoint3& point, const CPoint3& normal) override;
    void DrawPolyline(int n, const CPoint3* points, const double* colors, bool closed,
                      const BYTE* visible) override;
    void DrawPolylineWithNormals(int n, const CPoint3* points, const CPoint3* normals, bool closed,
                                 const BYTE* visible) override;
    void BeginSegments() override;
    void DrawSegment(const CPoint3* points, bool visible) override;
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
    bool PickAll(int x, int y, IScene& scene, std::vector<XHitTestRecord>& hits) override;
    unsigned PickNearest(int x, int y, IScene& scene) override;
    void SetFont(const CString& faceName) override;
    void DrawText(const CString& text, double* size) override;
    void DrawLabelText(const CString& text) override;
    void SetLight(int index, std::shared_ptr<CLight> light) override;
    void SetAmbientLight(float r, float g, float b, float a) override;
    void GetAmbientLight(float* r, float* g, float* b, float* a) override;
    // Records a copy of the material; a null material records nothing.
    void SetMaterial(const CRenderMaterial* material) override;
    void ClearTextureCache() override;
    void EnableAlpha(bool enable) override;
    void SetBlendFunc(int sourceFactor, int destinationFactor) override;
    void SetDepthFunc(int function, bool depthWrites) override;
    void ProjectPoint(const CPoint3& point, int* x, int* y) override;
    void UnprojectPoint(const int window[2], CPoint3* nearPoint, CPoint3* farPoint) override;

    // Matrix stack and visibility.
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
    // The renderer that owns the cache object, or null.
    [[nodiscard]] IRenderer* Owner() const noexcept;
    void Record(std::unique_ptr<IRenderCommand> command);
    // Folds a polygon without colours into a run of polygons like it at the
    // end of the recording; false when it has to be a command of its own.
    bool AppendToPolygonRun(int n, const CPoint3* points, const CPoint3* normals,
                            const double* colors, const double* texCoords);

    RCXCacheObject m_cacheObject;
};
