#pragma once
// The GDI object wrappers: each owns its handle and deletes it when it goes
// (or when a new one is created in its place). Attach takes ownership of a
// handle, Detach gives it back.

#include "framework/Types.h"

#include <windows.h>

#include <utility>

class CDC;

class CGdiObject
{
public:
    CGdiObject() noexcept = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    CGdiObject(CGdiObject&& other) noexcept : m_hObject(other.Detach()) {}
    CGdiObject& operator=(CGdiObject&& other) noexcept
    {
        if (this != &other)
            Attach(other.Detach());
        return *this;
    }
    virtual ~CGdiObject() { DeleteObject(); }

    [[nodiscard]] HGDIOBJ GetSafeHandle() const noexcept { return m_hObject; }
    operator HGDIOBJ() const noexcept { return m_hObject; }

    // Takes ownership of h, deleting what was held before. False for null
    // (the object is then empty); every Create call works the same way.
    BOOL Attach(HGDIOBJ h) noexcept;
    [[nodiscard]] HGDIOBJ Detach() noexcept { return std::exchange(m_hObject, nullptr); }
    // Deletes the held object; false when nothing was held or GDI refused
    // (for example while it is still selected into a DC).
    BOOL DeleteObject() noexcept;

    // The object's description (LOGPEN, LOGBRUSH, LOGFONT, BITMAP ...);
    // bytes written, 0 when nothing is held.
    int GetObject(int count, void* buffer) const noexcept;
    [[nodiscard]] UINT GetObjectType() const noexcept;
    // Holds a stock object. Deleting a stock object is harmless to GDI.
    BOOL CreateStockObject(int index) noexcept;
    BOOL UnrealizeObject() noexcept;

    bool operator==(const CGdiObject& other) const noexcept { return m_hObject == other.m_hObject; }

    HGDIOBJ m_hObject = nullptr;
};

class CPen : public CGdiObject
{
public:
    CPen() noexcept = default;
    // The object is empty when GDI cannot make the pen.
    CPen(int style, int width, COLORREF color) noexcept;
    CPen(int style, int width, const LOGBRUSH* brush, int styleCount = 0,
         const DWORD* styles = nullptr) noexcept;

    operator HPEN() const noexcept { return static_cast<HPEN>(m_hObject); }

    BOOL CreatePen(int style, int width, COLORREF color) noexcept;
    // A geometric or cosmetic pen through ExtCreatePen.
    BOOL CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount = 0,
                   const DWORD* styles = nullptr) noexcept;
    BOOL CreatePenIndirect(const LOGPEN* logPen) noexcept;

    int GetLogPen(LOGPEN* logPen) const noexcept;
    int GetExtLogPen(EXTLOGPEN* logPen) const noexcept;
};

class CBitmap;

class CBrush : public CGdiObject
{
public:
    CBrush() noexcept = default;
    explicit CBrush(COLORREF color) noexcept;
    CBrush(int hatchIndex, COLORREF color) noexcept;
    explicit CBrush(CBitmap* pattern) noexcept;

    operator HBRUSH() const noexcept { return static_cast<HBRUSH>(m_hObject); }

    BOOL CreateSolidBrush(COLORREF color) noexcept;
    BOOL CreateHatchBrush(int index, COLORREF color) noexcept;
    BOOL CreateBrushIndirect(const LOGBRUSH* logBrush) noexcept;
    BOOL CreatePatternBrush(CBitmap* bitmap) noexcept;
    BOOL CreateSysColorBrush(int index) noexcept;

    int GetLogBrush(LOGBRUSH* logBrush) const noexcept;
};

class CFont : public CGdiObject
{
public:
    operator HFONT() const noexcept { return static_cast<HFONT>(m_hObject); }

    BOOL CreateFontIndirect(const LOGFONTA* logFont) noexcept;
    BOOL CreateFontIndirect(const LOGFONTW* logFont) noexcept;
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                    BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily,
                    LPCSTR faceName) noexcept;

    // Point-size fonts: pointSize (or lfHeight) is in tenths of a point. The
    // height becomes logical units of dc (its attribute handle), or of the
    // screen when dc is null, so the same record gives the same visible size
    // on the screen and on a printer page.
    BOOL CreatePointFont(int pointSize, LPCSTR faceName, CDC* dc = nullptr) noexcept;
    BOOL CreatePointFontIndirect(const LOGFONTA* logFont, CDC* dc = nullptr) noexcept;

    int GetLogFont(LOGFONTA* logFont) const noexcept;
    int GetLogFont(LOGFONTW* logFont) const noexcept;
};

class CBitmap : public CGdiObject
{
public:
    operator HBITMAP() const noexcept { return static_cast<HBITMAP>(m_hObject); }

    // From the resource module (AfxGetResourceHandle).
    BOOL LoadBitmap(UINT id) noexcept;
    BOOL LoadBitmap(LPCSTR name) noexcept;
    BOOL LoadOEMBitmap(UINT id) noexcept;

    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                      const void* bits) noexcept;
    BOOL CreateBitmapIndirect(const BITMAP* bitmap) noexcept;
    // A bitmap of dc's format (its attribute handle).
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height) noexcept;
    BOOL CreateDiscardableBitmap(CDC* dc, int width, int height) noexcept;

    int GetBitmap(BITMAP* bitmap) const noexcept;
    DWORD GetBitmapBits(DWORD count, void* bits) const noexcept;
    DWORD SetBitmapBits(DWORD count, const void* bits) noexcept;
    CSize GetBitmapDimension() const noexcept;
    CSize SetBitmapDimension(int width, int height) noexcept;
};

class CRgn : public CGdiObject
{
public:
    operator HRGN() const noexcept { return static_cast<HRGN>(m_hObject); }

    BOOL CreateRectRgn(int x1, int y1, int x2, int y2) noexcept;
    BOOL CreateRectRgnIndirect(LPCRECT rect) noexcept;
    BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2) noexcept;
    BOOL CreateEllipticRgnIndirect(LPCRECT rect) noexcept;
    BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3) noexcept;
    BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode) noexcept;
    BOOL CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygonCount,
                              int fillMode) noexcept;
    BOOL CreateFromPath(CDC* dc) noexcept;

    // The combining calls need this object to hold a region already; they
    // answer the region type (NULLREGION, SIMPLEREGION, COMPLEXREGION) or
    // ERROR.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode) noexcept;
    int CopyRgn(const CRgn* source) noexcept;
    void SetRectRgn(int x1, int y1, int x2, int y2) noexcept;
    void SetRectRgn(LPCRECT rect) noexcept;
    int OffsetRgn(int dx, int dy) noexcept;
    int OffsetRgn(POINT offset) noexcept;

    [[nodiscard]] BOOL EqualRgn(const CRgn* other) const noexcept;
    int GetRgnBox(LPRECT rect) const noexcept;
    [[nodiscard]] BOOL PtInRegion(int x, int y) const noexcept;
    [[nodiscard]] BOOL PtInRegion(POINT pt) const noexcept;
    [[nodiscard]] BOOL RectInRegion(LPCRECT rect) const noexcept;
};
