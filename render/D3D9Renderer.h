#pragma once
// CD3D9Renderer: the Direct3D 8.1 renderer (its name is the program's). All
// Direct3D renderers of a process share one device (D3DRuntime.h); each draws
// into a target of its own: an additional swap chain of its window, an
// off-screen render target (printing and snapshots) or a pick target. A lost
// device is noticed when a frame is presented: every renderer then drops its
// device resources, the device is reset and every renderer builds them
// again. A renderer without a device draws nothing and paints a message in
// its window instead of frames.
//
// The definitions are split by job: set-up, frame and device loss
// (D3D9Renderer.cpp), state and view (D3D9RendererState.cpp), primitives and
// meshes (D3D9RendererDraw.cpp), primitive sets, picking, read-back and text
// (D3D9RendererPick.cpp).

#include "d3dx/D3DXFont.h"
#include "d3dx/D3DXMath.h"
#include "d3dx/D3DXMatrixStack.h"
#include "d3dx/D3DXMesh.h"
#include "foundation/Point3.h"
#include "framework/Handles.h"
#include "render/CacheObjectRendererBase.h"
#include "render/D3D9TextureCache.h"
#include "render/QueuedPrimSetCollection.h"

#include <d3d8.h>

#include <list>
#include <memory>
#include <vector>

class CLight;

class CD3D9Renderer : public XCacheObjectRenderer
{
public:
    // Compiles nothing: cache objects are drawn on this renderer by replaying
    // their commands.
    class XD3DCacheObjectManager : public ICacheObjectManager
    {
    public:
        int BeginCacheObject(int) override { return 0; }
        void EndCacheObject() override {}
        void CallCacheObject(int) override {}
        void DeleteCacheObject(int) override {}
    };

    // textureCache stays the factory's (may be null: no textures then).
    // sorting: whether transparent primitive sets wait for the end of the
    // frame. Nothing touches Direct3D.
    CD3D9Renderer(XD3D9TextureCache* textureCache, bool sorting);
    ~CD3D9Renderer() override;

    // IRendererBase. SetupGraphics always answers true: without a device the
    // renderer paints its message, and a later set-up tries again.
    bool SetupGraphics(HWND window, XCMemDC* memoryDC, bool drawIntoBitmap,
                       bool softwareRequested) override;
    void SetViewport(int x, int y, int width, int height) override;
    void BeginFrame(std::function<void()> callable) override;
    void EndFrame(std::function<void()> callable) override;
    int RunWithContext(std::function<int()> callable) override;
    void MakeCurrent() override;

