#pragma once
// Encodes one object of a DWG file, R13 to R2004, the mirror of
// DwgObjectDecoder: its type and handle, the common data of an object or
// entity, the type's own fields (written by the caller through the out
// filer), and the handle stream behind them, with the data's size in bits
// where the release puts it, ready for DwgFileR13Writer.

#include "acad/AcDb.h"
#include "acad/DwgFileR13Writer.h"
#include "acad/DwgObjectRecord.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class AcDbDatabase;
class DwgOutFiler;

// One application's extended data as the file stores it.
struct DwgExtendedData
{
    std::uint64_t application = 0; // its APPID record
    std::vector<std::uint8_t> bytes;
};

// The common data DwgObjectHead reads, as an object being written gives it.
// Handles are absolute, 0 for none.
struct DwgObjectHeadValues
{
    std::vector<DwgExtendedData> xdata;
    std::uint64_t owner = 0;
    std::vector<std::uint64_t> reactors;
    std::uint64_t xdictionary = 0;

    // An entity's common data. The space stands for the entity mode: a
    // model or paper space entity leaves its owner out.
    DwgObjectRecord::Space space = DwgObjectRecord::Space::Owner;
    std::uint64_t layer = 0;
    std::uint64_t linetype = 0; // 0: by layer
    // R2000 on: 0 by layer, 1 by block, 2 continuous, 3 the linetype's
    // handle; -1 takes 3 for a linetype and 0 without one.
    int linetypeFlags = -1;
    std::uint64_t plotStyle = 0; // 0: by layer
    std::int16_t color = 256;
    // R2004 on: a true colour (0xRRGGBB, -1 for none), a colour book's
    // DBCOLOR object (0 for none) and a transparency (-1 for none, else the
    // file's word).
    std::int32_t trueColor = -1;
    std::uint64_t colorBook = 0;
    std::int64_t transparency = -1;
    double linetypeScale = 1.0;
    bool invisible = false;
    int lineWeight = -1; // hundredths of a millimetre; -1 by layer, -2 by block, -3 default
    // The entity chain of R13 to R2000 (R2004 on has none): with linksDefault the previous and
    // next entities are the ones beside it in the file, and left out.
    bool linksDefault = true;
    std::uint64_t previous = 0;
    std::uint64_t next = 0;
    // The graphics an entity carries for programs without its class (the
    // proxy graphics format's bytes), written where graphics are present.
    bool hasGraphics = false;
    std::string graphics;
};

class DwgObjectEncoder
{
public:
    explicit DwgObjectEncoder(AcDb::AcDbDwgVersion version, unsigned codePage = 1252)
        : m_version(version), m_codePage(codePage)
    {
    }

    // Writes the type's own fields: its data, then its own references
    // (behind the common ones).
    using Body = std::function<void(DwgOutFiler&)>;

    // Throws std::invalid_argument for a release other than 13, 14, 2000 and 2004,
    // a line weight no index stands for, or a value the format cannot hold.
    [[nodiscard]] DwgEncodedObject encode(int type, std::uint64_t handle, bool entity,
                                          const DwgObjectHeadValues& head, const Body& body) const;

    // An object as its groups give it (DwgObjectRecord's as its class
    // writes them, or as its reading gave them), through its type's writer;
    // classNumber: the type number of a class's type (which a type with a fixed
    // number takes where the file's classes number it too). database: where
    // records named by name are looked up. Throws std::invalid_argument as
    // encode() does, and for a type without a writer.
    [[nodiscard]] DwgEncodedObject encodeRecord(const DwgObjectRecord& record,
                                                const AcDbDatabase* database,
                                                int classNumber = 0) const;

private:
    AcDb::AcDbDwgVersion m_version;
    unsigned m_codePage;
};
