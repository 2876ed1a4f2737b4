#pragma once
// Renderer-side compiled lists behind cache objects (display lists in
// OpenGL; nothing in Direct3D).

class ICacheObjectManager
{
public:
    virtual ~ICacheObjectManager() = default;
    // id -1 asks for a new list; returns the id compiled into.
    virtual int BeginCacheObject(int id) = 0;
    virtual void EndCacheObject() = 0;
    virtual void CallCacheObject(int id) = 0;
    virtual void DeleteCacheObject(int id) = 0;
};
