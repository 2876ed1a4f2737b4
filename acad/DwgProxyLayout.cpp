// Proxy entities and objects in DWG, read into the groups a DXF file gives
// them: the class ids, the drawing format the data was written in, a proxy
// entity's graphics (in its own part, not its entity part), the data's bits
// as they stand up to the handles, and every reference behind the common
// ones under the code of its kind.

#include "acad/DwgObjectFields.h"
#include "acad/DwgObjectHead.h"
#include "acad/DwgTypeLayouts.h"

namespace
{
using F = DwgObjectFields;

// The DXF code of a reference by its handle code: soft and hard owners,
// hard pointers, and soft pointers (relative handles among them).
int ReferenceCode(std::uint8_t handleCode)
{
    switch (handleCode)
    {
    case 2:
        return 350;
    case 3:
        return 360;
    case 5:
        return 340;
    default:
        return 330;
    }
}

// The bits from the reader's position to its limit, the last byte filled
// from its high bit.
std::string DataBits(DwgBitReader& r, std::uint64_t bits)
{
    std::string bytes(static_cast<std::size_t>((bits + 7) / 8), '\0');
    const auto whole = static_cast<std::size_t>(bits / 8);
    r.bytes(reinterpret_cast<std::uint8_t*>(bytes.data()), whole);
    for (unsigned i = 0; i < bits % 8; ++i)
        if (r.B())
            bytes[whole] = static_cast<char>(bytes[whole] | (0x80 >> i));
    return bytes;
}

void Proxy(F& f, bool entity)
{
    DwgBitReader& r = f.r();
    f.marker(entity ? "AcDbProxyEntity" : "AcDbProxyObject");
    f.integer(90, entity ? 498 : 499);
    std::int64_t format = 0;
    bool dxfFormat = false;
    if (!f.r14())
    {
        f.integer(91, r.BL());
        if (f.version() >= AcDb::kDHL_1032)
        {
            const auto release = static_cast<std::uint32_t>(r.BL());
            const auto maintenance = static_cast<std::uint32_t>(r.BL());
            format = static_cast<std::int64_t>(release | maintenance << 16);
        }
        else
            format = static_cast<std::uint32_t>(r.BL());
        dxfFormat = r.B();
    }
    if (entity)
        AppendProxyGraphicsGroups(f.record().groups, f.head().takeGraphics(), f.version());
    const std::uint64_t bits = r.bitsLeft();
    f.integer(93, static_cast<std::int64_t>(bits));
    AppendDxfChunks(f.record().groups, DataBits(r, bits));

    f.commonHandles();
    // As many references as the handle stream holds; what is left behind
    // the last is its padding, short of a handle.
    DwgBitReader& handles = f.in().handles();
    while (handles.bitsLeft() >= 8)
    {
        const std::uint64_t at = handles.bitPosition();
        const std::uint8_t code = handles.H().code;
        handles.setBitPosition(at);
        f.reference(ReferenceCode(code), f.handle());
    }
    f.integer(94, 0);
    if (!f.r14())
    {
        f.integer(95, format);
        f.integer(70, dxfFormat ? 1 : 0);
    }
}

void ProxyEntity(F& f)
{
    Proxy(f, true);
}

void ProxyObject(F& f)
{
    Proxy(f, false);
}

constexpr DwgTypeLayout kLayouts[] = {
    {0x1F2, "ACAD_PROXY_ENTITY", true, &ProxyEntity},
    {0x1F3, "ACAD_PROXY_OBJECT", false, &ProxyObject},
};
} // namespace

std::span<const DwgTypeLayout> DwgProxyLayouts() noexcept
{
    return kLayouts;
}
