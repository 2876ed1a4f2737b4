#pragma once
// XInPlaceEditStub: one in-place annotation, a short text placed on the plan
// inside a box at a size and an angle. Its stored form has grown (schema 2
// added the text size, schema 3 the angle), so it reads only the fields of
// the schema it was written with.

#include "foundation/Matrix.h"
#include "foundation/Point2.h"
#include "foundation/Region.h"
#include "framework/Object.h"
#include "framework/RuntimeClass.h"
#include "framework/SchemaCache.h"
#include "framework/String.h"

#include <windows.h>

#include <array>

class I2DRenderer;

class XInPlaceEditStub : public CObject, public CSchemaCache
{
    DECLARE_SERIAL(XInPlaceEditStub)

public:
    // The schema every stub is written with.
    static constexpr UINT kCurrentSchema = 3;
    static constexpr double kDefaultTextSize = 8.0;
    // Blue on screen; the plan view resets it before each drawing.
    static constexpr COLORREF kScreenColor = 0xFF0000;

    struct OutlinePoint
    {
        float x = 0.0f;
        float y = 0.0f;
    };
    // The box's corners anchor, (corner x, anchor y), corner, (anchor x,
    // corner y), each turned by the angle about the centre.
    using Outline = std::array<OutlinePoint, 4>;

    // What an archive makes before reading a stub into it.
    XInPlaceEditStub();
    XInPlaceEditStub(const CString& text, const CPoint2& anchor, const CPoint2& corner,
                     double textSize, double angle);

    // Every field on writing; on reading, those of the stored schema, the
    // later ones keeping their defaults.
    void Serialize(CArchive& ar) override;

    [[nodiscard]] const CString& GetText() const noexcept { return m_text; }
    [[nodiscard]] const CPoint2& GetAnchor() const noexcept { return m_anchor; }
    [[nodiscard]] const CPoint2& GetCorner() const noexcept { return m_corner; }
    [[nodiscard]] double GetTextSize() const noexcept { return m_textSize; }
    [[nodiscard]] double GetAngle() const noexcept { return m_angle; }
    [[nodiscard]] COLORREF GetColor() const noexcept { return m_color; }
    void SetColor(COLORREF color) noexcept { m_color = color; }
    [[nodiscard]] const CPoint2& GetCenter() const noexcept { return m_center; }
    [[nodiscard]] const Outline& GetOutline() const noexcept { return m_outline; }

    // The extents of the turned outline.
    [[nodiscard]] CRegion2 GetRotatedExtents() const noexcept;

    // Inside the turned outline (its interior by the even-odd rule).
    [[nodiscard]] bool HitTest(const CPoint2& point) const noexcept;

    // The text in its box at its size and angle, leaving the renderer's
    // colour, font and background mode as they were.
    void Draw(I2DRenderer& renderer) const;

    // Moves and turns the stub with the matrix; the box keeps its size, so a
    // scale in the matrix moves the centre only. The angle ends in [0, 360).
    void Transform(const CMatrix& matrix);

    // Recomputes the centre and the outline from anchor, corner and angle.
    void UpdateOutline() noexcept;

private:
    CString m_text;
    CPoint2 m_anchor;
    CPoint2 m_corner;
    double m_textSize = kDefaultTextSize;
    double m_angle = 0.0;
    COLORREF m_color = kScreenColor;
    Outline m_outline{};
    CPoint2 m_center;
};
