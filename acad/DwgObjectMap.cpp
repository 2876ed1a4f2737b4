#include "acad/DwgObjectMap.h"

#include "acad/DwgBitReader.h"
#include "acad/DwgCrc.h"
#include "acad/DwgReadError.h"

#include <algorithm>

Acad::ErrorStatus DwgReadObjectMap(const std::uint8_t* data, std::uint64_t start, std::uint64_t end,
                                   AcDb::AcDbDwgVersion version, std::uint64_t objectsSize,
                                   std::vector<DwgObjectLocation>& listed, bool& improper,
                                   const std::function<void(std::string)>& warn)
{
    std::uint64_t pos = start;
    bool ended = false;
    // An entry takes two bytes at least and most take three or four, and
    // an object more than eight: room for them at once, not by doubling
    // over a drawing's thousands.
    if (start < end)
        listed.reserve(listed.size() +
                       static_cast<std::size_t>(std::min((end - start) / 3, objectsSize / 8)));
    // Each run takes at least its size and CRC, so the loop ends.
    while (!ended)
    {
        if (end < pos || end - pos < 2)
            return Acad::eBadDwgHeader;
        const std::uint16_t length = static_cast<std::uint16_t>(data[pos] << 8 | data[pos + 1]);
        if (length < 2 || length > end - pos || end - pos - length < 2)
            return Acad::eBadDwgHeader;
        const std::uint16_t stored =
            static_cast<std::uint16_t>(data[pos + length] << 8 | data[pos + length + 1]);
        if (DwgCrc8(0xC0C1, data + pos, length) != stored)
            warn("the object map's CRC at " + std::to_string(pos) + " does not match");
        if (length == 2)
            ended = true;
        try
        {
            DwgBitReader r(data, static_cast<std::size_t>(pos + length), version);
            r.setBitPosition((pos + 2) * 8);
            // Handles grow (an unsigned step); locations may go back.
            std::int64_t handle = 0, location = 0;
            while (r.bitsLeft() >= 16)
            {
                const auto handleStep = static_cast<std::int64_t>(r.UMC());
                const std::int64_t locationStep = r.MC();
                handle += handleStep;
                location += locationStep;
                // An entry that repeats a handle or points outside is damage.
                if (handleStep <= 0 || location < 0 ||
                    static_cast<std::uint64_t>(location) >= objectsSize)
                {
                    improper = true;
                    continue;
                }
                DwgObjectLocation o;
                o.handle = static_cast<std::uint64_t>(handle);
                o.offset = static_cast<std::uint64_t>(location);
                listed.push_back(o);
            }
        }
        catch (const DwgReadError&)
        {
            return Acad::eBadDwgHeader;
        }
        pos += length + 2;
    }
    return Acad::eOk;
}
