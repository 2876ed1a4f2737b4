/*
 * Drives the renderer's fixed-function OpenGL state: projection and view, picking, blending,
 * depth, culling, clip planes and matrix stacks. SetCamera and SetOrtho store view values in
 * members, and ApplyViewAndLights turns them into matrices, light positions and the six planes of
 * m_frustum. The visibility tests read m_frustum instead of asking OpenGL, so they depend on an
 * earlier ApplyViewAndLights outside pick mode. The render flags steer picking, lighting and
 * culling, so they must be set before the view is applied. Blending and depth writes are tied
 * together by m_blending, which SetBlendFunc sets and SetColor reads.
 */
#include "render/OpenGLRenderer.h"

#include "foundation/Matrix.h"
#include "foundation/Region.h"
#include "render/Light.h"
#include "render/RenderCamera.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>

namespace
{

// Row numbers in a plane array such as m_frustum. A row holds a, b, c and d, and a point is on the
// inner side when ax + by + cz + d is positive.
enum FrustumPlane
{
    planeRight = 0,
    planeLeft,
    planeBottom,
    planeTop,
    planeFar,
    planeNear,
};

// The result is not a distance, because ExtractFrustum leaves its planes unscaled; only the sign
// is meaningful.
double PlaneValue(const double plane[4], const CPoint3& p) noexcept
{
    return plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3];
}

// A zero vector comes back unchanged, which avoids dividing by zero when eye and target coincide.
CPoint3 Normalized(CPoint3 v) noexcept
{
    const double length = v.Length();
    return length > 0.0 ? v * (1.0 / length) : v;
}

// The projection gluPerspective makes, column-major; all zero when it has no
// finite value.
void ComputePerspective(double fieldOfView, double aspect, double nearDistance, double farDistance,
                        double p[16]) noexcept
{
    for (int i = 0; i < 16; ++i)
        p[i] = 0.0;
    // Half the angle, turned from degrees into radians. For 90 degrees f becomes 1, and an aspect
    // of 2 then gives p[0] = 0.5 and p[5] = 1.
    const double half = fieldOfView * 0.5 * 3.1415926535897 / 180.0;
    const double depth = farDistance - nearDistance;
    const double sine = std::sin(half);
    if (depth == 0.0 || sine == 0.0 || aspect == 0.0)
        return;
    const double f = std::cos(half) / sine;
    p[0] = f / aspect;
    p[5] = f;
    // With near 1 and far 3, p[10] is -2 and p[14] is -3. A point at z = -1 gets clip z -1 and w
    // 1, one at z = -3 gets 3 and 3, so the two ends land on -1 and 1.
    p[10] = -(farDistance + nearDistance) / depth;
    p[11] = -1.0;
    p[14] = -2.0 * nearDistance * farDistance / depth;
}

// The view gluLookAt makes, column-major.
void ComputeLookAt(const CPoint3& eye, const CPoint3& target, const CPoint3& up,
                   double v[16]) noexcept
{
    const CPoint3 f = Normalized(target - eye);
    // The cross product has unit length only if up is a unit vector at right angles to f, so it is
    // scaled here. The next product needs no scaling, as s and f are then perpendicular units.
    const CPoint3 s = Normalized(f.Cross(up));
    const CPoint3 u = s.Cross(f);
    v[0] = s.x;
    v[4] = s.y;
    v[8] = s.z;
    // The fourth column carries the eye to the origin. Its third entry has the opposite sign
    // because the third row holds -f: the view looks down negative z.
    v[12] = -s.Dot(eye);
    v[1] = u.x;
    v[5] = u.y;
    v[9] = u.z;
    v[13] = -u.Dot(eye);
    v[2] = -f.x;
    v[6] = -f.y;
    v[10] = -f.z;
    v[14] = f.Dot(eye);
    v[3] = v[7] = v[11] = 0.0;
    v[15] = 1.0;
}

// The six planes of the clip-space cube taken back through P x V.
void ExtractFrustum(const double p[16], const double v[16], double planes[6][4]) noexcept
{
    double c[16];
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
        {
            // Both inputs are column-major, so the element at (row, column) sits at column * 4 +
            // row.
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += p[k * 4 + row] * v[column * 4 + k];
            c[column * 4 + row] = sum;
        }
    for (int i = 0; i < 4; ++i)
    {
        const double r0 = c[i * 4 + 0];
        const double r1 = c[i * 4 + 1];
        const double r2 = c[i * 4 + 2];
        const double r3 = c[i * 4 + 3];
        // A clip-space point is inside when x, y and z each lie between -w and w, which gives two
        // planes per axis. With identity matrices the right plane is (-1, 0, 0, 1): x = 0.5 yields
        // 0.5, inside, and x = 2 yields -1, outside.
        planes[planeRight][i] = r3 - r0;
        planes[planeLeft][i] = r3 + r0;
        planes[planeBottom][i] = r3 + r1;
        planes[planeTop][i] = r3 - r1;
        planes[planeFar][i] = r3 - r2;
        planes[planeNear][i] = r3 + r2;
    }
}

