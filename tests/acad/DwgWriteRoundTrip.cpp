#include "DwgWriteRoundTrip.h"

#include "DwgSampleDxf.h"

#include "acad/DwgFileR13.h"
#include "acad/DwgObjectDecoder.h"
#include "acad/DwgObjectEncoder.h"
#include "acad/DwgReadError.h"
#include "acad/DwgTypeWriters.h"
#include "acad/DxfFile.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace
{
std::string Describe(const DxfGroup& g)
{
    std::ostringstream s;
    s << g.code << " ";
    if (g.IsText())
        s << '"' << g.text << '"';
    else
        s << g.AsReal();
    return s.str();
}

// The first difference of two readings of one object; empty for none.
std::string Difference(const DwgObjectRecord& a, const DwgObjectRecord& b)
{
    if (a.type != b.type)
        return "type " + std::to_string(a.type) + " became " + std::to_string(b.type);
    const std::size_t n = std::min(a.groups.size(), b.groups.size());
    for (std::size_t i = 0; i < n; ++i)
        if (!SameValue(b.groups[i], a.groups[i]))
            return "group " + std::to_string(i) + ": " + Describe(a.groups[i]) + " became " +
                   Describe(b.groups[i]);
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
    DwgFileR13 file;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (ReadWholeFile(path.c_str(), bytes) != Acad::eOk ||
        (data = reinterpret_cast<const std::uint8_t*>(bytes.data()),
         file.read(data, bytes.size()) != Acad::eOk))
    {
        result.failures.push_back(path + " does not read");
        return result;
    }
    std::vector<DwgClassEntry> classes;
    for (const DwgClass& c : file.classes())
        classes.push_back({c.number, c.dxfName, c.isEntity()});
    const DwgObjectDecoder decoder(file.version(), classes, file.codePage());
    const DwgObjectEncoder encoder(file.version(), file.codePage());
    for (const DwgObjectLocation& at : file.objects())
    {
        DwgObjectRecord first;
        try
        {
            first = decoder.decode(data + at.offset, bytes.size() - at.offset);
        }
        catch (const DwgReadError&)
        {
            continue; // what the reader skips is not the writer's
        }
        if (!FindDwgWriter(first.dxfName) ||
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
