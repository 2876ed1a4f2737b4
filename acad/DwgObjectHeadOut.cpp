/*
 * Turns an object's DXF groups back into the values that stand around its own fields in a DWG
 * file, and marks which groups are the object's own. One cursor runs forward over the groups:
 * first the handle, applications' lists and owner, then the AcDbEntity part, then the own groups,
 * which are left as an index range, and last the extended data from the first 1001 on. Each
 * application's extended data is packed into raw bytes, and records are resolved to handles on the
 * way. Data the format cannot hold is refused by throwing std::invalid_argument.
 */
#include "acad/DwgObjectHeadOut.h"

#include "acad/AcDbObjectId.h"
#include "acad/AcDbSymbolTableRecord.h"
#include "acad/DwgFileR13.h"
#include "acad/DxfText.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace
{
// Resolves the groups that refer to records. It keeps a reference to the record, so it must not
// outlive it.
class GroupsReader
{
public:
    GroupsReader(const DwgObjectRecord& record, const AcDbDatabase* database)
        : m_record(record), m_database(database)
    {
    }

    // The handle of a record named by the group (by handle for a decoded
    // object), 0 for none.
    std::uint64_t Named(const DxfGroup& g, std::string_view table) const
    {
        if (!g.IsText() || g.text.empty())
            return 0;
        // The code decides how the text is read, not the text itself: "1F" under a code in
        // handleNames is the handle 0x1F, and under another code it is a record with the name 1F.
        // The database is used only for the second.
        if (m_record.handleNames.contains(g.code))
            return ParseDxfHandle(g.text);
        return FindNamedRecord(m_database, table, g.text).handle();
    }

private:
    const DwgObjectRecord& m_record;
    const AcDbDatabase* m_database;
};

// The number the file gives the code page of an extended data text.
std::uint16_t CodePageNumber(unsigned codePage)
{
    // A code page with no positive number is written as 0.
    const int number = DwgCodePageNumber(("ANSI_" + std::to_string(codePage)).c_str());
    return static_cast<std::uint16_t>(number > 0 ? number : 0);
}

void Append(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    // Low byte first: 300 in two bytes gives 0x2C, 0x01. Bits above the given count of bytes are
    // dropped.
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void AppendReal(std::vector<std::uint8_t>& out, double value)
{
    Append(out, std::bit_cast<std::uint64_t>(value), 8);
}

// One application's extended data, from the group behind its 1001 to the
// next 1001, as the file stores it: a byte of the code less 1000, then the
// value in raw form.
std::vector<std::uint8_t> ExtendedDataBytes(std::span<const DxfGroup> groups, unsigned codePage,
                                            bool unicode)
{
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < groups.size(); ++i)
    {
        const DxfGroup& g = groups[i];
        // The code less 1000 has to fit the one byte written for it. Codes inside the range that
        // have no case below, such as 1006, still throw at the default.
        if (g.code < 1000 || g.code > 1071)
            throw std::invalid_argument("extended data of code " + std::to_string(g.code));
        const int code = g.code;
        // A point's y and z follow under their own codes.
        if (code >= 1020 && code <= 1033)
            continue;
        out.push_back(static_cast<std::uint8_t>(code - 1000));
        switch (code)
        {
        case 1000:
        {
            if (unicode)
                throw std::invalid_argument("unicode extended data is not written");
            // The limit of 255 applies to the encoded bytes, since the length is stored in a
            // single byte. The order is length, code page number, text, as ExtendedDataParser
            // reads it back.
            const std::string text = EncodeDxfText(g.text, codePage);
            if (text.size() > 255)
                throw std::invalid_argument("an extended data text past 255 bytes");
            out.push_back(static_cast<std::uint8_t>(text.size()));
            Append(out, CodePageNumber(codePage), 2);
            out.insert(out.end(), text.begin(), text.end());
            break;
        }
        case 1002:
            out.push_back(g.text == "}" ? 1 : 0);
            break;
        case 1003:
        case 1005:
            Append(out, ParseDxfHandle(g.text), 8);
            break;
        case 1004:
            if (g.text.size() > 255)
                throw std::invalid_argument("an extended data chunk past 255 bytes");
            out.push_back(static_cast<std::uint8_t>(g.text.size()));
            out.insert(out.end(), g.text.begin(), g.text.end());
            break;
        case 1010:
        case 1011:
        case 1012:
        case 1013:
        {
            // All three reals are written under the one code byte. For 1011 the y is taken from
            // the next group if it is a 1021 and the z from the one after if it is a 1031; one
            // that is not in its place is written as 0. The index stays on the x, and the loop
            // then skips the y and z by their codes.
            double xyz[3] = {g.AsReal(), 0, 0};
            for (int axis = 1; axis < 3; ++axis)
                if (i + axis < groups.size() && groups[i + axis].code == code + 10 * axis)
                    xyz[axis] = groups[i + axis].AsReal();
            for (double v : xyz)
                AppendReal(out, v);
            break;
        }
        case 1040:
        case 1041:
        case 1042:
            AppendReal(out, g.AsReal());
            break;
        case 1070:
            // The unsigned cast keeps the two's complement bits, so -1 becomes FF FF and the
            // parser's signed cast gives -1 again.
            Append(out, static_cast<std::uint16_t>(g.AsInt()), 2);
            break;
        case 1071:
            Append(out, static_cast<std::uint32_t>(g.AsInt()), 4);
            break;
        default:
            throw std::invalid_argument("extended data of code " + std::to_string(code));
        }
    }
    // The limit is on one application's bytes together, not on the object's whole extended data.
    if (out.size() > 0x7FFF)
        throw std::invalid_argument("extended data past its size");
    return out;
}

// The graphics behind their size group at `at`: the 310 chunks that follow
// it; `at` is left on the last of them.
void TakeGraphics(const std::vector<DxfGroup>& g, std::size_t& at, DwgObjectHeadValues& head)
{
    // The bytes come from the chunks alone; the number in the size group is not compared with
    // them. Stopping on the last chunk lets the caller's own increment move to the group behind
    // it.
    head.hasGraphics = true;
    head.graphics.clear();
    while (at + 1 < g.size() && g[at + 1].code == 310)
        head.graphics += g[++at].text;
}
} // namespace