GLenum CullFaceOf(int mode) noexcept
{
    switch (mode)
    {
    case CullMode::Front:
        return GL_FRONT;
    case CullMode::Back:
        return GL_BACK;
    default:
        return GL_FRONT_AND_BACK;
    }
}

// SetBlendFunc refuses codes outside 1 to 4 before it calls this, so the default does not have to
// catch bad ones.
GLenum BlendFactorOf(int code) noexcept
{
    switch (code)
    {
    case BlendFactor::Zero:
        return GL_ZERO;
    case BlendFactor::One:
        return GL_ONE;
    case BlendFactor::SourceAlpha:
        return GL_SRC_ALPHA;
    default:
        return GL_ONE_MINUS_SRC_ALPHA;
    }
}

} // namespace

bool COpenGLRenderer::IsPickMode() const noexcept
{
    return (m_renderFlags & RenderFlag::PickMode) != 0;
}

void COpenGLRenderer::MultPickMatrix() const
{
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // gluPickMatrix counts y from the bottom, so the pick position is flipped: in a viewport 600
    // high, 100 is passed as 500. The picked area is 2 by 2 pixels.
    gluPickMatrix(m_pickX, viewport[3] - m_pickY, 2.0, 2.0, viewport);
}

// Only stores the colour; no OpenGL call is made here.
void COpenGLRenderer::SetClearColor(float r, float g, float b, float a)
{
    m_clearColor[0] = r;
    m_clearColor[1] = g;
    m_clearColor[2] = b;
    m_clearColor[3] = a;
}

void COpenGLRenderer::SetColorf(float r, float g, float b, float a, int)
{
    SetColor(r, g, b, a);
}

// Sets the depth mask on every call, replacing what SetDepthFunc chose. With blending on, alpha
// 0.5 stops depth writes and alpha 1 resumes them; with blending off they are on for any alpha.
void COpenGLRenderer::SetColor(float r, float g, float b, float a)
{
    glColor4f(r, g, b, a);
    // A translucent colour must not hide what is drawn behind it later.
    glDepthMask(a < 1.0f && m_blending ? GL_FALSE : GL_TRUE);
}

void COpenGLRenderer::SetRenderFlags(int flags)
{
    MakeCurrent();
    // Outline changes states that the other flags do not reset, so they are undone while
    // m_renderFlags still holds the old flags. After the assignment below, nothing would tell that
    // outline had been on.
    if (m_renderFlags & RenderFlag::Outline)
    {
        SetPolygonOffset(PolygonOffsetKind::Line, 0.0f, 0.0f);
        SetDepthFunc(DepthFunc::Less, true);
        SetBlendFunc(BlendFactor::Off, BlendFactor::Off);
        SetCullFace(CullMode::Back);
        SetPolygonMode(PolygonFace::Back, PolygonMode::Fill);
    }
    m_renderFlags = flags;

    // Pick mode wins over the other flags: outline, lighting, texturing and smooth shading are not
    // looked at.
    if (flags & RenderFlag::PickMode)
    {
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glShadeModel(GL_FLAT);
        return;
    }
    if (flags & RenderFlag::Outline)
    {
        SetBlendFunc(BlendFactor::SourceAlpha, BlendFactor::OneMinusSourceAlpha);
        SetDepthFunc(DepthFunc::LessEqual, true);
        // With front faces culled, the back faces remain and are drawn as lines. The positive
        // offset below pushes them to a greater depth, so nearer surfaces cover them.
        SetCullFace(CullMode::Front);
        SetPolygonMode(PolygonFace::Back, PolygonMode::Line);
        SetPolygonOffset(PolygonOffsetKind::Line, 3.0f, 3.0f);
    }
    if ((flags & RenderFlag::Lighting) && !m_noLight && !(flags & RenderFlag::NoLighting))
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
    if (flags & RenderFlag::Texturing)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
    glShadeModel(flags & RenderFlag::Smooth ? GL_SMOOTH : GL_FLAT);
}

