#include "render/OpenGLRenderer.h"

#include "foundation/Matrix.h"
#include "log/ErrorLog.h"
#include "render/GLBufferObject.h"
#include "render/GLContextList.h"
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

// The byte offset of the count bytes at data inside the buffer's source;
// false when they lie outside it.
bool OffsetInSource(const XGLBufferObject& buffer, const void* data, std::size_t count,
                    std::size_t& offset) noexcept
{
    const auto* base = static_cast<const char*>(buffer.GetSourceData());
    const auto* at = static_cast<const char*>(data);
    if (base == nullptr || at == nullptr || at < base)
        return false;
    const auto start = static_cast<std::size_t>(at - base);
    if (start > buffer.GetSourceBytes() || count > buffer.GetSourceBytes() - start)
        return false;
    offset = start;
    return true;
}

// The buffer name of the array, bound to GL_ARRAY_BUFFER, when the array lies
// in the buffer's source and the buffer could be uploaded; else 0.
unsigned ArrayBufferFor(XGLBufferObject* buffer, const void* data, std::size_t bytes,
                        std::size_t& offset)
{
    if (buffer == nullptr || data == nullptr || !OffsetInSource(*buffer, data, bytes, offset))
        return 0;
    return buffer->Bind(GL_ARRAY_BUFFER);
}

} // namespace

bool COpenGLRenderer::CanUseBufferObjects() const
{
    // A context of its own (drawing into a bitmap, or one that could not
    // share) would make names that the holders cannot tell apart.
    return m_bufferObjectsEnabled && GLEW_VERSION_1_5 && glGenBuffers != nullptr &&
           XGLContextList::GetInstance().Contains(::wglGetCurrentContext());
}

bool COpenGLRenderer::DrawsSetsFromBufferObjects()
{
    // A pick pass names what it draws; merged sets would blur the names.
    return !IsPickMode() && CanUseBufferObjects();
}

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

    const bool withBuffers = (set.vertexBuffer || set.indexBuffer) && set.indexCount > 0 &&
                             set.indices && CanUseBufferObjects();
    if (withBuffers)
        XGLContextList::GetInstance().DeletePendingBuffers();

    // Indices drawn from their buffer: the largest index of the whole buffer,
    // found at upload, spares looking through them on every draw.
    unsigned indexBuffer = 0;
    std::size_t indexOffset = 0;
    std::uint32_t knownLargest = 0;
    if (withBuffers && set.indexBuffer &&
        OffsetInSource(*set.indexBuffer, set.indices,
                       static_cast<std::size_t>(set.indexCount) * sizeof(std::int32_t),
                       indexOffset))
    {
        indexBuffer = set.indexBuffer->Bind(GL_ELEMENT_ARRAY_BUFFER);
        knownLargest = set.indexBuffer->GetLargestIndex();
    }
    const auto unbindIndices = [&]
    {
        if (indexBuffer != 0)
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    };
    const char* fault = FindPrimitiveSetRangeFault(set, normalsBound, texCoordsBound,
                                                   indexBuffer != 0 ? &knownLargest : nullptr);
    if (fault)
    {
        unbindIndices();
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

    ArrayBuffers buffers;
    if (withBuffers)
    {
        const std::size_t vertexBytes =
            static_cast<std::size_t>(set.vertexValueCount) * sizeof(float);
        buffers.vertices =
            ArrayBufferFor(set.vertexBuffer, set.vertices, vertexBytes, buffers.vertexOffset);
        if (normalsBound)
            buffers.normals =
                ArrayBufferFor(set.normalBuffer, normals, set.normalValueCount * sizeof(float),
                               buffers.normalOffset);
        if (texCoordsBound)
            buffers.texCoords =
                ArrayBufferFor(set.texCoordBuffer, texCoords, set.texValueCount * sizeof(float),
                               buffers.texCoordOffset);
    }
    BindArraysFrom(set.vertexValueCount, set.vertices, normals, texCoords, set.texCoordSize,
                   nullptr, buffers);
    GLenum mode = GL_TRIANGLES;
    if (set.indexCount > 0 && DrawModeOf(set.primitiveType, mode))
    {
        if (indexBuffer != 0 && set.indexBuffer->IsInOrder())
            // The indices name the vertices in order: the same triangles
            // without reading indices at all.
            glDrawArrays(mode, static_cast<GLint>(indexOffset / sizeof(std::uint32_t)),
                         set.indexCount);
        else if (indexBuffer != 0 && glDrawRangeElements != nullptr)
            // The range spares the driver looking through the indices for
            // the vertices they reach, on every draw.
            glDrawRangeElements(mode, 0, knownLargest, set.indexCount, GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(indexOffset));
        else if (indexBuffer != 0)
            glDrawElements(mode, set.indexCount, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(indexOffset));
        else
            glDrawElements(mode, set.indexCount, GL_UNSIGNED_INT, set.indices);
    }
    unbindIndices();
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
}

void COpenGLRenderer::BindArrays(int vertexValueCount, const float* vertices, int,
                                 const float* normals, int, const float* texCoords,
                                 int texCoordSize, int, const float* colors)
{
    BindArraysFrom(vertexValueCount, vertices, normals, texCoords, texCoordSize, colors, {});
}

void COpenGLRenderer::BindArraysFrom(int vertexValueCount, const float* vertices,
                                     const float* normals, const float* texCoords, int texCoordSize,
                                     const float* colors, const ArrayBuffers& buffers)
{
    m_arrayCount = vertexValueCount;
    m_arrayVertices = vertices;
    m_arrayNormals = normals;
    m_arrayTexCoords = texCoords;
    m_arrayColors = colors;

    // A pointer set while a buffer is bound is an offset into that buffer;
    // client arrays need none bound.
    unsigned bound = 0;
    const auto source = [&bound](unsigned buffer, std::size_t offset,
                                 const float* array) -> const void*
    {
        if (buffer != bound)
        {
            glBindBuffer(GL_ARRAY_BUFFER, buffer);
            bound = buffer;
        }
        return buffer != 0 ? reinterpret_cast<const void*>(offset) : array;
    };

    if (vertices)
    {
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, source(buffers.vertices, buffers.vertexOffset, vertices));
    }
    else
    {
        glDisableClientState(GL_VERTEX_ARRAY);
    }

    if (normals && (m_renderFlags & RenderFlag::Lighting))
    {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, source(buffers.normals, buffers.normalOffset, normals));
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
            glTexCoordPointer(texCoordSize, GL_FLOAT, 0,
                              source(buffers.texCoords, buffers.texCoordOffset, texCoords));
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
        glColorPointer(3, GL_FLOAT, 0, source(0, 0, colors));
    }
    else
    {
        glDisableClientState(GL_COLOR_ARRAY);
    }
    if (bound != 0)
        glBindBuffer(GL_ARRAY_BUFFER, 0);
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
