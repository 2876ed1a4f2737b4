#pragma once
// XGLBufferObject: the OpenGL buffer object that holds a copy of one array
// on the graphics card, kept by the owner of the array next to it so that an
// array drawn frame after frame is sent once. The owner names the array
// (SetSource) each time before it is drawn; the renderer uploads it on first
// use (Acquire) and draws from the buffer after that. A different address or
// size is a different array and is uploaded again; an owner that changes
// the values in place calls Release.
//
// The name belongs to the program's sharing contexts (GLContextList.h): it is
// deleted when the holder goes or is released, at once when one of those
// contexts is current and otherwise at the next draw with buffer objects,
// and forgotten when the last sharing context went first. A copy of a holder
// holds nothing: it uploads its own.

#include <cstddef>
#include <cstdint>

class XGLBufferObject
{
public:
    XGLBufferObject() noexcept = default;
    XGLBufferObject(const XGLBufferObject&) noexcept {}
    XGLBufferObject& operator=(const XGLBufferObject& other) noexcept
    {
        if (this != &other)
            Release();
        return *this;
    }
    ~XGLBufferObject() { Release(); }

    // The array whose copy the buffer holds; bytes counts from data.
    void SetSource(const void* data, std::size_t bytes) noexcept
    {
        m_sourceData = data;
        m_sourceBytes = bytes;
    }
    [[nodiscard]] const void* GetSourceData() const noexcept { return m_sourceData; }
    [[nodiscard]] std::size_t GetSourceBytes() const noexcept { return m_sourceBytes; }

    // Binds the buffer to target (GL_ARRAY_BUFFER, or GL_ELEMENT_ARRAY_BUFFER
    // for 32-bit indices) with the source uploaded, uploading it first when the buffer holds
    // nothing or another array. 0, with nothing bound to target, when there
    // is no source or the upload failed; the caller then draws from the
    // array itself. Only with a current context of the sharing list and
    // buffer objects available.
    [[nodiscard]] unsigned Bind(unsigned target);

    // For a buffer of 32-bit indices: the largest of them, found at upload;
    // 0 before.
    [[nodiscard]] std::uint32_t GetLargestIndex() const noexcept { return m_largestIndex; }
    // For a buffer of 32-bit indices: every index equals its place (0, 1, 2,
    // ...), as in a merged run of triangles that share no vertices; then any
    // range of them draws as the same range of vertices in order. False
    // before the upload.
    [[nodiscard]] bool IsInOrder() const noexcept { return m_inOrder; }

    // The buffer's name; 0 while there is none.
    [[nodiscard]] unsigned GetName() const noexcept { return m_name; }
    // True while the buffer holds the source's values.
    [[nodiscard]] bool IsUploaded() const noexcept;
    // Lets go of the buffer (see above); the next Bind uploads again.
    void Release() noexcept;

private:
    unsigned m_name = 0;
    unsigned m_generation = 0;
    const void* m_uploadedData = nullptr;
    std::size_t m_uploadedBytes = 0;
    std::uint32_t m_largestIndex = 0;
    bool m_inOrder = false;
    const void* m_sourceData = nullptr;
    std::size_t m_sourceBytes = 0;
};
