/*
 * Creates a reference-counted font object from a LOGFONTA, keeping the GDI font, a copy of its
 * description and a reference to the device.
 */
#include "d3dx/D3DXFont.h"

#include <cstring>
#include <new>

HRESULT ID3DXFont::GetLogFont(LOGFONTA* description)
{
    if (!description)
        return D3DERR_INVALIDCALL;
    *description = m_description;
    return D3D_OK;
}

HRESULT D3DXCreateFontIndirect(IDirect3DDevice8* device, const LOGFONTA* description,
                               ID3DXFont** font)
{
    if (!device || !description || !font)
        return D3DERR_INVALIDCALL;
    *font = nullptr;
    if (!std::memchr(description->lfFaceName, 0, sizeof description->lfFaceName))
        return D3DERR_INVALIDCALL;
    // The local reference owns the object until detach, so a failure below releases it and leaves
    // the caller's pointer null.
    kst::ComRef<ID3DXFont> made = kst::ComRef<ID3DXFont>::Attach(new (std::nothrow) ID3DXFont());
    if (!made)
        return E_OUTOFMEMORY;
    made->m_font.reset(::CreateFontIndirectA(description));
    if (!made->m_font)
        return E_FAIL;
    made->m_description = *description;
    made->m_device = kst::ComRef<IDirect3DDevice8>::Copy(device);
    *font = made.detach();
    return D3D_OK;
}
