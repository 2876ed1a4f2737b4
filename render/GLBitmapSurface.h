#pragma once
// Where an OpenGL context draws for a bitmap target. Generic OpenGL
// implementations agree only on 32-bit DIB sections whose channels sit as
// GDI keeps them (blue in the low byte); some write four bytes a pixel into
// a 24-bit bitmap, or pad its rows differently. Such a bitmap is drawn
// through a 32-bit DIB section of its size, which each frame is copied
// into.

#include "framework/Handles.h"

#include <windows.h>

// The channel layout of the bitmap selected into dc.
struct XGLBitmapLayout
{
    int bitCount = 0;
    DWORD redMask = 0;
    DWORD greenMask = 0;
    DWORD blueMask = 0;
};

// False when dc holds no DIB section.
[[nodiscard]] bool GetBitmapLayout(HDC dc, XGLBitmapLayout& layout);

// A pixel format whose colour bits and channels are the bitmap's.
[[nodiscard]] bool FormatFitsBitmap(const PIXELFORMATDESCRIPTOR& format,
                                    const XGLBitmapLayout& layout);

// Whether the bitmap of dc is drawn into as it is.
[[nodiscard]] bool CanDrawIntoBitmapDirectly(HDC dc);

class XGLBitmapSurface
{
public:
    // A 32-bit picture of the size of the bitmap selected into target. DC()
    // is null when it cannot be made.
    explicit XGLBitmapSurface(HDC target);
    ~XGLBitmapSurface();
    XGLBitmapSurface(const XGLBitmapSurface&) = delete;
    XGLBitmapSurface& operator=(const XGLBitmapSurface&) = delete;

    [[nodiscard]] HDC DC() const noexcept { return m_dc.get(); }
    // After the frame is finished: the target gets the picture.
    void CopyToTarget() const;

private:
    HDC m_target = nullptr;
    int m_width = 0;
    int m_height = 0;
    kst::UniqueMemoryDC m_dc;
    kst::UniqueGdiObject<HBITMAP> m_bitmap;
    // Takes the bitmap out of m_dc before either goes.
    kst::GdiSelection m_selection;
};
