#include "render/D3D9Renderer.h"

#include "render/D3DMesh.h"
#include "render/IMesh.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{

constexpr double kRadiansToDegrees = 180.0 / 3.14159265;

// Vertex layouts: format bits and stride.
struct Layout
{
    DWORD format;
    UINT stride;
};
constexpr Layout kP{D3DFVF_XYZ, 12};
constexpr Layout kPC{D3DFVF_XYZ | D3DFVF_DIFFUSE, 16};
constexpr Layout kPCT{D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1, 24};
constexpr Layout kPN{D3DFVF_XYZ | D3DFVF_NORMAL, 24};
constexpr Layout kPNC{D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE, 28};
constexpr Layout kPNCT{D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1, 36};
constexpr Layout kPNT{D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, 32};
constexpr Layout kPT{D3DFVF_XYZ | D3DFVF_TEX1, 20};

// Vertices written field by field into one block.
class VertexWriter
{
public:
    void Point(const CPoint3& p)
    {
        Float(p.x);
        Float(p.y);
        Float(p.z);
    }
    void Float(double value)
    {
        const float f = static_cast<float>(value);
        Raw(&f, sizeof f);
    }
    void Colour(D3DCOLOR colour) { Raw(&colour, sizeof colour); }
    void TexCoord(const double* uv)
    {
        Float(uv[0]);
        Float(uv[1]);
    }
    [[nodiscard]] const void* Data() const noexcept { return m_bytes.data(); }
    [[nodiscard]] bool Empty() const noexcept { return m_bytes.empty(); }

private:
    void Raw(const void* p, std::size_t n)
    {
        const auto* b = static_cast<const BYTE*>(p);
        m_bytes.insert(m_bytes.end(), b, b + n);
    }
    std::vector<BYTE> m_bytes;
};

D3DCOLOR PackRGBA(double r, double g, double b, double a) noexcept
{
    const auto channel = [](double v)
    { return static_cast<D3DCOLOR>(static_cast<int>(v * 255)) & 0xFFu; };
    return channel(a) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

// The segments drawn by EndSegments, shared by every Direct3D renderer.
std::vector<float>& SegmentBatch()
{
    static std::vector<float> batch;
    return batch;
}

UINT PrimitiveCount(D3DPRIMITIVETYPE type, UINT n) noexcept
{
    switch (type)
    {
    case D3DPT_POINTLIST:
        return n;
    case D3DPT_LINELIST:
        return n / 2;
    case D3DPT_LINESTRIP:
        return n > 0 ? n - 1 : 0;
    case D3DPT_TRIANGLELIST:
        return n / 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return n > 2 ? n - 2 : 0;
    default:
        return 0;
    }
}

} // namespace

void CD3D9Renderer::DrawUserPrimitives(const void* vertices, UINT stride, DWORD format,
                                       D3DPRIMITIVETYPE type, UINT n)
{
    const UINT count = PrimitiveCount(type, n);
    if (!CanDraw() || count == 0)
        return;
    const ConstantColorScope scope(*this);
    m_device->SetVertexShader(format);
    m_device->DrawPrimitiveUP(type, count, vertices, stride);
}

void CD3D9Renderer::DrawPoint(const CPoint3& point)
{
    VertexWriter v;
    v.Point(point);
    DrawUserPrimitives(v.Data(), kP.stride, kP.format, D3DPT_POINTLIST, 1);
}

void CD3D9Renderer::DrawPointWithNormal(const CPoint3& point, const CPoint3& normal)
{
    VertexWriter v;
    v.Point(point);
    v.Point(normal);
    DrawUserPrimitives(v.Data(), kPN.stride, kPN.format, D3DPT_POINTLIST, 1);
}

void CD3D9Renderer::DrawPolyline(int n, const CPoint3* points, const double* colors, bool closed,
                                 const BYTE* visible)
{
    if (!points || n <= 0)
        return;
    VertexWriter v;
    UINT count = 0;
    int first = -1;
    const auto emit = [&](int i)
    {
        v.Point(points[i]);
        if (colors)
            v.Colour(PackRGBA(colors[3 * i], colors[3 * i + 1], colors[3 * i + 2], 0.0));
        ++count;
    };
    for (int i = 0; i < n; ++i)
    {
        if (visible && !visible[i])
            continue;
        if (first < 0)
            first = i;
        emit(i);
    }
    if (closed && first >= 0)
        emit(first);
    const Layout layout = colors ? kPC : kP;
    DrawUserPrimitives(v.Data(), layout.stride, layout.format, D3DPT_LINESTRIP, count);
}

