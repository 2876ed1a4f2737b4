#include "DwgWriteRoundTrip.h"

#include "DwgSampleDxf.h"
#include "DwgWrittenObject.h"

#include "acad/DwgFileR13.h"
#include "acad/DwgFileR18.h"
#include "acad/DwgObjectDecoder.h"
#include "acad/DwgObjectEncoder.h"
#include "acad/DwgReadError.h"
#include "acad/DwgTypeWriters.h"
#include "acad/DxfFile.h"

#include <algorithm>
#include <stdexcept>

namespace
{
// The first difference of two readings of one object; empty for none.
std::string Difference(const DwgObjectRecord& a, const DwgObjectRecord& b)
{
    if (a.type != b.type)
        return "type " + std::to_string(a.type) + " became " + std::to_string(b.type);
    const std::size_t n = std::min(a.groups.size(), b.groups.size());
    for (std::size_t i = 0; i < n; ++i)
        if (!SameValue(b.groups[i], a.groups[i]))
            return "group " + std::to_string(i) + ": " + DescribeDxfGroup(a.groups[i]) +
                   " became " + DescribeDxfGroup(b.groups[i]);
    if (a.groups.size() != b.groups.size())
        return std::to_string(a.groups.size()) + " groups became " +
               std::to_string(b.groups.size());
    if (a.owned != b.owned || a.first != b.first || a.last != b.last ||
        a.blockBegin != b.blockBegin || a.blockEnd != b.blockEnd || a.seqEnd != b.seqEnd)
        return "the links it keeps";
    if (a.owner != b.owner || a.space != b.space || a.previous != b.previous || a.next != b.next)
        return "its owner or chain";
    return {};
}
} // namespace

DwgRoundTrip RoundTripSampleObjects(const std::string& path,
                                    std::span<const std::string_view> types)
{
    DwgRoundTrip result;
    std::string bytes;
    if (ReadWholeFile(path.c_str(), bytes) != Acad::eOk)
    {
        result.failures.push_back(path + " does not read");
        return result;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // R2004 on stands in the paged container, whose objects the file's
    // streams give; before, in the linear file.
    const bool paged = bytes.size() >= 6 && bytes.compare(0, 6, "AC1018") >= 0;
    DwgFileR13 linear;
    DwgFileR18 container;
    const Acad::ErrorStatus read =
        paged ? container.read(data, bytes.size()) : linear.read(data, bytes.size());
    if (read != Acad::eOk)
    {
        result.failures.push_back(path + " does not read");
        return result;
    }
    const AcDb::AcDbDwgVersion version = paged ? container.version() : linear.version();
    const unsigned codePage = paged ? container.codePage() : linear.codePage();
    const std::vector<DwgObjectLocation>& objects = paged ? container.objects() : linear.objects();
    std::vector<DwgClassEntry> classes;
    for (const DwgClass& c : paged ? container.classes() : linear.classes())
        classes.push_back({c.number, c.dxfName, c.isEntity()});
    const DwgObjectDecoder decoder(version, classes, codePage);
    const DwgObjectEncoder encoder(version, codePage);
    for (std::size_t i = 0; i < objects.size(); ++i)
    {
        DwgObjectRecord first;
        try
        {
            if (paged)
            {
                DwgObjectStreams streams = container.objectStreams(i);
                first = decoder.decodeStreams(streams.data, streams.strings, streams.handles);
            }
            else
                first = decoder.decode(data + objects[i].offset, bytes.size() - objects[i].offset);
        }
        catch (const DwgReadError&)
        {
            continue; // what the reader skips is not the writer's
        }
        // An object whose own fields were not read keeps its bits, which no
        // writer writes.
        if (!FindDwgWriter(first.dxfName) || !first.data.empty() ||
            (!types.empty() && std::find(types.begin(), types.end(), first.dxfName) == types.end()))
            continue;
        ++result.compared;
        const std::string which = FormatDxfHandle(first.handle) + " " + first.dxfName + ": ";
        // A decoded object names the applications of its extended data by
        // handle.
        DwgObjectRecord given = first;
        given.handleNames.push_back(1001);
        try
        {
            const DwgEncodedObject encoded =
                encoder.encodeRecord(given, nullptr, first.type >= 500 ? first.type : 0);
            const DwgObjectRecord second =
                decoder.decodeAt(encoded.data.data(), encoded.data.size(), 0);
            if (std::string d = Difference(first, second); !d.empty())
                result.failures.push_back(which + d);
        }
        catch (const std::exception& e)
        {
            result.failures.push_back(which + e.what());
        }
    }
    return result;
}
