#pragma once
// COpenGLRenderer: the OpenGL 3D renderer and the program's default one. It
// draws straight into the fixed-function pipeline of its context, in
// immediate mode, through client arrays or through display lists (the cache
// objects' compiled lists), and picks with the selection buffer.
//
// The definitions are split by job: set-up and frame (OpenGLRenderer.cpp),
// state and view (OpenGLRendererState.cpp), primitives and quadrics
// (OpenGLRendererPrimitives.cpp), primitive sets and picking
// (OpenGLRendererSets.cpp), lights, materials and text
// (OpenGLRendererLights.cpp).

#include "foundation/Point3.h"
#include "foundation/Stopwatch.h"
#include "render/CacheObjectRendererBase.h"
#include "render/GLTexture.h"
#include "render/OpenGLRendererBase.h"
#include "render/QueuedPrimSetCollection.h"
#include "render/TextureCache.h"

#include <windows.h>

#include <deque>
#include <list>
#include <memory>
#include <vector>

class CLight;
class GLUquadric;

// The texture cache that all OpenGL renderers of one factory share.
using XGLTextureCache = XTextureCache<XGLTexture>;

class COpenGLRenderer : public OpenGLRendererBase, public XCacheObjectRenderer
{
public:
    // The display lists behind the cache objects.
    class XOpenGLCacheObjectManager : public ICacheObjectManager
    {
    public:
        // id -1 takes a new list name.
        int BeginCacheObject(int id) override;
        void EndCacheObject() override;
        void CallCacheObject(int id) override;
        void DeleteCacheObject(int id) override;
    };

    // sharedTextures stays the factory's (may be null: no textures then).
    // sorting: whether transparent primitive sets wait for the end of the
    // frame and are drawn back to front. Nothing touches OpenGL.
    COpenGLRenderer(XGLTextureCache* sharedTextures, bool sorting);
    // Makes the context current so that the quadric and the textures go with
    // it.
    ~COpenGLRenderer() override;

    // OpenGLRendererBase
    void InitGLState() override;
    void MakeCurrent() override;

    // The work of SetupGraphics on a device context handle: the window's own
    // DC (dc null) or a DC with a bitmap selected (drawIntoBitmap).
    [[nodiscard]] bool SetupGraphicsOnDC(HWND window, HDC dc, bool drawIntoBitmap,
                                         bool softwareRequested);

    // IRendererBase
    bool SetupGraphics(HWND window, XCMemDC* memoryDC, bool drawIntoBitmap,
                       bool softwareRequested) override;
    void SetViewport(int x, int y, int width, int height) override;
    void BeginFrame(std::function<void()> callable) override;
    void EndFrame(std::function<void()> callable) override;
    int RunWithContext(std::function<int()> callable) override;

    // Frame, set-up and meshes.
    void SetClearColor(float r, float g, float b, float a) override;
    void SetColorf(float r, float g, float b, float a, int unused) override;
    void SetColor(float r, float g, float b, float a) override;
    void DrawPrimitiveSetNow(const XPrimitiveSet& set) override;
    void ApplyViewAndLights() override;
    void RenderWithShadows(IScene& scene, int value) override;
    // Nothing is read into a buffer whose rows are narrower than width pixels.
    void ReadPixels(BYTE* buffer, unsigned width, unsigned height, unsigned bytesPerRow, int x,
                    int y) override;
    IMesh* CreateCylinderMesh(double height, double radius, int slices, int stacks) override;
    void DrawMeshBetween(const CPoint3& p0, const CPoint3& p1, IMesh* mesh) override;
    IMesh* CreateSphereMesh(double radius, int slices, int stacks) override;
    void DrawMeshAt(const CPoint3& position, IMesh* mesh) override;
    void DrawMesh(IMesh* mesh) override;
    bool SupportsBitmapRendering() override;
    bool IsReservedCapability() override;
    IRenderer* CreateCompatibleRenderer() override;
    void SetRenderFlags(int flags) override;
    int GetRenderFlags() override;
    bool SetupOffscreen(HWND window, int width, int height) override;
    void ReleaseOffscreen() override;
    bool IsOffscreen() override;
    bool IsSoftwareRenderer() override;

    // View and state.
    // Null applies the view in force again.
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
    // Without visible flags every vertex is drawn.
    void DrawPolylineWithNormals(int n, const CPoint3* points, const CPoint3* normals, bool closed,
                                 const BYTE* visible) override;
    void BeginSegments() override;
    void DrawSegment(const CPoint3* points, bool visible) override;
    void EndSegments() override;
    void DrawPolygon(int n, const CPoint3* points, const double* colors,
                     const double* texCoords) override;
    void DrawPolygonWithNormals(int n, const CPoint3* points, const CPoint3* normals,
                                const double* colors, const double* texCoords) override;
    // Tessellated; each vertex carries its position as its texture
    // coordinates, so colours and texture coordinates are not used.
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
    // Draws nothing.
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
    // An index outside the light slots changes nothing.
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
    void GetCurrentMatrix(CMatrix& matrix) override;
    bool IsPointVisible(const CPoint3& point) override;
    bool ArePointsVisible(int n, const CPoint3* points) override;

