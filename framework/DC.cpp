#include "framework/DC.h"

#include <utility>

void CDC::DetachingDelete::operator()(CGdiObject* object) const noexcept
{
    (void)object->Detach();
    delete object;
}

CDC::~CDC()
{
    m_temporaries.clear();
    if (m_ownsHandle && m_hDC)
        ::DeleteDC(m_hDC);
}

CDC::CDC(HDC borrowed, std::nullptr_t) noexcept
    : m_hDC(borrowed), m_hAttribDC(borrowed), m_ownsHandle(false)
{
}

CDC CDC::FromHandle(HDC h) noexcept
{
    return CDC(h, nullptr);
}

// Applies a state change to the output handle and, when it is another one,
// to the attribute handle; answers what the attribute handle answered (the
// output handle's answer when there is no attribute handle).
template <typename F>
auto CDC::ForBoth(F fn) noexcept
{
    decltype(fn(m_hDC)) result{};
    if (m_hDC && m_hDC != m_hAttribDC)
        result = fn(m_hDC);
    if (m_hAttribDC)
        result = fn(m_hAttribDC);
    return result;
}

BOOL CDC::Attach(HDC h) noexcept
{
    if (!h)
        return FALSE;
    if (m_ownsHandle && m_hDC && m_hDC != h)
        ::DeleteDC(m_hDC);
    m_hDC = h;
    m_hAttribDC = h;
    m_ownsHandle = true;
    return TRUE;
}

HDC CDC::Detach() noexcept
{
    HDC h = std::exchange(m_hDC, nullptr);
    m_hAttribDC = nullptr;
    return h;
}

BOOL CDC::CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* init) noexcept
{
    return Attach(::CreateDCA(driver, device, output, init));
}

BOOL CDC::CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* init) noexcept
{
    return Attach(::CreateICA(driver, device, output, init));
}

BOOL CDC::CreateCompatibleDC(CDC* dc) noexcept
{
    return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr));
}

BOOL CDC::DeleteDC() noexcept
{
    if (!m_hDC)
        return FALSE;
    m_temporaries.clear();
    const BOOL deleted = m_ownsHandle ? ::DeleteDC(m_hDC) : TRUE;
    Detach();
    return deleted;
}

template <typename T>
T* CDC::TemporaryWrapper(HGDIOBJ h)
{
    if (!h)
        return nullptr;
    for (const auto& temporary : m_temporaries)
    {
        if (temporary->m_hObject == h)
        {
            if (auto* typed = dynamic_cast<T*>(temporary.get()))
                return typed;
        }
    }
    auto* wrapper = new T;
    wrapper->m_hObject = h;
    m_temporaries.emplace_back(wrapper);
    return wrapper;
}

// State

int CDC::SaveDC() noexcept
{
    return ForBoth([&](HDC dc) { return ::SaveDC(dc); });
}

BOOL CDC::RestoreDC(int savedDC) noexcept
{
    BOOL restored = TRUE;
    if (m_hDC && m_hDC != m_hAttribDC)
        restored = ::RestoreDC(m_hDC, savedDC);
    if (m_hAttribDC)
        restored = ::RestoreDC(m_hAttribDC, savedDC) && restored;
    return restored;
}

int CDC::GetDeviceCaps(int index) const noexcept
{
    return ::GetDeviceCaps(m_hAttribDC, index);
}

CPoint CDC::SetBrushOrg(int x, int y) noexcept
{
    POINT old{};
    ::SetBrushOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::GetBrushOrg() const noexcept
{
    POINT pt{};
    ::GetBrushOrgEx(m_hDC, &pt);
    return pt;
}

// Mapping

int CDC::SetMapMode(int mode) noexcept
{
    return ForBoth([&](HDC dc) { return ::SetMapMode(dc, mode); });
}

int CDC::GetMapMode() const noexcept
{
    return ::GetMapMode(m_hAttribDC);
}

CPoint CDC::SetViewportOrg(int x, int y) noexcept
{
    return ForBoth(
        [&](HDC dc)
        {
            POINT old{};
            ::SetViewportOrgEx(dc, x, y, &old);
            return CPoint(old);
        });
}

CPoint CDC::OffsetViewportOrg(int dx, int dy) noexcept
{
    return ForBoth(
        [&](HDC dc)
        {
            POINT old{};
            ::OffsetViewportOrgEx(dc, dx, dy, &old);
            return CPoint(old);
        });
}

CPoint CDC::GetViewportOrg() const noexcept
{
    POINT pt{};
    ::GetViewportOrgEx(m_hAttribDC, &pt);
    return pt;
}

CSize CDC::SetViewportExt(int cx, int cy) noexcept
{
    return ForBoth(
        [&](HDC dc)
        {
            SIZE old{};
            ::SetViewportExtEx(dc, cx, cy, &old);
            return CSize(old);
        });
}

CSize CDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) noexcept
{
    return ForBoth(
        [&](HDC dc)
        {
            SIZE old{};
            ::ScaleViewportExtEx(dc, xNum, xDenom, yNum, yDenom, &old);
            return CSize(old);
        });
}

