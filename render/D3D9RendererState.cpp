/*
 * Drives the fixed-function state of a Direct3D 8 device: camera and world transforms, culling
 * tests, render modes, lights and materials. View settings, flags, the current material and the
 * light slots are mirrored in members, so several setters record their values even before a device
 * exists and the device calls are skipped. ApplyViewAndLights turns the stored view into device
 * matrices and refreshes the planes that the visibility tests read. SetRenderFlags chooses the
 * mode, and SetColor, SetMaterial and the light setters then behave differently for picking,
 * outlines and ordinary drawing, so flags must be set before colours or materials.
 */
#include "render/D3D9Renderer.h"

#include "foundation/Matrix.h"
#include "foundation/Region.h"
#include "render/Light.h"
#include "render/RenderCamera.h"
#include "render/RenderMaterial.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace
{

constexpr float kDegreesToRadians = 3.141592653589793f / 180.0f;

D3DXVECTOR3 Vector(const CPoint3& p) noexcept
{
    return D3DXVECTOR3(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

D3DCOLORVALUE ColourValue(float r, float g, float b, float a) noexcept
{
    return D3DCOLORVALUE{r, g, b, a};
}

D3DCOLORVALUE ColourValue(const double rgb[3]) noexcept
{
    return ColourValue(static_cast<float>(rgb[0]), static_cast<float>(rgb[1]),
                       static_cast<float>(rgb[2]), 1.0f);
}

D3DCOLORVALUE ColourValue(const MaterialColor& c) noexcept
{
    return ColourValue(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b),
                       1.0f);
}

// The sixteen values are copied in index order and D3DXMATRIX fills itself row by row, so
// matrix[i] lands in m[i / 4][i % 4]. Element 12 becomes m[3][0], the x translation under
// Direct3D's row-vector convention. GetCurrentMatrix relies on the same layout for the way back.
D3DXMATRIX MatrixOf(const CMatrix& matrix) noexcept
{
    float values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = static_cast<float>(matrix[i]);
    return D3DXMATRIX(values);
}

// Reads the matrix back from the device, which Direct3D does not support on a device created as a
// pure device. The same holds for the light and render state queries made below.
D3DXMATRIX Transform(IDirect3DDevice8& device, D3DTRANSFORMSTATETYPE which)
{
    D3DXMATRIX m;
    device.GetTransform(which, &m);
    return m;
}

} // namespace

// View.

void CD3D9Renderer::SetCamera(const XRenderCamera* camera)
{
    // The mode and the camera values are stored before the device check, so a later
    // ApplyViewAndLights can use them. A null camera keeps the previous values and just switches
    // back to perspective.
    m_perspective = 1;
    if (camera)
    {
        m_fieldOfView = camera->GetFieldOfView();
        m_near = camera->GetNear();
        m_far = camera->GetFar();
        m_eye = camera->GetEye();
        m_target = camera->GetTarget();
        m_up = camera->GetUp();
        m_aspect = camera->GetAspectRatio();
    }
    if (!m_device)
        return;
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovRH(&projection, m_fieldOfView * kDegreesToRadians, m_aspect, m_near,
                               m_far);
    m_device->SetTransform(D3DTS_PROJECTION, &projection);
    const D3DXVECTOR3 eye = Vector(m_eye);
    const D3DXVECTOR3 target = Vector(m_target);
    const D3DXVECTOR3 up = Vector(m_up);
    D3DXMATRIX view;
    D3DXMatrixLookAtRH(&view, &eye, &target, &up);
    m_device->SetTransform(D3DTS_VIEW, &view);
}

// Sets up a flat drawing space with depth from -1 to 1 and no camera: view and world become
// identity. The bounds are used here as given, whereas ApplyViewAndLights, if called later in this
// mode, widens left and right by the aspect ratio and uses the stored near, far and camera.
void CD3D9Renderer::SetOrtho(float left, float right, float bottom, float top)
{
    m_perspective = 0;
    m_orthoLeft = left;
    m_orthoRight = right;
    m_orthoBottom = bottom;
    m_orthoTop = top;
    if (!m_device)
        return;
    D3DXMATRIX projection;
    D3DXMatrixOrthoOffCenterRH(&projection, left, right, bottom, top, -1.0f, 1.0f);
    m_device->SetTransform(D3DTS_PROJECTION, &projection);
    // This resets the top entry of the stack and leaves the pushed ones alone. Without it the next
    // Translate or Scale would build on the old matrix and bring it back into the world transform.
    m_matrixStack->LoadIdentity();
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    m_device->SetTransform(D3DTS_VIEW, &identity);
    m_device->SetTransform(D3DTS_WORLD, &identity);
}

// Rebuilds projection, view and light placement from the stored members. The device's world matrix
// is left at identity while the matrix stack is untouched, so the two differ until the next stack
// operation copies the top over.
void CD3D9Renderer::ApplyViewAndLights()
{
    if (!m_device)
        return;
    D3DXMATRIX projection;
    if (m_perspective)
        D3DXMatrixPerspectiveFovRH(&projection, m_fieldOfView * kDegreesToRadians, m_aspect, m_near,
                                   m_far);
    else
        D3DXMatrixOrthoOffCenterRH(&projection, m_orthoLeft * m_aspect, m_orthoRight * m_aspect,
                                   m_orthoBottom, m_orthoTop, m_near, m_far);
    m_device->SetTransform(D3DTS_PROJECTION, &projection);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // The world matrix has to be identity before ComputeFrustum runs, because that method
    // multiplies it into the planes. With identity the planes are in world space, which is what
    // callers of the visibility tests must supply.
    m_device->SetTransform(D3DTS_WORLD, &identity);
    PlaceLights(true);
    const D3DXVECTOR3 eye = Vector(m_eye);
    const D3DXVECTOR3 target = Vector(m_target);
    const D3DXVECTOR3 up = Vector(m_up);
    D3DXMATRIX view;
    D3DXMatrixLookAtRH(&view, &eye, &target, &up);
    m_device->SetTransform(D3DTS_VIEW, &view);
    PlaceLights(false);
    // In pick mode the planes of the last ordinary view stay in force.
    if (!IsPickMode())
        ComputeFrustum();
}

// Updates the lights whose eye-fixed setting matches the argument, so ApplyViewAndLights needs
// both calls to cover them all. Empty slots are skipped, and nothing is done unless the Lighting
// flag is set.
void CD3D9Renderer::PlaceLights(bool eyeFixed)
{
    if (!(m_renderFlags & RenderFlag::Lighting))
        return;
    for (int i = 0; i < m_lightCount; ++i)
    {
        const std::shared_ptr<CLight>& light = m_lights[static_cast<std::size_t>(i)];
        if (!light || light->IsEyeFixed() != eyeFixed)
            continue;
        D3DLIGHT8 device{};
        // The stored light is fetched first so that the colours, type and range given by SetLight
        // survive; just the position or the direction is replaced.
        m_device->GetLight(static_cast<DWORD>(i), &device);
        // Lights live in world space: an eye-fixed light sits at the eye plus
        // its position, along the world axes.
        CPoint3 p = light->position;
        if (eyeFixed)
            p += m_eye;
        if (light->positional)
        {
            device.Position = Vector(p);
        }
        else
        {
            // For a directional light the position is a vector towards the light, while Direct3D
            // wants the way the light travels. A world-fixed light at (0, 0, 10) therefore gets
            // the direction (0, 0, -1).
            const D3DXVECTOR3 away = Vector(-p);
            D3DXVECTOR3 direction;
            D3DXVec3Normalize(&direction, &away);
            device.Direction = direction;
        }
        m_device->SetLight(static_cast<DWORD>(i), &device);
        m_device->LightEnable(static_cast<DWORD>(i), TRUE);
    }
}

// Takes the planes from the combined world, view and projection matrix. With row vectors, clip x
// is the dot product of the point with column 0 and clip w that with column 3, so a plane is a sum
// or difference of two columns. Plane 0 is w - x, which is not negative while x <= w, the
// right-hand side. The planes are not normalised: the sign of a result is usable, its size is not
// a distance.
void CD3D9Renderer::ComputeFrustum()
{
    D3DXMATRIX m = Transform(*m_device.get(), D3DTS_WORLD);
    const D3DXMATRIX view = Transform(*m_device.get(), D3DTS_VIEW);
    const D3DXMATRIX projection = Transform(*m_device.get(), D3DTS_PROJECTION);
    D3DXMatrixMultiply(&m, &m, &view);
    D3DXMatrixMultiply(&m, &m, &projection);
    // Column 4 with column 1, 1, 2, 2, 3, 3 taken away or added.
    const int columns[6] = {0, 0, 1, 1, 2, 2};
    const float signs[6] = {-1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f};
    for (int plane = 0; plane < 6; ++plane)
        for (int row = 0; row < 4; ++row)
            m_frustum[plane][row] = m.m[row][3] + signs[plane] * m.m[row][columns[plane]];
}

float CD3D9Renderer::GetAspectRatio()
{
    return m_aspect;
}

bool CD3D9Renderer::IsOrthographic()
{
    return m_perspective == 0;
}

bool CD3D9Renderer::IsPerspective()
{
    return m_perspective == 1;
}

double CD3D9Renderer::GetViewDistance()
{
    return (m_target - m_eye).Length();
}

// A null box turns clipping off. Otherwise six planes keep the inside of the box; a plane keeps
// points where ax + by + cz + d >= 0. With a smallest x of 2 the first plane is (1, 0, 0, -2),
// which keeps x >= 2. For fixed-function drawing these planes are in world space.
void CD3D9Renderer::SetClipBox(const CRegion3* box)
{
    if (!m_device)
        return;
    if (!box)
    {
        m_device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
        return;
    }
    const float minX = static_cast<float>(box->x.smallest);
    const float maxX = static_cast<float>(box->x.largest);
    const float minY = static_cast<float>(box->y.smallest);
    const float maxY = static_cast<float>(box->y.largest);
    const float minZ = static_cast<float>(box->z.smallest);
    const float maxZ = static_cast<float>(box->z.largest);
    const float planes[6][4] = {{1, 0, 0, -minX}, {-1, 0, 0, maxX}, {0, 1, 0, -minY},
                                {0, -1, 0, maxY}, {0, 0, 1, -minZ}, {0, 0, -1, maxZ}};
    // 63 is the low six bits set, one bit for each of planes 0 to 5.
    m_device->SetRenderState(D3DRS_CLIPPLANEENABLE, 63);
    for (DWORD i = 0; i < 6; ++i)
        m_device->SetClipPlane(i, planes[i]);
}

// Takes the point through the device's current world, view and projection to viewport pixels, so
// it is read in the current model space. Fractions are cut off towards zero. Either output may be
// null, and without a device neither is written.
void CD3D9Renderer::ProjectPoint(const CPoint3& point, int* x, int* y)
{
    if (!m_device)
        return;
    D3DVIEWPORT8 viewport{};
    m_device->GetViewport(&viewport);
    const D3DXMATRIX projection = Transform(*m_device.get(), D3DTS_PROJECTION);
    const D3DXMATRIX view = Transform(*m_device.get(), D3DTS_VIEW);
    const D3DXMATRIX world = Transform(*m_device.get(), D3DTS_WORLD);
    const D3DXVECTOR3 in = Vector(point);
    D3DXVECTOR3 out;
    D3DXVec3Project(&out, &in, &viewport, &projection, &view, &world);
    if (x)
        *x = static_cast<int>(out.x);
    if (y)
        *y = static_cast<int>(out.y);
}

// Turns a window position into the two ends of a line of sight, in the space of the current world
// matrix. An output stays as it was when its pointer is null, when there is no device or when the
// unprojection gives no result.
void CD3D9Renderer::UnprojectPoint(const int window[2], CPoint3* nearPoint, CPoint3* farPoint)
{
    if (!m_device)
        return;
    D3DVIEWPORT8 viewport{};
    m_device->GetViewport(&viewport);
    const D3DXMATRIX projection = Transform(*m_device.get(), D3DTS_PROJECTION);
    const D3DXMATRIX view = Transform(*m_device.get(), D3DTS_VIEW);
    const D3DXMATRIX world = Transform(*m_device.get(), D3DTS_WORLD);
    const float x = static_cast<float>(window[0]);
    const float y = static_cast<float>(window[1]);
    // Depth 0 is the near plane and 1 the far plane as long as the viewport has a depth range of 0
    // to 1; D3DXVec3Unproject takes the viewport's MinZ and MaxZ into account, so SetDepthRange
    // affects the result.
    const D3DXVECTOR3 nearIn(x, y, 0.0f);
    const D3DXVECTOR3 farIn(x, y, 1.0f);
    D3DXVECTOR3 out;
    if (nearPoint && D3DXVec3Unproject(&out, &nearIn, &viewport, &projection, &view, &world))
        *nearPoint = CPoint3(out.x, out.y, out.z);
    if (farPoint && D3DXVec3Unproject(&out, &farIn, &viewport, &projection, &view, &world))
        *farPoint = CPoint3(out.x, out.y, out.z);
}

void CD3D9Renderer::SetDepthRange(float nearValue, float farValue)
{
    if (!m_device)
        return;
    D3DVIEWPORT8 viewport{};
    // SetViewport replaces the whole structure, so the current one is read first to keep the
    // position and size.
    m_device->GetViewport(&viewport);
    viewport.MinZ = nearValue;
    viewport.MaxZ = farValue;
    m_device->SetViewport(&viewport);
}

// World matrix stack.

void CD3D9Renderer::SetWorldFromStack()
{
    if (m_device)
        m_device->SetTransform(D3DTS_WORLD, m_matrixStack->GetTop());
}

// Push duplicates the top entry, so the world matrix is unchanged and need not be sent to the
// device again. Each push needs a matching PopMatrix, which does have to send the restored top.
void CD3D9Renderer::PushMatrix()
{
    m_matrixStack->Push();
}

void CD3D9Renderer::PopMatrix()
{
    m_matrixStack->Pop();
    SetWorldFromStack();
}

// The Local form puts the new matrix in front of the current top, so it acts on the object's
// coordinates first, as do Translate, Rotate and Scale. After Translate(10, 0, 0) and Scale(2, 2,
// 2) on an identity top, the point (1, 0, 0) is doubled and then moved, giving x = 12.
void CD3D9Renderer::MultMatrix(const CMatrix& matrix)
{
    const D3DXMATRIX m = MatrixOf(matrix);
    m_matrixStack->MultMatrixLocal(&m);
    SetWorldFromStack();
}

void CD3D9Renderer::LoadMatrix(const CMatrix& matrix)
{
    const D3DXMATRIX m = MatrixOf(matrix);
    m_matrixStack->LoadMatrix(&m);
    SetWorldFromStack();
}

void CD3D9Renderer::Translate(float x, float y, float z)
{
    m_matrixStack->TranslateLocal(x, y, z);
    SetWorldFromStack();
}

// The angle is in degrees and is converted to the radians D3DX expects.
void CD3D9Renderer::Rotate(float angle, float x, float y, float z)
{
    const D3DXVECTOR3 axis(x, y, z);
    m_matrixStack->RotateAxisLocal(&axis, angle * kDegreesToRadians);
    SetWorldFromStack();
}

void CD3D9Renderer::Scale(float x, float y, float z)
{
    m_matrixStack->ScaleLocal(x, y, z);
    SetWorldFromStack();
}

void CD3D9Renderer::GetCurrentMatrix(CMatrix& matrix)
{
    // Without a device the stack's top is what the world would be.
    const D3DXMATRIX world =
        m_device ? Transform(*m_device.get(), D3DTS_WORLD) : *m_matrixStack->GetTop();
    for (int i = 0; i < 16; ++i)
        matrix[i] = world.m[i / 4][i % 4];
}

// Visibility.

bool CD3D9Renderer::IsPointVisible(const CPoint3& p)
{
    for (const auto& plane : m_frustum)
        if (plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3] < 0.0)
            return false;
    return true;
}

