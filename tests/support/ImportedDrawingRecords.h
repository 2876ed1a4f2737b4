#pragma once
// The stored parts of imported AutoCAD drawings and symbols, written field by
// field from their stored forms: the drawing part every drawing begins with,
// layer records, the drawing object with its file image, the handle, order
// fields, line items, options and the old single order record. Object
// indices (class records and references) are the caller's to keep.

#include "tests/support/ByteWriter.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kst::testdoc
{

// The drawing part of a stored drawing of any class.
struct DrawingPartRecord
{
    std::string sourcePath;
    // Smallest then largest for x, y and z; empty ranges as older writers
    // stored them unless given.
    std::array<double, 6> bounds{2147483647.0,  -2147483647.0, 2147483647.0,
                                 -2147483647.0, 2147483647.0,  -2147483647.0};
    std::array<double, 3> placement{};
    double angle = 0.0;
    std::int32_t mode = 2;
    std::uint32_t firstColor = 0;
    std::uint32_t secondColor = 0;
    bool centred = true;
    std::array<double, 3> insertionPoint{};
};
// The fields of the schema (0 to 12), the cache object a null record and no
// metafile.
void WriteDrawingPart(ByteWriter& w, const DrawingPartRecord& part, int schema);

struct LayerRecord
{
    std::string name;
    std::uint32_t color = 0;
    // On, frozen, frozen in new viewports, locked, dependent.
    std::array<bool, 5> flags{true, false, false, false, false};
};
// A colour index as a layer record keeps it: red in the low byte, index 7
// (white on a dark screen) black.
[[nodiscard]] std::uint32_t LayerRecordColor(std::uint8_t index);
// The count, then each record (version 1, name, colour, the five flags).
void WriteLayerMap(ByteWriter& w, const std::vector<LayerRecord>& layers);

// A drawing object of schema 3 after its class tag: path, symbol flag, size,
// time, the framed image of the file's bytes, then the layer map.
void WriteDrawingObjectBody(ByteWriter& w, const std::string& path, bool symbol,
                            const std::vector<std::uint8_t>& fileBytes,
                            const std::vector<LayerRecord>& layers = {}, std::uint64_t size = 0,
                            std::int64_t time = 0);

// Order fields: tag, label, value, priority and the conflict byte.
void WriteStringField(ByteWriter& w, const std::string& label, const std::string& value,
                      std::int32_t priority = 0, bool conflict = false,
                      const std::string& tag = {});
void WriteIntField(ByteWriter& w, const std::string& label, std::int32_t value,
                   std::int32_t priority = 0, bool conflict = false);
void WriteDoubleField(ByteWriter& w, const std::string& label, double value,
                      std::int32_t priority = 0, bool conflict = false);

struct OptionRecord
{
    std::string number;
    std::string description;
};

struct LineItemRecord
{
    std::string catalogCode;
    std::string genericCode;
    std::string partDescription;
    std::string partNumber;
    std::int32_t leadTime = 99;
    std::string listPrice;
    std::string manufacturingCode;
    std::int32_t quantity = 1;
    std::int32_t quantityPerUnit = 1;
    std::string tag;
    std::string type;
    double sellDiscount = 0.0;
    double buyDiscount = 0.0;
    std::vector<OptionRecord> options;
    std::vector<std::string> tags;
    std::array<std::string, 3> further;
    bool flag = true;
    std::int32_t priority = 0;
};
// A line item's own data in the form of the schema (1 to 6). Its options are
// object records: the first names the class "SymbolOrderOption" (schema 1)
// when optionClassIndex is 0, later ones refer to it; the index the class
// took (or was given) comes back through optionClassIndex, and nextIndex
// counts every class and object written.
void WriteLineItemBody(ByteWriter& w, const LineItemRecord& item, int schema,
                       std::uint32_t& optionClassIndex, std::uint32_t& nextIndex);

// The old single order record of symbols of schema below 9, for that schema.
void WriteLegacyOrderRecord(ByteWriter& w, const LineItemRecord& item, int symbolSchema,
                            float listPrice);

} // namespace kst::testdoc
