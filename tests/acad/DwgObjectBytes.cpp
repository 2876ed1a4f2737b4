/*
 * Builds the bytes of a single DWG object from callbacks that write the type's own data and
 * handles. Both builders run their head twice, first on a probe to measure it and then through
 * Frame for the result, so the data callback must write the same bits each time. The handles
 * callback runs once, behind the common handles. Versions before kDHL_1015 get the size in bits
 * later in the head, and entities also get the layer handle earlier.
 */
#include "DwgObjectBytes.h"

namespace
{
// The data, then the handle stream, with the size in front and the CRC
// behind.
std::vector<std::uint8_t> Frame(AcDb::AcDbDwgVersion version, const DwgWrite& head,
                                const DwgWrite& handles)
{
    DwgBitWriter w(version);
    head(w);
    handles(w);
    w.alignToByte();
    const std::vector<std::uint8_t> body = w.bytes();
    DwgBitWriter out(version);
    // The size counts the padded body alone, neither itself nor the two CRC bytes, so a reader
    // starting behind it takes exactly this many bytes.
    out.MS(static_cast<std::uint32_t>(body.size()));
    out.bytes(body.data(), body.size());
    out.RS(0); // the CRC, which the object reader does not check
    return out.bytes();
}

AcCmColor ColorOfIndex(std::int16_t index)
{
    AcCmColor color;
    color.setColorIndex(index);
    return color;
}
} // namespace

std::vector<std::uint8_t> DwgEntityBytes(AcDb::AcDbDwgVersion version, int type,
                                         std::uint64_t handle, const DwgEntityCommon& c,
                                         const DwgWrite& data, const DwgWrite& handles)
{
    const bool r14 = version < AcDb::kDHL_1015;
    std::uint64_t sizeBits = 0;
    auto head = [&](DwgBitWriter& w)
    {
        w.BS(static_cast<std::int16_t>(type));
        if (!r14)
            w.RL(static_cast<std::int32_t>(sizeBits));
        w.H(0, handle);
        w.BS(0); // no extended data
        w.B(c.graphics.has_value());
        if (c.graphics)
        {
            w.RL(static_cast<std::int32_t>(
                c.graphicsSize.value_or(static_cast<std::uint32_t>(c.graphics->size()))));
            w.bytes(reinterpret_cast<const std::uint8_t*>(c.graphics->data()), c.graphics->size());
        }
        if (r14)
            w.RL(static_cast<std::int32_t>(sizeBits));
        w.BB(c.entityMode);
        w.BL(0); // reactors
        if (r14)
            w.B(true); // linetype by layer
        w.B(c.linksDefault);
        w.CMC(ColorOfIndex(c.color));
        w.BD(1.0);
        if (!r14)
        {
            w.BB(0); // linetype by layer
            w.BB(0); // plot style by layer
        }
        w.BS(0); // visible
        if (!r14)
            w.RC(29); // line weight by layer
        data(w);
    };
    // A first writing measures the data; the size in bits is of fixed width.
    {
        DwgBitWriter probe(version);
        // sizeBits is still 0 here; head holds it by reference, so its second run writes the
        // measured value. The handle stream stays outside the measure.
        head(probe);
        sizeBits = probe.bitPosition();
    }
    auto all = [&](DwgBitWriter& w)
    {
        // Handles are told apart by position alone, so these conditions must match what the head
        // wrote: the mode for the owner, the links flag for the neighbours.
        if (c.entityMode == 0)
            w.H(4, c.owner);
        w.H(3, 0); // no extension dictionary
        if (r14)
            w.H(5, c.layer);
        if (!c.linksDefault)
        {
            w.H(4, c.previous);
            w.H(4, c.next);
        }
        if (!r14)
            w.H(5, c.layer);
        // An empty std::function throws when called, so the default is skipped here; data has no
        // such default and must be given.
        if (handles)
            handles(w);
    };
    return Frame(version, head, all);
}

std::vector<std::uint8_t> DwgObjectBytes(AcDb::AcDbDwgVersion version, int type,
                                         std::uint64_t handle, std::uint64_t owner,
                                         const DwgWrite& data, const DwgWrite& handles)
{
    const bool r14 = version < AcDb::kDHL_1015;
    std::uint64_t sizeBits = 0;
    auto head = [&](DwgBitWriter& w)
    {
        w.BS(static_cast<std::int16_t>(type));
        if (!r14)
            w.RL(static_cast<std::int32_t>(sizeBits));
        w.H(0, handle);
        w.BS(0);
        if (r14)
            w.RL(static_cast<std::int32_t>(sizeBits));
        w.BL(0);
        data(w);
    };
    {
        DwgBitWriter probe(version);
        head(probe);
        sizeBits = probe.bitPosition();
    }
    auto all = [&](DwgBitWriter& w)
    {
        w.H(4, owner);
        w.H(3, 0);
        if (handles)
            handles(w);
    };
    return Frame(version, head, all);
}
