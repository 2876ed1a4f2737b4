#include "acad/DwgFileR18.h"
#include "acad/DwgObjectMap.h"

#include "acad/DwgCrc.h"
#include "acad/DwgLittleEndian.h"
#include "acad/DwgPagedContainer.h"
#include "acad/DwgPreviewReader.h"
#include "acad/DwgR21Container.h"
#include "acad/DwgReadError.h"
#include "acad/DwgSentinels.h"
#include "framework/String.h"
#include "log/ErrorLog.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr std::size_t kMostWarnings = 64;
constexpr std::size_t kMostCrcWarnings = 16;

bool SentinelAt(const DwgSectionBytes& s, std::uint64_t offset,
                const DwgSentinel& sentinel) noexcept
{
    return offset <= s.size() && s.size() - offset >= sentinel.size() &&
           std::memcmp(s.data() + offset, sentinel.data(), sentinel.size()) == 0;
}

// A section of sentinel, RL size (release 2010 on, when its maintenance
// version is past 3, and from 2018 an RL of the size's high half beside it),
// data, RS CRC and sentinel.
struct Framed
{
    std::uint64_t sizeOffset = 0; // where the CRC starts
    std::uint64_t dataOffset = 0;
    std::uint64_t dataSize = 0;
};

bool HasHighSize(AcDb::AcDbDwgVersion version, std::uint8_t maintenance) noexcept
{
    return version >= AcDb::kDHL_1032 || (version >= AcDb::kDHL_1024 && maintenance > 3);
}

bool FindFramed(const DwgSectionBytes& s, const DwgSentinel& begin, bool highSize,
                Framed& out) noexcept
{
    const std::uint64_t fields = highSize ? 8 : 4;
    if (!SentinelAt(s, 0, begin) || s.size() < 16 + fields)
        return false;
    out.sizeOffset = 16;
    out.dataOffset = 16 + fields;
    out.dataSize = DwgGet32(s.data() + 16);
    if (highSize && DwgGet32(s.data() + 20) != 0)
        return false;
    return out.dataSize <= s.size() - out.dataOffset;
}

// The string stream that ends a data stream of release 2007 on, whose last
// bit before `endBit` says whether there is one: its size sits in the 16
// bits before that flag (with the 0x8000 bit, a high part in the 16 before
// those), and the stream itself before the size. Both bits are absolute;
// [begin, end) is empty at the flag when there is no string stream. Throws
// DwgReadError when the size points before `fromBit`.
void FindStringStream(DwgBitReader& r, std::uint64_t fromBit, std::uint64_t endBit,
                      std::uint64_t& begin, std::uint64_t& end)
{
    if (endBit <= fromBit)
        throw DwgReadError("DWG string stream: no flag bit");
    std::uint64_t at = endBit - 1;
    r.setBitPosition(at);
    begin = end = at;
    if (!r.B())
        return;
    if (at - fromBit < 16)
        throw DwgReadError("DWG string stream: no size");
    at -= 16;
    r.setBitPosition(at);
    std::uint64_t size = static_cast<std::uint16_t>(r.RS());
    if (size & 0x8000)
    {
        if (at - fromBit < 16)
            throw DwgReadError("DWG string stream: no high size");
        at -= 16;
        r.setBitPosition(at);
        const std::uint64_t high = static_cast<std::uint16_t>(r.RS());
        size = (size & 0x7FFF) | high << 15;
    }
    if (size > at - fromBit)
        throw DwgReadError("DWG string stream: its size is past the data");
    begin = at - size;
    end = at;
}

std::uint16_t ReadRS(const std::uint8_t* p) noexcept
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
} // namespace

void DwgFileR18::clear()
{
    *this = DwgFileR18();
}

void DwgFileR18::warn(std::string message)
{
    if (m_warnings.size() >= kMostWarnings)
    {
        ++m_moreWarnings;
        return;
    }
    CErrorLog::GetInstance().LogError(CString(("DWG: " + message).c_str()));
    m_warnings.push_back(std::move(message));
}

const DwgObjectLocation* DwgFileR18::object(std::uint64_t handle) const
{
    auto it =
        std::lower_bound(m_objects.begin(), m_objects.end(), handle,
                         [](const DwgObjectLocation& o, std::uint64_t h) { return o.handle < h; });
    return it != m_objects.end() && it->handle == handle ? &*it : nullptr;
}

