/*
 * Builds the byte runs of a DWG file's sections in memory, appending to a caller's vector or
 * returning a new one. Sorting comes first: the list of pointers it gives in handle order supplies
 * the largest handle for the header's seed, and the order in which the objects are appended.
 * Appending the objects yields their offsets, and the object map then needs that same list and
 * those offsets, matched index by index. The pointers lead into the caller's objects, which must
 * stay in place until the map is written.
 */
#include "acad/DwgSectionsOut.h"

#include "acad/DwgBitWriter.h"
#include "acad/DwgCrc.h"
#include "acad/DwgFileR13Writer.h"
#include "acad/DwgLittleEndian.h"

#include <algorithm>
#include <cmath>

namespace
{
// Counts a run's two size bytes but not its CRC, so entries may fill 2030 bytes and a full run
// takes 2034 in the output.
constexpr std::size_t kMostMapSection = 2032;

} // namespace

std::vector<std::uint8_t> DwgAuxHeader(AcDb::AcDbDwgVersion version, double created, double updated,
                                       std::uint64_t handSeed)
{
    std::vector<std::uint8_t> out = {0xFF, 0x77, 0x01};
    const auto release = static_cast<std::uint16_t>(version);
    auto rs = [&out](std::uint16_t v) { DwgAppend16(out, v); };
    auto rl = [&out](std::uint32_t v) { DwgAppend32(out, v); };
    // A date becomes two 32-bit numbers, whole days and then the milliseconds into the day:
    // 2451545.25 gives 2451545 and 21600000.
    auto date = [&](double julian)
    {
        const double days = std::floor(std::isfinite(julian) ? julian : 0.0);
        rl(static_cast<std::uint32_t>(days));
        rl(static_cast<std::uint32_t>(std::round((julian - days) * 86400000.0)));
    };
    rs(release);
    rs(0);
    rl(1); // saves
    rl(0xFFFFFFFF);
    rs(1);
    rs(0);
    rl(0);
    for (int i = 0; i < 2; ++i)
    {
        rs(release);
        rs(0);
    }
    for (std::uint16_t v : {0x0005, 0x0893, 0x0005, 0x0893, 0x0000, 0x0001})
        rs(v);
    for (int i = 0; i < 5; ++i)
        rl(0);
    date(created);
    date(updated);
    // A seed of 0x7FFFFFFF or more is written as all ones rather than cut to its low 32 bits.
    rl(handSeed < 0x7FFFFFFF ? static_cast<std::uint32_t>(handSeed) : 0xFFFFFFFF);
    rl(0); // no educational plot stamp
    rs(0);
    rs(1);
    for (int i = 0; i < 3; ++i)
        rl(0);
    rl(1);
    for (int i = 0; i < 4; ++i)
        rl(0);
    return out;
}

void DwgWriteClassEntry(DwgBitWriter& w, const DwgClass& c, int number)
{
    w.BS(static_cast<std::int16_t>(number));
    w.BS(static_cast<std::int16_t>(c.proxyFlags));
    w.TV(c.appName);
    w.TV(c.cppName);
    w.TV(c.dxfName);
    w.B(c.wasZombie);
    w.BS(c.itemClassId);
}

void DwgAppendFramed(std::vector<std::uint8_t>& out, const DwgSentinel& begin,
                     const std::vector<std::uint8_t>& data, const DwgSentinel& end)
{
    DwgAppendSentinel(out, begin);
    // Kept as an index because the appends below may move the vector's storage. Taken after the
    // opening sentinel, it leaves both sentinels out of the CRC.
    const std::size_t sizeAt = out.size();
    DwgAppend32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    DwgAppend16(out, DwgCrc8(0xC0C1, out.data() + sizeAt, out.size() - sizeAt));
    DwgAppendSentinel(out, end);
}

std::vector<std::uint64_t> DwgAppendObjects(std::vector<std::uint8_t>& out,
                                            const std::vector<const DwgEncodedObject*>& objects,
                                            AcDb::AcDbDwgVersion version)
{
    std::vector<std::uint64_t> offsets;
    offsets.reserve(objects.size());
    for (const auto* o : objects)
    {
        // The offset is that of the size field, counted from the start of out, so whatever out
        // already holds shifts it. With 100 bytes there, an object of 10 bytes behind a two-byte
        // size is at 100 and the next at 114.
        offsets.push_back(out.size());
        DwgBitWriter size(version);
        size.MS(static_cast<std::uint32_t>(o->data.size()));
        const std::size_t start = out.size();
        out.insert(out.end(), size.bytes().begin(), size.bytes().end());
        out.insert(out.end(), o->data.begin(), o->data.end());
        DwgAppend16(out, DwgCrc8(0xC0C1, out.data() + start, out.size() - start));
    }
    return offsets;
}

