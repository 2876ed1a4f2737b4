/*
 * Puts GDI calls behind owning wrapper objects. Creation and loading run the GDI function first
 * and pass the resulting handle to Attach, which drops the previous object and reports whether the
 * new handle is non-null. A failed creation therefore leaves the wrapper empty rather than holding
 * its old object. Queries and in-place changes work on the held handle and answer 0, FALSE or
 * ERROR when there is none. Point-size fonts take one extra step, turning tenths of a point into a
 * device-dependent height before the font is made.
 */
#include "framework/GdiObjects.h"

#include "framework/DC.h"
#include "framework/ResourceHandle.h"
#include "framework/ScreenDpi.h"

#include <cstdlib>

// CGdiObject

BOOL CGdiObject::Attach(HGDIOBJ h) noexcept
{
    // Attaching the handle already held must do nothing: deleting first would leave the wrapper
    // holding a dead handle. This happens, for example, when the same stock object is requested
    // twice in a row.
    if (h != m_hObject)
    {
        DeleteObject();
        m_hObject = h;
    }
    return h != nullptr;
}

BOOL CGdiObject::DeleteObject() noexcept
{
    if (!m_hObject)
        return FALSE;
    // The handle is forgotten even if GDI refuses, so a second call returns FALSE and cannot
    // retry. Select the object out of its DC before calling this or replacing it through Attach.
    const BOOL deleted = ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return deleted;
}

int CGdiObject::GetObject(int count, void* buffer) const noexcept
{
    return m_hObject ? ::GetObjectA(m_hObject, count, buffer) : 0;
}

UINT CGdiObject::GetObjectType() const noexcept
{
    return m_hObject ? ::GetObjectType(m_hObject) : 0;
}

BOOL CGdiObject::CreateStockObject(int index) noexcept
{
    return Attach(::GetStockObject(index));
}

BOOL CGdiObject::UnrealizeObject() noexcept
{
    return m_hObject ? ::UnrealizeObject(m_hObject) : FALSE;
}

// CPen

CPen::CPen(int style, int width, COLORREF color) noexcept
{
    CreatePen(style, width, color);
}

CPen::CPen(int style, int width, const LOGBRUSH* brush, int styleCount,
           const DWORD* styles) noexcept
{
    CreatePen(style, width, brush, styleCount, styles);
}

BOOL CPen::CreatePen(int style, int width, COLORREF color) noexcept
{
    return Attach(::CreatePen(style, width, color));
}

BOOL CPen::CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount,
                     const DWORD* styles) noexcept
{
    // ExtCreatePen reads styles only for PS_USERSTYLE; for other styles styleCount must be 0 and
    // styles null, as the defaults give. A cosmetic pen needs a width of 1.
    return Attach(::ExtCreatePen(static_cast<DWORD>(style), static_cast<DWORD>(width), brush,
                                 static_cast<DWORD>(styleCount), styles));
}

BOOL CPen::CreatePenIndirect(const LOGPEN* logPen) noexcept
{
    return Attach(::CreatePenIndirect(logPen));
}

int CPen::GetLogPen(LOGPEN* logPen) const noexcept
{
    return GetObject(sizeof(LOGPEN), logPen);
}

int CPen::GetExtLogPen(EXTLOGPEN* logPen) const noexcept
{
    return GetObject(sizeof(EXTLOGPEN), logPen);
}

// CBrush

CBrush::CBrush(COLORREF color) noexcept
{
    // The constructor drops the BOOL result, so a caller detects failure by a null GetSafeHandle.
    CreateSolidBrush(color);
}

CBrush::CBrush(int hatchIndex, COLORREF color) noexcept
{
    CreateHatchBrush(hatchIndex, color);
}

CBrush::CBrush(CBitmap* pattern) noexcept
{
    CreatePatternBrush(pattern);
}

BOOL CBrush::CreateSolidBrush(COLORREF color) noexcept
{
    return Attach(::CreateSolidBrush(color));
}

BOOL CBrush::CreateHatchBrush(int index, COLORREF color) noexcept
{
    return Attach(::CreateHatchBrush(index, color));
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* logBrush) noexcept
{
    return Attach(::CreateBrushIndirect(logBrush));
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) noexcept
{
    // A null bitmap becomes a failed creation: the old brush is released and FALSE returned. The
    // pattern bitmap stays owned by its own wrapper and may be deleted without harming the brush.
    return Attach(bitmap ? ::CreatePatternBrush(*bitmap) : nullptr);
}

BOOL CBrush::CreateSysColorBrush(int index) noexcept
{
    return Attach(::GetSysColorBrush(index));
}

int CBrush::GetLogBrush(LOGBRUSH* logBrush) const noexcept
{
    return GetObject(sizeof(LOGBRUSH), logBrush);
}

