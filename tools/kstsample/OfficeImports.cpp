#include "tools/kstsample/OfficeImports.h"

#include "tests/support/ImportedDrawingRecords.h"
#include "tests/support/Model3DWriter.h"
#include "tools/kstsample/OfficeDrawings.h"
#include "tools/kstsample/OfficeLayout.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace kstsample
{
namespace
{

using kst::testdoc::ByteWriter;
using kst::testdoc::LayerRecord;
using kst::testdoc::LineItemRecord;

constexpr int kDrawingSchema = 12;
constexpr int kDrawingObjectSchema = 3;
constexpr int kLineItemSchema = 6;

// The archive's object indices: classes and objects counted together from 1,
// a class named again by the index of its first record.
class ArchiveIndices
{
public:
    // A new object of the class: its class record or a reference to it.
    void NewObject(ByteWriter& w, int schema, const std::string& className)
    {
        if (auto it = m_classes.find(className); it != m_classes.end())
        {
            w.ObjectOfClass(it->second);
        }
        else
        {
            w.ClassRecord(static_cast<std::uint16_t>(schema), className);
            m_classes.emplace(className, next++);
        }
        ++next;
    }
    [[nodiscard]] std::uint32_t LastObject() const noexcept { return next - 1; }

    std::uint32_t next = 1;
    std::uint32_t optionClass = 0;

private:
    std::map<std::string, std::uint32_t> m_classes;
};

// The placement's layer states, in key order as they are written.
std::vector<LayerRecord> Layers(std::vector<LayerRecord> layers)
{
    std::sort(layers.begin(), layers.end(),
              [](const LayerRecord& a, const LayerRecord& b) { return a.name < b.name; });
    return layers;
}

LayerRecord On(const std::string& name, std::uint8_t colorIndex)
{
    return {name, kst::testdoc::LayerRecordColor(colorIndex), {true, false, false, false, false}};
}

class ImportWriter
{
public:
    explicit ImportWriter(kst::testdoc::PlanRecordWriter& plan) : m_plan(plan) {}

    // The handle of form 2 with the placement's layers, then the drawing
    // object: the file's image the first time, a reference after.
    void Handle(const OfficeDrawing& drawing, bool symbol, const std::vector<LayerRecord>& layers)
    {
        ByteWriter& w = m_plan.Raw();
        w.I32(2);
        kst::testdoc::WriteLayerMap(w, layers);
        if (auto it = m_drawings.find(drawing.fileName); it != m_drawings.end())
        {
            w.ObjectReference(it->second);
            return;
        }
        m_indices.NewObject(w, kDrawingObjectSchema, "DWGDbObject");
        m_drawings.emplace(drawing.fileName, m_indices.LastObject());
        kst::testdoc::WriteDrawingObjectBody(
            w, drawing.fileName, symbol,
            std::vector<std::uint8_t>(drawing.dxf.begin(), drawing.dxf.end()), {},
            drawing.dxf.size(), 0);
    }

    // A "VD" record: the drawing's class and its part as a drawing.
    void BeginDrawing(int cluster, const std::string& className,
                      const kst::testdoc::DrawingPartRecord& part)
    {
        m_plan.Cluster(cluster).Op("VD");
        m_indices.NewObject(m_plan.Raw(), kDrawingSchema, className);
        kst::testdoc::WriteDrawingPart(m_plan.Raw(), part, kDrawingSchema);
    }

    void OrderData(const std::vector<LineItemRecord>& items)
    {
        ByteWriter& w = m_plan.Raw();
        w.Count(items.size());
        for (const LineItemRecord& item : items)
        {
            m_indices.NewObject(w, kLineItemSchema, "SymbolOrderLineItem");
            kst::testdoc::WriteLineItemBody(w, item, kLineItemSchema, m_indices.optionClass,
                                            m_indices.next);
        }
    }

private:
    kst::testdoc::PlanRecordWriter& m_plan;
    ArchiveIndices m_indices;
    std::map<std::string, std::uint32_t> m_drawings;
};

void Floor(ImportWriter& imports, kst::testdoc::PlanRecordWriter& plan)
{
    const PlanPoint lo = ToLayout({0, 0});
    const PlanPoint hi = ToLayout({kFloorWidth, kFloorDepth});
    kst::testdoc::DrawingPartRecord part;
    part.sourcePath = "office_floor.dxf";
    part.bounds = {lo.x, hi.x, lo.y, hi.y, 0.0, 1.0};
    part.centred = false;
    // Marked, so that the floor is never picked in place of the furniture.
    plan.Op("SW");
    imports.BeginDrawing(kImportedFloorCluster, "XACADDrawing", part);
    // This placement hides the dimension.
    std::vector<LayerRecord> layers = {On("0", 7),      On("A-WALL", 8),  On("A-DOOR", 3),
                                       On("S-COLS", 1), On("A-HATCH", 9), On("A-TEXT", 7),
                                       On("A-DIMS", 4)};
    layers.back().flags = {false, true, false, false, false};
    imports.Handle(OfficeFloorDrawing(), false, Layers(layers));
    plan.Op("EV").Op("EW");
}

LineItemRecord LoungeChairOrder()
{
    LineItemRecord item;
    item.catalogCode = "KST-LNG";
    item.genericCode = "SEATING";
    item.partDescription = "Lounge chair, upholstered";
    item.partNumber = "LC-3030";
    item.leadTime = 28;
    item.listPrice = "645.00";
    item.manufacturingCode = "MK-LC";
    item.type = "Seating";
    item.sellDiscount = 0.35;
    item.buyDiscount = 0.52;
    item.options = {{"FB-07", "Fabric, harbour blue"}, {"LG-ST", "Legs, brushed steel"}};
    item.tags = {"lounge"};
    item.priority = 64;
    return item;
}

std::vector<LineItemRecord> SideTableOrder()
{
    LineItemRecord table;
    table.catalogCode = "KST-TBL";
    table.genericCode = "TABLES";
    table.partDescription = "Side table, round base";
    table.partNumber = "ST-2424";
    table.leadTime = 21;
    table.listPrice = "289.00";
    table.manufacturingCode = "MK-ST";
    table.type = "Tables";
    table.sellDiscount = 0.35;
    table.buyDiscount = 0.52;
    table.options = {{"OK-NA", "Top, natural oak"}};
    table.priority = 64;
    LineItemRecord grommet = table;
    grommet.partDescription = "Power grommet";
    grommet.partNumber = "ST-PG";
    grommet.listPrice = "46.00";
    grommet.leadTime = 14;
    grommet.options.clear();
    return {table, grommet};
}

kst::testdoc::MaterialRecord Material(const std::string& name, double r, double g, double b)
{
    kst::testdoc::MaterialRecord material;
    material.name = name;
    material.ambient = {r * 0.3, g * 0.3, b * 0.3};
    material.diffuse = {r, g, b};
    material.specular = {0.2, 0.2, 0.2};
    material.shininess = 40.0;
    return material;
}

struct Placement
{
    PlanPoint at;
    double angle;
};

void Symbols(ImportWriter& imports, kst::testdoc::PlanRecordWriter& plan,
             const OfficeDrawing& drawing, const SymbolSize& size,
             const std::vector<Placement>& placements, const std::vector<LineItemRecord>& order,
             const std::vector<kst::testdoc::MaterialRecord>& materials,
             const std::vector<LayerRecord>& layers, int& cluster)
{
    for (const Placement& placement : placements)
    {
        const PlanPoint at = ToLayout(placement.at);
        kst::testdoc::DrawingPartRecord part;
        part.sourcePath = drawing.fileName;
        part.bounds = {0.0, size.width, 0.0, size.depth, 0.0, size.height};
        part.placement = {at.x, at.y, 0.0};
        part.angle = placement.angle;
        part.centred = false;
        imports.BeginDrawing(cluster++, "XACADSymbol", part);
        imports.Handle(drawing, true, layers);
        imports.OrderData(order);
        // The corners of the footprint, to snap to.
        ByteWriter& w = plan.Raw();
        w.I32(4);
        for (const auto& [x, y] :
             {std::pair{0.0, 0.0}, {size.width, 0.0}, {size.width, size.depth}, {0.0, size.depth}})
            w.F64(x).F64(y).F64(0.0);
        w.I32(static_cast<std::int32_t>(materials.size()));
        for (const kst::testdoc::MaterialRecord& material : materials)
        {
            w.AnsiString(material.name);
            kst::testdoc::WriteMaterialRecord(w, material);
        }
        plan.Op("EV");
    }
}

} // namespace

void ImportedDrawings(kst::testdoc::PlanRecordWriter& plan)
{
    ImportWriter imports(plan);
    Floor(imports, plan);
    int cluster = kFirstSymbolCluster;
    // The lounge by the back wall of the open floor, left of the storage.
    Symbols(
        imports, plan, LoungeChairDrawing(), LoungeChairSize(),
        {{{20, 300}, 0.0}, {{60, 300}, 0.0}, {{100, 300}, 0.0}}, {LoungeChairOrder()},
        {Material("Fabric Blue", 0.16, 0.31, 0.63), Material("Brushed Steel", 0.71, 0.71, 0.75)},
        Layers({On("0", 7), On("FURN-SEAT", 5), On("FURN-FRAME", 8)}), cluster);
    Symbols(imports, plan, SideTableDrawing(), SideTableSize(),
            {{{230, 310}, 0.0}, {{262, 310}, 45.0}}, SideTableOrder(),
            {Material("Oak", 0.61, 0.42, 0.24)},
            Layers({On("0", 7), On("FURN-TOP", 30), On("FURN-FRAME", 8)}), cluster);
}

} // namespace kstsample