void CD3D9Renderer::DrawPolylineWithNormals(int n, const CPoint3* points, const CPoint3* normals,
                                            bool closed, const BYTE* visible)
{
    if (!points || !normals || n <= 0)
        return;
    VertexWriter v;
    UINT count = 0;
    int first = -1;
    for (int i = 0; i < n; ++i)
    {
        if (visible && !visible[i])
            continue;
        if (first < 0)
            first = i;
        v.Point(points[i]);
        v.Point(normals[i]);
        ++count;
    }
    if (closed && first >= 0)
    {
        v.Point(points[first]);
        v.Point(normals[first]);
        ++count;
    }
    DrawUserPrimitives(v.Data(), kPN.stride, kPN.format, D3DPT_LINESTRIP, count);
}

void CD3D9Renderer::BeginSegments()
{
    SegmentBatch().clear();
}

void CD3D9Renderer::DrawSegment(const CPoint3* points, bool visible)
{
    if (!visible || !points)
        return;
    std::vector<float>& batch = SegmentBatch();
    for (int i = 0; i < 2; ++i)
        batch.insert(batch.end(), {static_cast<float>(points[i].x), static_cast<float>(points[i].y),
                                   static_cast<float>(points[i].z)});
}

void CD3D9Renderer::EndSegments()
{
    const std::vector<float>& batch = SegmentBatch();
    DrawUserPrimitives(batch.data(), kP.stride, kP.format, D3DPT_LINELIST,
                       static_cast<UINT>(batch.size() / 3));
}

void CD3D9Renderer::DrawPolygon(int n, const CPoint3* points, const double* colors,
                                const double* texCoords)
{
    DrawPolygonWithNormals(n, points, nullptr, colors, texCoords);
}

void CD3D9Renderer::DrawPolygonWithNormals(int n, const CPoint3* points, const CPoint3* normals,
                                           const double* colors, const double* texCoords)
{
    if (!points || n <= 0)
        return;
    const D3DCOLORVALUE& c = m_material.Diffuse;
    const D3DCOLOR current = PackRGBA(c.r, c.g, c.b, c.a);
    VertexWriter v;
    for (int i = 0; i < n; ++i)
    {
        v.Point(points[i]);
        if (normals)
            v.Point(normals[i]);
        v.Colour(colors ? PackRGBA(colors[3 * i], colors[3 * i + 1], colors[3 * i + 2], 0.0)
                        : current);
        if (texCoords)
            v.TexCoord(texCoords + 2 * i);
    }
    const Layout layout = normals ? (texCoords ? kPNCT : kPNC) : (texCoords ? kPCT : kPC);
    DrawUserPrimitives(v.Data(), layout.stride, layout.format, D3DPT_TRIANGLEFAN,
                       static_cast<UINT>(n));
}

void CD3D9Renderer::DrawComplexPolygon(int n, const CPoint3* points, const double* colors,
                                       const double* texCoords)
{
    DrawPolygon(n, points, colors, texCoords);
}

void CD3D9Renderer::DrawTriangleStripColored(int, const CPoint3*, const double*, const double*) {}
void CD3D9Renderer::DrawTriangleStrip(int, const CPoint3*, const CPoint3*, const double*) {}
void CD3D9Renderer::BeginTriangles() {}
void CD3D9Renderer::DrawTriangleColored(const CPoint3*, const double*) {}
void CD3D9Renderer::DrawTriangle(const CPoint3*, const CPoint3*, const double*) {}
void CD3D9Renderer::DrawTriangleNormalColor(const CPoint3*, const CPoint3*, const double*) {}
void CD3D9Renderer::DrawTriangleFull(const CPoint3*, const CPoint3*, const double*, const double*)
{
}
void CD3D9Renderer::EndTriangles() {}
void CD3D9Renderer::BeginQuads() {}
void CD3D9Renderer::EndQuads() {}

void CD3D9Renderer::DrawQuadColored(const CPoint3* points, const double* colors)
{
    DrawQuadNormalColor(points, nullptr, colors);
}

void CD3D9Renderer::DrawQuadNormalColor(const CPoint3* points, const CPoint3* normals,
                                        const double*)
{
    DrawQuad(points, normals, nullptr);
}

void CD3D9Renderer::DrawQuadFull(const CPoint3* points, const CPoint3* normals, const double*,
                                 const double* texCoords)
{
    DrawQuad(points, normals, texCoords);
}

