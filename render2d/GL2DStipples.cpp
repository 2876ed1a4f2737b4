/*
 * Turns style codes into OpenGL stipple bits. A fill style first picks an 8-row cell, which is
 * then repeated across and down to fill the polygon stipple; a line style maps straight to its 16
 * bits. Both are pure lookups without shared state.
 */
#include "render2d/GL2DStipples.h"

#include "render/I2DPrimitiveRenderer.h"

#include <cstdint>

namespace
{

using Cell = std::array<std::uint8_t, 8>;

Cell CellOf(int fillStyle) noexcept
{
    switch (fillStyle)
    {
    case FillStyle::Solid:
        return {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    case FillStyle::HatchHorizontal:
        return {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    case FillStyle::HatchVertical:
        return {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01};
    case FillStyle::HatchForwardDiagonal:
        return {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
    case FillStyle::HatchBackwardDiagonal:
        return {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
    case FillStyle::HatchCross:
        return {0xFF, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01};
    case FillStyle::HatchDiagonalCross:
        return {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
    default:
        // An all-zero cell, so an unknown fill draws nothing, whereas an unknown line style below
        // draws unbroken.
        return {};
    }
}

} // namespace

PolygonStipple PolygonStipplePattern(int fillStyle) noexcept
{
    const Cell cell = CellOf(fillStyle);
    PolygonStipple pattern{};
    for (std::size_t row = 0; row < 32; ++row)
    {
        // A cell row is one byte, 8 pixels, so four copies span the 32. Row 9 fills bytes 36 to 39
        // from cell row 1.
        for (std::size_t column = 0; column < 4; ++column)
            pattern[4 * row + column] = cell[row % cell.size()];
    }
    return pattern;
}

GLushort LineStipplePattern(int lineStyle) noexcept
{
    switch (lineStyle)
    {
    case LineStyle::Dash:
        return 0x3C3C;
    case LineStyle::Dot:
        return 0x5555;
    case LineStyle::DashDot:
        return 0x6F6F;
    case LineStyle::DashDotDot:
        return 0xC66F;
    case LineStyle::None:
        return 0;
    default:
        return 0xFFFF;
    }
}
