/*
 * Keeps a list of handles to the cache objects it gives to recorders, and passes calls by id to an
 * optional manager. BeginCacheObject makes an object owned by this renderer, lists it and points a
 * recorder at it. ReleaseCacheObject or the destructor later detaches the owner and drops the
 * listed handle.
 */
#include "render/CacheObjectRendererBase.h"

#include "render/CacheObjectRecorder.h"

XCacheObjectRenderer::XCacheObjectRenderer(std::unique_ptr<ICacheObjectManager> manager)
    : m_manager(std::move(manager))
{
}

XCacheObjectRenderer::~XCacheObjectRenderer()
{
    // Handles held elsewhere can outlive this renderer, so the objects must lose their owner
    // pointer first.
    for (POSITION position = m_cacheObjects.GetHeadPosition(); position != nullptr;)
    {
        const RCXCacheObject& handle = m_cacheObjects.GetNext(position);
        if (handle)
            handle->DetachOwner();
    }
    m_manager.reset();
    m_cacheObjects.RemoveAll();
}

void XCacheObjectRenderer::BeginCacheObject(XCacheObjectRecorder& recorder)
{
    RCXCacheObject handle(this);
    m_cacheObjects.AddTail(handle);
    recorder.RecordInto(handle);
}

void XCacheObjectRenderer::ReleaseCacheObject(XCacheObject* pObject)
{
    for (POSITION position = m_cacheObjects.GetHeadPosition(); position != nullptr;)
    {
        // GetNext moves position on, so the element's own position is kept for RemoveAt.
        const POSITION current = position;
        RCXCacheObject& handle = m_cacheObjects.GetNext(position);
        if (handle.Get() != pObject)
            continue;
        pObject->DetachOwner();
        // An object on its way out already must not be deleted a second time
        // by the last handle.
        if (pObject->IsBeingDeleted())
            handle.Abandon();
        else
            handle.Release();
        m_cacheObjects.RemoveAt(current);
        return;
    }
}

int XCacheObjectRenderer::BeginCacheObject(int id)
{
    // Without a manager the result is -1, and the other calls by id do nothing.
    return m_manager ? m_manager->BeginCacheObject(id) : -1;
}

void XCacheObjectRenderer::EndCacheObject()
{
    if (m_manager)
        m_manager->EndCacheObject();
}

void XCacheObjectRenderer::CallCacheObject(int id)
{
    if (m_manager)
        m_manager->CallCacheObject(id);
}

void XCacheObjectRenderer::DeleteCacheObject(int id)
{
    if (m_manager)
        m_manager->DeleteCacheObject(id);
}