// Answers false when a single plane has all the points on or outside it. This is a cautious test:
// a shape beyond a corner of the view can straddle every plane and still be reported visible, so
// true means it may be seen. An empty set is not visible.
bool CD3D9Renderer::IsFrustumVisible(const CPoint3* points, int n) const
{
    if (n <= 0)
        return false;
    for (const auto& plane : m_frustum)
    {
        bool inside = false;
        // One point inside is enough for this plane, so the loop stops there.
        for (int i = 0; i < n && !inside; ++i)
            inside = plane[0] * points[i].x + plane[1] * points[i].y + plane[2] * points[i].z +
                         plane[3] >
                     0.0;
        if (!inside)
            return false;
    }
    return true;
}

bool CD3D9Renderer::ArePointsVisible(int n, const CPoint3* points)
{
    return points && IsFrustumVisible(points, n);
}

bool CD3D9Renderer::IsBoxVisible(const CRegion3& box)
{
    if (m_renderFlags & RenderFlag::NoCulling)
        return true;
    CPoint3 corners[8];
    // The three low bits of i choose the largest or smallest value for x, y and z. For i = 5,
    // binary 101, the corner has the largest x, the smallest y and the largest z.
    for (int i = 0; i < 8; ++i)
        corners[i] =
            CPoint3(i & 1 ? box.x.largest : box.x.smallest, i & 2 ? box.y.largest : box.y.smallest,
                    i & 4 ? box.z.largest : box.z.smallest);
    return IsFrustumVisible(corners, 8);
}

