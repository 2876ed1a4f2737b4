#include "acad/DwgText.h"

#include "acad/DxfText.h"

#include <cstdint>

namespace
{
constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000)
        out.push_back(static_cast<char16_t>(cp));
    else
    {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 | cp >> 10));
        out.push_back(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
    }
}

bool IsHigh(char16_t c) noexcept
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) noexcept
{
    return c >= 0xDC00 && c <= 0xDFFF;
}
} // namespace

std::string DwgUtf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        char16_t c = text[i];
        if (c < 0x80)
        {
            // A run of ASCII goes over as it is.
            std::size_t end = i + 1;
            while (end < text.size() && text[end] < 0x80)
                ++end;
            const std::size_t at = out.size();
            out.resize(at + (end - i));
            for (std::size_t k = i; k < end; ++k)
                out[at + (k - i)] = static_cast<char>(text[k]);
            i = end - 1;
            continue;
        }
        if (IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1]))
        {
            char32_t cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                          (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            AppendUtf8(out, cp);
            ++i;
        }
        else if (IsHigh(c) || IsLow(c))
            AppendUtf8(out, kReplacement);
        else
            AppendUtf8(out, c);
    }
    return out;
}

std::string DwgUtf16LeToUtf8(const std::uint8_t* bytes, std::size_t units)
{
    std::string text(units, '\0');
    std::size_t ascii = 0;
    for (; ascii < units && bytes[2 * ascii + 1] == 0 && bytes[2 * ascii] < 0x80; ++ascii)
        text[ascii] = static_cast<char>(bytes[2 * ascii]);
    if (ascii == units)
        return text;
    text.resize(ascii);
    std::u16string rest(units - ascii, u'\0');
    for (std::size_t i = ascii; i < units; ++i)
        rest[i - ascii] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return text + DwgUtf16ToUtf8(rest);
}

std::u16string DwgUtf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size())
    {
        auto lead = static_cast<std::uint8_t>(text[i]);
        int extra = lead < 0x80             ? 0
                    : (lead & 0xE0) == 0xC0 ? 1
                    : (lead & 0xF0) == 0xE0 ? 2
                    : (lead & 0xF8) == 0xF0 ? 3
                                            : -1;
        if (extra < 0 || i + extra >= text.size())
        {
            AppendUtf16(out, kReplacement);
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k)
        {
            auto next = static_cast<std::uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80)
            {
                valid = false;
                break;
            }
            cp = cp << 6 | (next & 0x3F);
        }
        static constexpr char32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
        if (!valid || cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        {
            AppendUtf16(out, kReplacement);
            ++i;
            continue;
        }
        AppendUtf16(out, cp);
        i += extra + 1;
    }
    return out;
}
