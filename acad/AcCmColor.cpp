#include "acad/AcCmColor.h"

#include <array>
#include <cmath>

namespace
{
// The standard palette: seven named colours, two greys, 24 hues of 15 degrees
// in five values each in full and in half saturation, and six greys.
std::array<std::uint32_t, 256> MakePalette()
{
    std::array<std::uint32_t, 256> p{};
    const std::uint32_t fixed[10] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                                     0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080, 0xC0C0C0};
    for (int i = 0; i < 10; ++i)
        p[i] = fixed[i];
    const int values[5] = {255, 165, 127, 76, 38};
    for (int i = 10; i < 250; ++i)
    {
        int hueStep = i / 10 - 1;
        double h = hueStep * 15.0 / 60.0;
        int sector = static_cast<int>(h);
        double f = h - sector;
        double v = values[(i % 10) / 2];
        double r = 0, g = 0, b = 0;
        switch (sector)
        {
        case 0:
            r = v, g = v * f, b = 0;
            break;
        case 1:
            r = v * (1 - f), g = v, b = 0;
            break;
        case 2:
            r = 0, g = v, b = v * f;
            break;
        case 3:
            r = 0, g = v * (1 - f), b = v;
            break;
        case 4:
            r = v * f, g = 0, b = v;
            break;
        default:
            r = v, g = 0, b = v * (1 - f);
            break;
        }
        int ir = static_cast<int>(r), ig = static_cast<int>(g), ib = static_cast<int>(b);
        if (i % 2 == 1)
        {
            int iv = static_cast<int>(v);
            ir = (ir + iv) / 2, ig = (ig + iv) / 2, ib = (ib + iv) / 2;
        }
        p[i] = static_cast<std::uint32_t>(ir << 16 | ig << 8 | ib);
    }
    const int greys[6] = {51, 80, 105, 130, 190, 255};
    for (int i = 0; i < 6; ++i)
        p[250 + i] = static_cast<std::uint32_t>(greys[i] * 0x010101);
    return p;
}

const std::array<std::uint32_t, 256>& Palette()
{
    static const std::array<std::uint32_t, 256> palette = MakePalette();
    return palette;
}
} // namespace

std::uint32_t AcCmEntityColor::lookUpRGB(std::uint8_t index) noexcept
{
    return Palette()[index];
}

std::uint8_t AcCmEntityColor::lookUpACI(std::uint8_t red, std::uint8_t green,
                                        std::uint8_t blue) noexcept
{
    int best = 1;
    long bestDistance = -1;
    for (int i = 1; i < 256; ++i)
    {
        std::uint32_t c = Palette()[i];
        long dr = static_cast<long>(c >> 16 & 0xFF) - red;
        long dg = static_cast<long>(c >> 8 & 0xFF) - green;
        long db = static_cast<long>(c & 0xFF) - blue;
        long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance)
        {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<std::uint8_t>(best);
}

std::int16_t AcCmColor::colorIndex() const noexcept
{
    switch (m_method)
    {
    case AcCmEntityColor::kByLayer:
        return 256;
    case AcCmEntityColor::kByBlock:
        return 0;
    case AcCmEntityColor::kByColor:
        return AcCmEntityColor::lookUpACI(red(), green(), blue());
    default:
        return m_index;
    }
}

void AcCmColor::setColorIndex(std::int16_t index) noexcept
{
    if (index == 256 || index < 0 || index > 256)
        m_method = AcCmEntityColor::kByLayer, m_index = 256;
    else if (index == 0)
        m_method = AcCmEntityColor::kByBlock, m_index = 0;
    else
        m_method = AcCmEntityColor::kByACI, m_index = index;
}

void AcCmColor::setRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) noexcept
{
    m_method = AcCmEntityColor::kByColor;
    m_rgb = static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
}

std::uint8_t AcCmColor::red() const noexcept
{
    return static_cast<std::uint8_t>(
        (isByColor() ? m_rgb
         : isByACI() ? AcCmEntityColor::lookUpRGB(static_cast<std::uint8_t>(m_index))
                     : 0) >>
        16);
}

std::uint8_t AcCmColor::green() const noexcept
{
    return static_cast<std::uint8_t>(
        (isByColor() ? m_rgb
         : isByACI() ? AcCmEntityColor::lookUpRGB(static_cast<std::uint8_t>(m_index))
                     : 0) >>
        8);
}

std::uint8_t AcCmColor::blue() const noexcept
{
    return static_cast<std::uint8_t>(
        isByColor() ? m_rgb
        : isByACI() ? AcCmEntityColor::lookUpRGB(static_cast<std::uint8_t>(m_index))
                    : 0);
}
