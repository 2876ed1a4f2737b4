#pragma once
// XCacheObjectRenderer: the base of the real 3D renderers. It hands out cache
// objects that it owns and keeps a handle to each, so that they live at least
// as long as the renderer; it detaches them when it goes. It also carries the
// renderer's manager of renderer-side compiled lists.
//
// The other operations with defaults (meshes, shadows, bitmap rendering,
// making the context current) keep IRenderer's.

#include "framework/List.h"
#include "render/CacheObject.h"
#include "render/ICacheObjectManager.h"
#include "render/IRenderer.h"

#include <memory>

class XCacheObjectRecorder;

class XCacheObjectRenderer : public IRenderer, public ICacheObjectManager
{
public:
    // Takes the concrete manager over.
    explicit XCacheObjectRenderer(std::unique_ptr<ICacheObjectManager> manager);
    // Detaches every cache object first, so that none calls back into the
    // dying renderer; objects held elsewhere survive without owner.
    ~XCacheObjectRenderer() override;

    // The recorder records into a new, empty cache object owned by this
    // renderer, which keeps a second handle to it.
    void BeginCacheObject(XCacheObjectRecorder& recorder) override;
    // Called by a cache object deleted while it is still owned: drops the
    // renderer's handle to it. An object not in the list changes nothing.
    virtual void ReleaseCacheObject(XCacheObject* pObject);

    // Forwarded to the concrete manager.
    int BeginCacheObject(int id) override;
    void EndCacheObject() override;
    void CallCacheObject(int id) override;
    void DeleteCacheObject(int id) override;

    [[nodiscard]] INT_PTR GetCacheObjectCount() const noexcept { return m_cacheObjects.GetCount(); }

private:
    CList<RCXCacheObject, const RCXCacheObject&> m_cacheObjects{10};
    std::unique_ptr<ICacheObjectManager> m_manager;
};
