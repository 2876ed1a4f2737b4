// The writing of the field in DWG, from the groups its layout reads the
// same fields into: its code's chunks as one text, its children and
// objects, its cached value before its data sets. A field of the form of
// R2007 on gives a file of an earlier release its cached value's format as
// its own.

#include "acad/DwgObjectFieldsOut.h"
#include "acad/DwgTypeWriters.h"
#include "acad/DwgValue.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace
{
using F = DwgObjectFieldsOut;

// A text at the cursor a DXF file gives in chunks: the first at code,
// the rest behind it at chunkCode.
std::string Chunked(F& f, int code, int chunkCode)
{
    std::string text = f.nextString(code);
    while (const DxfGroup* chunk = f.next(chunkCode))
        text += chunk->text;
    return text;
}

// A count at the cursor and the references behind it.
std::vector<std::uint64_t> References(F& f, int countCode, int code)
{
    const std::int64_t n = f.nextInteger(countCode);
    std::vector<std::uint64_t> handles;
    for (std::int64_t i = 0; i < n; ++i)
        handles.push_back(f.nextReference(code));
    return handles;
}

// The evaluation's options, filing options, state, status and error.
constexpr int kEvaluationCodes[] = {91, 92, 94, 95, 96};

void Field(F& f)
{
    DwgBitWriter& w = f.w();
    if (f.r2007())
        throw std::invalid_argument("a field of R2007 on, not written");
    // The groups are taken in their order, since the values repeat the
    // field's own codes.
    f.part("AcDbField");
    f.text(f.nextString(1));
    f.text(Chunked(f, 2, 3));
    const std::vector<std::uint64_t> children = References(f, 90, 360);
    const std::vector<std::uint64_t> objects = References(f, 97, 331);
    w.BL(static_cast<std::int32_t>(children.size()));
    w.BL(static_cast<std::int32_t>(objects.size()));
    const DxfGroup* format = f.next(4);
    std::int32_t evaluation[5];
    for (int i = 0; i < 5; ++i)
        evaluation[i] = static_cast<std::int32_t>(f.nextInteger(kEvaluationCodes[i]));
    const std::string message = f.nextString(300);
    // The data sets stand before the cached value in the groups, behind it
    // in the DWG: they are taken in a second pass over the part.
    DwgValueFields cache;
    std::string text;
    std::int32_t length = 0;
    if (f.take(7))
    {
        cache = TakeDwgValue(f);
        text = Chunked(f, 301, 9);
        length = static_cast<std::int32_t>(f.nextInteger(98));
    }
    f.part("AcDbField");
    const auto sets = static_cast<std::int32_t>(f.nextInteger(93));
    std::vector<std::pair<std::string, DwgValueFields>> data;
    for (std::int32_t i = 0; i < sets; ++i)
    {
        std::string key = f.nextString(6);
        data.emplace_back(std::move(key), TakeDwgValue(f));
    }
    // A field of the form of R2007 on keeps its format in its value.
    f.text(format ? format->text : cache.format);
    for (std::int32_t e : evaluation)
        w.BL(e);
    f.text(message);
    WriteDwgValue(f, cache);
    f.text(text);
    w.BL(length);
    w.BL(static_cast<std::int32_t>(data.size()));
    for (const auto& [key, value] : data)
    {
        f.text(key);
        WriteDwgValue(f, value);
    }
    // The children are the field's own, the rest it only points to.
    for (std::uint64_t h : children)
        f.handle(3, h);
    for (std::uint64_t h : objects)
        f.handle(4, h);
    auto object = [&](const DwgValueFields& v)
    {
        if (v.type == 64)
            f.handle(4, v.object);
    };
    object(cache);
    for (const auto& set : data)
        object(set.second);
}

constexpr DwgTypeWriter kWriters[] = {
    {"FIELD", 0, false, &Field},
};
} // namespace

std::span<const DwgTypeWriter> DwgFieldWriters() noexcept
{
    return kWriters;
}