// Render state.

void CD3D9Renderer::SetLighting(bool on)
{
    if (m_device)
        m_device->SetRenderState(D3DRS_LIGHTING, on ? TRUE : FALSE);
}

void CD3D9Renderer::SetModulate()
{
    if (m_device)
        m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
}

// Undoes the outline state of the old flags before storing the new ones, because the ordinary path
// below does not reset culling, fill mode, blending or depth comparison. Flags are stored even
// without a device.
void CD3D9Renderer::SetRenderFlags(int flags)
{
    if (m_renderFlags & RenderFlag::Outline)
    {
        SetPolygonOffset(PolygonOffsetKind::Line, 0.0f, 0.0f);
        SetDepthFunc(DepthFunc::Less, true);
        SetBlendFunc(BlendFactor::Off, BlendFactor::Off);
        (void)SetCullFace(CullMode::Back);
        SetPolygonMode(PolygonFace::Back, PolygonMode::Fill);
    }
    m_renderFlags = flags;
    if (!m_device)
        return;
    if (IsPickMode())
    {
        // SetColor puts the pick index in the material's emission, which the device uses for lit
        // vertices, so lighting must be on whatever the flags say.
        SetLighting(true);
        SetModulate();
        m_device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
        return;
    }
    // The Lighting flag alone is not enough: with no light in a slot, m_noLight keeps the device
    // from lighting.
    SetLighting((flags & RenderFlag::Lighting) && !m_noLight);
    if (flags & RenderFlag::Outline)
    {
        // Outlines are the back faces drawn as wireframe: front faces are culled, and lines at
        // equal depth pass because of LessEqual. Lighting is on so that the colour comes from the
        // material.
        SetBlendFunc(BlendFactor::SourceAlpha, BlendFactor::OneMinusSourceAlpha);
        SetLighting(true);
        SetModulate();
        m_device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
        SetDepthFunc(DepthFunc::LessEqual, true);
        (void)SetCullFace(CullMode::Front);
        SetPolygonMode(PolygonFace::Back, PolygonMode::Line);
        SetPolygonOffset(PolygonOffsetKind::Line, 3.0f, 3.0f);
        return;
    }
    if (flags & RenderFlag::NoLighting)
        SetLighting(false);
    SetModulate();
    m_device->SetRenderState(D3DRS_SHADEMODE,
                             (flags & RenderFlag::Smooth) ? D3DSHADE_GOURAUD : D3DSHADE_FLAT);
}

