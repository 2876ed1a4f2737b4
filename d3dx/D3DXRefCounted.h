#pragma once
// The reference count of the objects this layer hands out, so that the
// renderer holds them in the framework's ComRef like the device's own
// objects: made with one reference, deleted with the last Release.

#include <windows.h>

class XD3DXRefCounted
{
public:
    XD3DXRefCounted() noexcept = default;
    XD3DXRefCounted(const XD3DXRefCounted&) = delete;
    XD3DXRefCounted& operator=(const XD3DXRefCounted&) = delete;

    ULONG AddRef() noexcept { return ++m_references; }
    ULONG Release() noexcept
    {
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~XD3DXRefCounted() = default;

private:
    ULONG m_references = 1;
};
