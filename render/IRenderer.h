#pragma once
// The 3D renderer: every 3D drawing of the program goes through it. The
// recorder and the real renderers declare the operations in this order.
//
// Points, normals and directions are CPoint3; "points" is a pointer to n
// consecutive points. Per-vertex colours are three doubles (r, g, b in 0..1)
// per vertex and texture coordinates two doubles (u, v) per vertex; a null
// pointer means the current colour, or no texture coordinates. Visible flags
// are n bytes, 0 skipping that vertex. Colours and lights are floats in
// 0..1, angles degrees, window positions pixels with y from the top.
// Callers own what they pass.

#include "framework/String.h"
#include "render/IRendererBase.h"

#include <windows.h>

#include <memory>
#include <vector>

class CLight;
class CMatrix;
class CPoint3;
class CRegion3;
class CRenderMaterial;
class IMesh;
class IScene;
class XCacheObjectRecorder;
class XPrimitiveSet;
class XRenderCamera;
struct XHitTestRecord;

namespace RenderFlag
{
inline constexpr int Smooth = 0x01;
// Takes effect while at least one light is installed and NoLighting is clear.
inline constexpr int Lighting = 0x02;
inline constexpr int Texturing = 0x04;
inline constexpr int PickMode = 0x08;
inline constexpr int Outline = 0x10;
// Set by the views as part of full quality; the renderers give it no meaning.
inline constexpr int FullQuality = 0x20;
inline constexpr int NoLighting = 0x40;
inline constexpr int NoCulling = 0x80;
} // namespace RenderFlag

namespace CullMode
{
inline constexpr int None = 0;
inline constexpr int Front = 1;
inline constexpr int Back = 2;
inline constexpr int Both = 3;
} // namespace CullMode

// Faces of SetPolygonMode: any value other than Back and Both means front.
namespace PolygonFace
{
inline constexpr int Front = 1;
inline constexpr int Back = 2;
inline constexpr int Both = 3;
} // namespace PolygonFace

namespace PolygonMode
{
inline constexpr int Fill = 1;
inline constexpr int Line = 2;
} // namespace PolygonMode

// Kinds of SetPolygonOffset: any kind other than Fill offsets lines.
namespace PolygonOffsetKind
{
inline constexpr int Fill = 1;
inline constexpr int Line = 2;
} // namespace PolygonOffsetKind

// Either factor Off switches blending off and depth writes back on.
namespace BlendFactor
{
inline constexpr int Off = 0;
inline constexpr int Zero = 1;
inline constexpr int One = 2;
inline constexpr int SourceAlpha = 3;
inline constexpr int OneMinusSourceAlpha = 4;
} // namespace BlendFactor

// Always also switches depth writes off.
namespace DepthFunc
{
inline constexpr int Always = 0;
inline constexpr int Less = 1;
inline constexpr int LessEqual = 2;
inline constexpr int Greater = 3;
inline constexpr int GreaterEqual = 4;
} // namespace DepthFunc

class IRenderer : public IRendererBase
{
public:
    int RunWithContext(std::function<int()> callable) override = 0;

    // Frame, set-up and meshes.
    virtual void SetClearColor(float r, float g, float b, float a) = 0;
    // The last argument is ignored.
    virtual void SetColorf(float r, float g, float b, float a, int unused) = 0;
    virtual void SetColor(float r, float g, float b, float a) = 0;
    virtual void DrawPrimitiveSetNow(const XPrimitiveSet& set) = 0;
    virtual void ApplyViewAndLights() = 0;
    // There is no shadow pass: the scene just renders itself.
    virtual void RenderWithShadows(IScene& scene, int value);
    // 24-bit pixels in blue, green, red order, rows of bytesPerRow, bottom
    // row first.
    virtual void ReadPixels(BYTE* buffer, unsigned width, unsigned height, unsigned bytesPerRow,
                            int x, int y) = 0;
    virtual void BeginCacheObject(XCacheObjectRecorder& recorder) {}
    // The meshes belong to the caller.
    [[nodiscard]] virtual IMesh* CreateCylinderMesh(double height, double radius, int slices,
                                                    int stacks)
    {
        return nullptr;
    }
    virtual void DrawMeshBetween(const CPoint3& p0, const CPoint3& p1, IMesh* mesh) {}
    [[nodiscard]] virtual IMesh* CreateSphereMesh(double radius, int slices, int stacks)
    {
        return nullptr;
    }
    virtual void DrawMeshAt(const CPoint3& position, IMesh* mesh) {}
    virtual void DrawMesh(IMesh* mesh) {}
    [[nodiscard]] virtual bool SupportsBitmapRendering() { return false; }
    [[nodiscard]] virtual bool IsReservedCapability() { return false; }
    // A new renderer of the same kind, not yet set up; the caller owns it.
    [[nodiscard]] virtual IRenderer* CreateCompatibleRenderer() = 0;
    virtual void SetRenderFlags(int flags) = 0;
    [[nodiscard]] virtual int GetRenderFlags() = 0;
    [[nodiscard]] virtual bool SetupOffscreen(HWND window, int width, int height) = 0;
    virtual void ReleaseOffscreen() = 0;
    [[nodiscard]] virtual bool IsOffscreen() = 0;
    [[nodiscard]] virtual bool IsSoftwareRenderer() = 0;

