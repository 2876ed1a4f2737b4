/*
 * Gives the Win32 point, size and rectangle structs constructors, operators and helpers but no
 * data, so their memory layout stays that of the API structs. The operand's type decides what
 * arithmetic means: a point minus a point is a size, a point or size added to a rectangle moves
 * it, and a rectangle pointer added to a rectangle pushes its edges outward. In CRect the moving
 * and resizing overloads and operators come down to OffsetRect and the four-edge InflateRect.
 * Construction does not put edges in order, so left may exceed right until NormalizeRect is
 * called.
 */
#pragma once
// CPoint, CSize and CRect: the Win32 POINT, SIZE and RECT with the members an
// MFC program uses. Each derives from its Win32 struct, so a pointer to one
// can be passed wherever the API takes the struct.

#include <windows.h>

#include <utility>

class CSize;
class CRect;

// Data members or virtual functions must not be added: CRect::TopLeft views two adjacent LONGs as
// a CPoint.
class CPoint : public POINT
{
public:
    constexpr CPoint() noexcept : POINT{0, 0} {}
    constexpr CPoint(int x0, int y0) noexcept : POINT{x0, y0} {}
    constexpr CPoint(POINT pt) noexcept : POINT(pt) {}
    constexpr CPoint(SIZE size) noexcept : POINT{size.cx, size.cy} {}
    // The packed form of mouse messages: x in the low word, y in the high
    // word, both signed.
    explicit CPoint(LPARAM packed) noexcept
        : POINT{static_cast<short>(LOWORD(packed)), static_cast<short>(HIWORD(packed))}
    {
    }

    void SetPoint(int x0, int y0) noexcept
    {
        x = x0;
        y = y0;
    }
    void Offset(int dx, int dy) noexcept
    {
        x += dx;
        y += dy;
    }
    void Offset(POINT pt) noexcept { Offset(pt.x, pt.y); }
    void Offset(SIZE size) noexcept { Offset(size.cx, size.cy); }

    constexpr bool operator==(POINT pt) const noexcept { return x == pt.x && y == pt.y; }
    constexpr bool operator!=(POINT pt) const noexcept { return !(*this == pt); }
    CPoint& operator+=(SIZE size) noexcept
    {
        Offset(size);
        return *this;
    }
    CPoint& operator-=(SIZE size) noexcept
    {
        Offset(-size.cx, -size.cy);
        return *this;
    }
    CPoint& operator+=(POINT pt) noexcept
    {
        Offset(pt);
        return *this;
    }
    CPoint& operator-=(POINT pt) noexcept
    {
        Offset(-pt.x, -pt.y);
        return *this;
    }

    constexpr CPoint operator+(SIZE size) const noexcept { return {x + size.cx, y + size.cy}; }
    constexpr CPoint operator-(SIZE size) const noexcept { return {x - size.cx, y - size.cy}; }
    constexpr CPoint operator+(POINT pt) const noexcept { return {x + pt.x, y + pt.y}; }
    // The difference of two points is the distance between them.
    constexpr CSize operator-(POINT pt) const noexcept;
    constexpr CPoint operator-() const noexcept { return {-x, -y}; }
    CRect operator+(const RECT* rect) const noexcept;
    CRect operator-(const RECT* rect) const noexcept;
};

class CSize : public SIZE
{
public:
    constexpr CSize() noexcept : SIZE{0, 0} {}
    constexpr CSize(int cx0, int cy0) noexcept : SIZE{cx0, cy0} {}
    constexpr CSize(SIZE size) noexcept : SIZE(size) {}
    constexpr CSize(POINT pt) noexcept : SIZE{pt.x, pt.y} {}

    void SetSize(int cx0, int cy0) noexcept
    {
        cx = cx0;
        cy = cy0;
    }

    constexpr bool operator==(SIZE size) const noexcept { return cx == size.cx && cy == size.cy; }
    constexpr bool operator!=(SIZE size) const noexcept { return !(*this == size); }
    CSize& operator+=(SIZE size) noexcept
    {
        cx += size.cx;
        cy += size.cy;
        return *this;
    }
    CSize& operator-=(SIZE size) noexcept
    {
        cx -= size.cx;
        cy -= size.cy;
        return *this;
    }

    constexpr CSize operator+(SIZE size) const noexcept { return {cx + size.cx, cy + size.cy}; }
    constexpr CSize operator-(SIZE size) const noexcept { return {cx - size.cx, cy - size.cy}; }
    constexpr CSize operator-() const noexcept { return {-cx, -cy}; }
    constexpr CPoint operator+(POINT pt) const noexcept { return {cx + pt.x, cy + pt.y}; }
    constexpr CPoint operator-(POINT pt) const noexcept { return {cx - pt.x, cy - pt.y}; }
    CRect operator+(const RECT* rect) const noexcept;
    CRect operator-(const RECT* rect) const noexcept;
};

