#include "acad/DwgObjectHead.h"

#include "acad/DwgBitReader.h"
#include "acad/DwgInFiler.h"
#include "acad/DwgLineWeights.h"
#include "acad/DwgRawBytes.h"
#include "acad/DwgReadError.h"
#include "acad/DwgText.h"

#include <cstring>

namespace
{
// The extended data of one application as its groups (ch. 28 of the
// format): one byte of the code less 1000, then the value in raw form.
class ExtendedDataParser : DwgRawBytes
{
public:
    // unicode: texts of release 2007 on, UTF-16 with a 2-byte length.
    // The size bytes at the reader's position.
    ExtendedDataParser(const DwgBitReader& at, std::size_t size, std::vector<DxfGroup>& out,
                       bool unicode)
        : DwgRawBytes(at, size, "extended data past its length"), m_out(out), m_unicode(unicode)
    {
    }

    void Parse()
    {
        while (!AtEnd())
        {
            const int code = 1000 + Byte();
            switch (code)
            {
            case 1000:
            {
                if (m_unicode)
                {
                    const auto n = static_cast<std::size_t>(Unsigned(2));
                    m_out.push_back(DxfGroup::Text(code, Utf16Text(n)));
                    break;
                }
                const std::size_t n = Byte();
                Skip(2); // the text's code page
                m_out.push_back(DxfGroup::Text(code, Text(n)));
                break;
            }
            case 1002:
                m_out.push_back(DxfGroup::Text(code, Byte() == 0 ? "{" : "}"));
                break;
            case 1003:
            case 1005:
                m_out.push_back(DxfGroup::Text(code, FormatDxfHandle(Unsigned(8))));
                break;
            case 1004:
            {
                const std::size_t n = Byte();
                m_out.push_back(DxfGroup::Bytes(code, Text(n)));
                break;
            }
            case 1010:
            case 1011:
            case 1012:
            case 1013:
                for (int axis = 0; axis < 3; ++axis)
                    m_out.push_back(DxfGroup::Real(code + 10 * axis, Real()));
                break;
            case 1040:
            case 1041:
            case 1042:
                m_out.push_back(DxfGroup::Real(code, Real()));
                break;
            case 1070:
                m_out.push_back(DxfGroup::Int(code, static_cast<std::int16_t>(Unsigned(2))));
                break;
            case 1071:
                m_out.push_back(DxfGroup::Int(code, static_cast<std::int32_t>(Unsigned(4))));
                break;
            default:
                throw DwgReadError("extended data of an unknown code");
            }
        }
    }

private:
    std::vector<DxfGroup>& m_out;
    bool m_unicode;
};
// The size of R2010's proxy graphics: a length of three bits, as the
// files write it (not the one to three bits of a BLL), then as many bytes,
// low first.
std::uint64_t GraphicsSize(DwgBitReader& data)
{
    unsigned length = 0;
    for (int i = 0; i < 3; ++i)
        length = length << 1 | (data.B() ? 1u : 0u);
    std::uint64_t value = 0;
    for (unsigned i = 0; i < length; ++i)
        value |= static_cast<std::uint64_t>(data.RC()) << (8 * i);
    return value;
}
} // namespace

void DwgObjectHead::ReadExtendedData(DwgBitReader& data)
{
    for (;;)
    {
        const auto size = static_cast<std::uint16_t>(data.BS());
        if (size == 0)
            return;
        const std::uint64_t application = data.H().value;
        if (data.bitPosition() + std::uint64_t(size) * 8 > data.bitLimit())
            throw DwgReadError("extended data longer than its object");
        m_room.xdata.push_back(DxfGroup::Text(1001, FormatDxfHandle(application)));
        ExtendedDataParser(data, size, m_room.xdata, data.version() >= AcDb::kDHL_1021).Parse();
        data.setBitPosition(data.bitPosition() + std::uint64_t(size) * 8);
    }
}

void DwgObjectHead::ReadEntityColor(DwgBitReader& data)
{
    // The flags stand in the bit short's high bits, the colour's index in
    // its low ones.
    const auto word = static_cast<std::uint16_t>(data.BS());
    m_color = static_cast<std::int16_t>(word & 0x1FF);
    m_colorBook = (word & 0x4000) != 0;
    // A colour book's colour sets the true colour's bit too, but its
    // red, green and blue stand in the colour object the handle stream
    // names, not here.
    if ((word & 0x8000) && !m_colorBook)
        m_trueColor = static_cast<std::int32_t>(static_cast<std::uint32_t>(data.BL()) & 0xFFFFFF);
    if (word & 0x2000)
        (void)data.BL(); // transparency, which no typed field holds
}