int CD3D9Renderer::GetRenderFlags()
{
    return m_renderFlags;
}

// Returns the mode that was in force so a caller can restore it. Back maps to D3DCULL_CW, which
// means front faces wind counter-clockwise. An unknown mode changes nothing but still returns the
// current one; without a device the answer is None.
int CD3D9Renderer::SetCullFace(int mode)
{
    if (!m_device)
        return CullMode::None;
    DWORD current = 0;
    m_device->GetRenderState(D3DRS_CULLMODE, &current);
    const int previous = current == D3DCULL_CW    ? CullMode::Back
                         : current == D3DCULL_CCW ? CullMode::Front
                                                  : CullMode::None;
    switch (mode)
    {
    case CullMode::None:
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        break;
    case CullMode::Front:
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        break;
    case CullMode::Back:
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
        break;
    default:
        break;
    }
    return previous;
}

// Direct3D 8 has one fill mode for both sides, so the face argument is ignored. A mode other than
// Fill or Line leaves the state alone.
void CD3D9Renderer::SetPolygonMode(int, int mode)
{
    if (!m_device)
        return;
    if (mode == PolygonMode::Fill)
        m_device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    else if (mode == PolygonMode::Line)
        m_device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
}

void CD3D9Renderer::SetPolygonOffset(int, float, float) {}

