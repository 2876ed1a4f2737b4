/*
 * Keeps one buffer name together with the address and size it was uploaded from and the context
 * generation it belongs to. Bind compares these with the current source and generation to choose
 * between reusing the buffer and uploading again. The new name and its source are recorded only
 * after a successful upload, so a failed one leaves no name behind.
 */
#include "render/GLBufferObject.h"

#include "render/GLContextList.h"

#include <GL/glew.h>

#include <cstdint>
#include <utility>

void XGLBufferObject::Release() noexcept
{
    if (m_name == 0)
        return;
    const unsigned name = std::exchange(m_name, 0u);
    m_largestIndex = 0;
    m_inOrder = false;
    m_uploadedData = nullptr;
    m_uploadedBytes = 0;
    XGLContextList& list = XGLContextList::GetInstance();
    // A name from an earlier generation went with its contexts; deleting it now could hit a newer
    // buffer that was given the same number.
    if (m_generation != list.GetGeneration())
        return;
    // GLEW loads glDeleteBuffers as a function pointer, which is null until then.
    if (glDeleteBuffers != nullptr && list.Contains(::wglGetCurrentContext()))
        glDeleteBuffers(1, &name);
    else
        list.DeleteBufferLater(name, m_generation);
}

bool XGLBufferObject::IsUploaded() const noexcept
{
    return m_name != 0 && m_uploadedData == m_sourceData && m_uploadedBytes == m_sourceBytes &&
           m_generation == XGLContextList::GetInstance().GetGeneration();
}

unsigned XGLBufferObject::Bind(unsigned target)
{
    if (m_sourceData == nullptr || m_sourceBytes == 0 ||
        m_sourceBytes > static_cast<std::size_t>(PTRDIFF_MAX))
        return 0;
    const unsigned generation = XGLContextList::GetInstance().GetGeneration();
    if (m_name != 0 && m_generation != generation)
        m_name = 0; // went with the contexts of its generation
    if (m_name != 0 && m_uploadedData == m_sourceData && m_uploadedBytes == m_sourceBytes)
    {
        glBindBuffer(target, m_name);
        return m_name;
    }
    Release();

    // Errors left by earlier calls must not count against the upload.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
    GLuint name = 0;
    glGenBuffers(1, &name);
    if (name == 0)
        return 0;
    glBindBuffer(target, name);
    glBufferData(target, static_cast<GLsizeiptr>(m_sourceBytes), m_sourceData, GL_STATIC_DRAW);
    if (glGetError() != GL_NO_ERROR)
    {
        // Out of memory on the card: the array is drawn from system memory.
        glBindBuffer(target, 0);
        glDeleteBuffers(1, &name);
        return 0;
    }
    m_largestIndex = 0;
    m_inOrder = false;
    if (target == GL_ELEMENT_ARRAY_BUFFER)
    {
        const auto* indices = static_cast<const std::uint32_t*>(m_sourceData);
        const std::size_t count = m_sourceBytes / sizeof(std::uint32_t);
        bool inOrder = true;
        // Indices 0, 1, 2, 3 give largest 3 and in order; 0, 1, 2, 2, 1, 3 also give 3, but place
        // 3 holds 2, so they are not in order.
        for (std::size_t i = 0; i < count; ++i)
        {
            m_largestIndex = indices[i] > m_largestIndex ? indices[i] : m_largestIndex;
            inOrder = inOrder && indices[i] == i;
        }
        // A source too short for one whole index does not count as in order.
        m_inOrder = inOrder && count > 0;
    }
    m_name = name;
    m_generation = generation;
    m_uploadedData = m_sourceData;
    m_uploadedBytes = m_sourceBytes;
    return m_name;
}