// The groups must stand in file order, as each step starts where the one before stopped. ownBegin
// and ownEnd are indices into record.groups, end exclusive, so they hold only while that vector is
// unchanged.
DwgObjectGroupsOut DwgSplitObjectGroups(const DwgObjectRecord& record, const AcDbDatabase* database,
                                        AcDb::AcDbDwgVersion version, unsigned codePage)
{
    const GroupsReader names(record, database);
    const std::vector<DxfGroup>& g = record.groups;
    DwgObjectGroupsOut split;
    DwgObjectHeadValues& head = split.head;
    head.owner = record.owner;
    head.space = record.space;
    // A colour book's colour names its colour object.
    for (const auto& [at, object] : record.trueColorsOf)
        head.colorBook = object;
    head.linksDefault = record.linksDefault;
    head.previous = record.previous;
    head.next = record.next;

    std::size_t i = 0;
    // The handle, the applications' groups and the owner.
    for (; i < g.size(); ++i)
    {
        if (g[i].code == 5 || g[i].code == 105)
            continue;
        if (g[i].code == 102 && g[i].IsText() && g[i].text.starts_with("{"))
        {
            const bool reactors = g[i].text == "{ACAD_REACTORS";
            const bool xdictionary = g[i].text == "{ACAD_XDICTIONARY";
            // The inner loop stops on the closing "}", which the outer increment then steps over.
            // Lists of other applications are passed over without being kept, and a list that is
            // never closed runs to the end of the groups.
            for (++i; i < g.size() && !g[i].Is(102, "}"); ++i)
                if (reactors && g[i].code == 330)
                    head.reactors.push_back(ParseDxfHandle(g[i].text));
                else if (xdictionary && g[i].code == 360)
                    head.xdictionary = ParseDxfHandle(g[i].text);
            continue;
        }
        if (g[i].code == 330)
        {
            // Outside a list a 330 is the owner, and it replaces the one taken from the record
            // above.
            head.owner = ParseDxfHandle(g[i].text);
            continue;
        }
        break;
    }

    if (record.entity && i < g.size() && g[i].Is(100, "AcDbEntity"))
    {
        // An entity part without a group 6 is by layer, which is flag 0.
        head.linetypeFlags = 0;
        for (++i; i < g.size() && g[i].code != 100 && g[i].code != 1001; ++i)
        {
            const DxfGroup& e = g[i];
            switch (e.code)
            {
            case 8:
                head.layer = names.Named(e, "LAYER");
                break;
            case 6:
            {
                // Flag 3 means that a handle is given, so it is set only when the record is found;
                // otherwise the linetype falls back to by layer. "CONTINUOUS" from R2000 on gives
                // flag 2 and no handle, while for R14 it is looked up in LTYPE like other names.
                const std::string name = FoldName(e.text);
                head.linetype = 0;
                if (name == "BYLAYER")
                    head.linetypeFlags = 0;
                else if (name == "BYBLOCK" && version >= AcDb::kDHL_1015)
                    head.linetypeFlags = 1;
                else if (name == "CONTINUOUS" && version >= AcDb::kDHL_1015 &&
                         !record.handleNames.contains(6))
                    head.linetypeFlags = 2;
                else
                {
                    head.linetype = names.Named(e, "LTYPE");
                    head.linetypeFlags = head.linetype != 0 ? 3 : 0;
                }
                break;
            }
            case 62:
                head.color = static_cast<std::int16_t>(e.AsInt());
                break;
            case 420:
                // -1: none, or a colour book's colour the colour object holds.
                if (version >= AcDb::kDHL_1018 && e.AsInt() >= 0)
                    head.trueColor = static_cast<std::int32_t>(e.AsInt() & 0xFFFFFF);
                break;
            case 440:
                if (version >= AcDb::kDHL_1018)
                    head.transparency = e.AsInt() & 0xFFFFFFFF;
                break;
            case 370:
                head.lineWeight = static_cast<int>(e.AsInt());
                break;
            case 48:
                head.linetypeScale = e.AsReal();
                break;
            case 60:
                head.invisible = e.AsInt() != 0;
                break;
            case 390:
                head.plotStyle = ParseDxfHandle(e.text);
                break;
            case 92:
            case 160:
                TakeGraphics(g, i, head);
                break;
            // Other groups leave the head as it is; a 67, for one, is not needed because the space
            // came from the record.
            default:
                break;
            }
        }
    }
    split.ownBegin = i;
    std::size_t end = i;
    while (end < g.size() && g[end].code != 1001)
        ++end;
    split.ownEnd = end;
    // A proxy entity's graphics stand in its own part, as a DXF file puts
    // them.
    if (record.dxfName == "ACAD_PROXY_ENTITY")
        for (std::size_t at = split.ownBegin; at < end; ++at)
            if (g[at].code == 92 || g[at].code == 160)
            {
                // The groups are only copied from here: the own range still includes them, and
                // just the first size group counts.
                TakeGraphics(g, at, head);
                break;
            }

    // Extended data, one application from each 1001.
    for (std::size_t at = end; at < g.size();)
    {
        // With a 1001 at 40 and the next at 45, the application is named by 40 and its data are
        // the four groups 41 to 44.
        std::size_t stop = at + 1;
        while (stop < g.size() && g[stop].code != 1001)
            ++stop;
        DwgExtendedData data;
        data.application = names.Named(g[at], "APPID");
        data.bytes = ExtendedDataBytes(std::span(g).subspan(at + 1, stop - at - 1), codePage,
                                       version >= AcDb::kDHL_1021);
        // An application that resolves to no record is left out with its data. Its bytes are built
        // before this test, so bad groups throw even then.
        if (data.application != 0)
            head.xdata.push_back(std::move(data));
        at = stop;
    }
    return split;
}