// The answer is 1 whatever was passed to SetLineWidth, as Direct3D 8 has no line width state.
float CD3D9Renderer::GetLineWidth()
{
    return 1.0f;
}

void CD3D9Renderer::SetLineWidth(float) {}

void CD3D9Renderer::SetBlendFunc(int sourceFactor, int destinationFactor)
{
    if (!m_device)
        return;
    // Off for either factor ends blending. Depth writes are turned back on here because SetColor
    // may have switched them off for a translucent colour.
    if (sourceFactor == BlendFactor::Off || destinationFactor == BlendFactor::Off)
    {
        m_blending = false;
        m_device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        return;
    }
    const auto map = [](int factor) -> DWORD
    {
        switch (factor)
        {
        case BlendFactor::Zero:
            return D3DBLEND_ZERO;
        case BlendFactor::One:
            return D3DBLEND_ONE;
        case BlendFactor::SourceAlpha:
            return D3DBLEND_SRCALPHA;
        case BlendFactor::OneMinusSourceAlpha:
            return D3DBLEND_INVSRCALPHA;
        default:
            // Zero can mark an unsupported factor because the D3DBLEND values start at 1. The
            // check below then leaves both the device and m_blending as they were.
            return 0;
        }
    };
    const DWORD source = map(sourceFactor);
    const DWORD destination = map(destinationFactor);
    if (source == 0 || destination == 0)
        return;
    m_blending = true;
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_SRCBLEND, source);
    m_device->SetRenderState(D3DRS_DESTBLEND, destination);
}

// Blending stays off in pick mode, since mixing a pixel with what lies behind it would change the
// index held in its colour.
void CD3D9Renderer::EnableAlpha(bool enable)
{
    if (enable && !IsPickMode())
        SetBlendFunc(BlendFactor::SourceAlpha, BlendFactor::OneMinusSourceAlpha);
    else
        SetBlendFunc(BlendFactor::Off, BlendFactor::Off);
}

void CD3D9Renderer::SetDepthFunc(int function, bool depthWrites)
{
    if (!m_device)
        return;
    // Always also stops depth writes, whatever depthWrites says. A function not listed in the
    // switch below falls back to less-or-equal.
    if (function == DepthFunc::Always)
    {
        m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
        m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        return;
    }
    DWORD compare = D3DCMP_LESSEQUAL;
    switch (function)
    {
    case DepthFunc::Less:
        compare = D3DCMP_LESS;
        break;
    case DepthFunc::Greater:
        compare = D3DCMP_GREATER;
        break;
    case DepthFunc::GreaterEqual:
        compare = D3DCMP_GREATEREQUAL;
        break;
    default:
        break;
    }
    m_device->SetRenderState(D3DRS_ZFUNC, compare);
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, depthWrites ? TRUE : FALSE);
}