void CD3D9Renderer::DrawQuad(const CPoint3* points, const CPoint3* normals, const double* texCoords)
{
    if (!points || !m_device)
        return;
    if ((m_renderFlags & RenderFlag::Lighting) && !normals)
    {
        CPoint3 n = (points[1] - points[0]).Cross(points[3] - points[0]);
        n.Normalize();
        const CPoint3 four[4] = {n, n, n, n};
        DrawQuad(points, four, texCoords);
        return;
    }
    DWORD fill = D3DFILL_SOLID;
    m_device->GetRenderState(D3DRS_FILLMODE, &fill);
    VertexWriter v;
    const auto emit = [&](int i)
    {
        v.Point(points[i]);
        if (normals)
            v.Point(normals[i]);
        if (texCoords)
            v.TexCoord(texCoords + 2 * i);
    };
    const Layout layout = normals ? (texCoords ? kPNT : kPN) : (texCoords ? kPT : kP);
    if (fill == D3DFILL_WIREFRAME)
    {
        for (int edge = 0; edge < 4; ++edge)
        {
            emit(edge);
            emit((edge + 1) % 4);
        }
        DrawUserPrimitives(v.Data(), layout.stride, layout.format, D3DPT_LINELIST, 8);
        return;
    }
    for (int i = 0; i < 4; ++i)
        emit(i);
    DrawUserPrimitives(v.Data(), layout.stride, layout.format,
                       fill == D3DFILL_POINT ? D3DPT_POINTLIST : D3DPT_TRIANGLEFAN, 4);
}

// Meshes and shapes.

IMesh* CD3D9Renderer::CreateCylinderMesh(double height, double radius, int slices, int stacks)
{
    kst::ComRef<ID3DXMesh> mesh;
    if (m_device)
        (void)D3DXCreateCylinder(m_device.get(), static_cast<float>(std::fabs(radius)),
                                 static_cast<float>(std::fabs(radius)), static_cast<float>(height),
                                 static_cast<UINT>(slices), static_cast<UINT>(stacks), mesh.put());
    return new CD3DCylinder(std::move(mesh));
}

IMesh* CD3D9Renderer::CreateSphereMesh(double radius, int slices, int stacks)
{
    kst::ComRef<ID3DXMesh> mesh;
    if (m_device)
        (void)D3DXCreateSphere(m_device.get(), static_cast<float>(radius),
                               static_cast<UINT>(slices), static_cast<UINT>(stacks), mesh.put());
    return new CD3DSphere(std::move(mesh));
}

void CD3D9Renderer::DrawOrientedMesh(const CPoint3& position, const CPoint3& direction,
                                     ID3DXMesh* mesh)
{
    PushMatrix();
    Translate(static_cast<float>(position.x), static_cast<float>(position.y),
              static_cast<float>(position.z));
    const double length = direction.Length();
    Rotate(static_cast<float>(std::atan2(direction.y, direction.x) * kRadiansToDegrees), 0, 0, 1);
    if (length > 0.0)
        Rotate(static_cast<float>(std::acos(direction.z / length) * kRadiansToDegrees), 0, 1, 0);
    if (mesh)
        DrawD3DXMesh(mesh);
    PopMatrix();
}

void CD3D9Renderer::DrawMeshBetween(const CPoint3& p0, const CPoint3& p1, IMesh* mesh)
{
    if (!mesh)
        return;
    const CPoint3 d = p1 - p0;
    PushMatrix();
    const CPoint3 middle = p0 + d * 0.5;
    Translate(static_cast<float>(middle.x), static_cast<float>(middle.y),
              static_cast<float>(middle.z));
    const double length = d.Length();
    Rotate(static_cast<float>(std::atan2(d.y, d.x) * kRadiansToDegrees), 0, 0, 1);
    if (length > 0.0)
        Rotate(static_cast<float>(std::acos(d.z / length) * kRadiansToDegrees), 0, 1, 0);
    mesh->DrawWithDevice(*this);
    PopMatrix();
}

void CD3D9Renderer::DrawMeshAt(const CPoint3& position, IMesh* mesh)
{
    if (!mesh)
        return;
    PushMatrix();
    Translate(static_cast<float>(position.x), static_cast<float>(position.y),
              static_cast<float>(position.z));
    mesh->DrawWithDevice(*this);
    PopMatrix();
}

void CD3D9Renderer::DrawMesh(IMesh* mesh)
{
    if (mesh)
        mesh->DrawWithDevice(*this);
}

void CD3D9Renderer::DrawD3DXMesh(ID3DXMesh* mesh)
{
    if (!CanDraw() || !mesh)
        return;
    const ConstantColorScope scope(*this);
    (void)mesh->DrawSubset(0);
}

void CD3D9Renderer::DrawCylinder(const CPoint3& p0, const CPoint3& p1, double radius, int slices,
                                 int stacks)
{
    if (!m_device)
        return;
    kst::ComRef<ID3DXMesh> mesh;
    if (FAILED(D3DXCreateCylinder(m_device.get(), static_cast<float>(std::fabs(radius)),
                                  static_cast<float>(std::fabs(radius)),
                                  static_cast<float>((p1 - p0).Length()), static_cast<UINT>(slices),
                                  static_cast<UINT>(stacks), mesh.put())))
        return;
    CD3DCylinder cylinder(std::move(mesh));
    DrawMeshBetween(p0, p1, &cylinder);
}