void DwgAppendObjectMap(std::vector<std::uint8_t>& out,
                        const std::vector<const DwgEncodedObject*>& objects,
                        const std::vector<std::uint64_t>& offsets, AcDb::AcDbDwgVersion version)
{
    // Each run from handle 0 at offset 0, its size and CRC most significant
    // byte first, and an empty run at the end.
    std::size_t i = 0;
    for (;;)
    {
        DwgBitWriter section(version);
        std::uint64_t lastHandle = 0;
        std::int64_t lastOffset = 0;
        while (i < objects.size())
        {
            // Encoded apart so its length is known before it joins the run. An entry that does not
            // fit leaves i alone and is encoded again in the next run, from zero: handles 16 and
            // 18 at offsets 100 and 150 give (16, 100) and (2, 50) in one run, but (18, 150) where
            // the second opens a new one.
            DwgBitWriter entry(version);
            entry.UMC(objects[i]->handle - lastHandle);
            entry.MC(static_cast<std::int64_t>(offsets[i]) - lastOffset);
            if (section.bytes().size() + entry.bytes().size() > kMostMapSection - 2)
                break;
            section.bytes(entry.bytes().data(), entry.bytes().size());
            lastHandle = objects[i]->handle;
            lastOffset = static_cast<std::int64_t>(offsets[i]);
            ++i;
        }
        const std::size_t start = out.size();
        const std::size_t length = section.bytes().size() + 2;
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        out.push_back(static_cast<std::uint8_t>(length));
        out.insert(out.end(), section.bytes().begin(), section.bytes().end());
        const std::uint16_t crc = DwgCrc8(0xC0C1, out.data() + start, out.size() - start);
        out.push_back(static_cast<std::uint8_t>(crc >> 8));
        out.push_back(static_cast<std::uint8_t>(crc));
        // Tested only after the run is written, so the closing empty run is in the output even
        // when there are no objects.
        if (length == 2)
            return;
    }
}

Acad::ErrorStatus DwgSortObjects(const std::vector<DwgEncodedObject>& objects,
                                 std::vector<const DwgEncodedObject*>& sorted)
{
    sorted.clear();
    sorted.reserve(objects.size());
    for (const auto& o : objects)
        sorted.push_back(&o);
    std::sort(sorted.begin(), sorted.end(),
              [](const auto* a, const auto* b) { return a->handle < b->handle; });
    // Equal handles are neighbours once sorted, so comparing each with the one before finds every
    // duplicate. On failure sorted stays filled.
    for (std::size_t i = 0; i < sorted.size(); ++i)
    {
        const auto& o = *sorted[i];
        if (o.handle == 0 || o.data.empty() || o.data.size() > 0x3FFFFFFF ||
            (i > 0 && sorted[i - 1]->handle == o.handle))
            return Acad::eInvalidInput;
    }
    return Acad::eOk;
}

DwgHeaderR13 DwgHeaderToWrite(DwgHeaderR13 header,
                              const std::vector<const DwgEncodedObject*>& sorted)
{
    // Relies on the ascending order for the last handle to be the largest. With 0x2F as the
    // largest, a seed of 0x2F becomes 0x30, while 0x30 or more is kept.
    const std::uint64_t largest = sorted.empty() ? 0 : sorted.back()->handle;
    const DwgHeaderVariable* seed = header.variable("$HANDSEED");
    if (!seed || seed->values.empty() || ParseDxfHandle(seed->values[0].text) <= largest)
        header.setVariable("$HANDSEED", {DxfGroup::Text(5, FormatDxfHandle(largest + 1))});
    return header;
}

std::int64_t DwgHeaderInteger(const DwgHeaderR13& header, const char* name, std::int64_t def)
{
    const DwgHeaderVariable* v = header.variable(name);
    return v && !v->values.empty() ? v->values[0].AsInt() : def;
}

int DwgHeaderCodePageNumber(const DwgHeaderR13& header)
{
    const DwgHeaderVariable* page = header.variable("$DWGCODEPAGE");
    return DwgCodePageNumber(page && !page->values.empty() ? page->values[0].text.c_str()
                                                           : nullptr);
}
