// Proxy entities and objects written in DWG from the groups their reading
// (or a DXF file) gives: the class ids and drawing format, the data's bits,
// and the references under the handle codes of their kinds. A proxy
// entity's graphics are the common data's, which the encoder writes.

#include "acad/DwgObjectFieldsOut.h"
#include "acad/DwgTypeWriters.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using F = DwgObjectFieldsOut;

// The handle code of a reference by its DXF code.
std::uint8_t HandleCode(int dxfCode)
{
    switch (dxfCode)
    {
    case 350:
        return 2; // soft owner
    case 360:
        return 3; // hard owner
    case 340:
        return 5; // hard pointer
    default:
        return 4; // soft pointer
    }
}

// The 310 chunks at the cursor.
std::string Chunks(F& f)
{
    std::string bytes;
    while (const DxfGroup* chunk = f.next(310))
        bytes += chunk->text;
    return bytes;
}

void Proxy(F& f, bool entity)
{
    f.part(entity ? "AcDbProxyEntity" : "AcDbProxyObject");
    (void)f.integer(90);
    const std::int64_t classId = f.integer(91, 500);
    if (entity && (f.take(92) || f.take(160)))
        (void)Chunks(f);
    const DxfGroup* size = f.take(93);
    const std::int64_t bits = size ? size->AsInt() : 0;
    const std::string data = Chunks(f);
    if (bits < 0 || static_cast<std::uint64_t>(bits) > std::uint64_t(data.size()) * 8)
        throw std::invalid_argument("proxy data shorter than its size in bits");
    struct Reference
    {
        std::uint8_t code;
        std::uint64_t handle;
    };
    std::vector<Reference> references;
    for (int code = f.peekCode(); code == 330 || code == 340 || code == 350 || code == 360;
         code = f.peekCode())
        references.push_back({HandleCode(code), f.nextReference(code)});
    const std::int64_t format = f.integer(95);
    const bool dxfFormat = f.integer(70) != 0;

    DwgBitWriter& w = f.w();
    if (!f.r14())
    {
        w.BL(static_cast<std::int32_t>(classId));
        w.BL(static_cast<std::int32_t>(format));
        w.B(dxfFormat);
    }
    const auto whole = static_cast<std::size_t>(bits / 8);
    w.bytes(reinterpret_cast<const std::uint8_t*>(data.data()), whole);
    for (unsigned i = 0; i < bits % 8; ++i)
        w.B((static_cast<unsigned char>(data[whole]) >> (7 - i)) & 1);
    f.commonHandles();
    for (const Reference& r : references)
        f.handle(r.code, r.handle);
}

void ProxyEntity(F& f)
{
    Proxy(f, true);
}

void ProxyObject(F& f)
{
    Proxy(f, false);
}

constexpr DwgTypeWriter kWriters[] = {
    {"ACAD_PROXY_ENTITY", 0x1F2, true, &ProxyEntity},
    {"ACAD_PROXY_OBJECT", 0x1F3, false, &ProxyObject},
};
} // namespace

std::span<const DwgTypeWriter> DwgProxyWriters() noexcept
{
    return kWriters;
}