void CD3D9Renderer::DrawCone(const CPoint3& apex, const CPoint3& direction, double height,
                             double radius, int slices, int stacks)
{
    if (!m_device)
        return;
    kst::ComRef<ID3DXMesh> mesh;
    if (FAILED(D3DXCreateCylinder(m_device.get(), 0.0f, static_cast<float>(radius),
                                  static_cast<float>(height), static_cast<UINT>(slices),
                                  static_cast<UINT>(stacks), mesh.put())))
        return;
    DrawOrientedMesh(apex, direction, mesh.get());
}

void CD3D9Renderer::DrawSphere(const CPoint3& center, double radius, int slices, int stacks)
{
    if (!m_device)
        return;
    kst::ComRef<ID3DXMesh> mesh;
    if (FAILED(D3DXCreateSphere(m_device.get(), static_cast<float>(radius),
                                static_cast<UINT>(slices), static_cast<UINT>(stacks), mesh.put())))
        return;
    CD3DSphere sphere(std::move(mesh));
    DrawMeshAt(center, &sphere);
}

void CD3D9Renderer::DrawBox(const CPoint3& minimum, const CPoint3& maximum)
{
    if (!m_device)
        return;
    kst::ComRef<ID3DXMesh> mesh;
    if (FAILED(D3DXCreateBox(m_device.get(), static_cast<float>(maximum.x - minimum.x),
                             static_cast<float>(maximum.y - minimum.y),
                             static_cast<float>(maximum.z - minimum.z), mesh.put())))
        return;
    const CPoint3 middle = (minimum + maximum) * 0.5;
    PushMatrix();
    Translate(static_cast<float>(middle.x), static_cast<float>(middle.y),
              static_cast<float>(middle.z));
    DrawD3DXMesh(mesh.get());
    PopMatrix();
}

void CD3D9Renderer::DrawCircle(const CPoint3& center, const CPoint3& axisPoint, double radius,
                               int slices, bool filled)
{
    if (!m_device || slices < 3)
        return;
    kst::ComRef<ID3DXMesh> mesh;
    if (FAILED(D3DXCreatePolygon(m_device.get(),
                                 static_cast<float>(radius * 2 * 3.141592653589793 / slices),
                                 static_cast<UINT>(slices), mesh.put())))
        return;
    if (filled)
    {
        DrawOrientedMesh(center, axisPoint - center, mesh.get());
        return;
    }
    const CPoint3 d = axisPoint - center;
    PushMatrix();
    Translate(static_cast<float>(center.x), static_cast<float>(center.y),
              static_cast<float>(center.z));
    const double length = d.Length();
    Rotate(static_cast<float>(std::atan2(d.y, d.x) * kRadiansToDegrees), 0, 0, 1);
    if (length > 0.0)
        Rotate(static_cast<float>(std::acos(d.z / length) * kRadiansToDegrees), 0, 1, 0);
    kst::ComRef<IDirect3DVertexBuffer8> buffer;
    if (SUCCEEDED(mesh->GetVertexBuffer(buffer.put())))
    {
        // The rim as one strip: the last corner in place of the centre, so
        // the strip starts where it ends.
        const UINT count = mesh->GetNumVertices();
        BYTE* first = nullptr;
        BYTE* last = nullptr;
        const DWORD flags = D3DLOCK_NOSYSLOCK | D3DLOCK_NO_DIRTY_UPDATE;
        if (SUCCEEDED(buffer->Lock(0, kD3DXMeshStride, &first, flags)))
        {
            if (SUCCEEDED(
                    buffer->Lock((count - 1) * kD3DXMeshStride, kD3DXMeshStride, &last, flags)))
            {
                std::memcpy(first, last, kD3DXMeshStride);
                buffer->Unlock();
            }
            buffer->Unlock();
        }
        m_device->SetStreamSource(0, buffer.get(), kD3DXMeshStride);
        m_device->SetVertexShader(kD3DXMeshFormat);
        const ConstantColorScope scope(*this);
        if (CanDraw())
            m_device->DrawPrimitive(D3DPT_LINESTRIP, 0, count - 1);
    }
    PopMatrix();
}

void CD3D9Renderer::DrawArc(const CPoint3& center, const CPoint3& axisPoint, double, double, double,
                            int, bool)
{
    const CPoint3 d = axisPoint - center;
    PushMatrix();
    Translate(static_cast<float>(center.x), static_cast<float>(center.y),
              static_cast<float>(center.z));
    const double length = d.Length();
    Rotate(static_cast<float>(std::atan2(d.y, d.x) * kRadiansToDegrees), 0, 0, 1);
    if (length > 0.0)
        Rotate(static_cast<float>(std::acos(d.z / length) * kRadiansToDegrees), 0, 1, 0);
    PopMatrix();
}

void CD3D9Renderer::DrawEllipse(const CPoint3&, double, double, int, bool) {}