void DwgObjectHead::readObjectData(DwgBitReader& data, std::uint64_t& sizeBits)
{
    ReadExtendedData(data);
    if (data.version() < AcDb::kDHL_1015)
        sizeBits = static_cast<std::uint32_t>(data.RL());
    m_reactorCount = data.BL();
    if (data.version() >= AcDb::kDHL_1018)
        m_noXDictionary = data.B();
    if (data.version() >= AcDb::kDHL_1027)
        (void)data.B(); // binary data in the data store
}

void DwgObjectHead::readEntityData(DwgBitReader& data, std::uint64_t& sizeBits)
{
    ReadExtendedData(data);
    if (data.B())
    {
        // Proxy graphics, which the entity part gives as a DXF file does.
        const std::uint64_t size = data.version() >= AcDb::kDHL_1024
                                       ? GraphicsSize(data)
                                       : static_cast<std::uint32_t>(data.RL());
        if (size > data.bitsLeft() / 8)
            throw DwgReadError("proxy graphics longer than their entity");
        m_graphics.resize(static_cast<std::size_t>(size));
        data.bytes(reinterpret_cast<std::uint8_t*>(m_graphics.data()), m_graphics.size());
        m_hasGraphics = true;
        m_graphicsVersion = data.version();
    }
    if (data.version() < AcDb::kDHL_1015)
        sizeBits = static_cast<std::uint32_t>(data.RL());
    readEntityCommonData(data);
}

void DwgObjectHead::readEntityCommonData(DwgBitReader& data)
{
    const bool r14 = data.version() < AcDb::kDHL_1015;
    m_entityMode = data.BB();
    m_record.space = m_entityMode == 1   ? DwgObjectRecord::Space::Paper
                     : m_entityMode == 2 ? DwgObjectRecord::Space::Model
                                         : DwgObjectRecord::Space::Owner;
    m_reactorCount = data.BL();
    if (data.version() >= AcDb::kDHL_1018)
        m_noXDictionary = data.B();
    if (data.version() >= AcDb::kDHL_1027)
        (void)data.B();
    if (r14)
        m_byLayerLinetype = data.B();
    // R2004 on has no chain links, and no bit for them.
    m_record.linksDefault = data.version() >= AcDb::kDHL_1018 || data.B();
    if (data.version() >= AcDb::kDHL_1018)
        ReadEntityColor(data);
    else
        m_color = data.BS();
    m_linetypeScale = data.BD();
    if (!r14)
        m_linetypeFlags = data.BB();
    // From R2007 the material's flags come before the plot style's, as the
    // files have them.
    if (data.version() >= AcDb::kDHL_1021)
        m_materialFlags = data.BB();
    if (!r14)
        m_plotStyleFlags = data.BB();
    if (data.version() >= AcDb::kDHL_1021)
        (void)data.RC(); // shadow flags
    if (data.version() >= AcDb::kDHL_1024)
    {
        m_fullVisualStyle = data.B();
        m_faceVisualStyle = data.B();
        m_edgeVisualStyle = data.B();
    }
    m_invisible = data.BS();
    if (!r14)
        m_lineWeight = DwgLineWeightOfIndex(data.RC());
}

void DwgObjectHead::readHandles(DwgInFiler& in)
{
    if (m_reactorCount < 0 ||
        std::uint64_t(m_reactorCount) * 8 > in.handles().bitLimit() - in.handles().bitPosition())
        throw DwgReadError("more reactors than their object holds");
    const bool ownerGiven = !m_record.entity || m_entityMode == 0;
    if (ownerGiven)
        m_record.owner = in.readHandle();
    m_room.reactors.reserve(static_cast<std::size_t>(m_reactorCount));
    for (std::int32_t i = 0; i < m_reactorCount; ++i)
        m_room.reactors.push_back(in.readHandle());
    if (!m_noXDictionary)
        m_xdictionary = in.readHandle();
    if (!m_record.entity)
        return;
    const AcDb::AcDbDwgVersion v = in.version();
    if (v < AcDb::kDHL_1015)
    {
        m_layer = in.readHandle();
        if (!m_byLayerLinetype)
            m_linetype = in.readHandle();
    }
    if (v < AcDb::kDHL_1018 && !m_record.linksDefault)
    {
        m_record.previous = in.readHandle();
        m_record.next = in.readHandle();
    }
    if (v >= AcDb::kDHL_1018 && m_colorBook)
        m_colorObject = in.readHandle();
    if (v >= AcDb::kDHL_1015)
    {
        m_layer = in.readHandle();
        if (m_linetypeFlags == 3)
            m_linetype = in.readHandle();
    }
    if (v >= AcDb::kDHL_1021 && m_materialFlags == 3)
        m_material = in.readHandle();
    if (v >= AcDb::kDHL_1015 && m_plotStyleFlags == 3)
        m_plotStyle = in.readHandle();
    // The visual styles, which no typed field holds.
    for (bool present : {m_fullVisualStyle, m_faceVisualStyle, m_edgeVisualStyle})
        if (present)
            (void)in.readHandle();
}

