#pragma once
// Stored forms of the bill of materials ("KestrinBillOfMaterials"), written
// byte by byte from the record tables: line items, section bodies and whole
// bills in each schema, for fixtures and the sample office.

#include "tests/support/ByteWriter.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace kst::testdoc::bom
{

struct ItemSpec
{
    std::vector<std::string> columns;
    std::string description;
    std::vector<std::array<std::string, 3>> optionLines;
    int packSize = 1;
    std::vector<int> optionIds;
    std::vector<int> optionQuantities;
    int totalQuantity = 0;
};

struct SectionSpec
{
    std::vector<ItemSpec> items;
    std::vector<std::string> totals;
};

struct OptionSpec
{
    std::string name;
    std::vector<std::uint32_t> ids;
};

// 18 column texts with the given ones set.
inline std::vector<std::string> Columns(std::initializer_list<std::pair<int, std::string>> set)
{
    std::vector<std::string> columns(18);
    for (const auto& [index, text] : set)
        columns[static_cast<size_t>(index)] = text;
    return columns;
}

inline void WriteItem(ByteWriter& w, const ItemSpec& item, int schema)
{
    w.I32(static_cast<std::int32_t>(item.columns.size()));
    for (const std::string& text : item.columns)
        w.AnsiString(text);
    w.AnsiString(item.description);
    w.I32(static_cast<std::int32_t>(item.optionLines.size()));
    for (const auto& line : item.optionLines)
        w.AnsiString(line[0]).AnsiString(line[1]).AnsiString(line[2]);
    if (schema > 2)
        w.I32(item.packSize);
    if (schema > 1)
    {
        w.I32(static_cast<std::int32_t>(item.optionIds.size()));
        w.I32(item.totalQuantity);
        for (int id : item.optionIds)
            w.I32(id);
        for (int quantity : item.optionQuantities)
            w.I32(quantity);
    }
}

inline void WriteSectionBody(ByteWriter& w, const SectionSpec& section, int schema)
{
    w.I32(static_cast<std::int32_t>(section.items.size()));
    for (const ItemSpec& item : section.items)
        WriteItem(w, item, schema);
    w.I32(static_cast<std::int32_t>(section.totals.size()));
    for (const std::string& text : section.totals)
        w.AnsiString(text);
}

inline void WriteOptions(ByteWriter& w, const std::vector<OptionSpec>& options, int schema)
{
    w.I32(static_cast<std::int32_t>(options.size()));
    for (const OptionSpec& option : options)
    {
        w.AnsiString(option.name);
        if (schema > 3)
        {
            w.I32(static_cast<std::int32_t>(option.ids.size()));
            for (std::uint32_t id : option.ids)
                w.U32(id);
        }
    }
}

struct BillSpec
{
    std::string headerText1;
    std::string headerText2;
    std::vector<OptionSpec> fabrics;
    std::vector<OptionSpec> finishes;
    std::vector<std::string> totals;
    std::int32_t displayMask = 0x1817;
    SectionSpec main;
    SectionSpec pendra;
    SectionSpec props;
    SectionSpec imported;
    std::int32_t currencyIndex = 0;
};

// The fields of a bill in front of its sections.
inline void WriteBillHead(ByteWriter& w, const BillSpec& bill, int schema)
{
    w.AnsiString(bill.headerText1).AnsiString(bill.headerText2);
    WriteOptions(w, bill.fabrics, schema);
    WriteOptions(w, bill.finishes, schema);
    w.I32(static_cast<std::int32_t>(bill.totals.size()));
    for (const std::string& text : bill.totals)
        w.AnsiString(text);
    w.I32(bill.displayMask);
}

// A bill as one object record of the schema (0 to 6), its sections as
// object records of sectionSchema. Indexes: 1 the bill's class, 2 the bill,
// 3 the section class, then one per section.
inline ByteWriter BillRecord(const BillSpec& bill, int schema, int sectionSchema = 3)
{
    ByteWriter w;
    w.ClassRecord(static_cast<std::uint16_t>(schema), "CBOMData");
    WriteBillHead(w, bill, schema);
    w.ClassRecord(static_cast<std::uint16_t>(sectionSchema), "CBOMSectionData");
    WriteSectionBody(w, bill.main, sectionSchema);
    w.ObjectOfClass(3);
    WriteSectionBody(w, bill.pendra, sectionSchema);
    if (schema > 2)
    {
        w.ObjectOfClass(3);
        WriteSectionBody(w, bill.props, sectionSchema);
    }
    if (schema > 5)
    {
        w.ObjectOfClass(3);
        WriteSectionBody(w, bill.imported, sectionSchema);
    }
    if (schema > 4)
        w.I32(bill.currencyIndex);
    return w;
}

// A bill stored in place (format version 0): no class record, the main and
// Pendra section bodies follow directly, read with no stored schema.
inline ByteWriter BillInPlace(const BillSpec& bill)
{
    ByteWriter w;
    WriteBillHead(w, bill, -1);
    WriteSectionBody(w, bill.main, -1);
    WriteSectionBody(w, bill.pendra, -1);
    return w;
}

} // namespace kst::testdoc::bom