void CD3D9Renderer::SetColorf(float r, float g, float b, float a, int)
{
    SetColor(r, g, b, a);
}

void CD3D9Renderer::SetColor(float r, float g, float b, float a)
{
    if (!m_device)
        return;
    // The whole material is cleared first, so specular, power and emission from an earlier
    // material are lost. SetMaterial must therefore add its own after calling this.
    m_material = D3DMATERIAL8{};
    if (IsPickMode())
    {
        // The pick index is spread over three colour bytes with the lowest in red, and bits above
        // 24 are dropped. Index 0x010203 gives red 3/255, green 2/255 and blue 1/255. The r, g, b
        // and a arguments are ignored here.
        m_material.Emissive =
            ColourValue((m_pickIndex & 0xFF) / 255.0f, ((m_pickIndex >> 8) & 0xFF) / 255.0f,
                        ((m_pickIndex >> 16) & 0xFF) / 255.0f, 1.0f);
        // Lit vertices take their alpha from the diffuse colour: opaque, or
        // the alpha test would drop every pick pixel.
        m_material.Diffuse.a = 1.0f;
    }
    else
    {
        // A translucent colour multiplies its alpha into the stage result; an opaque one takes the
        // stage's first alpha argument unchanged.
        m_device->SetTextureStageState(0, D3DTSS_ALPHAOP,
                                       a < 1.0f ? D3DTOP_MODULATE : D3DTOP_SELECTARG1);
        m_material.Diffuse = ColourValue(r, g, b, a);
        m_material.Ambient = m_material.Diffuse;
    }
    // Stage 0 loses its texture here, so a caller that wants one has to bind it after this call.
    m_device->SetTexture(0, nullptr);
    m_device->SetMaterial(&m_material);
    // A translucent colour does not write depth while blending is on, so it does not hide things
    // drawn behind it later. Outline and pick modes keep the depth writes they have.
    if (!IsPickMode() && !(m_renderFlags & RenderFlag::Outline))
        m_device->SetRenderState(D3DRS_ZWRITEENABLE, a < 1.0f && m_blending ? FALSE : TRUE);
}

// Shows the colour last given to SetColor on vertices drawn without lighting, by turning lighting
// on with an emissive material for the life of the object. Set the colour before opening the
// scope, and do not nest scopes: the end of an inner one turns lighting off for the outer one too.
CD3D9Renderer::ConstantColorScope::ConstantColorScope(CD3D9Renderer& renderer)
    : m_renderer(renderer)
{
    IDirect3DDevice8* device = renderer.m_device.get();
    // Lighting in effect needs a light as well as the flag: without one the
    // device would draw the unlit vertices white.
    const int flags = renderer.m_renderFlags;
    const bool lit =
        (flags & RenderFlag::Lighting) && !(flags & RenderFlag::NoLighting) && !renderer.m_noLight;
    if (!device || lit || renderer.IsPickMode())
        return;
    kst::ComRef<IDirect3DBaseTexture8> bound;
    device->GetTexture(0, bound.put());
    // A texture other than the plain white one means textured drawing is under way, which the
    // scope leaves alone.
    if (bound && bound.get() != renderer.m_whiteTexture.get())
        return;
    m_active = true;
    // The colour as emission, its alpha from the diffuse colour, which lit
    // vertices take theirs from: a translucent colour keeps its colour too
    // rather than being shaded by the lights.
    D3DMATERIAL8 emissive{};
    emissive.Emissive = renderer.m_material.Diffuse;
    emissive.Emissive.a = 1.0f;
    emissive.Diffuse.a = renderer.m_material.Diffuse.a;
    device->SetMaterial(&emissive);
    device->SetTexture(0, renderer.m_material.Diffuse.a == 1.0f ? renderer.m_whiteTexture.get()
                                                                : nullptr);
    renderer.SetLighting(true);
}

CD3D9Renderer::ConstantColorScope::~ConstantColorScope()
{
    if (!m_active)
        return;
    m_renderer.SetLighting(false);
    // m_material was not altered by the scope, so sending it again restores the device's material.
    m_renderer.m_device->SetMaterial(&m_renderer.m_material);
}

// Lights.

