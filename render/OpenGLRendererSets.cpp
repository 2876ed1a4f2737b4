#include "render/OpenGLRenderer.h"

#include "foundation/Matrix.h"
#include "log/ErrorLog.h"
#include "render/GLRendererIndexCheck.h"
#include "render/HitTestRecord.h"
#include "render/IScene.h"
#include "render/PrimitiveSet.h"
#include "render/RenderMaterial.h"

#include <GL/glew.h>

#include <algorithm>

namespace
{

constexpr GLsizei kHitBufferSize = 128;

// The OpenGL mode of a primitive set's type; false for a type that draws
// nothing.
bool DrawModeOf(std::uint32_t type, GLenum& mode) noexcept
{
    switch (type)
    {
    case PrimitiveType::Triangles:
        mode = GL_TRIANGLES;
        return true;
    case PrimitiveType::Quads:
        mode = GL_QUADS;
        return true;
    case PrimitiveType::Lines:
        mode = GL_LINES;
        return true;
    case PrimitiveType::TriangleStrip:
        mode = GL_TRIANGLE_STRIP;
        return true;
    case PrimitiveType::TriangleFan:
        mode = GL_TRIANGLE_FAN;
        return true;
    case PrimitiveType::Points:
        mode = GL_POINTS;
        return true;
    default:
        return false;
    }
}

} // namespace

void COpenGLRenderer::DrawPrimitiveSet(const XPrimitiveSet& set)
{
    if (!XQueuedPrimSetCollection::ShouldQueue(m_sorting, m_blending, m_renderFlags, set))
    {
        DrawPrimitiveSetNow(set);
        return;
    }
    GLfloat modelView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    CMatrix transform;
    transform.SetFromFloats(modelView);
    GLfloat depthRange[2] = {0.0f, 1.0f};
    glGetFloatv(GL_DEPTH_RANGE, depthRange);
    m_transparencyQueue.Queue(transform, set, &m_eye, &m_target, depthRange[0], depthRange[1]);
}

void COpenGLRenderer::DrawPrimitiveSetNow(const XPrimitiveSet& set)
{
    // Lines and points get neither normals nor texture coordinates.
    const bool surface =
        set.primitiveType != PrimitiveType::Lines && set.primitiveType != PrimitiveType::Points;
    const float* normals = surface ? set.normals : nullptr;
    const float* texCoords = surface ? set.texCoords : nullptr;
    const bool normalsBound = normals && (m_renderFlags & RenderFlag::Lighting);
    const bool texCoordsBound = texCoords && (m_renderFlags & RenderFlag::Texturing);
    if (const char* fault = FindPrimitiveSetRangeFault(set, normalsBound, texCoordsBound))
    {
        CString text;
        text.Format("DrawPrimitiveSet: set of %d indices over %d vertex values skipped: %s.",
                    static_cast<int>(set.indexCount), static_cast<int>(set.vertexValueCount),
                    fault);
        CErrorLog::GetInstance().LogError(text);
        return;
    }

    // The override colour stands in for the diffuse colour while the set is
    // drawn, and the earlier colour comes back (in whole bytes) however the
    // draw ends. The material is the caller's, not a constant: its channel
    // takes the texture share as well (SetMaterial).
    struct DiffuseOverride
    {
        CRenderMaterial* material = nullptr;
        COLORREF saved = 0;
        ~DiffuseOverride()
        {
            if (material)
                material->SetDiffuseColorRef(saved);
        }
    } diffuseOverride;
    if (set.overrideColor && set.material)
    {
        diffuseOverride.material = const_cast<CRenderMaterial*>(set.material);
        diffuseOverride.saved = set.material->GetColorRef();
        diffuseOverride.material->SetDiffuseColorRef(set.overrideColorValue);
    }
    SetMaterial(set.material);

    BindArrays(set.vertexValueCount, set.vertices,
               normals ? static_cast<int>(set.normalValueCount) : 0, normals,
               texCoords ? static_cast<int>(set.texValueCount) : 0, texCoords, set.texCoordSize, 0,
               nullptr);
    GLenum mode = GL_TRIANGLES;
    if (set.indexCount > 0 && DrawModeOf(set.primitiveType, mode))
        glDrawElements(mode, set.indexCount, GL_UNSIGNED_INT, set.indices);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
}