// CFont

BOOL CFont::CreateFontIndirect(const LOGFONTA* logFont) noexcept
{
    return Attach(logFont ? ::CreateFontIndirectA(logFont) : nullptr);
}

BOOL CFont::CreateFontIndirect(const LOGFONTW* logFont) noexcept
{
    return Attach(logFont ? ::CreateFontIndirectW(logFont) : nullptr);
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                       BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily,
                       LPCSTR faceName) noexcept
{
    return Attach(::CreateFontA(height, width, escapement, orientation, weight, italic, underline,
                                strikeOut, charSet, outPrecision, clipPrecision, quality,
                                pitchAndFamily, faceName));
}

BOOL CFont::CreatePointFont(int pointSize, LPCSTR faceName, CDC* dc) noexcept
{
    LOGFONTA logFont{};
    // Set explicitly because the zeroed record would otherwise mean ANSI_CHARSET.
    logFont.lfCharSet = DEFAULT_CHARSET;
    // Still tenths of a point here; CreatePointFontIndirect does the conversion, so this record
    // must not go straight to CreateFontIndirect.
    logFont.lfHeight = pointSize;
    // Copies at most LF_FACESIZE - 1 characters and always terminates, so a longer name is cut.
    if (faceName)
        lstrcpynA(logFont.lfFaceName, faceName, LF_FACESIZE);
    return CreatePointFontIndirect(&logFont, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTA* logFont, CDC* dc) noexcept
{
    if (!logFont)
        return Attach(nullptr);
    // A wrapper without an attribute handle is treated like a null dc and falls back to the
    // screen's resolution.
    HDC attrib = dc ? dc->m_hAttribDC : nullptr;

    // Tenths of a point to device pixels, then to the DC's logical units
    // (the distance between two converted points, so that the window origin
    // does not count). Negative: a character height, not a cell height.
    // Without a DC the screen's pixels are the units.
    LOGFONTA scaled = *logFont;
    if (attrib)
    {
        // 720 is 72 points per inch times ten. A height of 120 (12 points) on a 600 dpi printer
        // gives 120 * 600 / 720 = 100 pixels; MulDiv rounds and avoids overflow in the product.
        POINT points[2] = {
            {0, 0}, {0, ::MulDiv(logFont->lfHeight, ::GetDeviceCaps(attrib, LOGPIXELSY), 720)}};
        ::DPtoLP(attrib, points, 2);
        // The absolute value makes the result negative whatever the sign of the input height or
        // the direction of the y axis in the DC's mapping mode. In MM_TEXT the 100 pixels above
        // become -100.
        scaled.lfHeight = -std::abs(points[1].y - points[0].y);
    }
    else
    {
        // At 96 pixels per inch, 120 gives 120 * 96 / 720 = 16, so lfHeight is -16.
        scaled.lfHeight = -std::abs(::MulDiv(logFont->lfHeight, kst::ScreenPixelsPerInchY(), 720));
    }
    return CreateFontIndirect(&scaled);
}

int CFont::GetLogFont(LOGFONTA* logFont) const noexcept
{
    return GetObject(sizeof(LOGFONTA), logFont);
}

int CFont::GetLogFont(LOGFONTW* logFont) const noexcept
{
    // Calls GetObjectW directly because the shared GetObject uses the ANSI function, which would
    // fill the buffer in the LOGFONTA layout.
    return m_hObject ? ::GetObjectW(m_hObject, sizeof(LOGFONTW), logFont) : 0;
}

// CBitmap

BOOL CBitmap::LoadBitmap(UINT id) noexcept
{
    return Attach(::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)));
}

BOOL CBitmap::LoadBitmap(LPCSTR name) noexcept
{
    return Attach(::LoadBitmapA(AfxGetResourceHandle(), name));
}