    // Frame, set-up and meshes.
    void SetClearColor(float r, float g, float b, float a) override;
    void SetColorf(float r, float g, float b, float a, int unused) override;
    void SetColor(float r, float g, float b, float a) override;
    void DrawPrimitiveSetNow(const XPrimitiveSet& set) override;
    void ApplyViewAndLights() override;
    // Clipped to the render target; rows must hold width pixels.
    void ReadPixels(BYTE* buffer, unsigned width, unsigned height, unsigned bytesPerRow, int x,
                    int y) override;
    // Centred on the origin along z; the sign of the radius does not matter.
    IMesh* CreateCylinderMesh(double height, double radius, int slices, int stacks) override;
    // The mesh's origin at the midpoint of p0 and p1, +z towards p1.
    void DrawMeshBetween(const CPoint3& p0, const CPoint3& p1, IMesh* mesh) override;
    IMesh* CreateSphereMesh(double radius, int slices, int stacks) override;
    void DrawMeshAt(const CPoint3& position, IMesh* mesh) override;
    void DrawMesh(IMesh* mesh) override;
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
                      const BYTE* visible) override;
    void DrawPolylineWithNormals(int n, const CPoint3* points, const CPoint3* normals, bool closed,
                                 const BYTE* visible) override;
    // The batch is process-wide, shared by every Direct3D renderer.
    void BeginSegments() override;
    void DrawSegment(const CPoint3* points, bool visible) override;
    void EndSegments() override;
    // One triangle fan without normals.
    void DrawPolygon(int n, const CPoint3* points, const double* colors,
                     const double* texCoords) override;
    void DrawPolygonWithNormals(int n, const CPoint3* points, const CPoint3* normals,
                                const double* colors, const double* texCoords) override;
    // Not tessellated: the fan from the first point, as DrawPolygon.
    void DrawComplexPolygon(int n, const CPoint3* points, const double* colors,
                            const double* texCoords) override;
    // The triangle operations draw nothing on this renderer.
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
    // Each quadrilateral is drawn at once; colours are never used.
    void BeginQuads() override;
    void DrawQuadColored(const CPoint3* points, const double* colors) override;
    void DrawQuad(const CPoint3* points, const CPoint3* normals, const double* texCoords) override;
    void DrawQuadNormalColor(const CPoint3* points, const CPoint3* normals,
                             const double* colors) override;
    void DrawQuadFull(const CPoint3* points, const CPoint3* normals, const double* colors,
                      const double* texCoords) override;
    void EndQuads() override;
    void DrawPrimitiveSet(const XPrimitiveSet& set) override;
    // Centred on the point: the tip half the height before it.
    void DrawCone(const CPoint3& apex, const CPoint3& direction, double height, double radius,
                  int slices, int stacks) override;
    void DrawCylinder(const CPoint3& p0, const CPoint3& p1, double radius, int slices,
                      int stacks) override;
    // Not filled: a line one pixel wide along the rim.
    void DrawCircle(const CPoint3& center, const CPoint3& axisPoint, double radius, int slices,
                    bool filled) override;
    // Arcs and ellipses draw nothing.
    void DrawArc(const CPoint3& center, const CPoint3& axisPoint, double radius, double startAngle,
                 double sweepAngle, int slices, bool filled) override;
    void DrawEllipse(const CPoint3& center, double radiusX, double radiusY, int slices,
                     bool filled) override;
    void DrawSphere(const CPoint3& center, double radius, int slices, int stacks) override;
    void DrawBox(const CPoint3& minimum, const CPoint3& maximum) override;

    // Picking by colour: at most one record, the front-most name at the pixel.
    void LoadName(unsigned name) override;
    void SetPickName(unsigned name) override;
    bool PickAll(int x, int y, IScene& scene, std::vector<XHitTestRecord>& hits) override;
    unsigned PickNearest(int x, int y, IScene& scene) override;
    // A font is made for the face but no text is drawn.
    void SetFont(const CString& faceName) override;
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
    // Always the world matrix.
    void GetCurrentMatrix(CMatrix& matrix) override;
    bool IsPointVisible(const CPoint3& point) override;
    bool ArePointsVisible(int n, const CPoint3* points) override;

    // A D3DX mesh drawn inside the constant-colour scope.
    virtual void DrawD3DXMesh(ID3DXMesh* mesh);

    // Device loss: every renderer lets its device resources go, then builds
    // them again after the device's reset.
    void OnDeviceLost();
    void OnDeviceReset();

    [[nodiscard]] IDirect3DDevice8* GetDevice() const noexcept { return m_device.get(); }
    [[nodiscard]] bool HasSwapChain() const noexcept { return static_cast<bool>(m_swapChain); }
    [[nodiscard]] IDirect3DTexture8* GetWhiteTexture() const noexcept
    {
        return m_whiteTexture.get();
    }
    [[nodiscard]] int GetLightCount() const noexcept { return m_lightCount; }
    [[nodiscard]] bool IsInFrame() const noexcept { return m_inFrame; }
    [[nodiscard]] ID3DXFont* GetFont() const noexcept { return m_font.get(); }
    [[nodiscard]] const D3DMATERIAL8& GetDeviceMaterial() const noexcept { return m_material; }
    [[nodiscard]] XD3D9TextureCache* GetTextureCache() const noexcept { return m_textures; }

    // Opened around every draw: without lighting, outside pick mode and with
    // no texture but the white one on stage 0, the current colour is shown
    // exactly, as emission over the white texture.
    class ConstantColorScope
    {
    public:
        explicit ConstantColorScope(CD3D9Renderer& renderer);
        ~ConstantColorScope();
        ConstantColorScope(const ConstantColorScope&) = delete;
        ConstantColorScope& operator=(const ConstantColorScope&) = delete;

    private:
        CD3D9Renderer& m_renderer;
        bool m_active = false;
    };

