#include "tools/kstsample/OfficeBillOfMaterials.h"

#include "tests/support/BillOfMaterialsRecords.h"
#include "tools/kstsample/OfficeLayout.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace kstsample
{
namespace
{

using kst::testdoc::ByteWriter;
using namespace kst::testdoc::bom;

// The clusters the options and the items stand for: the workstations, the
// meeting room and the reception.
std::vector<int> Workstations()
{
    std::vector<int> ids;
    for (int i = 0; i < kWorkstationCount; ++i)
        ids.push_back(kFirstWorkstationCluster + i);
    return ids;
}

std::string Money(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", value);
    return text;
}

// "$12,345.67": the order's totals as the suite stores them.
std::string Dollars(double value)
{
    std::string digits = Money(value);
    const size_t point = digits.find('.');
    std::string whole = digits.substr(0, point);
    for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(static_cast<size_t>(i), ",");
    return "$" + whole + digits.substr(point);
}

struct Product
{
    const char* mfg;
    const char* disc;
    const char* number;
    const char* lead;
    double listPrice;
    double customerPrice;
    const char* description;
    int packSize;
    // Units per cluster: (cluster id, units).
    std::vector<std::pair<int, int>> units;
    std::vector<std::array<std::string, 3>> optionLines;
};

ItemSpec Item(const Product& p)
{
    ItemSpec item;
    int total = 0;
    for (const auto& [id, units] : p.units)
    {
        item.optionIds.push_back(id);
        item.optionQuantities.push_back(units);
        total += units;
    }
    const int ordered = (total + p.packSize - 1) / p.packSize;
    item.columns = Columns({{1, p.mfg},
                            {2, p.disc},
                            {3, p.number},
                            {4, p.lead},
                            {5, std::to_string(ordered)},
                            {6, Money(p.listPrice)},
                            {11, Money(p.customerPrice)},
                            {12, Money(ordered * p.customerPrice)}});
    item.description = p.description;
    item.packSize = p.packSize;
    item.totalQuantity = total;
    item.optionLines = p.optionLines;
    return item;
}

SectionSpec Section(const std::vector<Product>& products)
{
    SectionSpec section;
    double total = 0.0;
    for (const Product& p : products)
    {
        section.items.push_back(Item(p));
        total += std::stod(section.items.back().columns[12]);
    }
    section.totals = Columns({{12, Money(total)}});
    return section;
}

std::vector<std::pair<int, int>> EachWorkstation(int units)
{
    std::vector<std::pair<int, int>> result;
    for (int id : Workstations())
        result.emplace_back(id, units);
    return result;
}

} // namespace

std::vector<std::uint8_t> OfficeBillOfMaterials()
{
    const std::vector<std::array<std::string, 3>> fabric = {{"Fabric", "GT-214", "Graphite Tweed"}};
    const std::vector<std::array<std::string, 3>> finish = {{"Finish", "WN", "Warm Walnut"},
                                                            {"Edge", "BLK", "Black"}};
    std::vector<std::pair<int, int>> taskChairs = EachWorkstation(1);
    taskChairs.emplace_back(kReceptionCluster, 1);

    const std::vector<Product> main = {
        {"MV", "A", "DSK-6030", "20", 1560.00, 1245.00, "Desk shell, 60 x 30, walnut laminate top",
         1, EachWorkstation(1), finish},
        {"MV", "A", "RTN-2030", "20", 610.00, 486.00, "Return, 20 x 30, with box-box-file pedestal",
         1, EachWorkstation(1), finish},
        {"KR", "B", "CHR-TASK", "10", 780.00, 612.50, "Task chair, synchro tilt, adjustable arms",
         1, taskChairs, fabric},
        {"MV",
         "C",
         "TBL-MTG96",
         "std",
         3610.00,
         2890.00,
         "Racetrack meeting table, 96 x 48",
         1,
         {{kMeetingCluster, 1}},
         finish},
        {"KR",
         "B",
         "CHR-GST",
         "5",
         405.00,
         318.00,
         "Guest chair, stacking, sold in pairs",
         2,
         {{kMeetingCluster, 6}},
         fabric},
        {"MV",
         "A",
         "RCP-CTR",
         "20",
         4320.00,
         3450.00,
         "Reception counter with transaction top",
         1,
         {{kReceptionCluster, 1}},
         finish},
    };
    const std::vector<Product> pendra = {
        {"PN",
         "D",
         "PND-POLE",
         "10",
         295.00,
         236.00,
         "Pendra power pole, 8 ft",
         1,
         {{kFirstWorkstationCluster, 1}, {kFirstWorkstationCluster + 3, 1}},
         {}},
    };
    const std::vector<Product> props = {
        {"PR",
         "",
         "PLT-FICUS",
         "10",
         0.0,
         0.0,
         "Potted ficus, 6 ft",
         1,
         {{kReceptionCluster, 1}, {kMeetingCluster, 1}},
         {}},
    };
    const std::vector<Product> imported = {
        {"LN",
         "E",
         "LND-COAT",
         "5",
         240.00,
         189.00,
         "Coat rack, brushed steel",
         1,
         {{kReceptionCluster, 1}},
         {}},
    };

    BillSpec bill;
    bill.headerText1 = "Quote KS-2041";
    bill.headerText2 = "Prepared for the Sample Office";
    const std::vector<int> workstations = Workstations();
    std::vector<std::uint32_t> stations(workstations.begin(), workstations.end());
    std::vector<std::uint32_t> seating = stations;
    seating.push_back(kMeetingCluster);
    seating.push_back(kReceptionCluster);
    bill.fabrics = {{"Graphite Tweed (GT-214), task and guest seating", seating}};
    bill.finishes = {{"Warm Walnut (WN) laminate", {}}, {"Black (BLK) edge band", stations}};
    bill.main = Section(main);
    bill.pendra = Section(pendra);
    bill.props = Section(props);
    bill.props.totals = Columns({});
    bill.imported = Section(imported);
    const double total = std::stod(bill.main.totals[12]) + std::stod(bill.pendra.totals[12]) +
                         std::stod(bill.imported.totals[12]);
    double listTotal = 0.0;
    for (const auto* products : {&main, &pendra, &imported})
    {
        for (const Product& p : *products)
        {
            int units = 0;
            for (const auto& unit : p.units)
                units += unit.second;
            listTotal += (units + p.packSize - 1) / p.packSize * p.listPrice;
        }
    }
    // The suite stores a total for every priced column; the customer price's
    // also sizes its column.
    double priceTotal = 0.0;
    for (const auto* products : {&main, &pendra, &imported})
        for (const Product& p : *products)
            priceTotal += p.customerPrice;
    bill.totals = Columns({{4, "(20)"},
                           {6, Dollars(listTotal)},
                           {11, Dollars(priceTotal)},
                           {12, Dollars(total) + " USD"}});
    bill.displayMask = 0x1817;
    bill.currencyIndex = 3;

    ByteWriter bytes = BillRecord(bill, 6);
    bytes.AnsiString("Sample Office Product Order");
    return bytes.Take();
}

std::vector<std::uint8_t> OfficeDealerLogo()
{
    // A 96 x 64 24-bit bitmap file: a navy field with a light band.
    constexpr int width = 96;
    constexpr int height = 64;
    constexpr int rowBytes = width * 3;
    ByteWriter file;
    file.U16(0x4D42).U32(14 + 40 + rowBytes * height).U32(0).U32(14 + 40);
    file.U32(40).I32(width).I32(height).U16(1).U16(24).U32(0).U32(rowBytes * height);
    file.I32(2835).I32(2835).U32(0).U32(0);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const bool band = y > 24 && y < 40;
            file.U8(band ? 200 : 100).U8(band ? 250 : 10).U8(band ? 250 : 10);
        }
    }
    // The stream holds the file's byte count, then the file.
    ByteWriter stream;
    stream.I32(static_cast<std::int32_t>(file.Size())).Bytes(file.Data());
    return stream.Take();
}

} // namespace kstsample
