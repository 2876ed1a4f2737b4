// The field in DWG, read into the groups a DXF file gives the same field:
// its evaluator and code, its children and the objects its code names,
// before R2007 its format, its evaluation's options, state and error, its
// data sets each under its key, and its cached value under
// "ACFD_FIELD_VALUE" with the value's text. The DWG holds the cached value
// before the data sets, a DXF file after them.

#include "acad/DwgObjectFields.h"
#include "acad/DwgReadError.h"
#include "acad/DwgTypeLayouts.h"
#include "acad/DwgValue.h"

#include <algorithm>

namespace
{
using F = DwgObjectFields;

// A DXF file gives a long text in chunks of 255 characters: the first at
// code, the rest at chunkCode.
void Chunked(F& f, int code, int chunkCode, const std::string& text)
{
    std::size_t at = 0;
    int c = code;
    do
    {
        std::size_t end = at, characters = 0;
        while (end < text.size() && characters < 255)
        {
            ++end;
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
                ++end; // a character's following bytes
            ++characters;
        }
        f.string(c, text.substr(at, end - at));
        c = chunkCode;
        at = end;
    } while (at < text.size());
}

// Groups of a reference at code whose handles the handle stream gives
// later: placeholders, noted where they stand.
void References(F& f, int code, std::int32_t n, std::vector<std::size_t>& at)
{
    for (std::int32_t i = 0; i < n; ++i)
    {
        at.push_back(f.mark());
        f.reference(code, 0);
    }
}

void Field(F& f)
{
    DwgBitReader& r = f.r();
    f.marker("AcDbField");
    f.string(1, f.text());
    Chunked(f, 2, 3, f.text());
    // The children, the objects and the values of objects, in the order
    // the handle stream gives their handles.
    std::vector<std::size_t> handles;
    const std::int32_t children = f.handleCount(r.BL());
    f.integer(90, children);
    References(f, 360, children, handles);
    const std::int32_t objects = f.handleCount(r.BL());
    f.integer(97, objects);
    References(f, 331, objects, handles);
    if (!f.r2007())
        f.string(4, f.text());
    f.integer(91, r.BL()); // evaluation options
    f.integer(92, r.BL()); // filing options
    f.integer(94, r.BL()); // state
    f.integer(95, r.BL()); // evaluation status
    f.integer(96, r.BL()); // evaluation error
    f.string(300, f.text());
    const std::size_t cacheAt = f.mark();
    f.string(7, "ACFD_FIELD_VALUE");
    ReadDwgValue(f, &handles);
    Chunked(f, 301, 9, f.text());
    f.integer(98, r.BL()); // the text's length
    const std::size_t dataAt = f.mark();
    const std::int32_t data = f.count(r.BL(), 4);
    f.integer(93, data);
    for (std::int32_t i = 0; i < data; ++i)
    {
        f.string(6, f.text());
        ReadDwgValue(f, &handles);
    }
    if (r.bitsLeft() != 0)
        throw DwgUnknownFieldsError("a field with fields this reader does not know");
    f.commonHandles();
    std::vector<DxfGroup>& groups = f.record().groups;
    for (std::size_t at : handles)
        groups[at].text = FormatDxfHandle(f.handle());
    // The data sets before the cached value.
    std::rotate(groups.begin() + static_cast<std::ptrdiff_t>(cacheAt),
                groups.begin() + static_cast<std::ptrdiff_t>(dataAt), groups.end());
}

constexpr DwgTypeLayout kLayouts[] = {
    {0, "FIELD", false, &Field},
};
} // namespace

std::span<const DwgTypeLayout> DwgFieldLayouts() noexcept
{
    return kLayouts;
}