int COpenGLRenderer::GetRenderFlags()
{
    return m_renderFlags;
}

float COpenGLRenderer::GetLineWidth()
{
    GLfloat width = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &width);
    return width;
}

void COpenGLRenderer::SetLineWidth(float width)
{
    glLineWidth(width);
}

// Returns the mode in force before the call, so that a caller can restore it. A mode outside the
// known range changes nothing.
int COpenGLRenderer::SetCullFace(int mode)
{
    int previous = CullMode::None;
    if (glIsEnabled(GL_CULL_FACE))
    {
        GLint face = 0;
        glGetIntegerv(GL_CULL_FACE_MODE, &face);
        previous = face == GL_FRONT            ? CullMode::Front
                   : face == GL_BACK           ? CullMode::Back
                   : face == GL_FRONT_AND_BACK ? CullMode::Both
                                               : CullMode::None;
    }
    if (mode == CullMode::None)
    {
        glDisable(GL_CULL_FACE);
    }
    else if (mode >= CullMode::Front && mode <= CullMode::Both)
    {
        glEnable(GL_CULL_FACE);
        glCullFace(CullFaceOf(mode));
    }
    return previous;
}

// An unknown face code counts as front; an unknown mode is ignored.
void COpenGLRenderer::SetPolygonMode(int face, int mode)
{
    const GLenum glFace = face == PolygonFace::Back   ? GL_BACK
                          : face == PolygonFace::Both ? GL_FRONT_AND_BACK
                                                      : GL_FRONT;
    if (mode == PolygonMode::Fill)
        glPolygonMode(glFace, GL_FILL);
    else if (mode == PolygonMode::Line)
        glPolygonMode(glFace, GL_LINE);
}

// OpenGL keeps a single factor and units pair for fills and lines, and only the enable switch is
// separate. A pair set for one kind therefore also applies to the other while that is enabled.
void COpenGLRenderer::SetPolygonOffset(int kind, float factor, float units)
{
    const GLenum offset =
        kind == PolygonOffsetKind::Fill ? GL_POLYGON_OFFSET_FILL : GL_POLYGON_OFFSET_LINE;
    if (factor == 0.0f && units == 0.0f)
    {
        glDisable(offset);
        return;
    }
    glEnable(offset);
    glPolygonOffset(factor, units);
}

void COpenGLRenderer::SetDepthRange(float nearValue, float farValue)
{
    glDepthRange(nearValue, farValue);
}

void COpenGLRenderer::EnableAlpha(bool enable)
{
    // At alpha 0.25 the result is a quarter of the new colour plus three quarters of the one
    // already there.
    if (enable)
        SetBlendFunc(BlendFactor::SourceAlpha, BlendFactor::OneMinusSourceAlpha);
    else
        SetBlendFunc(BlendFactor::Off, BlendFactor::Off);
}

// Off for either factor turns blending off, while an unknown code leaves the blending state as it
// was.
void COpenGLRenderer::SetBlendFunc(int sourceFactor, int destinationFactor)
{
    if (sourceFactor != BlendFactor::Off && destinationFactor != BlendFactor::Off)
    {
        const auto known = [](int code) { return code >= 1 && code <= 4; };
        if (!known(sourceFactor) || !known(destinationFactor))
            return;
        m_blending = true;
        glEnable(GL_BLEND);
        glBlendFunc(BlendFactorOf(sourceFactor), BlendFactorOf(destinationFactor));
        return;
    }
    m_blending = false;
    // SetColor may have stopped depth writes for a translucent colour; without this they would
    // stay off after blending ends.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// For Always, depthWrites is ignored and writes go off. An unknown function keeps the current
// comparison but still sets the mask.
void COpenGLRenderer::SetDepthFunc(int function, bool depthWrites)
{
    switch (function)
    {
    case DepthFunc::Always:
        glDepthFunc(GL_ALWAYS);
        glDepthMask(GL_FALSE);
        return;
    case DepthFunc::Less:
        glDepthFunc(GL_LESS);
        break;
    case DepthFunc::LessEqual:
        glDepthFunc(GL_LEQUAL);
        break;
    case DepthFunc::Greater:
        glDepthFunc(GL_GREATER);
        break;
    case DepthFunc::GreaterEqual:
        glDepthFunc(GL_GEQUAL);
        break;
    default:
        break;
    }
    glDepthMask(depthWrites ? GL_TRUE : GL_FALSE);
}

// A null camera keeps the stored view values, yet still switches to perspective and loads the
// matrices again.
void COpenGLRenderer::SetCamera(const XRenderCamera* camera)
{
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
    ApplyPerspective();
}

void COpenGLRenderer::ApplyPerspective()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // OpenGL multiplies on the right, so the pick matrix must come before the projection in order
    // to act on its result.
    if (IsPickMode())
        MultPickMatrix();
    gluPerspective(m_fieldOfView, m_aspect, m_near, m_far);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(m_eye.x, m_eye.y, m_eye.z, m_target.x, m_target.y, m_target.z, m_up.x, m_up.y,
              m_up.z);
}