CSize CDC::GetViewportExt() const noexcept
{
    SIZE size{};
    ::GetViewportExtEx(m_hAttribDC, &size);
    return size;
}

CPoint CDC::SetWindowOrg(int x, int y) noexcept
{
    return ForBoth(
        [&](HDC dc)
        {
            POINT old{};
            ::SetWindowOrgEx(dc, x, y, &old);
            return CPoint(old);
        });
}

CPoint CDC::OffsetWindowOrg(int dx, int dy) noexcept
{
    return ForBoth(
        [&](HDC dc)
        {
            POINT old{};
            ::OffsetWindowOrgEx(dc, dx, dy, &old);
            return CPoint(old);
        });
}

CPoint CDC::GetWindowOrg() const noexcept
{
    POINT pt{};
    ::GetWindowOrgEx(m_hAttribDC, &pt);
    return pt;
}

CSize CDC::SetWindowExt(int cx, int cy) noexcept
{
    return ForBoth(
        [&](HDC dc)
        {
            SIZE old{};
            ::SetWindowExtEx(dc, cx, cy, &old);
            return CSize(old);
        });
}

CSize CDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) noexcept
{
    return ForBoth(
        [&](HDC dc)
        {
            SIZE old{};
            ::ScaleWindowExtEx(dc, xNum, xDenom, yNum, yDenom, &old);
            return CSize(old);
        });
}

CSize CDC::GetWindowExt() const noexcept
{
    SIZE size{};
    ::GetWindowExtEx(m_hAttribDC, &size);
    return size;
}

int CDC::SetGraphicsMode(int mode) noexcept
{
    return ForBoth([&](HDC dc) { return ::SetGraphicsMode(dc, mode); });
}

int CDC::GetGraphicsMode() const noexcept
{
    return ::GetGraphicsMode(m_hAttribDC);
}

BOOL CDC::SetWorldTransform(const XFORM* xform) noexcept
{
    return ForBoth([&](HDC dc) { return ::SetWorldTransform(dc, xform); });
}

BOOL CDC::ModifyWorldTransform(const XFORM* xform, DWORD mode) noexcept
{
    return ForBoth([&](HDC dc) { return ::ModifyWorldTransform(dc, xform, mode); });
}

BOOL CDC::GetWorldTransform(XFORM* xform) const noexcept
{
    return ::GetWorldTransform(m_hAttribDC, xform);
}

void CDC::DPtoLP(LPPOINT points, int count) const noexcept
{
    ::DPtoLP(m_hAttribDC, points, count);
}

void CDC::DPtoLP(LPRECT rect) const noexcept
{
    ::DPtoLP(m_hAttribDC, reinterpret_cast<LPPOINT>(rect), 2);
}

// A size is a distance: convert both ends from the origin.
void CDC::DPtoLP(LPSIZE size) const noexcept
{
    POINT points[2] = {{0, 0}, {size->cx, size->cy}};
    ::DPtoLP(m_hAttribDC, points, 2);
    size->cx = points[1].x - points[0].x;
    size->cy = points[1].y - points[0].y;
}

void CDC::LPtoDP(LPPOINT points, int count) const noexcept
{
    ::LPtoDP(m_hAttribDC, points, count);
}

void CDC::LPtoDP(LPRECT rect) const noexcept
{
    ::LPtoDP(m_hAttribDC, reinterpret_cast<LPPOINT>(rect), 2);
}

void CDC::LPtoDP(LPSIZE size) const noexcept
{
    POINT points[2] = {{0, 0}, {size->cx, size->cy}};
    ::LPtoDP(m_hAttribDC, points, 2);
    size->cx = points[1].x - points[0].x;
    size->cy = points[1].y - points[0].y;
}