    // View and state.
    virtual void SetCamera(const XRenderCamera* camera) = 0;
    [[nodiscard]] virtual float GetAspectRatio() = 0;
    virtual void SetOrtho(float left, float right, float bottom, float top) = 0;
    [[nodiscard]] virtual bool IsOrthographic() = 0;
    [[nodiscard]] virtual bool IsPerspective() = 0;
    // Null switches the six clip planes off.
    virtual void SetClipBox(const CRegion3* box) = 0;
    [[nodiscard]] virtual double GetViewDistance() = 0;
    [[nodiscard]] virtual float GetLineWidth() = 0;
    virtual void SetLineWidth(float width) = 0;
    // Returns the previous mode.
    virtual int SetCullFace(int mode) = 0;
    virtual void SetPolygonMode(int face, int mode) = 0;
    // Factor and units both 0 switch that kind's offset off.
    virtual void SetPolygonOffset(int kind, float factor, float units) = 0;
    virtual void SetDepthRange(float nearValue, float farValue) = 0;

    // Primitives, in the current model space.
    virtual void DrawPoint(const CPoint3& point) = 0;
    virtual void DrawPointWithNormal(const CPoint3& point, const CPoint3& normal) = 0;
    virtual void DrawPolyline(int n, const CPoint3* points, const double* colors, bool closed,
                              const BYTE* visible) = 0;
    // The visible flags are required here.
    virtual void DrawPolylineWithNormals(int n, const CPoint3* points, const CPoint3* normals,
                                         bool closed, const BYTE* visible) = 0;
    virtual void BeginSegments() = 0;
    // points: the segment's two consecutive end points.
    virtual void DrawSegment(const CPoint3* points, bool visible) = 0;
    virtual void EndSegments() = 0;
    // A convex polygon.
    virtual void DrawPolygon(int n, const CPoint3* points, const double* colors,
                             const double* texCoords) = 0;
    virtual void DrawPolygonWithNormals(int n, const CPoint3* points, const CPoint3* normals,
                                        const double* colors, const double* texCoords) = 0;
    // A simple polygon that may be concave.
    virtual void DrawComplexPolygon(int n, const CPoint3* points, const double* colors,
                                    const double* texCoords) = 0;
    virtual void DrawTriangleStripColored(int n, const CPoint3* points, const double* colors,
                                          const double* texCoords) = 0;
    virtual void DrawTriangleStrip(int n, const CPoint3* points, const CPoint3* normals,
                                   const double* texCoords) = 0;
    // Triangle operations take three points, normals, colours and texture
    // coordinates each.
    virtual void BeginTriangles() = 0;
    virtual void DrawTriangleColored(const CPoint3* points, const double* colors) = 0;
    virtual void DrawTriangle(const CPoint3* points, const CPoint3* normals,
                              const double* texCoords) = 0;
    virtual void DrawTriangleNormalColor(const CPoint3* points, const CPoint3* normals,
                                         const double* colors) = 0;
    virtual void DrawTriangleFull(const CPoint3* points, const CPoint3* normals,
                                  const double* colors, const double* texCoords) = 0;
    virtual void EndTriangles() = 0;
    // Quadrilateral operations take four of each.
    virtual void BeginQuads() = 0;
    virtual void DrawQuadColored(const CPoint3* points, const double* colors) = 0;
    virtual void DrawQuad(const CPoint3* points, const CPoint3* normals,
                          const double* texCoords) = 0;
    virtual void DrawQuadNormalColor(const CPoint3* points, const CPoint3* normals,
                                     const double* colors) = 0;
    virtual void DrawQuadFull(const CPoint3* points, const CPoint3* normals, const double* colors,
                              const double* texCoords) = 0;
    virtual void EndQuads() = 0;
    // May queue a copy of the set until EndFrame; see XPrimitiveSet.
    virtual void DrawPrimitiveSet(const XPrimitiveSet& set) = 0;
    virtual void DrawCone(const CPoint3& apex, const CPoint3& direction, double height,
                          double radius, int slices, int stacks) = 0;
    virtual void DrawCylinder(const CPoint3& p0, const CPoint3& p1, double radius, int slices,
                              int stacks) = 0;
    // A disc perpendicular to the line from the centre to the axis point.
    virtual void DrawCircle(const CPoint3& center, const CPoint3& axisPoint, double radius,
                            int slices, bool filled) = 0;
    virtual void DrawArc(const CPoint3& center, const CPoint3& axisPoint, double radius,
                         double startAngle, double sweepAngle, int slices, bool filled) = 0;
    // In the plane z = center.z.
    virtual void DrawEllipse(const CPoint3& center, double radiusX, double radiusY, int slices,
                             bool filled) = 0;
    virtual void DrawSphere(const CPoint3& center, double radius, int slices, int stacks) = 0;
    virtual void DrawBox(const CPoint3& minimum, const CPoint3& maximum) = 0;