// Leaves the model-view matrix at identity, so coordinates are taken directly in the given range,
// with depth from -1 to 1.
void COpenGLRenderer::SetOrtho(float left, float right, float bottom, float top)
{
    m_orthoLeft = left;
    m_orthoRight = right;
    m_orthoBottom = bottom;
    m_orthoTop = top;
    m_perspective = 0;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (IsPickMode())
        MultPickMatrix();
    glOrtho(left, right, bottom, top, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void COpenGLRenderer::ApplyViewAndLights()
{
    const bool pick = IsPickMode();
    const bool lights = (m_renderFlags & RenderFlag::Lighting) != 0;

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (pick)
        MultPickMatrix();
    double projection[16];
    ComputePerspective(m_fieldOfView, m_aspect, m_near, m_far, projection);
    // The orthographic width follows the aspect ratio: a range of -1 to 1 at aspect 1.5 becomes
    // -1.5 to 1.5.
    if (m_perspective)
        glMultMatrixd(projection);
    else
        glOrtho(m_orthoLeft * m_aspect, m_orthoRight * m_aspect, m_orthoBottom, m_orthoTop, m_near,
                m_far);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (lights)
    {
        // OpenGL transforms a light position by the model-view matrix current when it is set.
        // Eye-fixed lights are therefore placed before the view is multiplied in, and the others
        // after it.
        for (int i = 0; i < static_cast<int>(m_lights.size()); ++i)
            if (const auto& light = m_lights[static_cast<std::size_t>(i)];
                light && light->IsEyeFixed())
                SetLightPosition(i, *light);
    }
    double view[16];
    ComputeLookAt(m_eye, m_target, m_up, view);
    glMultMatrixd(view);
    if (lights)
    {
        for (int i = 0; i < static_cast<int>(m_lights.size()); ++i)
            if (const auto& light = m_lights[static_cast<std::size_t>(i)];
                light && !light->IsEyeFixed())
                SetLightPosition(i, *light);
    }

    // A pick pass keeps the planes of the frame it picks in.
    if (pick)
        return;
    // The perspective matrices were computed above and need no reading back; the orthographic
    // projection was built by OpenGL, so it is fetched.
    if (m_perspective)
    {
        ExtractFrustum(projection, view, m_frustum);
        return;
    }
    double glProjection[16];
    double glModelView[16];
    glGetDoublev(GL_PROJECTION_MATRIX, glProjection);
    glGetDoublev(GL_MODELVIEW_MATRIX, glModelView);
    ExtractFrustum(glProjection, glModelView, m_frustum);
}

float COpenGLRenderer::GetAspectRatio()
{
    return m_aspect;
}

bool COpenGLRenderer::IsOrthographic()
{
    return m_perspective == 0;
}

bool COpenGLRenderer::IsPerspective()
{
    return m_perspective == 1;
}

double COpenGLRenderer::GetViewDistance()
{
    return (m_target - m_eye).Length();
}

// A null box removes the clipping. OpenGL fixes each plane with the model-view matrix current at
// the call, so that matrix decides which space the box is in.
void COpenGLRenderer::SetClipBox(const CRegion3* box)
{
    if (!box)
    {
        const GLdouble none[4] = {0.0, 0.0, 0.0, 0.0};
        for (GLenum i = 0; i < 6; ++i)
        {
            glClipPlane(GL_CLIP_PLANE0 + i, none);
            glDisable(GL_CLIP_PLANE0 + i);
        }
        return;
    }
    // Each pair keeps what lies between two bounds. For x from 2 to 5 the tests are x - 2 >= 0 and
    // 5 - x >= 0.
    const GLdouble planes[6][4] = {
        {1.0, 0.0, 0.0, -box->x.smallest}, {-1.0, 0.0, 0.0, box->x.largest},
        {0.0, 1.0, 0.0, -box->y.smallest}, {0.0, -1.0, 0.0, box->y.largest},
        {0.0, 0.0, 1.0, -box->z.smallest}, {0.0, 0.0, -1.0, box->z.largest},
    };
    for (GLenum i = 0; i < 6; ++i)
    {
        glEnable(GL_CLIP_PLANE0 + i);
        glClipPlane(GL_CLIP_PLANE0 + i, planes[i]);
    }
}

// Either output may be null, and both stay untouched when gluProject fails.
void COpenGLRenderer::ProjectPoint(const CPoint3& point, int* x, int* y)
{
    GLint viewport[4] = {};
    GLdouble modelView[16];
    GLdouble projection[16];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    GLdouble wx = 0.0, wy = 0.0, wz = 0.0;
    if (gluProject(point.x, point.y, point.z, modelView, projection, viewport, &wx, &wy, &wz) !=
        GL_TRUE)
        return;
    if (x)
        *x = static_cast<int>(wx);
    if (y)
        *y = viewport[3] - static_cast<int>(wy);
}

void COpenGLRenderer::UnprojectPoint(const int window[2], CPoint3* nearPoint, CPoint3* farPoint)
{
    GLint viewport[4] = {};
    GLdouble modelView[16];
    GLdouble projection[16];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    const double wx = window[0];
    // Window rows count from the top and OpenGL's from the bottom: with a height of 600, row 0
    // becomes 599.
    const double wy = viewport[3] - window[1] - 1;
    CPoint3 p;
    // Window depth 0 lies on the near plane and 1 on the far plane, so the two points span the
    // line of sight through the pixel. A failed inversion leaves its output unchanged.
    if (nearPoint &&
        gluUnProject(wx, wy, 0.0, modelView, projection, viewport, &p.x, &p.y, &p.z) == GL_TRUE)
        *nearPoint = p;
    if (farPoint &&
        gluUnProject(wx, wy, 1.0, modelView, projection, viewport, &p.x, &p.y, &p.z) == GL_TRUE)
        *farPoint = p;
}

// Works on the stack of the current matrix mode, so PopMatrix must run in the same mode.
void COpenGLRenderer::PushMatrix()
{
    glPushMatrix();
}

void COpenGLRenderer::PopMatrix()
{
    glPopMatrix();
}

void COpenGLRenderer::MultMatrix(const CMatrix& matrix)
{
    glMultMatrixd(matrix.Elements());
}

void COpenGLRenderer::LoadMatrix(const CMatrix& matrix)
{
    glLoadMatrixd(matrix.Elements());
}

void COpenGLRenderer::Translate(float x, float y, float z)
{
    glTranslatef(x, y, z);
}

void COpenGLRenderer::Rotate(float angle, float x, float y, float z)
{
    glRotatef(angle, x, y, z);
}

void COpenGLRenderer::Scale(float x, float y, float z)
{
    glScalef(x, y, z);
}

// Reads the matrix of the current mode; a mode other than projection or texture yields the
// model-view matrix.
void COpenGLRenderer::GetCurrentMatrix(CMatrix& matrix)
{
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    const GLenum which = mode == GL_PROJECTION ? GL_PROJECTION_MATRIX
                         : mode == GL_TEXTURE  ? GL_TEXTURE_MATRIX
                                               : GL_MODELVIEW_MATRIX;
    GLdouble values[16];
    glGetDoublev(which, values);
    matrix.CopyFrom(values);
}

// A point exactly on a plane counts as visible.
bool COpenGLRenderer::IsPointVisible(const CPoint3& point)
{
    for (const auto& plane : m_frustum)
        if (PlaneValue(plane, point) < 0.0)
            return false;
    return true;
}

// Rejects the set only when a single plane has no point strictly inside it. A set outside the
// frustum can still pass if no one plane excludes all of it, so true means possibly visible.
bool COpenGLRenderer::ArePointsVisible(int n, const CPoint3* points)
{
    if (n < 1 || !points)
        return false;
    for (const auto& plane : m_frustum)
    {
        bool inside = false;
        for (int i = 0; i < n && !inside; ++i)
            inside = PlaneValue(plane, points[i]) > 0.0;
        if (!inside)
            return false;
    }
    return true;
}

bool COpenGLRenderer::IsBoxVisible(const CRegion3& box)
{
    // With NoCulling set, the planes are not consulted at all.
    if (m_renderFlags & RenderFlag::NoCulling)
        return true;
    CPoint3 corners[8];
    int i = 0;
    for (const double x : {box.x.smallest, box.x.largest})
        for (const double y : {box.y.smallest, box.y.largest})
            for (const double z : {box.z.smallest, box.z.largest})
                corners[i++] = CPoint3(x, y, z);
    return ArePointsVisible(8, corners);
}