// Clipping

int CDC::GetClipBox(LPRECT rect) const noexcept
{
    return ::GetClipBox(m_hDC, rect);
}

BOOL CDC::PtVisible(int x, int y) const noexcept
{
    return ::PtVisible(m_hDC, x, y);
}

BOOL CDC::RectVisible(LPCRECT rect) const noexcept
{
    return ::RectVisible(m_hDC, rect);
}

int CDC::SelectClipRgn(CRgn* region) noexcept
{
    HRGN h = region ? static_cast<HRGN>(*region) : nullptr;
    return ForBoth([&](HDC dc) { return ::SelectClipRgn(dc, h); });
}

int CDC::SelectClipRgn(CRgn* region, int mode) noexcept
{
    HRGN h = region ? static_cast<HRGN>(*region) : nullptr;
    return ForBoth([&](HDC dc) { return ::ExtSelectClipRgn(dc, h, mode); });
}

int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) noexcept
{
    return ForBoth([&](HDC dc) { return ::ExcludeClipRect(dc, x1, y1, x2, y2); });
}

int CDC::ExcludeClipRect(LPCRECT rect) noexcept
{
    return ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom);
}

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) noexcept
{
    return ForBoth([&](HDC dc) { return ::IntersectClipRect(dc, x1, y1, x2, y2); });
}

int CDC::IntersectClipRect(LPCRECT rect) noexcept
{
    return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom);
}

int CDC::OffsetClipRgn(int dx, int dy) noexcept
{
    return ForBoth([&](HDC dc) { return ::OffsetClipRgn(dc, dx, dy); });
}

// Objects

HGDIOBJ CDC::SelectObject(HGDIOBJ object) noexcept
{
    if (!object)
        return nullptr;
    return ForBoth([&](HDC dc) { return ::SelectObject(dc, object); });
}

CPen* CDC::SelectObject(CPen* pen) noexcept
{
    return pen ? TemporaryWrapper<CPen>(SelectObject(pen->m_hObject)) : nullptr;
}

CBrush* CDC::SelectObject(CBrush* brush) noexcept
{
    return brush ? TemporaryWrapper<CBrush>(SelectObject(brush->m_hObject)) : nullptr;
}

CFont* CDC::SelectObject(CFont* font) noexcept
{
    return font ? TemporaryWrapper<CFont>(SelectObject(font->m_hObject)) : nullptr;
}

// A bitmap can be selected into one DC at a time: only the output handle.
CBitmap* CDC::SelectObject(CBitmap* bitmap) noexcept
{
    if (!bitmap || !bitmap->m_hObject || !m_hDC)
        return nullptr;
    return TemporaryWrapper<CBitmap>(::SelectObject(m_hDC, bitmap->m_hObject));
}

int CDC::SelectObject(CRgn* region) noexcept
{
    return SelectClipRgn(region);
}

CGdiObject* CDC::SelectStockObject(int index) noexcept
{
    HGDIOBJ stock = ::GetStockObject(index);
    if (!stock)
        return nullptr;
    HGDIOBJ previous = SelectObject(stock);
    switch (::GetObjectType(previous))
    {
    case OBJ_PEN:
    case OBJ_EXTPEN:
        return TemporaryWrapper<CPen>(previous);
    case OBJ_BRUSH:
        return TemporaryWrapper<CBrush>(previous);
    case OBJ_FONT:
        return TemporaryWrapper<CFont>(previous);
    default:
        return TemporaryWrapper<CGdiObject>(previous);
    }
}

CPen* CDC::GetCurrentPen() noexcept
{
    return TemporaryWrapper<CPen>(::GetCurrentObject(m_hDC, OBJ_PEN));
}

CBrush* CDC::GetCurrentBrush() noexcept
{
    return TemporaryWrapper<CBrush>(::GetCurrentObject(m_hDC, OBJ_BRUSH));
}

CFont* CDC::GetCurrentFont() noexcept
{
    return TemporaryWrapper<CFont>(::GetCurrentObject(m_hDC, OBJ_FONT));
}

CBitmap* CDC::GetCurrentBitmap() noexcept
{
    return TemporaryWrapper<CBitmap>(::GetCurrentObject(m_hDC, OBJ_BITMAP));
}

// Colours and modes

