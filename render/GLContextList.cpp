/*
 * Keeps the WGL contexts that share names in join order under one lock, with a queue of buffer
 * names waiting for a current context. Join adds a context right after its creation, and
 * ReleaseContext takes it out through Remove before deleting it. Emptying the list ends a
 * generation, which voids both the queue and names still held elsewhere.
 */
#include "render/GLContextList.h"

#include "render/GLThreadContextTable.h"

#include <GL/glew.h>
#include <GL/wglew.h>

#include <algorithm>

bool XGLContextList::Join(HGLRC context, DWORD& shareError)
{
    kst::CriticalSectionLock lock(m_lock);
    shareError = ERROR_SUCCESS;
    m_contexts.push_back(context);
    if (m_contexts.size() < 2)
        return true;
    if (::wglShareLists(m_contexts.front(), context))
        return true;
    shareError = ::GetLastError();
    // A context that shares nothing must not hand its names to the others,
    // nor become the one they share with when the first goes.
    m_contexts.pop_back();
    return false;
}

void XGLContextList::Remove(HGLRC context)
{
    kst::CriticalSectionLock lock(m_lock);
    const auto at = std::find(m_contexts.begin(), m_contexts.end(), context);
    if (at == m_contexts.end())
        return;
    m_contexts.erase(at);
    if (m_contexts.empty())
    {
        // The shared names died with the last context, so queued ones are dropped undeleted: in
        // the next generation the same numbers may name other buffers.
        ++m_generation;
        m_pendingBuffers.clear();
    }
}

HGLRC XGLContextList::GetFirst()
{
    kst::CriticalSectionLock lock(m_lock);
    return m_contexts.empty() ? nullptr : m_contexts.front();
}

bool XGLContextList::Contains(HGLRC context)
{
    kst::CriticalSectionLock lock(m_lock);
    return std::find(m_contexts.begin(), m_contexts.end(), context) != m_contexts.end();
}

unsigned XGLContextList::GetGeneration()
{
    kst::CriticalSectionLock lock(m_lock);
    return m_generation;
}

void XGLContextList::DeleteBufferLater(unsigned name, unsigned generation)
{
    kst::CriticalSectionLock lock(m_lock);
    // A name from generation 1 that arrives in generation 2 is ignored, as is 0, which names no
    // buffer.
    if (name != 0 && generation == m_generation && !m_contexts.empty())
        m_pendingBuffers.push_back(name);
}

void XGLContextList::DeletePendingBuffers()
{
    kst::CriticalSectionLock lock(m_lock);
    // Without the entry point from GLEW the names stay queued.
    if (m_pendingBuffers.empty() || glDeleteBuffers == nullptr)
        return;
    glDeleteBuffers(static_cast<GLsizei>(m_pendingBuffers.size()), m_pendingBuffers.data());
    m_pendingBuffers.clear();
}

void ReleaseContext(HGLRC& slot, XGLThreadContextEntry* entry)
{
    XGLContextList& list = XGLContextList::GetInstance();
    // Held across removal and deletion, so that no Join can pick this context to share with while
    // it goes. Remove takes the lock again, which its holder may do.
    kst::CriticalSectionLock lock(list.Lock());
    if (slot)
    {
        list.Remove(slot);
        ::wglMakeCurrent(nullptr, nullptr);
        ::wglDeleteContext(slot);
    }
    if (entry)
        entry->pbuffer.reset();
    // Compared before the slot is cleared, while it still has the old handle value.
    if (entry && entry->pbufferContext == slot)
        entry->pbufferContext = nullptr;
    slot = nullptr;
}