void COpenGLRenderer::BindArrays(int vertexValueCount, const float* vertices, int,
                                 const float* normals, int, const float* texCoords,
                                 int texCoordSize, int, const float* colors)
{
    m_arrayCount = vertexValueCount;
    m_arrayVertices = vertices;
    m_arrayNormals = normals;
    m_arrayTexCoords = texCoords;
    m_arrayColors = colors;

    if (vertices)
    {
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, vertices);
    }
    else
    {
        glDisableClientState(GL_VERTEX_ARRAY);
    }

    if (normals && (m_renderFlags & RenderFlag::Lighting))
    {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, normals);
    }
    else
    {
        glDisableClientState(GL_NORMAL_ARRAY);
    }

    if (m_renderFlags & RenderFlag::Texturing)
    {
        if (texCoords)
        {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(texCoordSize, GL_FLOAT, 0, texCoords);
        }
        else
        {
            // s = x + z, t = y + z: walls and floors both get a texture.
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            const GLfloat planeS[4] = {1.0f, 0.0f, 1.0f, 0.0f};
            const GLfloat planeT[4] = {0.0f, 1.0f, 1.0f, 0.0f};
            glEnable(GL_TEXTURE_GEN_S);
            glEnable(GL_TEXTURE_GEN_T);
            glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
            glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
            glTexGenfv(GL_S, GL_OBJECT_PLANE, planeS);
            glTexGenfv(GL_T, GL_OBJECT_PLANE, planeT);
        }
    }
    else
    {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }

    if (colors && (m_renderFlags & RenderFlag::Smooth))
    {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(3, GL_FLOAT, 0, colors);
    }
    else
    {
        glDisableClientState(GL_COLOR_ARRAY);
    }
}

void COpenGLRenderer::LoadName(unsigned name)
{
    if (IsPickMode())
        glLoadName(name);
}

void COpenGLRenderer::SetPickName(unsigned name)
{
    LoadName(name);
}

bool COpenGLRenderer::PickAll(int x, int y, IScene& scene, std::vector<XHitTestRecord>& hits)
{
    hits.clear();
    GLuint buffer[kHitBufferSize] = {};
    glSelectBuffer(kHitBufferSize, buffer);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);

    const int flags = m_renderFlags;
    SetRenderFlags(RenderFlag::PickMode);
    m_pickX = x;
    m_pickY = y;
    ApplyViewAndLights();
    try
    {
        scene.Render(*this, 0);
    }
    catch (...)
    {
        // OpenGL would otherwise go on selecting into the buffer of this
        // frame, which is about to go.
        glRenderMode(GL_RENDER);
        SetRenderFlags(flags);
        throw;
    }
    const GLint records = glRenderMode(GL_RENDER);
    SetRenderFlags(flags);

    // Each record: the number of names, the two depths, then the names. A
    // buffer that overflowed gives a negative count and no hits.
    GLsizei position = 0;
    for (GLint record = 0; record < records; ++record)
    {
        if (position + 3 > kHitBufferSize)
            break;
        const GLuint names = buffer[position];
        const GLuint minDepth = buffer[position + 1];
        const GLuint maxDepth = buffer[position + 2];
        position += 3;
        if (names > static_cast<GLuint>(kHitBufferSize - position))
            break;
        for (GLuint i = 0; i < names; ++i)
            hits.push_back({buffer[position + static_cast<GLsizei>(i)], minDepth, maxDepth});
        position += static_cast<GLsizei>(names);
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const XHitTestRecord& a, const XHitTestRecord& b)
                     { return a.minDepth < b.minDepth; });
    return !hits.empty();
}

unsigned COpenGLRenderer::PickNearest(int x, int y, IScene& scene)
{
    std::vector<XHitTestRecord> hits;
    PickAll(x, y, scene, hits);
    return hits.empty() ? 0u : hits.front().name;
}