Acad::ErrorStatus DwgFileR18::read(const std::uint8_t* data, std::size_t size)
{
    clear();
    if (!data)
        size = 0;
    Acad::ErrorStatus es = readSections(data, size);
    if (es != Acad::eOk && es != Acad::eDwgObjectImproperlyRead)
    {
        std::vector<std::string> warnings = std::move(m_warnings);
        clear();
        m_warnings = std::move(warnings);
    }
    return es;
}

Acad::ErrorStatus DwgFileR18::readSections(const std::uint8_t* data, std::size_t size)
{
    if (size < 0x80)
        return Acad::eBadDwgHeader;
    const std::string magic(reinterpret_cast<const char*>(data), 6);
    m_version = AcDbDwgVersionFromName(magic.c_str());
    if (m_version < AcDb::kDHL_1018)
        return magic.rfind("AC1", 0) == 0 ? Acad::eDwgNotSupported : Acad::eBadDwgHeader;
    // The plain part of the file header is laid out as in release 13.
    m_maintenance = data[11];
    m_codePageNumber = static_cast<std::int16_t>(ReadRS(data + 0x13));
    m_codePageName = DwgCodePageName(m_codePageNumber);
    m_codePage = DwgWindowsCodePage(m_codePageName);

    // Each named section's bytes, from whichever container holds them.
    DwgSectionBytes header, classes, handles, templ, aux;
    auto take = [&](auto&& get)
    {
        get("AcDb:Header", header);
        get("AcDb:Classes", classes);
        get("AcDb:Handles", handles);
        get("AcDb:AcDbObjects", m_objectsSection);
        get("AcDb:Template", templ);
        get("AcDb:AuxHeader", aux);
        get("AcDb:AcDsPrototype_1b", m_dataStorage);
    };
    if (m_version == AcDb::kDHL_1021)
    {
        DwgR21Container container;
        if (DwgR21Container::open(data, size, container) != Acad::eOk)
            return Acad::eBadDwgHeader;
        for (const auto& w : container.warnings())
            warn(w);
        take([&](const char* name, DwgSectionBytes& out)
             { out = container.takeSectionData(name); });
    }
    else
    {
        DwgPagedContainer container;
        if (container.open(std::string_view(reinterpret_cast<const char*>(data), size)) !=
            Acad::eOk)
            return Acad::eBadDwgHeader;
        take(
            [&](const char* name, DwgSectionBytes& out)
            {
                if (container.section(name) && container.sectionBytes(name, out) != Acad::eOk)
                    out.clear();
            });
        for (const auto& w : container.warnings())
            warn(w);
    }
    Acad::ErrorStatus es = readHeaderVariables(header);
    if (es == Acad::eOk)
        es = readClasses(classes);
    if (es == Acad::eOk)
        es = readObjectMap(handles);
    if (es != Acad::eOk && es != Acad::eDwgObjectImproperlyRead)
        return es;
    readTemplate(templ);
    m_auxHeader.assign(aux.begin(), aux.end());
    (void)DwgReadPreviewImage(data, size, DwgGet32(data + 0x0D), m_preview);
    return es;
}

Acad::ErrorStatus DwgFileR18::readHeaderVariables(const DwgSectionBytes& s)
{
    Framed f;
    if (!FindFramed(s, kDwgHeaderBegin, HasHighSize(m_version, m_maintenance), f))
        return Acad::eBadDwgHeader;
    const std::uint64_t end = f.dataOffset + f.dataSize;
    if (s.size() - end < 2)
        return Acad::eBadDwgHeader;
    try
    {
        DwgBitReader r(s.data(), static_cast<std::size_t>(end), m_version);
        r.setCodePage(m_codePage);
        r.setBitPosition(f.dataOffset * 8);
        if (m_version < AcDb::kDHL_1021)
            m_header.read(r);
        else
        {
            // The data's size in bits, from the section's size field on,
            // ends the data: the string stream lies before that end and the
            // handles after it.
            const std::uint64_t endBit = f.dataOffset * 8 + static_cast<std::uint32_t>(r.RL());
            if (endBit > end * 8 || endBit < r.bitPosition())
                return Acad::eBadDwgHeader;
            DwgBitReader strings = r, handles = r;
            std::uint64_t begin = 0, stringEnd = 0;
            FindStringStream(strings, r.bitPosition(), endBit, begin, stringEnd);
            strings.setBitPosition(begin);
            strings.setBitLimit(stringEnd);
            r.setBitLimit(begin);
            handles.setBitPosition(endBit);
            m_header.read(r, strings, handles);
        }
    }
    catch (const DwgReadError&)
    {
        return Acad::eBadDwgHeader;
    }
    if (DwgCrc8(0xC0C1, s.data() + f.sizeOffset, static_cast<std::size_t>(end - f.sizeOffset)) !=
        ReadRS(s.data() + end))
        warn("the header variables' CRC does not match");
    m_header.setVariable("$ACADVER", {DxfGroup::Text(1, AcDbDwgVersionName(m_version))});
    m_header.setVariable("$ACADMAINTVER", {DxfGroup::Int(70, m_maintenance)});
    m_header.setVariable("$DWGCODEPAGE", {DxfGroup::Text(3, m_codePageName)});
    return Acad::eOk;
}