BOOL CBitmap::LoadOEMBitmap(UINT id) noexcept
{
    // A null module selects the system's predefined bitmaps (the OBM_ ids) instead of the
    // program's resources.
    return Attach(::LoadBitmapA(nullptr, MAKEINTRESOURCEA(id)));
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                           const void* bits) noexcept
{
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

BOOL CBitmap::CreateBitmapIndirect(const BITMAP* bitmap) noexcept
{
    return Attach(bitmap ? ::CreateBitmapIndirect(bitmap) : nullptr);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) noexcept
{
    // The attribute DC decides the colour format. For a memory DC that is the format of the bitmap
    // selected into it, so a fresh one yields a monochrome bitmap.
    return Attach(dc ? ::CreateCompatibleBitmap(dc->m_hAttribDC, width, height) : nullptr);
}

BOOL CBitmap::CreateDiscardableBitmap(CDC* dc, int width, int height) noexcept
{
    return CreateCompatibleBitmap(dc, width, height);
}

int CBitmap::GetBitmap(BITMAP* bitmap) const noexcept
{
    return GetObject(sizeof(BITMAP), bitmap);
}

DWORD CBitmap::GetBitmapBits(DWORD count, void* bits) const noexcept
{
    return m_hObject ? static_cast<DWORD>(::GetBitmapBits(*this, static_cast<LONG>(count), bits))
                     : 0;
}

DWORD CBitmap::SetBitmapBits(DWORD count, const void* bits) noexcept
{
    return m_hObject ? static_cast<DWORD>(::SetBitmapBits(*this, count, bits)) : 0;
}

CSize CBitmap::GetBitmapDimension() const noexcept
{
    // These are the dimensions stored by SetBitmapDimension, in tenths of a millimetre, not the
    // pixel size; use GetBitmap for that. They stay 0 by 0 until set, and also when no bitmap is
    // held.
    SIZE size{};
    if (m_hObject)
        ::GetBitmapDimensionEx(*this, &size);
    return size;
}

CSize CBitmap::SetBitmapDimension(int width, int height) noexcept
{
    // Returns the previous dimensions, or zeros when nothing is held.
    SIZE old{};
    if (m_hObject)
        ::SetBitmapDimensionEx(*this, width, height, &old);
    return old;
}

// CRgn

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) noexcept
{
    return Attach(::CreateRectRgn(x1, y1, x2, y2));
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect) noexcept
{
    return Attach(rect ? ::CreateRectRgnIndirect(rect) : nullptr);
}

BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2) noexcept
{
    return Attach(::CreateEllipticRgn(x1, y1, x2, y2));
}

BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT rect) noexcept
{
    return Attach(rect ? ::CreateEllipticRgnIndirect(rect) : nullptr);
}

BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3) noexcept
{
    return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode) noexcept
{
    return Attach(::CreatePolygonRgn(points, count, fillMode));
}

BOOL CRgn::CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygonCount,
                                int fillMode) noexcept
{
    return Attach(::CreatePolyPolygonRgn(points, counts, polygonCount, fillMode));
}

BOOL CRgn::CreateFromPath(CDC* dc) noexcept
{
    // The DC must contain a closed path. A successful conversion removes the path from the DC, and
    // the region comes out in device coordinates.
    return Attach(dc ? ::PathToRegion(dc->m_hDC) : nullptr);
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) noexcept
{
    // GDI writes the result into an existing region, so create one first, for example an empty
    // rectangle. This object may also be one of the sources.
    if (!m_hObject || !a)
        return ERROR;
    // b may be null for RGN_COPY, which uses just the first source; the other modes need both.
    return ::CombineRgn(*this, *a, b ? static_cast<HRGN>(*b) : nullptr, mode);
}

int CRgn::CopyRgn(const CRgn* source) noexcept
{
    if (!m_hObject || !source)
        return ERROR;
    return ::CombineRgn(*this, *source, nullptr, RGN_COPY);
}

void CRgn::SetRectRgn(int x1, int y1, int x2, int y2) noexcept
{
    // Reshapes the held region in place, keeping its handle. With no region held the call is
    // silently ignored, as there is no return value.
    if (m_hObject)
        ::SetRectRgn(*this, x1, y1, x2, y2);
}

void CRgn::SetRectRgn(LPCRECT rect) noexcept
{
    // rect is read before the handle is checked, so it must not be null even for an empty wrapper.
    SetRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

int CRgn::OffsetRgn(int dx, int dy) noexcept
{
    return m_hObject ? ::OffsetRgn(*this, dx, dy) : ERROR;
}

int CRgn::OffsetRgn(POINT offset) noexcept
{
    return OffsetRgn(offset.x, offset.y);
}

BOOL CRgn::EqualRgn(const CRgn* other) const noexcept
{
    // Compares shapes, whereas operator== compares handles. Two distinct regions covering the same
    // area are equal here but not there; two empty wrappers are the reverse.
    return m_hObject && other && other->m_hObject ? ::EqualRgn(*this, *other) : FALSE;
}

int CRgn::GetRgnBox(LPRECT rect) const noexcept
{
    return m_hObject ? ::GetRgnBox(*this, rect) : ERROR;
}

BOOL CRgn::PtInRegion(int x, int y) const noexcept
{
    return m_hObject ? ::PtInRegion(*this, x, y) : FALSE;
}

BOOL CRgn::PtInRegion(POINT pt) const noexcept
{
    return PtInRegion(pt.x, pt.y);
}

BOOL CRgn::RectInRegion(LPCRECT rect) const noexcept
{
    return m_hObject ? ::RectInRegion(*this, rect) : FALSE;
}