private:
    [[nodiscard]] bool IsPickMode() const noexcept;
    // Binds the target of the mode in force; without one nothing is bound
    // and the drawing operations draw nothing until the next binding.
    void BindRenderTarget();
    [[nodiscard]] bool CanDraw() const noexcept { return m_device && m_targetBound; }
    void CreateWindowResources();
    void ReleaseWindowResources();
    void CreateSwapChain(D3DPRESENT_PARAMETERS parameters);
    void CreateOffscreenTarget(int width, int height);
    void ReleaseOffscreenTarget();
    void CreatePickTarget();
    void CreateWhiteTexture();
    void InitDeviceState();
    void ReadDeviceCaps();
    void ResetDevice();
    void PaintUnavailable();
    [[nodiscard]] D3DPRESENT_PARAMETERS GetPresentParameters() const;
    void SetLighting(bool on);
    void SetModulate();
    void SetWorldFromStack();
    void ComputeFrustum();
    void PlaceLights(bool eyeFixed);
    [[nodiscard]] bool BindTextureSlot(const CRenderMaterial& material, int channelIndex,
                                       int stage);
    void SetPrimitiveSetStream(const void* vertices, UINT vertexCount, UINT stride, DWORD format,
                               D3DPRIMITIVETYPE type, UINT primitiveCount, const void* indices);
    // Draws n vertices of the format from user memory.
    void DrawUserPrimitives(const void* vertices, UINT stride, DWORD format, D3DPRIMITIVETYPE type,
                            UINT n);
    void DrawOrientedMesh(const CPoint3& position, const CPoint3& direction, ID3DXMesh* mesh);
    // False as soon as one frustum plane has none of the points strictly inside.
    [[nodiscard]] bool IsFrustumVisible(const CPoint3* points, int n) const;

    HWND m_window = nullptr;
    kst::ComRef<IDirect3DDevice8> m_device;
    bool m_acquired = false;
    // Whether the last BindRenderTarget bound one of this renderer's targets.
    bool m_targetBound = false;
    kst::ComRef<IDirect3DTexture8> m_whiteTexture;
    kst::ComRef<IDirect3DSwapChain8> m_swapChain;
    kst::ComRef<IDirect3DSurface8> m_windowDepth;
    kst::ComRef<IDirect3DSurface8> m_offscreenTarget;
    kst::ComRef<IDirect3DSurface8> m_offscreenDepth;
    kst::ComRef<IDirect3DSurface8> m_pickTarget;
    kst::ComRef<IDirect3DSurface8> m_pickDepth;
    float m_aspect = 1.0f;
    int m_perspective = 1;
    float m_fieldOfView = 60.0f;
    float m_near = 1.0f;
    float m_far = 4096.0f;
    float m_orthoRight = 100.0f;
    float m_orthoLeft = -100.0f;
    float m_orthoTop = 100.0f;
    float m_orthoBottom = -100.0f;
    CPoint3 m_eye{0.0, -150.0, 0.0};
    CPoint3 m_target{0.0, 0.0, 0.0};
    CPoint3 m_up{0.0, 0.0, 1.0};
    float m_clearColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    D3DCOLOR m_ambient = 0;
    int m_lightCount = 0;
    std::vector<std::shared_ptr<CLight>> m_lights;
    bool m_noLight = true;
    int m_renderFlags = 39;
    bool m_offscreen = false;
    // The memory DC of an off-screen set-up; its owner's.
    HDC m_referenceDC = nullptr;
    bool m_inFrame = false;
    kst::ComRef<ID3DXMatrixStack> m_matrixStack;
    D3DMATERIAL8 m_material{};
    XD3D9TextureCache* m_textures; // the factory's
    XQueuedPrimSetCollection m_transparencyQueue;
    bool m_sorting;
    bool m_blending = false;
    kst::ComRef<ID3DXFont> m_font;
    CString m_fontFace;
    float m_frustum[6][4] = {};
    struct PrimitiveSetStream
    {
        const void* vertices = nullptr;
        UINT vertexCount = 0;
        UINT stride = 0;
        D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
        UINT primitiveCount = 0;
        const void* indices = nullptr;
    } m_stream;
    int m_pickX = 0;
    int m_pickY = 0;
    std::vector<unsigned> m_pickNames;
    unsigned m_pickName = 0;
    int m_pickIndex = 0;
};