void DwgObjectHead::appendHeadGroups(std::vector<DxfGroup>& g) const
{
    g.push_back(
        DxfGroup::Text(m_record.dxfName == "DIMSTYLE" ? 105 : 5, FormatDxfHandle(m_record.handle)));
    if (m_xdictionary != 0)
    {
        g.push_back(DxfGroup::Text(102, "{ACAD_XDICTIONARY"));
        g.push_back(DxfGroup::Text(360, FormatDxfHandle(m_xdictionary)));
        g.push_back(DxfGroup::Text(102, "}"));
    }
    if (!m_room.reactors.empty())
    {
        g.push_back(DxfGroup::Text(102, "{ACAD_REACTORS"));
        for (std::uint64_t h : m_room.reactors)
            g.push_back(DxfGroup::Text(330, FormatDxfHandle(h)));
        g.push_back(DxfGroup::Text(102, "}"));
    }
    if (m_record.owner != 0 || !m_record.entity)
        g.push_back(DxfGroup::Text(330, FormatDxfHandle(m_record.owner)));
}

const char* DwgObjectHead::materialByFlags() const noexcept
{
    return m_materialFlags == 1 ? "ByBlock" : m_materialFlags == 2 ? "Global" : nullptr;
}

void DwgObjectHead::appendEntityGroups(std::vector<DxfGroup>& g) const
{
    g.push_back(DxfGroup::Text(100, "AcDbEntity"));
    if (m_record.space == DwgObjectRecord::Space::Paper)
        g.push_back(DxfGroup::Int(67, 1));
    g.push_back(DxfGroup::Text(8, FormatDxfHandle(m_layer)));
    if (m_linetype != 0)
        g.push_back(DxfGroup::Text(6, FormatDxfHandle(m_linetype)));
    else if (m_linetypeFlags == 1)
        g.push_back(DxfGroup::Text(6, "BYBLOCK"));
    else if (m_linetypeFlags == 2)
        g.push_back(DxfGroup::Text(6, "CONTINUOUS"));
    if (m_material != 0)
        g.push_back(DxfGroup::Text(347, FormatDxfHandle(m_material)));
    else if (materialByFlags())
        g.push_back(DxfGroup::Text(347, "0")); // the named material's, filled in later
    // A colour by layer and a linetype scale of 1 are what a DXF file gives
    // by leaving them out, as the drawing program's DXF files do.
    if (m_color >= 0 && m_color != 256)
        g.push_back(DxfGroup::Int(62, m_color));
    if (m_trueColor >= 0)
        g.push_back(DxfGroup::Int(420, m_trueColor));
    else if (m_colorObject != 0)
        g.push_back(DxfGroup::Int(420, -1)); // the colour object's, filled in later
    if (m_record.entity && m_lineWeight != -1)
        g.push_back(DxfGroup::Int(370, m_lineWeight));
    if (m_linetypeScale != 1.0)
        g.push_back(DxfGroup::Real(48, m_linetypeScale));
    if (m_invisible & 1)
        g.push_back(DxfGroup::Int(60, 1));
    if (m_hasGraphics)
        AppendProxyGraphicsGroups(g, m_graphics, m_graphicsVersion);
    if (m_plotStyle != 0)
        g.push_back(DxfGroup::Text(390, FormatDxfHandle(m_plotStyle)));
}

void AppendDxfChunks(std::vector<DxfGroup>& g, std::string_view bytes)
{
    constexpr std::size_t kChunk = 127;
    for (std::size_t at = 0; at < bytes.size(); at += kChunk)
        g.push_back(DxfGroup::Bytes(310, std::string(bytes.substr(at, kChunk))));
}

void AppendProxyGraphicsGroups(std::vector<DxfGroup>& g, std::string_view bytes,
                               AcDb::AcDbDwgVersion version)
{
    const bool wide = version >= AcDb::kDHL_1027 || bytes.size() > 0x7FFFFFFF;
    g.push_back(DxfGroup::Int(wide ? 160 : 92, static_cast<std::int64_t>(bytes.size())));
    AppendDxfChunks(g, bytes);
}