Acad::ErrorStatus DwgFileR18::readClasses(const DwgSectionBytes& s)
{
    Framed f;
    if (!FindFramed(s, kDwgClassesBegin, HasHighSize(m_version, m_maintenance), f))
        return Acad::eBadDwgHeader;
    const std::uint64_t end = f.dataOffset + f.dataSize;
    if (s.size() - end < 2)
        return Acad::eBadDwgHeader;
    try
    {
        DwgBitReader r(s.data(), static_cast<std::size_t>(end), m_version);
        r.setCodePage(m_codePage);
        r.setBitPosition(f.dataOffset * 8);
        DwgBitReader strings = r;
        if (m_version >= AcDb::kDHL_1021)
        {
            // The bits of the class data, from the section's size field on;
            // the string stream ends them.
            const std::uint64_t endBit = f.dataOffset * 8 + static_cast<std::uint32_t>(r.RL());
            if (endBit > end * 8 || endBit < r.bitPosition())
                return Acad::eBadDwgHeader;
            std::uint64_t begin = 0, stringEnd = 0;
            FindStringStream(strings, r.bitPosition(), endBit, begin, stringEnd);
            strings.setBitPosition(begin);
            strings.setBitLimit(stringEnd);
            r.setBitLimit(begin);
        }
        // The highest class number, two zero bytes and a set bit.
        (void)r.BS();
        (void)r.RC();
        (void)r.RC();
        (void)r.B();
        // The smallest class: two BS, three empty texts (in the string
        // stream from 2007), a bit, a BS, a BL, two BS and two BL.
        const std::uint64_t smallest =
            2 + 2 + (m_version >= AcDb::kDHL_1021 ? 0 : 3 * 2) + 1 + 2 + 2 + 2 + 2 + 2 + 2;
        while (r.bitsLeft() >= smallest)
        {
            DwgClass c;
            c.number = r.BS();
            c.proxyFlags = static_cast<std::uint16_t>(r.BS());
            DwgBitReader& texts = m_version >= AcDb::kDHL_1021 ? strings : r;
            c.appName = texts.T();
            c.cppName = texts.T();
            c.dxfName = texts.T();
            c.wasZombie = r.B();
            c.itemClassId = r.BS();
            (void)r.BL(); // the count of its objects
            (void)r.BL(); // the release and maintenance version that made it
            (void)r.BL();
            (void)r.BL();
            (void)r.BL();
            m_classes.push_back(std::move(c));
        }
    }
    catch (const DwgReadError&)
    {
        return Acad::eBadDwgHeader;
    }
    if (DwgCrc8(0xC0C1, s.data() + f.sizeOffset, static_cast<std::size_t>(end - f.sizeOffset)) !=
        ReadRS(s.data() + end))
        warn("the classes' CRC does not match");
    return Acad::eOk;
}