// Defined here because CSize has to be complete before it can be returned. (30, 50) - (10, 20)
// gives the size (20, 30).
constexpr CSize CPoint::operator-(POINT pt) const noexcept
{
    return {x - pt.x, y - pt.y};
}

class CRect : public RECT
{
public:
    constexpr CRect() noexcept : RECT{0, 0, 0, 0} {}
    constexpr CRect(int l, int t, int r, int b) noexcept : RECT{l, t, r, b} {}
    constexpr CRect(const RECT& rect) noexcept : RECT(rect) {}
    // Copies *rect at once, so rect must not be null.
    constexpr CRect(const RECT* rect) noexcept : RECT(*rect) {}
    constexpr CRect(POINT topLeft, SIZE size) noexcept
        : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy}
    {
    }
    constexpr CRect(POINT topLeft, POINT bottomRight) noexcept
        : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}
    {
    }

    // Pass a CRect wherever the API takes LPRECT or LPCRECT.
    operator LPRECT() noexcept { return this; }
    operator LPCRECT() const noexcept { return this; }

    // Negative when left > right; normalize first where the order is unknown.
    [[nodiscard]] constexpr int Width() const noexcept { return right - left; }
    [[nodiscard]] constexpr int Height() const noexcept { return bottom - top; }
    [[nodiscard]] constexpr CSize Size() const noexcept { return {Width(), Height()}; }
    // References into the rectangle, as MFC gives them: the corners can be
    // assigned through them.
    CPoint& TopLeft() noexcept { return *reinterpret_cast<CPoint*>(&left); }
    // right and bottom lie next to each other in RECT, in the order of x and y, which lets the
    // pair be seen as a point.
    CPoint& BottomRight() noexcept { return *reinterpret_cast<CPoint*>(&right); }
    const CPoint& TopLeft() const noexcept { return *reinterpret_cast<const CPoint*>(&left); }
    const CPoint& BottomRight() const noexcept { return *reinterpret_cast<const CPoint*>(&right); }
    [[nodiscard]] constexpr CPoint CenterPoint() const noexcept
    {
        // Integer division drops the fraction toward zero: edges 0 and 5 give 2, edges -5 and 0
        // give -2.
        return {(left + right) / 2, (top + bottom) / 2};
    }

    // Empty: no area (width or height not positive). Null: all four zero.
    [[nodiscard]] BOOL IsRectEmpty() const noexcept { return ::IsRectEmpty(this); }
    [[nodiscard]] constexpr BOOL IsRectNull() const noexcept
    {
        return left == 0 && top == 0 && right == 0 && bottom == 0;
    }
    // The left and top edges are inside, the right and bottom ones outside.
    [[nodiscard]] BOOL PtInRect(POINT pt) const noexcept { return ::PtInRect(this, pt); }

    void SetRect(int l, int t, int r, int b) noexcept
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRect(POINT topLeft, POINT bottomRight) noexcept
    {
        SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
    void SetRectEmpty() noexcept { SetRect(0, 0, 0, 0); }
    // The cast picks RECT's own assignment; *this = *src would call operator=, which calls
    // CopyRect again without end.
    void CopyRect(const RECT* src) noexcept { *static_cast<RECT*>(this) = *src; }
    [[nodiscard]] BOOL EqualRect(const RECT* other) const noexcept
    {
        return ::EqualRect(this, other);
    }

    // Both sides of an axis move, so the width grows by 2 * dx: (10, 10, 20, 20) inflated by 2 and
    // 3 becomes (8, 7, 22, 23).
    void InflateRect(int dx, int dy) noexcept { InflateRect(dx, dy, dx, dy); }
    void InflateRect(SIZE size) noexcept { InflateRect(size.cx, size.cy); }
    // by is not a region here: its four fields are the amounts for the four edges.
    void InflateRect(const RECT* by) noexcept
    {
        InflateRect(by->left, by->top, by->right, by->bottom);
    }
    // Negative amounts pull the edges inward, and nothing stops at zero width: (0, 0, 10, 10) with
    // -6 for each edge becomes (6, 6, 4, 4), which is empty and not normalized.
    void InflateRect(int l, int t, int r, int b) noexcept
    {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    void DeflateRect(int dx, int dy) noexcept { InflateRect(-dx, -dy); }
    void DeflateRect(SIZE size) noexcept { InflateRect(-size.cx, -size.cy); }
    void DeflateRect(const RECT* by) noexcept
    {
        DeflateRect(by->left, by->top, by->right, by->bottom);
    }
    void DeflateRect(int l, int t, int r, int b) noexcept { InflateRect(-l, -t, -r, -b); }

    void OffsetRect(int dx, int dy) noexcept
    {
        left += dx;
        top += dy;
        right += dx;
        bottom += dy;
    }
    void OffsetRect(POINT pt) noexcept { OffsetRect(pt.x, pt.y); }
    void OffsetRect(SIZE size) noexcept { OffsetRect(size.cx, size.cy); }
    // Shifts by the distance from the current corner, so the size is kept: with left 10, x 25
    // gives dx 15, and right moves by 15 too.
    void MoveToXY(int x, int y) noexcept { OffsetRect(x - left, y - top); }
    void MoveToXY(POINT pt) noexcept { MoveToXY(pt.x, pt.y); }

    // Swaps edges so that left <= right and top <= bottom.
    void NormalizeRect() noexcept
    {
        // The axes are handled apart: (30, 5, 10, 20) has only left and right swapped, giving (10,
        // 5, 30, 20).
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }

    // Both set this rectangle from the two given ones and return whether the
    // result is non-empty. Disjoint rectangles intersect to the null rectangle;
    // empty ones do not widen a union.
    BOOL IntersectRect(const RECT* a, const RECT* b) noexcept
    {
        return ::IntersectRect(this, a, b);
    }
    BOOL UnionRect(const RECT* a, const RECT* b) noexcept { return ::UnionRect(this, a, b); }
    BOOL SubtractRect(const RECT* from, const RECT* what) noexcept
    {
        // The result has to be one rectangle, so a cut is made only where what spans from fully in
        // width or height. (0, 0, 100, 50) minus (60, 0, 100, 50) is (0, 0, 60, 50); minus (60,
        // 20, 100, 50) would leave an L shape, so from is copied unchanged.
        return ::SubtractRect(this, from, what);
    }

    CRect& operator=(const RECT& rect) noexcept
    {
        CopyRect(&rect);
        return *this;
    }
    bool operator==(const RECT& rect) const noexcept
    {
        return left == rect.left && top == rect.top && right == rect.right && bottom == rect.bottom;
    }
    bool operator!=(const RECT& rect) const noexcept { return !(*this == rect); }
    CRect& operator+=(POINT pt) noexcept
    {
        OffsetRect(pt);
        return *this;
    }
    CRect& operator+=(SIZE size) noexcept
    {
        OffsetRect(size);
        return *this;
    }
    // The pointer operand makes this a resize; to combine two areas use operator|= instead.
    CRect& operator+=(const RECT* by) noexcept
    {
        InflateRect(by);
        return *this;
    }
    CRect& operator-=(POINT pt) noexcept
    {
        OffsetRect(-pt.x, -pt.y);
        return *this;
    }
    CRect& operator-=(SIZE size) noexcept
    {
        OffsetRect(-size.cx, -size.cy);
        return *this;
    }
    CRect& operator-=(const RECT* by) noexcept
    {
        DeflateRect(by);
        return *this;
    }
    // Intersection and union in place.
    void operator&=(const RECT& rect) noexcept { IntersectRect(this, &rect); }
    // This rectangle is both source and destination. The BOOL is dropped, so check IsRectEmpty
    // afterwards where an empty result matters.
    void operator|=(const RECT& rect) noexcept { UnionRect(this, &rect); }

    CRect operator+(POINT pt) const noexcept
    {
        CRect r(*this);
        r.OffsetRect(pt);
        return r;
    }
    CRect operator-(POINT pt) const noexcept
    {
        CRect r(*this);
        r.OffsetRect(-pt.x, -pt.y);
        return r;
    }
    CRect operator+(SIZE size) const noexcept
    {
        CRect r(*this);
        r.OffsetRect(size);
        return r;
    }
    CRect operator-(SIZE size) const noexcept
    {
        CRect r(*this);
        r.OffsetRect(-size.cx, -size.cy);
        return r;
    }
    CRect operator+(const RECT* by) const noexcept
    {
        CRect r(*this);
        r.InflateRect(by);
        return r;
    }
    // Moves each edge inward by its own amount: (0, 0, 10, 10) less (1, 2, 3, 4) is (1, 2, 7, 6).
    CRect operator-(const RECT* by) const noexcept
    {
        CRect r(*this);
        r.DeflateRect(by);
        return r;
    }
    CRect operator&(const RECT& rect) const noexcept
    {
        CRect r;
        r.IntersectRect(this, &rect);
        return r;
    }
    CRect operator|(const RECT& rect) const noexcept
    {
        CRect r;
        r.UnionRect(this, &rect);
        return r;
    }
};

// Placed after CRect, which must be complete to be built and returned. The sum resolves to CRect's
// operator+(POINT), a move and not an inflation.
inline CRect CPoint::operator+(const RECT* rect) const noexcept
{
    return CRect(rect) + *this;
}
// The rectangle is moved by the negated point, despite the order of the operands.
inline CRect CPoint::operator-(const RECT* rect) const noexcept
{
    return CRect(rect) - *this;
}
inline CRect CSize::operator+(const RECT* rect) const noexcept
{
    return CRect(rect) + *this;
}
// Moves the rectangle back by the size: (5, 5) with the rectangle (10, 10, 20, 20) gives (5, 5,
// 15, 15).
inline CRect CSize::operator-(const RECT* rect) const noexcept
{
    return CRect(rect) - *this;
}
