#pragma once
// ID3DXFont: a GDI font made for a device. The Direct3D renderer makes one
// for its face but draws no text with it.

#include "d3dx/D3DXRefCounted.h"
#include "framework/Handles.h"

#include <d3d8.h>

class ID3DXFont : public XD3DXRefCounted
{
public:
    HRESULT GetLogFont(LOGFONTA* description);
    [[nodiscard]] HFONT GetFont() const noexcept { return m_font.get(); }

private:
    friend HRESULT D3DXCreateFontIndirect(IDirect3DDevice8*, const LOGFONTA*, ID3DXFont**);
    kst::ComRef<IDirect3DDevice8> m_device;
    kst::UniqueGdiObject<HFONT> m_font;
    LOGFONTA m_description{};
};

// The face name must end within its 32-character field.
HRESULT D3DXCreateFontIndirect(IDirect3DDevice8* device, const LOGFONTA* description,
                               ID3DXFont** font);