void CD3D9Renderer::SetLight(int index, std::shared_ptr<CLight> light)
{
    if (!m_device || index < 0 || index >= m_lightCount ||
        index >= static_cast<int>(m_lights.size()))
        return;
    if (IsPickMode())
        light.reset();
    BindRenderTarget();
    std::shared_ptr<CLight>& slot = m_lights[static_cast<std::size_t>(index)];
    slot = std::move(light);
    const DWORD i = static_cast<DWORD>(index);
    if (slot)
    {
        m_noLight = false;
        SetLighting(true);
        m_device->LightEnable(i, TRUE);
        D3DLIGHT8 d{};
        d.Diffuse = ColourValue(slot->diffuse);
        d.Specular = ColourValue(slot->specular);
        d.Ambient = ColourValue(slot->ambient);
        if (slot->positional)
        {
            d.Type = D3DLIGHT_POINT;
            d.Position = Vector(slot->position);
            // With Attenuation0 at 1 and the other two terms at zero, the attenuation factor is 1
            // at any distance, so the light does not fade.
            d.Range = FLT_MAX;
            d.Attenuation0 = 1.0f;
        }
        else
        {
            d.Type = D3DLIGHT_DIRECTIONAL;
            d.Direction = Vector(-slot->position);
        }
        m_device->SetLight(i, &d);
        return;
    }
    m_device->LightEnable(i, FALSE);
    // Removing the last light turns lighting off; while another slot is still filled it stays on.
    m_noLight = std::none_of(m_lights.begin(), m_lights.end(),
                             [](const std::shared_ptr<CLight>& l) { return l != nullptr; });
    SetLighting(!m_noLight);
}

void CD3D9Renderer::SetAmbientLight(float r, float g, float b, float a)
{
    if (!m_device)
        return;
    BindRenderTarget();
    D3DCOLOR value = 0;
    if (!IsPickMode())
    {
        // Components should lie between 0 and 1. They are truncated to a byte, so 0.5 becomes 127,
        // and larger values wrap: 1.1 gives 280, which the mask cuts to 24. Red 1, green 0.5, blue
        // 0 and alpha 1 pack to 0xFFFF7F00.
        const auto channel = [](float v)
        { return static_cast<D3DCOLOR>(static_cast<int>(v * 255)) & 0xFFu; };
        value = channel(a) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
        // Pick mode sends black to the device and leaves m_ambient at the last ordinary value.
        m_ambient = value;
    }
    m_device->SetRenderState(D3DRS_AMBIENT, value);
}

// The device's value wins over m_ambient when there is a device, so pick mode reads back black.
// Values return in steps of 1/255: 0.5 comes back as 127/255, about 0.498. Null outputs are
// skipped.
void CD3D9Renderer::GetAmbientLight(float* r, float* g, float* b, float* a)
{
    DWORD value = m_ambient;
    if (m_device)
        m_device->GetRenderState(D3DRS_AMBIENT, &value);
    if (r)
        *r = ((value >> 16) & 0xFF) / 255.0f;
    if (g)
        *g = ((value >> 8) & 0xFF) / 255.0f;
    if (b)
        *b = (value & 0xFF) / 255.0f;
    if (a)
        *a = ((value >> 24) & 0xFF) / 255.0f;
}

// Materials.

void CD3D9Renderer::SetMaterial(const CRenderMaterial* material)
{
    if (!m_device)
        return;
    if (IsPickMode())
    {
        // In pick mode SetColor ignores this white and uses the pick index. The white texture is
        // bound afterwards because SetColor clears stage 0, and multiplying by white keeps the
        // index intact.
        SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        m_device->SetTexture(0, m_whiteTexture.get());
        SetModulate();
        return;
    }
    const bool noLighting = (m_renderFlags & RenderFlag::NoLighting) != 0;
    if (m_renderFlags & RenderFlag::Outline)
    {
        // Outlines use half the diffuse colour, so a missing material gives a grey of 0.375,
        // always with full alpha.
        MaterialColor diffuse{0.75, 0.75, 0.75};
        if (material)
            diffuse = material->GetDiffuse();
        if (noLighting)
            diffuse = MaterialColor{};
        SetColor(static_cast<float>(0.5 * diffuse.r), static_cast<float>(0.5 * diffuse.g),
                 static_cast<float>(0.5 * diffuse.b), 1.0f);
        return;
    }
    if (material && !noLighting)
    {
        bool textured = false;
        // When colour and opacity are both plain colours there is nothing to fetch, so no texture
        // is requested. If one of them is of another kind, a texture is tried and the plain colour
        // is the fallback.
        const bool colourOnly = material->GetChannel(CRenderMaterial::kColorChannel).GetKind() ==
                                    MaterialChannel::kindColor &&
                                material->GetChannel(CRenderMaterial::kOpacityChannel).GetKind() ==
                                    MaterialChannel::kindColor;
        if ((m_renderFlags & RenderFlag::Texturing) && !colourOnly)
            textured = BindTextureSlot(*material, CRenderMaterial::kColorChannel, 0);
        if (!textured)
        {
            m_device->SetTexture(0, m_whiteTexture.get());
            SetModulate();
            const MaterialColor& diffuse = material->GetDiffuse();
            SetColor(static_cast<float>(diffuse.r), static_cast<float>(diffuse.g),
                     static_cast<float>(diffuse.b), material->GetAlpha());
        }
        if (!(m_renderFlags & RenderFlag::Lighting))
            return;
        // SetColor has just cleared these fields, in the textured case through BindTextureSlot, so
        // they are filled in now and the material is sent a second time.
        m_material.Specular = ColourValue(material->GetSpecular());
        m_material.Power = static_cast<float>(material->GetShininess());
        m_material.Emissive = ColourValue(material->GetEmission());
        m_device->SetMaterial(&m_material);
        return;
    }
    SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_device->SetTexture(0, m_whiteTexture.get());
    SetModulate();
    m_material.Specular = ColourValue(0.0f, 0.0f, 0.0f, 1.0f);
    m_material.Emissive = ColourValue(0.0f, 0.0f, 0.0f, 1.0f);
    m_material.Power = 0.0f;
    m_device->SetMaterial(&m_material);
}