COLORREF CDC::SetTextColor(COLORREF color) noexcept
{
    return ForBoth([&](HDC dc) { return ::SetTextColor(dc, color); });
}

COLORREF CDC::GetTextColor() const noexcept
{
    return ::GetTextColor(m_hAttribDC);
}

COLORREF CDC::SetBkColor(COLORREF color) noexcept
{
    return ForBoth([&](HDC dc) { return ::SetBkColor(dc, color); });
}

COLORREF CDC::GetBkColor() const noexcept
{
    return ::GetBkColor(m_hAttribDC);
}

int CDC::SetBkMode(int mode) noexcept
{
    return ForBoth([&](HDC dc) { return ::SetBkMode(dc, mode); });
}

int CDC::GetBkMode() const noexcept
{
    return ::GetBkMode(m_hAttribDC);
}

UINT CDC::SetTextAlign(UINT flags) noexcept
{
    return ForBoth([&](HDC dc) { return ::SetTextAlign(dc, flags); });
}

UINT CDC::GetTextAlign() const noexcept
{
    return ::GetTextAlign(m_hAttribDC);
}

int CDC::SetROP2(int mode) noexcept
{
    return ForBoth([&](HDC dc) { return ::SetROP2(dc, mode); });
}

int CDC::GetROP2() const noexcept
{
    return ::GetROP2(m_hAttribDC);
}

int CDC::SetPolyFillMode(int mode) noexcept
{
    return ForBoth([&](HDC dc) { return ::SetPolyFillMode(dc, mode); });
}

int CDC::GetPolyFillMode() const noexcept
{
    return ::GetPolyFillMode(m_hAttribDC);
}

int CDC::SetStretchBltMode(int mode) noexcept
{
    return ForBoth([&](HDC dc) { return ::SetStretchBltMode(dc, mode); });
}

int CDC::GetStretchBltMode() const noexcept
{
    return ::GetStretchBltMode(m_hAttribDC);
}

int CDC::SetTextCharacterExtra(int extra) noexcept
{
    return ForBoth([&](HDC dc) { return ::SetTextCharacterExtra(dc, extra); });
}

int CDC::GetTextCharacterExtra() const noexcept
{
    return ::GetTextCharacterExtra(m_hAttribDC);
}

int CDC::SetTextJustification(int breakExtra, int breakCount) noexcept
{
    return ForBoth([&](HDC dc) { return ::SetTextJustification(dc, breakExtra, breakCount); });
}

COLORREF CDC::GetNearestColor(COLORREF color) const noexcept
{
    return ::GetNearestColor(m_hAttribDC, color);
}

// Lines

CPoint CDC::GetCurrentPosition() const noexcept
{
    POINT pt{};
    ::GetCurrentPositionEx(m_hAttribDC, &pt);
    return pt;
}

// The current position is part of both handles' state.
CPoint CDC::MoveTo(int x, int y) noexcept
{
    return ForBoth(
        [&](HDC dc)
        {
            POINT old{};
            ::MoveToEx(dc, x, y, &old);
            return CPoint(old);
        });
}

BOOL CDC::LineTo(int x, int y) noexcept
{
    if (m_hAttribDC && m_hAttribDC != m_hDC)
        ::MoveToEx(m_hAttribDC, x, y, nullptr);
    return ::LineTo(m_hDC, x, y);
}

BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) noexcept
{
    return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::Arc(LPCRECT rect, POINT start, POINT end) noexcept
{
    return Arc(rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x, end.y);
}

BOOL CDC::Polyline(const POINT* points, int count) noexcept
{
    return ::Polyline(m_hDC, points, count);
}

BOOL CDC::PolyPolyline(const POINT* points, const DWORD* counts, int polylineCount) noexcept
{
    return ::PolyPolyline(m_hDC, points, counts, static_cast<DWORD>(polylineCount));
}

BOOL CDC::PolyBezier(const POINT* points, int count) noexcept
{
    return ::PolyBezier(m_hDC, points, static_cast<DWORD>(count));
}

// Shapes

void CDC::FillRect(LPCRECT rect, CBrush* brush) noexcept
{
    if (brush)
        ::FillRect(m_hDC, rect, *brush);
}

void CDC::FrameRect(LPCRECT rect, CBrush* brush) noexcept
{
    if (brush)
        ::FrameRect(m_hDC, rect, *brush);
}

void CDC::InvertRect(LPCRECT rect) noexcept
{
    ::InvertRect(m_hDC, rect);
}

void CDC::DrawFocusRect(LPCRECT rect) noexcept
{
    ::DrawFocusRect(m_hDC, rect);
}

// An opaque ExtTextOut without text fills with the background colour, which
// needs no brush.
void CDC::FillSolidRect(LPCRECT rect, COLORREF color) noexcept
{
    const COLORREF old = ::SetBkColor(m_hDC, color);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) noexcept
{
    const RECT rect{x, y, x + cx, y + cy};
    FillSolidRect(&rect, color);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight) noexcept
{
    Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft,
               bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) noexcept
{
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

BOOL CDC::DrawEdge(LPRECT rect, UINT edge, UINT flags) noexcept
{
    return ::DrawEdge(m_hDC, rect, edge, flags);
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) noexcept
{
    return ::Rectangle(m_hDC, x1, y1, x2, y2);
}

BOOL CDC::Rectangle(LPCRECT rect) noexcept
{
    return Rectangle(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) noexcept
{
    return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3);
}

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) noexcept
{
    return ::Ellipse(m_hDC, x1, y1, x2, y2);
}

BOOL CDC::Ellipse(LPCRECT rect) noexcept
{
    return Ellipse(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) noexcept
{
    return ::Pie(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) noexcept
{
    return ::Chord(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::Polygon(const POINT* points, int count) noexcept
{
    return ::Polygon(m_hDC, points, count);
}

BOOL CDC::PolyPolygon(const POINT* points, const INT* counts, int polygonCount) noexcept
{
    return ::PolyPolygon(m_hDC, points, counts, polygonCount);
}

BOOL CDC::FillRgn(CRgn* region, CBrush* brush) noexcept
{
    return region && brush ? ::FillRgn(m_hDC, *region, *brush) : FALSE;
}

BOOL CDC::FrameRgn(CRgn* region, CBrush* brush, int width, int height) noexcept
{
    return region && brush ? ::FrameRgn(m_hDC, *region, *brush, width, height) : FALSE;
}

BOOL CDC::DrawIcon(int x, int y, HICON icon) noexcept
{
    return ::DrawIcon(m_hDC, x, y, icon);
}

// Paths

BOOL CDC::BeginPath() noexcept
{
    return ::BeginPath(m_hDC);
}

BOOL CDC::EndPath() noexcept
{
    return ::EndPath(m_hDC);
}

BOOL CDC::AbortPath() noexcept
{
    return ::AbortPath(m_hDC);
}

BOOL CDC::CloseFigure() noexcept
{
    return ::CloseFigure(m_hDC);
}

BOOL CDC::FillPath() noexcept
{
    return ::FillPath(m_hDC);
}

BOOL CDC::StrokePath() noexcept
{
    return ::StrokePath(m_hDC);
}

BOOL CDC::StrokeAndFillPath() noexcept
{
    return ::StrokeAndFillPath(m_hDC);
}

BOOL CDC::WidenPath() noexcept
{
    return ::WidenPath(m_hDC);
}

BOOL CDC::SelectClipPath(int mode) noexcept
{
    return ::SelectClipPath(m_hDC, mode);
}

// Bitmaps

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) noexcept
{
    return ::PatBlt(m_hDC, x, y, width, height, rop);
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc,
                 DWORD rop) noexcept
{
    return ::BitBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, xSrc, ySrc, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc,
                     int srcWidth, int srcHeight, DWORD rop) noexcept
{
    return ::StretchBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, xSrc, ySrc,
                        srcWidth, srcHeight, rop);
}

COLORREF CDC::GetPixel(int x, int y) const noexcept
{
    return ::GetPixel(m_hDC, x, y);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color) noexcept
{
    return ::SetPixel(m_hDC, x, y, color);
}

// Text

BOOL CDC::TextOut(int x, int y, LPCSTR text, int count) noexcept
{
    return ::TextOutA(m_hDC, x, y, text, count);
}

BOOL CDC::TextOut(int x, int y, const CString& text) noexcept
{
    return TextOut(x, y, text.GetString(), text.GetLength());
}

BOOL CDC::TextOut(int x, int y, LPCWSTR text, int count) noexcept
{
    return ::TextOutW(m_hDC, x, y, text, count);
}

BOOL CDC::TextOut(int x, int y, const CStringW& text) noexcept
{
    return TextOut(x, y, text.GetString(), text.GetLength());
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count,
                     const INT* dx) noexcept
{
    return ::ExtTextOutA(m_hDC, x, y, options, rect, text, count, dx);
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCWSTR text, UINT count,
                     const INT* dx) noexcept
{
    return ::ExtTextOutW(m_hDC, x, y, options, rect, text, count, dx);
}

int CDC::DrawText(LPCSTR text, int count, LPRECT rect, UINT format) noexcept
{
    return ::DrawTextA(m_hDC, text, count, rect, format);
}

int CDC::DrawText(const CString& text, LPRECT rect, UINT format) noexcept
{
    return DrawText(text.GetString(), text.GetLength(), rect, format);
}

int CDC::DrawText(LPCWSTR text, int count, LPRECT rect, UINT format) noexcept
{
    return ::DrawTextW(m_hDC, text, count, rect, format);
}

int CDC::DrawText(const CStringW& text, LPRECT rect, UINT format) noexcept
{
    return DrawText(text.GetString(), text.GetLength(), rect, format);
}

CSize CDC::GetTextExtent(LPCSTR text, int count) const noexcept
{
    SIZE size{};
    ::GetTextExtentPoint32A(m_hAttribDC, text, count, &size);
    return size;
}

CSize CDC::GetTextExtent(const CString& text) const noexcept
{
    return GetTextExtent(text.GetString(), text.GetLength());
}

CSize CDC::GetTextExtent(LPCWSTR text, int count) const noexcept
{
    SIZE size{};
    ::GetTextExtentPoint32W(m_hAttribDC, text, count, &size);
    return size;
}

CSize CDC::GetTextExtent(const CStringW& text) const noexcept
{
    return GetTextExtent(text.GetString(), text.GetLength());
}

CSize CDC::GetOutputTextExtent(LPCSTR text, int count) const noexcept
{
    SIZE size{};
    ::GetTextExtentPoint32A(m_hDC, text, count, &size);
    return size;
}

CSize CDC::GetOutputTextExtent(const CString& text) const noexcept
{
    return GetOutputTextExtent(text.GetString(), text.GetLength());
}

BOOL CDC::GetTextMetrics(LPTEXTMETRICA metrics) const noexcept
{
    return ::GetTextMetricsA(m_hAttribDC, metrics);
}

BOOL CDC::GetTextMetrics(LPTEXTMETRICW metrics) const noexcept
{
    return ::GetTextMetricsW(m_hAttribDC, metrics);
}

BOOL CDC::GetOutputTextMetrics(LPTEXTMETRICA metrics) const noexcept
{
    return ::GetTextMetricsA(m_hDC, metrics);
}

int CDC::GetTextFace(int count, LPSTR faceName) const noexcept
{
    return ::GetTextFaceA(m_hAttribDC, count, faceName);
}

int CDC::GetTextFace(CString& faceName) const
{
    char buffer[LF_FACESIZE] = {};
    const int length = ::GetTextFaceA(m_hAttribDC, LF_FACESIZE, buffer);
    faceName = buffer;
    return length;
}

BOOL CDC::GetCharWidth(UINT first, UINT last, LPINT buffer) const noexcept
{
    return ::GetCharWidth32A(m_hAttribDC, first, last, buffer);
}

// Metafiles

BOOL CDC::PlayMetaFile(HENHMETAFILE metaFile, LPCRECT rect) noexcept
{
    return metaFile ? ::PlayEnhMetaFile(m_hDC, metaFile, rect) : FALSE;
}

// Printing

int CDC::StartDoc(const DOCINFOA* docInfo) noexcept
{
    return ::StartDocA(m_hDC, docInfo);
}

int CDC::StartDoc(LPCSTR documentName) noexcept
{
    DOCINFOA info{};
    info.cbSize = sizeof(info);
    info.lpszDocName = documentName;
    return StartDoc(&info);
}

int CDC::StartPage() noexcept
{
    return ::StartPage(m_hDC);
}

int CDC::EndPage() noexcept
{
    return ::EndPage(m_hDC);
}

int CDC::EndDoc() noexcept
{
    return ::EndDoc(m_hDC);
}

int CDC::AbortDoc() noexcept
{
    return ::AbortDoc(m_hDC);
}

int CDC::SetAbortProc(ABORTPROC proc) noexcept
{
    return ::SetAbortProc(m_hDC, proc);
}