    // The array binding through which primitive sets and boxes hand their
    // client arrays over; the value counts but the vertex count are not
    // used. Normals are bound with lighting, texture coordinates with
    // texturing (generated from the position when there are none), colours
    // with smooth shading.
    void BindArrays(int vertexValueCount, const float* vertices, int normalValueCount,
                    const float* normals, int texValueCount, const float* texCoords,
                    int texCoordSize, int colorValueCount, const float* colors);

    // Primitive sets that name buffer objects of their arrays are drawn from
    // them where the context shares the program's names and has buffer
    // objects; off, or elsewhere, from the arrays themselves. On from the
    // start.
    void SetBufferObjectsEnabled(bool enabled) noexcept { m_bufferObjectsEnabled = enabled; }
    [[nodiscard]] bool AreBufferObjectsEnabled() const noexcept { return m_bufferObjectsEnabled; }
    // True when a draw now would use buffer objects.
    [[nodiscard]] bool CanUseBufferObjects() const;
    [[nodiscard]] bool DrawsSetsFromBufferObjects() override;

    [[nodiscard]] bool IsInFrame() const noexcept { return m_inFrame; }
    [[nodiscard]] int GetLightCount() const noexcept { return m_lightCount; }
    [[nodiscard]] XGLTextureCache* GetSharedTextureCache() const noexcept
    {
        return m_sharedTextures;
    }
    // Null outside a frame drawn off screen.
    [[nodiscard]] XGLTextureCache* GetFrameTextureCache() const noexcept
    {
        return m_frameTextureCache.get();
    }

private:
    struct QuadricDeleter
    {
        void operator()(GLUquadric* quadric) const noexcept;
    };
    // The buffer object names (0: the client array) and byte offsets that
    // BindArrays points the arrays at.
    struct ArrayBuffers
    {
        unsigned vertices = 0;
        unsigned normals = 0;
        unsigned texCoords = 0;
        std::size_t vertexOffset = 0;
        std::size_t normalOffset = 0;
        std::size_t texCoordOffset = 0;
    };
    void BindArraysFrom(int vertexValueCount, const float* vertices, const float* normals,
                        const float* texCoords, int texCoordSize, const float* colors,
                        const ArrayBuffers& buffers);
    [[nodiscard]] bool IsPickMode() const noexcept;
    // gluPickMatrix around the pick position, in the current matrix.
    void MultPickMatrix() const;
    // Projection and view of the perspective in force, as SetCamera applies
    // them.
    void ApplyPerspective();
    void SetLightColours(int index, const CLight& light) const;
    void SetLightPosition(int index, const CLight& light) const;
    [[nodiscard]] bool AnyLightInstalled() const noexcept;
    // The material's texture through channel 0; false when there is none.
    [[nodiscard]] bool BindMaterialTexture(const CRenderMaterial& material);
    void DrawFrameRateOverlay();
    // Pushes the matrix and turns +z from p0 towards p1; PopMatrix undoes it.
    void PushOrientation(const CPoint3& p0, const CPoint3& p1);

    // Right, left, bottom, top, far, near; a x + b y + c z + d >= 0 inside.
    double m_frustum[6][4] = {};
    float m_ambient[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::unique_ptr<GLUquadric, QuadricDeleter> m_quadric;
    float m_aspect = 1.0f;
    int m_perspective = 1;
    float m_fieldOfView = 60.0f;
    float m_near = 1.0f;
    float m_far = 4096.0f;
    float m_orthoRight = 100.0f;
    float m_orthoLeft = -100.0f;
    float m_orthoTop = 100.0f;
    float m_orthoBottom = -100.0f;
    CStopwatch m_frameStopwatch;
    // The last ten frame times (ms), newest at the back.
    std::deque<float> m_frameTimes;
    CPoint3 m_eye{0.0, -150.0, 0.0};
    CPoint3 m_target{0.0, 0.0, 0.0};
    CPoint3 m_up{0.0, 0.0, 1.0};
    float m_clearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int m_arrayCount = 0;
    const float* m_arrayVertices = nullptr;
    const float* m_arrayNormals = nullptr;
    const float* m_arrayTexCoords = nullptr;
    const float* m_arrayColors = nullptr;
    int m_pickX = 0;
    int m_pickY = 0;
    int m_lightCount = 0;
    std::vector<std::shared_ptr<CLight>> m_lights;
    bool m_noLight = true;
    bool m_inFrame = false;
    bool m_blending = false;
    int m_renderFlags = 39;
    XGLTextureCache* m_sharedTextures; // the factory's
    std::unique_ptr<XGLTextureCache> m_frameTextureCache;
    std::list<std::shared_ptr<XTexture>> m_frameTextures;
    XQueuedPrimSetCollection m_transparencyQueue;
    bool m_sorting;
    bool m_bufferObjectsEnabled = true;
};