    // Picking, text, lights and materials.
    virtual void LoadName(unsigned name) = 0;
    virtual void SetPickName(unsigned name) = 0;
    // Clears hits, renders the scene in pick mode at (x, y) and fills hits,
    // nearest first; true when anything was hit.
    virtual bool PickAll(int x, int y, IScene& scene, std::vector<XHitTestRecord>& hits) = 0;
    // 0 when nothing was hit.
    [[nodiscard]] virtual unsigned PickNearest(int x, int y, IScene& scene) = 0;
    virtual void SetFont(const CString& faceName) = 0;
    // Measures only: size holds the maximum width in model units (0 for
    // none) on the way in, the width and height on the way out.
    virtual void DrawText(const CString& text, double* size) = 0;
    virtual void DrawLabelText(const CString& text) = 0;
    // An empty pointer removes the light.
    virtual void SetLight(int index, std::shared_ptr<CLight> light) = 0;
    virtual void SetAmbientLight(float r, float g, float b, float a) = 0;
    virtual void GetAmbientLight(float* r, float* g, float* b, float* a) = 0;
    // Null: white, no texture, no specular, shininess 0, no emission.
    virtual void SetMaterial(const CRenderMaterial* material) = 0;
    virtual void ClearTextureCache() = 0;
    virtual void EnableAlpha(bool enable) = 0;
    virtual void SetBlendFunc(int sourceFactor, int destinationFactor) = 0;
    virtual void SetDepthFunc(int function, bool depthWrites) = 0;
    // Outputs stay unchanged when the projection fails.
    virtual void ProjectPoint(const CPoint3& point, int* x, int* y) = 0;
    virtual void UnprojectPoint(const int window[2], CPoint3* nearPoint, CPoint3* farPoint) = 0;

    // Matrix stack and visibility.
    virtual void PushMatrix() = 0;
    virtual void PopMatrix() = 0;
    virtual void MultMatrix(const CMatrix& matrix) = 0;
    virtual void LoadMatrix(const CMatrix& matrix) = 0;
    virtual void Translate(float x, float y, float z) = 0;
    virtual void Rotate(float angle, float x, float y, float z) = 0;
    virtual void Scale(float x, float y, float z) = 0;
    [[nodiscard]] virtual bool IsBoxVisible(const CRegion3& box) = 0;
    virtual void GetCurrentMatrix(CMatrix& matrix) = 0;
    [[nodiscard]] virtual bool IsPointVisible(const CPoint3& point) = 0;
    [[nodiscard]] virtual bool ArePointsVisible(int n, const CPoint3* points) = 0;
    // True when primitive sets that name buffer objects of their arrays are
    // drawn now from copies on the graphics card: a caller may then merge
    // many small sets that stay the same frame after frame into a few large
    // ones, each drawn in one call. False where the sets' arrays are read on
    // every draw, and while picking.
    [[nodiscard]] virtual bool DrawsSetsFromBufferObjects() { return false; }

    // Each byte of the COLORREF divided by 255; alpha 1 for the clear colour.
    void SetClearColorRef(COLORREF color);
    void SetColorRef(COLORREF color, float alpha);
};
