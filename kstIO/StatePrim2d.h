#pragma once
// The plan primitives that draw text or change the renderer's text, font
// and pen settings for the primitives after them. None has points: they
// neither widen extents nor hit. The settings they change are not restored;
// the plan records set them again where they matter.

#include "framework/String.h"
#include "kstIO/Prim2d.h"

#include <windows.h>

// A text run at a plan position, on a transparent background.
class CText2d : public CPrim2d
{
public:
    CText2d(const CString& text, const CPoint2& position);

    [[nodiscard]] const CString& GetText() const noexcept { return m_text; }
    [[nodiscard]] const CPoint2& GetPosition() const noexcept { return m_position; }

    void Draw(I2DRenderer& renderer, bool fill) const override;
    [[nodiscard]] bool HitTest(const CPoint2& point) const override { return false; }

private:
    CString m_text;
    CPoint2 m_position;
};

// Selects the font by face name and size in points, normal weight.
class CFont2d : public CPrim2d
{
public:
    CFont2d(const CString& faceName, int size);

    [[nodiscard]] const CString& GetFaceName() const noexcept { return m_faceName; }
    [[nodiscard]] int GetSize() const noexcept { return m_size; }

    void Draw(I2DRenderer& renderer, bool fill) const override;
    [[nodiscard]] bool HitTest(const CPoint2& point) const override { return false; }

private:
    CString m_faceName;
    int m_size;
};

// Gives the current font the weight (FW_BOLD and the like).
class CFontBold2d : public CPrim2d
{
public:
    explicit CFontBold2d(int weight) noexcept : m_weight(weight) {}

    [[nodiscard]] int GetWeight() const noexcept { return m_weight; }

    void Draw(I2DRenderer& renderer, bool fill) const override;
    [[nodiscard]] bool HitTest(const CPoint2& point) const override { return false; }

private:
    int m_weight;
};

// Later text runs at the angle, in degrees.
class CTextAngle2d : public CPrim2d
{
public:
    explicit CTextAngle2d(int degrees) noexcept : m_degrees(degrees) {}

    [[nodiscard]] int GetAngle() const noexcept { return m_degrees; }

    void Draw(I2DRenderer& renderer, bool fill) const override;
    [[nodiscard]] bool HitTest(const CPoint2& point) const override { return false; }

private:
    int m_degrees;
};

// The text colour; black while printing, as printed plans are monochrome.
class CTextColor2d : public CPrim2d
{
public:
    explicit CTextColor2d(COLORREF color) noexcept : m_color(color) {}

    [[nodiscard]] COLORREF GetColor() const noexcept { return m_color; }

    void Draw(I2DRenderer& renderer, bool fill) const override;
    [[nodiscard]] bool HitTest(const CPoint2& point) const override { return false; }

private:
    COLORREF m_color;
};

// The pen width in device pixels.
class CLineWidth2d : public CPrim2d
{
public:
    // The widest pen a plan may ask for. A width read from a document is
    // checked against it, as the renderer builds a pen of that many pixels.
    static constexpr int kMaxWidth = 1000;

    [[nodiscard]] static bool IsValidWidth(int width) noexcept
    {
        return width >= 0 && width <= kMaxWidth;
    }

    // A width outside 0 .. kMaxWidth throws the archive exception (generic
    // cause).
    explicit CLineWidth2d(int width);

    [[nodiscard]] int GetWidth() const noexcept { return m_value; }

    void Draw(I2DRenderer& renderer, bool fill) const override;
    [[nodiscard]] bool HitTest(const CPoint2& point) const override { return false; }
};
