/*
 * Turns DXF groups into the bytes of an xrecord's data: a 16-bit code, then a value whose form
 * depends on the code. Points, the codes 280 to 289 and handles are handled first, and the rest go
 * by DxfKindOfCode. A code outside 16 bits, or a text or chunk too long for its length field,
 * throws, so the caller gets no partial data.
 */
#include "acad/DwgXrecordData.h"

#include "acad/DwgFileR13.h"
#include "acad/DwgText.h"
#include "acad/DxfText.h"

#include <bit>
#include <stdexcept>
#include <string>

namespace
{
// Appends the low bytes of the value, lowest first: 0x0102 in 2 bytes gives 02 01. Higher bits are
// dropped, which keeps a negative number's two's complement: -1 in 2 bytes gives FF FF.
void Append(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void AppendReal(std::vector<std::uint8_t>& out, double value)
{
    Append(out, std::bit_cast<std::uint64_t>(value), 8);
}

// The number the file gives a text's code page.
std::uint8_t CodePageNumber(unsigned codePage)
{
    // Looks the page up by name, 1252 as "ANSI_1252"; a result that is not positive is written as
    // 0.
    const int number = DwgCodePageNumber(("ANSI_" + std::to_string(codePage)).c_str());
    return static_cast<std::uint8_t>(number > 0 ? number : 0);
}

void AppendText(std::vector<std::uint8_t>& out, const DxfGroup& g, unsigned codePage, bool unicode)
{
    const std::string_view text = g.IsText() ? std::string_view(g.text) : std::string_view();
    if (unicode)
    {
        const std::u16string units = DwgUtf8ToUtf16(text);
        // The length counts UTF-16 units, not bytes or characters: a character outside the basic
        // plane counts as two. No code page byte follows in this form.
        if (units.size() > 0xFFFF)
            throw std::invalid_argument("an xrecord text past its length");
        Append(out, units.size(), 2);
        for (char16_t unit : units)
            Append(out, unit, 2);
        return;
    }
    const std::string bytes = EncodeDxfText(text, codePage);
    if (bytes.size() > 0xFFFF)
        throw std::invalid_argument("an xrecord text past its length");
    Append(out, bytes.size(), 2);
    // Stands between the length and the text, and the length does not count it.
    out.push_back(CodePageNumber(codePage));
    out.insert(out.end(), bytes.begin(), bytes.end());
}
} // namespace

std::vector<std::uint8_t> DwgXrecordDataBytes(std::span<const DxfGroup* const> groups,
                                              unsigned codePage, bool unicode)
{
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < groups.size(); ++i)
    {
        const DxfGroup& g = *groups[i];
        const int code = g.code;
        if (code < -32768 || code > 32767)
            throw std::invalid_argument("an xrecord group of code " + std::to_string(code));
        Append(out, static_cast<std::uint16_t>(code), 2);
        if (code >= 10 && code < 20)
        {
            // The point's y and z where they follow, 0 where not.
            AppendReal(out, g.AsReal());
            for (int axis = 1; axis < 3; ++axis)
            {
                // Taking a group advances i, so the outer loop does not write it again. After a
                // 10, a 20 and a 30 fill y and z; a 30 alone leaves y at 0 and still gives z.
                const bool given = i + 1 < groups.size() && groups[i + 1]->code == code + 10 * axis;
                AppendReal(out, given ? groups[++i]->AsReal() : 0.0);
            }
            continue;
        }
        // One byte each, whatever kind DxfKindOfCode gives them, so this test must come before the
        // switch.
        if (code >= 280 && code <= 289)
        {
            out.push_back(static_cast<std::uint8_t>(g.AsInt()));
            continue;
        }
        if (DxfIsHandleCode(code))
        {
            // A handle takes 8 bytes even where the group holds no text; it is then 0.
            Append(out, g.IsText() ? ParseDxfHandle(g.text) : 0, 8);
            continue;
        }
        switch (DxfKindOfCode(code))
        {
        case DxfValueKind::String:
            AppendText(out, g, codePage, unicode);
            break;
        case DxfValueKind::Real:
            AppendReal(out, g.AsReal());
            break;
        case DxfValueKind::Int16:
            Append(out, static_cast<std::uint64_t>(g.AsInt()), 2);
            break;
        case DxfValueKind::Int32:
            Append(out, static_cast<std::uint64_t>(g.AsInt()), 4);
            break;
        case DxfValueKind::Int64:
            Append(out, static_cast<std::uint64_t>(g.AsInt()), 8);
            break;
        case DxfValueKind::Bool:
            out.push_back(g.AsInt() != 0 ? 1 : 0);
            break;
        case DxfValueKind::Binary:
            // The length is a single byte, so a longer chunk cannot be stored in one group.
            if (g.text.size() > 255)
                throw std::invalid_argument("an xrecord chunk past 255 bytes");
            out.push_back(static_cast<std::uint8_t>(g.text.size()));
            out.insert(out.end(), g.text.begin(), g.text.end());
            break;
        }
    }
    return out;
}
