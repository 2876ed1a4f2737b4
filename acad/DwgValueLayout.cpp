// The reading of a value, the table cells' and the fields'.

#include "acad/DwgObjectFields.h"
#include "acad/DwgReadError.h"
#include "acad/DwgText.h"
#include "acad/DwgValue.h"

#include <cstring>

namespace
{
using F = DwgObjectFields;

// A text value of R2007 on: its byte count and its UTF-16 characters,
// ended by a 0, in the data.
std::string Utf16Value(F& f)
{
    DwgBitReader& r = f.r();
    const std::int32_t size = f.count(r.BL(), 8);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    r.bytes(bytes.data(), bytes.size());
    std::size_t units = bytes.size() / 2;
    while (units > 0 && (bytes[2 * units - 2] | bytes[2 * units - 1]) == 0)
        --units;
    return DwgUtf16LeToUtf8(bytes.data(), units);
}
} // namespace

void ReadDwgValue(F& f, std::vector<std::size_t>* objects)
{
    DwgBitReader& r = f.r();
    const std::int32_t flags = f.r2007() ? r.BL() : 0;
    if (f.r2007())
        f.integer(93, flags);
    const std::int32_t type = r.BL();
    f.integer(90, type);
    // A value of the general kind holds no data of its own.
    if (!(flags & 0x1))
        switch (type)
        {
        case 0:
            (void)r.BL();
            break;
        case 1:
            f.integer(91, r.BL());
            break;
        case 2:
            f.real(140, r.BD());
            break;
        case 4:
            f.string(1, f.r2007() ? Utf16Value(f) : f.text());
            break;
        case 8:
        case 16:
        case 32:
        {
            // A date's 64-bit value, or a point's two or three reals.
            const std::int32_t size = f.count(r.BL(), 8);
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
            r.bytes(bytes.data(), bytes.size());
            if (type == 8)
            {
                // A chunk of bytes, as a DXF file's reading gives it.
                f.integer(92, size);
                f.add(DxfGroup::Bytes(310, std::string(bytes.begin(), bytes.end())));
            }
            else
            {
                const std::size_t n = type == 16 ? 2 : 3;
                if (bytes.size() != n * 8)
                    throw DwgReadError("a value's point of another size");
                double xyz[3] = {};
                for (std::size_t i = 0; i < n; ++i)
                    std::memcpy(&xyz[i], bytes.data() + i * 8, 8);
                f.point(11, AcGePoint3d(xyz[0], xyz[1], xyz[2]));
            }
            break;
        }
        case 64:
            // An object's value is its handle alone, in the handle stream.
            if (!objects)
                throw DwgReadError("a value of an object where no object is read");
            objects->push_back(f.mark());
            f.reference(330, 0);
            break;
        default:
            throw DwgReadError("a value of a kind this reader does not read");
        }
    if (!f.r2007())
        return;
    f.integer(94, r.BL());
    f.string(300, f.text());
    f.string(302, f.text());
    f.string(304, "ACVALUE_END");
}
