#pragma once
// Decodes one object of a DWG file: its size, type and handle, the common data of an object or
// entity, the type's own fields through its layout, and the handle stream behind them, into a
// record whose groups its class reads as a DXF file's. The classes section gives the types numbered
// from 500 on. From R2007 an object's texts and handles stand in streams of their own, which the
// file finds and hands over.

#include "acad/AcDb.h"
#include "acad/AcadStatus.h"
#include "acad/DwgObjectHead.h"
#include "acad/DwgObjectRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class DwgBitReader;

class AcDbDatabase;
class AcDbObject;
class DwgInFiler;
struct DwgTypeLayout;

// One entry of the classes section, as far as decoding needs it.
struct DwgClassEntry
{
    int number = 0; // 500 on
    std::string dxfName;
    bool entity = false; // its item class id is 0x1F2
};

class DwgObjectDecoder
{
public:
    DwgObjectDecoder(AcDb::AcDbDwgVersion version, std::vector<DwgClassEntry> classes,
                     unsigned codePage = 1252);

    // bytes: the object from its size (MS) on; size: what the file holds
    // from there. Throws DwgReadError when the bytes do not hold the object.
    // A type without a layout gives a record of its head alone, with no
    // DXF name when not even its class is known.
    [[nodiscard]] DwgObjectRecord decode(const std::uint8_t* bytes, std::size_t size) const;
    // The same into a record made for it (a place among many, which then
    // need not be moved there); what it holds when the decoding throws is
    // to be dropped.
    void decode(const std::uint8_t* bytes, std::size_t size, DwgObjectRecord& into) const;

    // The same from the object's type code on, at startBit of a buffer of
    // size bytes that ends where the object does; readableSize (size or
    // more) bytes of it may be loaded.
    [[nodiscard]] DwgObjectRecord decodeAt(const std::uint8_t* base, std::size_t size,
                                           std::uint64_t startBit,
                                           std::size_t readableSize = 0) const;
    void decodeAt(const std::uint8_t* base, std::size_t size, std::uint64_t startBit,
                  std::size_t readableSize, DwgObjectRecord& into) const;

    // The same from three readers over one object: data placed at its type
    // and bounded by the string stream, texts (data itself before R2007)
    // and handles, each placed and bounded by the file.
    [[nodiscard]] DwgObjectRecord decodeStreams(DwgBitReader& data, DwgBitReader& strings,
                                                DwgBitReader& handles) const;
    void decodeStreams(DwgBitReader& data, DwgBitReader& strings, DwgBitReader& handles,
                       DwgObjectRecord& into) const;

    // Whether a record keeps a long run of its groups compact (DwgObjectRecord::run)
    // for a groups filer to read, or among its groups (the default).
    void setCompactRuns(bool compact) noexcept { m_compactRuns = compact; }

    // The DXF name of a type number; empty for one the decoder does not know.
    [[nodiscard]] std::string typeName(int type) const;

    struct TypeInfo
    {
        const DwgTypeLayout* layout = nullptr;
        std::string name;
        bool entity = false;
        // Read by its layout, but with no writer to give all of it back: its
        // bits are kept too, for a file of the release it was read from.
        bool keepsBits = false;
    };

private:
    // Looked up once: the fixed types' in a table every decoder shares, the
    // classes' when the decoder is made.
    [[nodiscard]] const TypeInfo& typeInfo(int type) const;
    // The type's own fields and handles once the head's data is read, and
    // the record's groups; bytes [begin, end) of base are kept for a type
    // without a layout.
    void decodeFields(DwgObjectRecord& record, DwgObjectHead& head, DwgInFiler& in,
                      const TypeInfo& info, const std::uint8_t* base, std::size_t begin,
                      std::size_t end) const;

    AcDb::AcDbDwgVersion m_version;
    std::vector<DwgClassEntry> m_classes;
    unsigned m_codePage;
    bool m_compactRuns = false;
    // The classes' types by number, in order.
    std::vector<std::pair<int, TypeInfo>> m_classTypes;
    // The room the type's own groups are read into, kept from one object to
    // the next (a decoder decodes one object at a time) so that an object's
    // groups take one block of their own.
    mutable std::vector<DxfGroup> m_ownGroups;
    // The same for the head's groups, which go in front of them, and for
    // its reactors and extended data.
    mutable std::vector<DxfGroup> m_headGroups;
    mutable DwgObjectHead::Room m_headRoom;
};

// Reads the fields of the object the filer's data stream holds (its type
// code on) into the object, whose type must be the one the stream gives:
// the object's dwgInFields.
[[nodiscard]] Acad::ErrorStatus ReadDwgFieldsInto(AcDbObject& object, DwgInFiler& filer);