Acad::ErrorStatus DwgFileR18::readObjectMap(const DwgSectionBytes& s)
{
    const DwgSectionBytes& objects = m_objectsSection;
    const std::size_t size = objects.size();
    bool improper = false;
    std::size_t badCrcs = 0;
    std::vector<DwgObjectLocation> listed;
    if (const Acad::ErrorStatus es =
            DwgReadObjectMap(s.data(), 0, s.size(), m_version, size, listed, improper,
                             [this](std::string text) { warn(std::move(text)); });
        es != Acad::eOk)
        return es;
    m_objects.reserve(listed.size());
    m_bounds.reserve(listed.size());
    for (DwgObjectLocation o : listed)
    {
        if (!m_objects.empty() && o.handle <= m_objects.back().handle)
        {
            improper = true;
            continue;
        }
        DwgObjectStreamBounds b;
        try
        {
            DwgBitReader r(objects.data(), size, m_version);
            r.setBitPosition(o.offset * 8);
            o.size = r.MS();
            std::uint64_t handleBits = 0;
            if (m_version >= AcDb::kDHL_1024)
                handleBits = r.UMC();
            o.dataOffset = r.bitPosition() / 8;
            if (o.size < 1 || o.size > size - o.dataOffset || size - o.dataOffset - o.size < 2)
            {
                improper = true;
                continue;
            }
            const std::uint64_t start = o.dataOffset * 8, limit = start + o.size * 8ull;
            r.setBitLimit(limit);
            if (m_version >= AcDb::kDHL_1024)
            {
                // A bit pair, then one byte, one byte above 0x1F0 or two.
                switch (r.BB())
                {
                case 0:
                    o.type = r.RC();
                    break;
                case 1:
                    o.type = static_cast<std::int16_t>(0x1F0 + r.RC());
                    break;
                default:
                    o.type = r.RS();
                    break;
                }
                if (handleBits > o.size * 8ull)
                    throw DwgReadError("DWG object: its handles are larger than it");
                b.handleBegin = o.size * 8ull - handleBits;
            }
            else
            {
                o.type = r.BS();
                // The bits before the handles, counted from the data's start.
                b.handleBegin = static_cast<std::uint32_t>(r.RL());
                if (b.handleBegin > o.size * 8ull)
                    throw DwgReadError("DWG object: its handles start past its end");
            }
            b.handleEnd = o.size * 8ull;
            b.dataEnd = b.stringBegin = b.stringEnd = b.handleBegin;
            if (m_version >= AcDb::kDHL_1021)
            {
                const std::uint64_t from = r.bitPosition();
                std::uint64_t begin = 0, end = 0;
                FindStringStream(r, from, start + b.handleBegin, begin, end);
                b.stringBegin = begin - start;
                b.stringEnd = end - start;
                b.dataEnd = b.stringBegin;
            }
        }
        catch (const DwgReadError&)
        {
            improper = true;
            continue;
        }
        const std::uint64_t crcAt = o.dataOffset + o.size;
        if (DwgCrc8(0xC0C1, objects.data() + o.offset,
                    static_cast<std::size_t>(crcAt - o.offset)) != ReadRS(objects.data() + crcAt))
        {
            if (++badCrcs <= kMostCrcWarnings)
                warn("the CRC of object " + FormatDxfHandle(o.handle) + " does not match");
        }
        m_objects.push_back(o);
        m_bounds.push_back(b);
    }
    if (badCrcs > kMostCrcWarnings)
        warn(std::to_string(badCrcs) + " objects' CRCs do not match");
    return improper ? Acad::eDwgObjectImproperlyRead : Acad::eOk;
}

void DwgFileR18::readTemplate(const DwgSectionBytes& s)
{
    if (s.size() < 4)
        return;
    const std::uint16_t descriptionLength = ReadRS(s.data());
    if (descriptionLength > s.size() - 4)
        return;
    m_header.setVariable(
        "$MEASUREMENT",
        {DxfGroup::Int(70, static_cast<std::int16_t>(ReadRS(s.data() + 2 + descriptionLength)))});
}

DwgBitReader DwgFileR18::objectReader(const DwgObjectLocation& object) const
{
    const std::size_t size = m_objectsSection.size();
    const std::uint64_t end = std::min<std::uint64_t>(object.dataOffset + object.size, size);
    // The objects behind it may be loaded, not read.
    DwgBitReader r(m_objectsSection.data(), static_cast<std::size_t>(end), m_version, size);
    r.setCodePage(m_codePage);
    r.setBitPosition(std::min<std::uint64_t>(object.dataOffset, end) * 8);
    return r;
}

DwgObjectStreams DwgFileR18::objectStreams(std::size_t index) const
{
    const DwgObjectLocation& o = m_objects.at(index);
    const DwgObjectStreamBounds& b = m_bounds.at(index);
    const std::uint64_t start = o.dataOffset * 8;
    DwgObjectStreams streams{objectReader(o), objectReader(o), objectReader(o)};
    // The bounds were checked against the object when the map was read.
    streams.data.setBitLimit(start + b.dataEnd);
    streams.strings.setBitPosition(start + b.stringBegin);
    streams.strings.setBitLimit(start + b.stringEnd);
    streams.handles.setBitPosition(start + b.handleBegin);
    return streams;
}
