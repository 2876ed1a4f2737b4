#pragma once
// The data every DWG object has around its own fields: its handle, extended
// data and reactors, extension dictionary and owner, and an entity's
// common data (entity mode, proxy graphics, layer, linetype, colour, line
// weight, plot style, material, visibility, the chain links of R13 to
// R2000). It reads them from the object's streams, and gives them back as
// the groups a DXF file opens the object with.

#include "acad/AcDb.h"
#include "acad/DwgObjectRecord.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class DwgBitReader;
class DwgInFiler;

class DwgObjectHead
{
public:
    // The room a head reads its reactors and extended data into, kept by a
    // decoder from one object to the next so that an object's head takes no
    // block of its own.
    struct Room
    {
        std::vector<std::uint64_t> reactors;
        std::vector<DxfGroup> xdata;
    };

    explicit DwgObjectHead(DwgObjectRecord& record) : DwgObjectHead(record, nullptr) {}
    // room: null for one of the head's own.
    DwgObjectHead(DwgObjectRecord& record, Room* room)
        : m_record(record), m_room(room ? *room : m_ownRoom)
    {
        m_room.reactors.clear();
        m_room.xdata.clear();
    }
    DwgObjectHead(const DwgObjectHead&) = delete;
    DwgObjectHead& operator=(const DwgObjectHead&) = delete;

    // From the handle on, up to the object's own data. R13 and R14 give the
    // size of the data in bits here; sizeBits is set to it then.
    void readObjectData(DwgBitReader& data, std::uint64_t& sizeBits);
    void readEntityData(DwgBitReader& data, std::uint64_t& sizeBits);
    // An entity's common data from its entity mode on, as an entity another
    // embeds (an attribute's MTEXT of R2018) gives it too.
    void readEntityCommonData(DwgBitReader& data);
    // The head's references in the handle stream.
    void readHandles(DwgInFiler& in);

    // The groups in front of the object's parts, put behind those of
    // groups, and its extended data.
    void appendHeadGroups(std::vector<DxfGroup>& groups) const;
    void appendEntityGroups(std::vector<DxfGroup>& groups) const;
    // The extended data, whose groups the record that keeps them may move
    // away.
    [[nodiscard]] std::vector<DxfGroup>& xdata() noexcept { return m_room.xdata; }
    // The colour object (DBCOLOR) of an entity in a colour book's colour,
    // which holds the colour's red, green and blue; 0 for none.
    [[nodiscard]] std::uint64_t colorObject() const noexcept { return m_colorObject; }
    // The name of the material an entity's flags give it ("ByBlock",
    // "Global"); null for its own or its layer's.
    [[nodiscard]] const char* materialByFlags() const noexcept;
    // The graphics an entity carries for programs without its class, as
    // their bytes; the entity part gives them (appendEntityGroups) unless
    // they are taken first, as a proxy entity's own part takes them.
    [[nodiscard]] std::string takeGraphics() noexcept
    {
        m_hasGraphics = false;
        return std::move(m_graphics);
    }
    // Whether the linetype's group names its record by handle.
    [[nodiscard]] bool linetypeByHandle() const noexcept { return m_linetype != 0; }

private:
    void ReadExtendedData(DwgBitReader& data);
    // R2004 on: the index, a true colour, a colour book's and transparency.
    void ReadEntityColor(DwgBitReader& data);

    DwgObjectRecord& m_record;
    // Declared ahead of m_room, which may be it: the reactors, and the
    // extended data with its 1001 groups holding the application's handle.
    Room m_ownRoom;
    Room& m_room;
    std::int32_t m_reactorCount = 0;
    bool m_noXDictionary = false;
    std::uint64_t m_xdictionary = 0;

    // The entity's common data.
    std::uint8_t m_entityMode = 0;
    bool m_byLayerLinetype = true; // R13-R14
    std::uint8_t m_linetypeFlags = 0;
    std::uint8_t m_plotStyleFlags = 0;
    std::uint8_t m_materialFlags = 0;
    std::int16_t m_color = 256;
    std::int32_t m_trueColor = -1;
    bool m_colorBook = false;
    bool m_fullVisualStyle = false; // R2010 on
    bool m_faceVisualStyle = false;
    bool m_edgeVisualStyle = false;
    double m_linetypeScale = 1.0;
    std::int16_t m_invisible = 0;
    int m_lineWeight = -1;
    std::uint64_t m_layer = 0;
    std::uint64_t m_linetype = 0;
    std::uint64_t m_plotStyle = 0;
    std::uint64_t m_material = 0;
    // The colour object (DBCOLOR) of a colour book's colour.
    std::uint64_t m_colorObject = 0;
    bool m_hasGraphics = false;
    std::string m_graphics;
    AcDb::AcDbDwgVersion m_graphicsVersion = AcDb::kDHL_1015;
};

// Bytes as a DXF file gives them: 310 chunks of 127 bytes, as the drawing
// program writes them.
void AppendDxfChunks(std::vector<DxfGroup>& groups, std::string_view bytes);
// Graphics bytes of a file of the release as a DXF file of it gives them:
// their size (92; 160 from R2013, as the drawing program writes it there,
// and past 32 bits), then their chunks.
void AppendProxyGraphicsGroups(std::vector<DxfGroup>& groups, std::string_view bytes,
                               AcDb::AcDbDwgVersion version);
