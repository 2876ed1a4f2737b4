/*
 * Appends the stored records of imported drawings and their order data to a ByteWriter that the
 * caller owns. Schema numbers decide which fields appear and in what width, and nothing marks a
 * field that is left out, so the order of the writes is the format. The drawing object ends with
 * the layer map, and line items are built from the three field writers. Class and object indices
 * travel through reference parameters, because they run across records.
 */
#include "tests/support/ImportedDrawingRecords.h"

#include "acad/AcCmColor.h"
#include "tests/support/CompressedBlob.h"

namespace kst::testdoc
{

void WriteDrawingPart(ByteWriter& w, const DrawingPartRecord& part, int schema)
{
    w.AnsiString(part.sourcePath).NullObject();
    for (double value : part.bounds)
        w.F64(value);
    for (double value : part.placement)
        w.F64(value);
    if (schema >= 2)
        w.F64(part.angle);
    // The mode is a full integer from schema 11 on. Schemas 3 to 10 keep one byte that only tells
    // mode 1 from the rest, so the default mode 2 is stored as 0; below 3 it is not stored.
    if (schema >= 11)
        w.I32(part.mode);
    else if (schema >= 3)
        w.U8(part.mode == 1 ? 1 : 0);
    if (schema >= 3)
        w.U32(part.firstColor);
    if (schema >= 11)
        w.U32(part.secondColor);
    if (schema >= 7)
        w.U8(part.centred ? 1 : 0);
    if (schema >= 8)
        for (double value : part.insertionPoint)
            w.F64(value);
    w.U32(0);
}

std::uint32_t LayerRecordColor(std::uint8_t index)
{
    if (index == 7)
        return 0;
    const std::uint32_t rgb = AcCmEntityColor::lookUpRGB(index);
    // Swaps the red and blue bytes and drops the top byte: 0xFF8000 becomes 0x0080FF.
    return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
}

void WriteLayerMap(ByteWriter& w, const std::vector<LayerRecord>& layers)
{
    w.I32(static_cast<std::int32_t>(layers.size()));
    for (const LayerRecord& layer : layers)
    {
        w.I32(1).AnsiString(layer.name).U32(layer.color);
        for (bool flag : layer.flags)
            w.U8(flag ? 1 : 0);
    }
}

void WriteDrawingObjectBody(ByteWriter& w, const std::string& path, bool symbol,
                            const std::vector<std::uint8_t>& fileBytes,
                            const std::vector<LayerRecord>& layers, std::uint64_t size,
                            std::int64_t time)
{
    // The image is built first because its length precedes it. That length counts the framed
    // image, not fileBytes, while size and time are written as passed and not derived from the
    // file.
    const std::vector<std::uint8_t> image = MakeBlob(fileBytes);
    w.AnsiString(path).U8(symbol ? 1 : 0).U64(size).I64(time);
    w.I32(static_cast<std::int32_t>(image.size())).Bytes(image);
    WriteLayerMap(w, layers);
}

void WriteStringField(ByteWriter& w, const std::string& label, const std::string& value,
                      std::int32_t priority, bool conflict, const std::string& tag)
{
    w.AnsiString(tag).AnsiString(label).AnsiString(value).I32(priority).U8(conflict ? 1 : 0);
}

// Integer and double fields have no tag parameter; they write an empty string in its place to keep
// the layout of the string field.
void WriteIntField(ByteWriter& w, const std::string& label, std::int32_t value,
                   std::int32_t priority, bool conflict)
{
    w.AnsiString("").AnsiString(label).I32(value).I32(priority).U8(conflict ? 1 : 0);
}

void WriteDoubleField(ByteWriter& w, const std::string& label, double value, std::int32_t priority,
                      bool conflict)
{
    w.AnsiString("").AnsiString(label).F64(value).I32(priority).U8(conflict ? 1 : 0);
}

void WriteLineItemBody(ByteWriter& w, const LineItemRecord& item, int schema,
                       std::uint32_t& optionClassIndex, std::uint32_t& nextIndex)
{
    const std::int32_t p = item.priority;
    WriteStringField(w, "Catalog Code", item.catalogCode, p);
    WriteStringField(w, "Generic Code", item.genericCode, p);
    WriteStringField(w, "Part Description", item.partDescription, p);
    WriteStringField(w, "Part Number", item.partNumber, p);
    WriteIntField(w, "Lead Time", item.leadTime, p);
    WriteStringField(w, "List Price", item.listPrice, p);
    WriteStringField(w, "Manufacturing Code", item.manufacturingCode, p);
    WriteIntField(w, "Quantity", item.quantity, p);
    WriteStringField(w, "Tag", item.tag, p);
    WriteStringField(w, "Type", item.type, p);
    if (schema >= 2)
    {
        WriteDoubleField(w, "Sell Discount", item.sellDiscount, p);
        WriteDoubleField(w, "Buy Discount", item.buyDiscount, p);
        // The count is written even for an empty list, which leaves both indices as they were.
        w.Count(item.options.size());
        for (const OptionRecord& option : item.options)
        {
            if (optionClassIndex == 0)
            {
                w.ClassRecord(1, "SymbolOrderOption");
                // The class takes an index of its own before its first object does. With nextIndex
                // at 5, two options give class 5 and objects 6 and 7, and nextIndex ends at 8.
                optionClassIndex = nextIndex++;
            }
            else
            {
                w.ObjectOfClass(optionClassIndex);
            }
            ++nextIndex;
            WriteStringField(w, "Option Number", option.number, p);
            WriteStringField(w, "Option Description", option.description, p);
        }
    }
    if (schema >= 3)
        w.U8(item.flag ? 1 : 0);
    if (schema >= 4)
    {
        w.Count(item.tags.size());
        for (const std::string& text : item.tags)
            w.AnsiString(text);
    }
    if (schema >= 5)
        for (const std::string& text : item.further)
            WriteStringField(w, "", text, p);
    if (schema >= 6)
        WriteIntField(w, "QuantityPerUnit", item.quantityPerUnit, p);
}

// Here each value comes before its label, the reverse of the order fields, and the quantity is
// text in every schema. From schema 5 on the price is the listPrice argument as a float; below
// that it is the item's own text.
void WriteLegacyOrderRecord(ByteWriter& w, const LineItemRecord& item, int symbolSchema,
                            float listPrice)
{
    w.U8(0);
    w.AnsiString(item.partDescription).AnsiString("Description");
    w.AnsiString(item.tag).AnsiString("Tags");
    if (symbolSchema >= 5)
        w.F32(listPrice);
    else
        w.AnsiString(item.listPrice);
    w.AnsiString("Price");
    w.AnsiString(item.partNumber).AnsiString("Part");
    w.AnsiString(std::to_string(item.quantity)).AnsiString("Qty");
    w.AnsiString(item.catalogCode).AnsiString("Catalog");
    w.AnsiString(item.manufacturingCode).AnsiString("Mfg");
    w.AnsiString(item.genericCode).AnsiString("Generic");
    // The lead time is an integer from schema 5 on and decimal text in schema 4; below 4 both the
    // value and its label are left out.
    if (symbolSchema >= 5)
        w.I32(item.leadTime).AnsiString("Days");
    else if (symbolSchema == 4)
        w.AnsiString(std::to_string(item.leadTime)).AnsiString("Days");
    if (symbolSchema >= 5)
        w.AnsiString(item.type);
}

} // namespace kst::testdoc