// Finds or requests the channel's texture, then sets up the stage for it. False is returned before
// any device state is touched, so SetMaterial can go on with the plain colour. A failed request
// leaves the channel without a texture, and the next call asks again.
bool CD3D9Renderer::BindTextureSlot(const CRenderMaterial& material, int channelIndex, int stage)
{
    // The material is the caller's: its channel keeps the texture share and
    // the scale of the texture it was made into.
    MaterialChannel& channel = const_cast<CRenderMaterial&>(material).GetChannel(channelIndex);
    std::shared_ptr<XTexture> texture = channel.GetTexture();
    if (!texture && m_textures)
    {
        // Each device has entries of its own.
        CString key;
        key.Format(
            "%s%llu",
            static_cast<const char*>(material.GetChannelKeys(CRenderMaterial::keyChannelPair)),
            static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(m_device.get())));
        XTextureRequestInfo request;
        request.subject = &channel;
        request.kind = XTextureRequestInfo::kindColourAndOpacity;
        request.extra = static_cast<IUnknown*>(m_device.get());
        texture = m_textures->GetResource(key, &request);
        channel.SetTexture(texture);
        if (texture)
        {
            // The same scale as the OpenGL renderer's.
            double perUnitU = channel.GetPixelsPerUnitU();
            double perUnitV = channel.GetPixelsPerUnitV();
            // A real-world size fixes the scale: 256 pixels over a size of 2 give 128 pixels per
            // unit. A size of zero keeps the channel's existing value and avoids a division by
            // zero.
            if (channel.GetSizeU() != 0.0)
                perUnitU = texture->GetWidth() / channel.GetSizeU();
            if (channel.GetSizeV() != 0.0)
                perUnitV = texture->GetHeight() / channel.GetSizeV();
            channel.SetPixelsPerUnit(perUnitU, perUnitV);
        }
    }
    if (!texture)
        return false;
    const DWORD s = static_cast<DWORD>(stage);
    m_device->SetTextureStageState(s, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_device->SetTextureStageState(s, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    m_device->SetTextureStageState(s, D3DTSS_MAXMIPLEVEL, 0);
    m_device->SetTextureStageState(s, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    m_device->SetTextureStageState(s, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    m_device->SetTextureStageState(s, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
    const double width = texture->GetWidth() > 0 ? texture->GetWidth() : 1.0;
    const double height = texture->GetHeight() > 0 ? texture->GetHeight() : 1.0;
    D3DXMATRIX scale;
    // Pixels per unit over the pixel count gives repeats per unit: 128 / 256 = 0.5, one repeat
    // every 2 units. V is negated because Direct3D counts texture rows from the top down. Under
    // the row-vector order the scale acts first and the rotation after it.
    D3DXMatrixScaling(&scale, static_cast<float>(channel.GetPixelsPerUnitU() / width),
                      static_cast<float>(-(channel.GetPixelsPerUnitV() / height)), 1.0f);
    D3DXMATRIX rotation;
    D3DXMatrixRotationZ(&rotation,
                        static_cast<float>(material.GetTextureRotation()) * kDegreesToRadians);
    D3DXMATRIX m;
    D3DXMatrixMultiply(&m, &scale, &rotation);
    m_device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + stage), &m);
    // White leaves the texture's colours untinted while the material's alpha still applies. This
    // has to precede Bind, because SetColor clears the texture of stage 0.
    SetColor(1.0f, 1.0f, 1.0f, material.GetAlpha());
    texture->Bind(stage);
    return true;
}

// Empties the shared cache, but a material channel that already holds a texture keeps its own
// share and goes on using it.
void CD3D9Renderer::ClearTextureCache()
{
    if (m_textures)
        m_textures->Clear();
}
