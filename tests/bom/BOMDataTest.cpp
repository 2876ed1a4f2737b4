// The bill of materials read from fixtures of each stored schema, written
// byte by byte; damaged counts refused; the option selection and the totals
// recomputed.
#include "bom/BOMData.h"

#include "bom/BOMDisplayMask.h"
#include "foundation/LocaleFormat.h"
#include "framework/Archive.h"
#include "framework/Exception.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/BillOfMaterialsRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

using namespace kst::testdoc::bom;
using kst::testdoc::ByteWriter;
using Bytes = std::vector<std::uint8_t>;
using kst::testdoc::ArchiveFailure;
using kst::testdoc::LoadWith;
using kst::testdoc::StoreWith;

// The space after \xAE ends the hex escape. Without it the "3D" that follows would be read as
// further hex digits of the same character. The captions are compared whole, so the closing colon
// counts too.
constexpr char kMainCaption[] = "Morvik\xAE 3D Items:";
constexpr char kPendraCaption[] = "Morvik\xAE Pendra Items:";
constexpr char kPropCaption[] = "Morvik\xAE 3D Props:";
constexpr char kImportedCaption[] = "Morvik\xAE Imported Items:";

// Two units at 450.00 make the 900.00 of column 12. Ids 7 and 9 have a quantity of 1 apiece and
// add up to totalQuantity, so selecting one id takes one desk and selecting both takes two.
ItemSpec Desk()
{
    ItemSpec item;
    item.columns = Columns({{1, "MV"},
                            {2, "A"},
                            {3, "DSK-3060"},
                            {4, "20"},
                            {5, "2"},
                            {11, "450.00"},
                            {12, "900.00"}});
    item.description = "Desk, 30 x 60";
    item.optionLines = {{"Finish", "WAL", "Walnut"}};
    item.packSize = 1;
    item.optionIds = {7, 9};
    item.optionQuantities = {1, 1};
    item.totalQuantity = 2;
    return item;
}

// The stored 502.00 is four times 125.50, while 10 units in packs of 4 come to three packs and
// 376.50. That gap tells an amount that was read from one that was recomputed.
ItemSpec Chair()
{
    ItemSpec item;
    item.columns = Columns({{1, "MV"}, {3, "CHR-100"}, {4, "5"}, {11, "125.50"}, {12, "502.00"}});
    item.description = "Task chair";
    item.packSize = 4;
    item.optionIds = {7};
    item.optionQuantities = {10};
    item.totalQuantity = 10;
    return item;
}

// Totals use the same index and text pairs as item columns, so index 12 here lines up with column
// 12 of the items. The row is already at the limit of 18: one more entry makes the load fail.
std::vector<std::string> Totals(std::initializer_list<std::pair<int, std::string>> set)
{
    return Columns(set);
}

BillSpec Office()
{
    BillSpec bill;
    bill.headerText1 = "Quote 1042";
    bill.headerText2 = "Dealer copy";
    // The ids tie these options to the items: 7 belongs to the desk and the chair, 9 to the desk
    // alone. Grey has no ids and so stays selected whichever ids are chosen.
    bill.fabrics = {{"Fabric: Blue Tweed", {7}}, {"Fabric: Grey", {}}};
    bill.finishes = {{"Finish: Walnut", {9}}};
    bill.totals = Totals({{4, "(20)"}, {6, "2,000.00"}, {12, "1402.00"}});
    bill.displayMask = 0x1817;
    bill.main.items = {Desk(), Chair()};
    bill.main.totals = Totals({{12, "1402.00"}});
    bill.pendra.items = {Desk()};
    bill.pendra.totals = Totals({{12, "900.00"}});
    ItemSpec plant;
    // The plant has no price in column 11, so the props add nothing to the product total.
    plant.columns = Columns({{1, "PR"}, {3, "PLANT"}, {5, "1"}});
    plant.totalQuantity = 1;
    bill.props.items = {plant};
    bill.props.totals = Totals({});
    bill.imported.items = {Chair()};
    bill.imported.totals = Totals({{12, "251.00"}});
    // Index 3 differs from the 0 of SetUp and the 1 set before the older schemas are read, so
    // finding it after a load shows that it came from the record.
    bill.currencyIndex = 3;
    return bill;
}

// Loading a bill overwrites the display mask and the currency index, which are global. Both are
// reset before and after a test, since otherwise a result could depend on which test ran earlier.
class BOMDataTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The records name their classes, and the archive can create an object only for a class it
        // knows, so this has to come before the first load.
        RegisterBOMClasses();
        SetBomDisplayMask(BomDisplay::defaultMask);
        SetCurrencyIndex(0);
    }
    void TearDown() override
    {
        SetBomDisplayMask(BomDisplay::defaultMask);
        SetCurrencyIndex(0);
    }

    // The bill held by the bytes as one object record; bConsumedAll tells
    // whether every byte was read.
    static std::unique_ptr<CBOMData> Load(const Bytes& bytes, bool* pConsumedAll = nullptr)
    {
        std::unique_ptr<CBOMData> data;
        LoadWith(bytes,
                 [&](CArchive& ar)
                 {
                     // The archive creates the bill and hands back a raw pointer, which the
                     // unique_ptr then owns. If reading throws, the reset is not reached and the
                     // exception leaves Load without a bill.
                     CBOMData* pData = nullptr;
                     ar >> pData;
                     data.reset(pData);
                     // Asked inside the callback, while the archive still exists. Bytes left over
                     // would mean that the reader and the schema disagree about which fields are
                     // stored.
                     if (pConsumedAll != nullptr)
                         *pConsumedAll = ar.GetBytesLeft() == 0;
                 });
        return data;
    }

    // Gives the cause of the archive exception that loading raised, for comparison with the
    // CArchiveException constants. RefusesNegativeCounts catches its CInvalidArgException itself
    // instead.
    static std::optional<int> LoadFailure(const Bytes& bytes)
    {
        return ArchiveFailure([&] { (void)Load(bytes); });
    }
};

TEST_F(BOMDataTest, ReadsEveryFieldOfSchema6)
{
    bool bConsumedAll = false;
    const auto data = Load(BillRecord(Office(), 6).Take(), &bConsumedAll);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(bConsumedAll);
    EXPECT_EQ(data->headerText1, "Quote 1042");
    EXPECT_EQ(data->headerText2, "Dealer copy");
    ASSERT_EQ(data->fabricOptions.size(), 2u);
    EXPECT_EQ(data->fabricOptions[0].name, "Fabric: Blue Tweed");
    EXPECT_EQ(data->fabricOptions[0].ids, std::vector<UINT>{7});
    EXPECT_TRUE(data->fabricOptions[1].ids.empty());
    EXPECT_TRUE(data->fabricOptions[0].selected);
    ASSERT_EQ(data->finishOptions.size(), 1u);
    EXPECT_EQ(data->finishOptions[0].ids, std::vector<UINT>{9});
    EXPECT_EQ(data->GetLongestLeadTime(), "(20)");
    EXPECT_EQ(data->GetColumnTotals()[6], "2,000.00");
    EXPECT_EQ(data->displayMask, 0x1817);
    // The mask is kept twice, in the bill and in the global setting, and loading updates both. The
    // currency index is checked through its global getter.
    EXPECT_EQ(GetBomDisplayMask(), 0x1817);
    EXPECT_EQ(GetCurrencyIndex(), 3);
    EXPECT_EQ(GetCurrencyCode(), "USD");

    CBOMSectionData& main = data->MainSection();
    ASSERT_EQ(main.GetItemCount(), 2);
    const CBOMLineItem& desk = main.GetItems()[0];
    EXPECT_EQ(desk.columns[3], "DSK-3060");
    EXPECT_EQ(desk.columns[4], "20");
    EXPECT_EQ(desk.description, "Desk, 30 x 60");
    ASSERT_EQ(desk.optionLines.size(), 1u);
    EXPECT_EQ(desk.optionLines[0].texts[2], "Walnut");
    EXPECT_EQ(desk.optionIds, (std::vector<int>{7, 9}));
    EXPECT_EQ(desk.optionQuantities, (std::vector<int>{1, 1}));
    EXPECT_EQ(desk.totalQuantity, 2);
    // Reading leaves 999 here, not a count of units. SelectAllOptions and SelectOptions replace
    // it, in the main section with 2 for the desk when both ids are chosen.
    EXPECT_EQ(desk.selectedQuantity, 999);
    EXPECT_EQ(main.GetItems()[1].packSize, 4);
    EXPECT_DOUBLE_EQ(main.GetSectionTotal(), 1402.0);
    EXPECT_EQ(main.GetCaption(), kMainCaption);
    EXPECT_EQ(main.GetSubtotalLabel(), kMainCaption);

    EXPECT_EQ(data->PendraSection().GetItemCount(), 1);
    EXPECT_EQ(data->PendraSection().GetCaption(), kPendraCaption);
    EXPECT_EQ(data->PropSection().GetItemCount(), 1);
    EXPECT_EQ(data->PropSection().GetCaption(), kPropCaption);
    EXPECT_EQ(data->LindleSection().GetItemCount(), 1);
    EXPECT_EQ(data->LindleSection().GetCaption(), kImportedCaption);
    // 251.00 is the stored section total, although the one chair in this section carries 502.00.
    // Reading takes totals as they are and does not add up the items.
    EXPECT_DOUBLE_EQ(data->LindleSection().GetSectionTotal(), 251.0);
}

// Going down from 6, schema 5 has no imported items, 4 no currency index, 3 no option ids and 2 no
// props. A row of the table lists what is still expected after the load.
TEST_F(BOMDataTest, ReadsOnlyTheFieldsOfOlderSchemas)
{
    struct Case
    {
        int schema;
        bool bProps;
        bool bImported;
        int currency;
        bool bOptionIds;
    };
    const Case cases[] = {{5, true, false, 3, true},
                          {4, true, false, 0, true},
                          {3, true, false, 0, false},
                          {2, false, false, 0, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.schema);
        // Starts from an index that no row expects. The 0 for schemas 4 to 2 therefore proves that
        // loading resets the currency, and is not a value left from before.
        SetCurrencyIndex(1);
        bool bConsumedAll = false;
        const auto data = Load(BillRecord(Office(), c.schema).Take(), &bConsumedAll);
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(bConsumedAll);
        EXPECT_EQ(data->MainSection().GetItemCount(), 2);
        EXPECT_EQ(data->PendraSection().GetItemCount(), 1);
        EXPECT_EQ(data->PropSection().GetItemCount(), c.bProps ? 1 : 0);
        EXPECT_EQ(data->LindleSection().GetItemCount(), c.bImported ? 1 : 0);
        EXPECT_EQ(GetCurrencyIndex(), c.currency);
        EXPECT_EQ(data->fabricOptions[0].ids.empty(), !c.bOptionIds);
        // Sections that were not stored keep their captions.
        EXPECT_EQ(data->LindleSection().GetCaption(), kImportedCaption);
    }
}

// The bill stays at schema 6 while its sections are written in an older one, as the two are
// numbered separately. Fields that a section lacks take defaults: pack size 1, quantity 0 and no
// option ids.
TEST_F(BOMDataTest, ReadsEachSectionSchema)
{
    for (int sectionSchema : {1, 2, 3})
    {
        SCOPED_TRACE(sectionSchema);
        bool bConsumedAll = false;
        const auto data = Load(BillRecord(Office(), 6, sectionSchema).Take(), &bConsumedAll);
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(bConsumedAll);
        const CBOMLineItem& chair = data->MainSection().GetItems()[1];
        // Schema 3 added the pack size, schema 2 the option quantities.
        EXPECT_EQ(chair.packSize, sectionSchema >= 3 ? 4 : 1);
        EXPECT_EQ(chair.totalQuantity, sectionSchema >= 2 ? 10 : 0);
        EXPECT_EQ(chair.optionIds.size(), sectionSchema >= 2 ? 1u : 0u);
        // Schema 1 stored the 10-day lead time as "5".
        EXPECT_EQ(chair.columns[4], sectionSchema == 1 ? "10" : "5");
        // The lead time conversion touches the stored "5" only: the desk's "20" reads the same in
        // all three schemas.
        EXPECT_EQ(data->MainSection().GetItems()[0].columns[4], "20");
    }
}

TEST_F(BOMDataTest, RepairsTheTotalsOfSchema1AndOlder)
{
    BillSpec bill = Office();
    bill.totals = Totals({{4, "(5)"}, {6, "$2000.00"}, {12, "$1402.50"}, {9, "$"}});
    // Formatted under currency index 0, which SetUp has set. The check that follows matters
    // because a formatter that returned its input would make dropping the "$" look the same as
    // formatting the amount.
    const CString expected = FormatCurrencyString("1402.50");
    ASSERT_NE(expected, "1402.50") << "the system cannot format currency";

    // Schema 1 gets both repairs: "(5)" becomes "(10)", and "$1402.50" loses its sign and is
    // formatted again.
    const auto one = Load(BillRecord(bill, 1).Take());
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->GetLongestLeadTime(), "(10)");
    EXPECT_EQ(one->GetColumnTotals()[12], expected);
    EXPECT_EQ(one->GetColumnTotals()[6], FormatCurrencyString("2000.00"));
    // A total of the sign alone keeps the shortened, unformattable text.
    EXPECT_EQ(one->GetColumnTotals()[9], "");

    // Schema 0 has its amounts repaired in the same way, but here "(5)" is kept as the lead time.
    const auto zero = Load(BillRecord(bill, 0).Take());
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->GetLongestLeadTime(), "(5)");
    EXPECT_EQ(zero->GetColumnTotals()[12], expected);

    // From schema 2 on the totals are taken as stored, so even the "$" survives.
    const auto two = Load(BillRecord(bill, 2).Take());
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->GetLongestLeadTime(), "(5)");
    EXPECT_EQ(two->GetColumnTotals()[12], "$1402.50");
}

// This form has no class record in front, so the bill is an ordinary object and Serialize is
// called on it directly instead of reading a pointer from the archive.
TEST_F(BOMDataTest, ReadsTheInPlaceFormOfOldDocuments)
{
    BillSpec bill = Office();
    bill.totals = Totals({{12, "$10.00"}});
    // A non-zero start shows that the in-place form, which stores no currency, sets the index to
    // 0.
    SetCurrencyIndex(3);
    const Bytes bytes = BillInPlace(bill).Take();
    CBOMData data;
    bool bConsumedAll = false;
    LoadWith(bytes,
             [&](CArchive& ar)
             {
                 data.Serialize(ar);
                 bConsumedAll = ar.GetBytesLeft() == 0;
             });
    EXPECT_TRUE(bConsumedAll);
    EXPECT_EQ(data.MainSection().GetItemCount(), 2);
    EXPECT_EQ(data.PendraSection().GetItemCount(), 1);
    EXPECT_EQ(data.PropSection().GetItemCount(), 0);
    EXPECT_EQ(data.LindleSection().GetItemCount(), 0);
    EXPECT_EQ(GetCurrencyIndex(), 0);
    // No option ids, no pack sizes or option quantities in place.
    EXPECT_TRUE(data.fabricOptions[0].ids.empty());
    EXPECT_EQ(data.MainSection().GetItems()[1].packSize, 1);
    EXPECT_EQ(data.MainSection().GetCaption(), kMainCaption);
    // The expected text is formatted after the load, under the index 0 that the load has just set.
    EXPECT_EQ(data.GetColumnTotals()[12], FormatCurrencyString("10.00"));
}

// Loading and storing must give back the same bytes. This also holds loading to not recalculating:
// a recomputed chair would be written with 376.50 in place of 502.00.
TEST_F(BOMDataTest, WritesTheStoredFormOfSchema6)
{
    const Bytes fixture = BillRecord(Office(), 6).Take();
    const auto data = Load(fixture);
    ASSERT_NE(data, nullptr);
    const Bytes written = StoreWith([&](CArchive& ar) { ar.WriteObject(data.get()); });
    EXPECT_EQ(written, fixture);
}

// The limit is checked in three places, and one entry too many is added to each in turn: an item's
// columns, the bill's totals and a section's totals.
TEST_F(BOMDataTest, RefusesColumnAndTotalCountsAbove18)
{
    BillSpec wide = Office();
    wide.main.items[0].columns.push_back("extra");
    EXPECT_EQ(LoadFailure(BillRecord(wide, 6).Take()), CArchiveException::genericException);

    BillSpec totals = Office();
    totals.totals.push_back("extra");
    EXPECT_EQ(LoadFailure(BillRecord(totals, 6).Take()), CArchiveException::genericException);

    BillSpec sectionTotals = Office();
    sectionTotals.pendra.totals.push_back("extra");
    EXPECT_EQ(LoadFailure(BillRecord(sectionTotals, 6).Take()),
              CArchiveException::genericException);
}

TEST_F(BOMDataTest, BoundsCountsByTheBytesLeft)
{
    // An item count far beyond the stream ends before anything is allocated.
    ByteWriter items;
    // The stream ends right after the count, so there is not a single item to read.
    items.ClassRecord(3, "CBOMSectionData").I32(0x7FFFFFFF);
    EXPECT_EQ(ArchiveFailure(
                  [&]
                  {
                      LoadWith(items.Take(),
                               [](CArchive& ar)
                               {
                                   CBOMSectionData* p = nullptr;
                                   ar >> p;
                                   delete p;
                               });
                  }),
              CArchiveException::endOfFile);

    // An id count of an option, and an option count of the bill.
    ByteWriter ids;
    ids.ClassRecord(6, "CBOMData").AnsiString("").AnsiString("");
    // One fabric that claims 0x40000000 ids. At four bytes an id that is 0x100000000 bytes, which
    // no longer fits in 32 bits, so a size computed in 32 bits would wrap to 0.
    ids.I32(1).AnsiString("Fabric").I32(0x40000000);
    EXPECT_EQ(LoadFailure(ids.Take()), CArchiveException::endOfFile);
    ByteWriter options;
    options.ClassRecord(6, "CBOMData").AnsiString("").AnsiString("").I32(0x10000000);
    EXPECT_EQ(LoadFailure(options.Take()), CArchiveException::endOfFile);

    // Option quantities and option lines.
    BillSpec bill = Office();
    ByteWriter lines;
    lines.ClassRecord(6, "CBOMData");
    // The head holds what comes before the sections. With it written properly, reading gets as far
    // as the main section, whose one item has no columns, an empty description and a huge count of
    // option lines.
    WriteBillHead(lines, bill, 6);
    lines.ClassRecord(3, "CBOMSectionData").I32(1).I32(0).AnsiString("").I32(0x20000000);
    EXPECT_EQ(LoadFailure(lines.Take()), CArchiveException::endOfFile);
    ByteWriter quantities;
    quantities.ClassRecord(6, "CBOMData");
    WriteBillHead(quantities, bill, 6);
    quantities.ClassRecord(3, "CBOMSectionData").I32(1).I32(0).AnsiString("").I32(0);
    quantities.I32(1).I32(0x30000000).I32(5);
    EXPECT_EQ(LoadFailure(quantities.Take()), CArchiveException::endOfFile);
}

// Negative counts end in three ways, depending on the count: CInvalidArgException for the bill's
// options, a generic archive exception for an item's option lines, and an empty section for the
// items.
TEST_F(BOMDataTest, RefusesNegativeCounts)
{
    ByteWriter options;
    options.ClassRecord(6, "CBOMData").AnsiString("").AnsiString("").I32(-1);
    bool bInvalidArg = false;
    try
    {
        (void)Load(options.Take());
    }
    catch (CInvalidArgException* e)
    {
        bInvalidArg = true;
        // Framework exceptions are thrown as pointers, so the handler that ends one has to delete
        // it.
        e->Delete();
    }
    EXPECT_TRUE(bInvalidArg);

    BillSpec bill = Office();
    ByteWriter lines;
    lines.ClassRecord(6, "CBOMData");
    WriteBillHead(lines, bill, 6);
    lines.ClassRecord(3, "CBOMSectionData").I32(1).I32(0).AnsiString("").I32(-3);
    EXPECT_EQ(LoadFailure(lines.Take()), CArchiveException::genericException);

    // A negative item count reads no items.
    ByteWriter section;
    section.ClassRecord(3, "CBOMSectionData").I32(-5).I32(0);
    std::unique_ptr<CBOMSectionData> read;
    LoadWith(section.Take(),
             [&](CArchive& ar)
             {
                 CBOMSectionData* p = nullptr;
                 ar >> p;
                 read.reset(p);
             });
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetItemCount(), 0);
}

// Accepting the reference would put one object in two places of the bill, and changing or deleting
// one section would hit the other.
TEST_F(BOMDataTest, RefusesASectionStoredAsTwoSections)
{
    BillSpec bill = Office();
    ByteWriter w;
    // Schema 2 has just the main and Pendra sections, so the reference directly after the main
    // section is read as the Pendra section. Classes and objects share one numbering: bill class
    // 1, bill 2, section class 3, main section 4.
    w.ClassRecord(2, "CBOMData");
    WriteBillHead(w, bill, 2);
    w.ClassRecord(3, "CBOMSectionData");
    WriteSectionBody(w, bill.main, 3);
    // The Pendra section refers to the main section's object (index 4).
    w.ObjectReference(4);
    EXPECT_EQ(LoadFailure(w.Take()), CArchiveException::badIndex);
}

TEST_F(BOMDataTest, RefusesAStoredSchemaAboveTheCurrent)
{
    EXPECT_EQ(LoadFailure(BillRecord(Office(), 7).Take()), CArchiveException::badSchema);
}

// Serialize adds no bytes, so the object record consists of its class record alone and the amounts
// are not kept in it.
TEST_F(BOMDataTest, TheAdditionalCostsReadAndWriteNothing)
{
    CAdditionalCosts costs;
    EXPECT_EQ(costs.amounts[0], "0.00");
    const Bytes written = StoreWith([&](CArchive& ar) { costs.Serialize(ar); });
    EXPECT_TRUE(written.empty());
    const Bytes record = StoreWith([&](CArchive& ar) { ar.WriteObject(&costs); });
    EXPECT_EQ(record, ByteWriter().ClassRecord(1, "CAdditionalCosts").Take());
}

// The main section becomes 900.00 + 3 x 125.50 = 1276.50. The imported chair is recomputed too,
// from a stored section total of 251.00 to 376.50, while Pendra keeps its 900.00.
TEST_F(BOMDataTest, RecalculatesTheCompleteOfficeInPacks)
{
    const auto data = Load(BillRecord(Office(), 6).Take());
    ASSERT_NE(data, nullptr);
    data->SelectAllOptions();
    const CBOMLineItem& chair = data->MainSection().GetItems()[1];
    // 10 units in packs of 4 are 3 ordered.
    EXPECT_EQ(chair.selectedQuantity, 10);
    EXPECT_EQ(chair.columns[5], "3");
    EXPECT_EQ(chair.columns[12], "376.50");
    EXPECT_EQ(data->MainSection().GetItems()[0].columns[12], "900.00");
    EXPECT_DOUBLE_EQ(data->MainSection().GetSectionTotal(), 1276.5);
    EXPECT_EQ(data->CountSelectedFabrics(), 2);
    // The Pendra section stays as read.
    EXPECT_EQ(data->PendraSection().GetItems()[0].selectedQuantity, 999);
    EXPECT_DOUBLE_EQ(data->PendraSection().GetSectionTotal(), 900.0);
    EXPECT_DOUBLE_EQ(data->GetProductTotal(), 1276.5 + 376.5 + 900.0);
    // With the partialOffice bit set in the global mask, the product total leaves out the Pendra
    // section: 2553.00 drops to 1653.00. The sections themselves are not changed.
    MergeBomDisplayMask(BomDisplay::partialOffice, BomDisplay::partialOffice);
    EXPECT_DOUBLE_EQ(data->GetProductTotal(), 1276.5 + 376.5);
}

// Such a size cannot divide a quantity, so units are ordered singly: 10 chairs at 125.50 give
// 1255.00, and the desk with pack size -3 stays at 2.
TEST_F(BOMDataTest, APackOfZeroOrLessCountsUnpacked)
{
    BillSpec bill = Office();
    bill.main.items[1].packSize = 0;
    bill.main.items[0].packSize = -3;
    const auto data = Load(BillRecord(bill, 6).Take());
    ASSERT_NE(data, nullptr);
    data->SelectAllOptions();
    EXPECT_EQ(data->MainSection().GetItems()[1].columns[5], "10");
    EXPECT_EQ(data->MainSection().GetItems()[1].columns[12], "1255.00");
    EXPECT_EQ(data->MainSection().GetItems()[0].columns[5], "2");
}

// An item's quantity is the sum over its ids that are in the selection. For {9} the desk counts 1
// of its 2 units and the section total is 1 x 450.00.
TEST_F(BOMDataTest, SelectsThePartialOfficeOfOptionIds)
{
    const auto data = Load(BillRecord(Office(), 6).Take());
    ASSERT_NE(data, nullptr);
    data->SelectOptions({9});
    // The desk stands for id 9 once; the chair does not belong to it.
    EXPECT_EQ(data->MainSection().GetItems()[0].selectedQuantity, 1);
    EXPECT_EQ(data->MainSection().GetItems()[0].columns[5], "1");
    EXPECT_EQ(data->MainSection().GetItems()[1].selectedQuantity, 0);
    EXPECT_EQ(data->MainSection().GetItems()[1].columns[12], "0.00");
    EXPECT_DOUBLE_EQ(data->MainSection().GetSectionTotal(), 450.0);
    // An option without ids goes with every selection.
    EXPECT_FALSE(data->fabricOptions[0].selected);
    EXPECT_TRUE(data->fabricOptions[1].selected);
    EXPECT_TRUE(data->finishOptions[0].selected);
    EXPECT_EQ(data->CountSelectedFabrics(), 1);
    EXPECT_EQ(data->CountSelectedFinishes(), 1);

    // A second selection replaces the first and does not add to it: the desk goes from 1 to 2, not
    // to 3, and the chair comes back from 0 to its full 10.
    data->SelectOptions({7, 9});
    EXPECT_EQ(data->MainSection().GetItems()[0].selectedQuantity, 2);
    EXPECT_EQ(data->MainSection().GetItems()[1].selectedQuantity, 10);
    EXPECT_EQ(data->MainSection().GetItems()[1].columns[5], "3");
    EXPECT_TRUE(data->fabricOptions[0].selected);
}

// The test reads the bill's own displayMask, not the global one. 0x1857 is 0x1817 with bit 0x40
// added and 0x1815 is 0x1817 without bit 0x02; either change ends the mode.
TEST_F(BOMDataTest, ReportsTheProductTotalOnlyInMaskMode2)
{
    CBOMData data;
    data.displayMask = 0x1817;
    EXPECT_TRUE(data.IsMaskMode2());
    data.displayMask = 0x1857;
    EXPECT_FALSE(data.IsMaskMode2());
    data.displayMask = 0x1815;
    EXPECT_FALSE(data.IsMaskMode2());
}

// The first argument of the merge names the bits to replace and the second gives their new values;
// bits outside the first are kept. The result is the new value of the named bits.
TEST(BOMDisplayMaskTest, MergesAndTestsBits)
{
    SetBomDisplayMask(0x1817);
    // Bit 0x10 is already set in 0x1817 and 0x20 is already clear, so the mask stays as it was.
    EXPECT_EQ(MergeBomDisplayMask(0x30, 0x10), 0x10);
    EXPECT_EQ(GetBomDisplayMask(), 0x1817);
    EXPECT_EQ(MergeBomDisplayMask(0x20, 0x20), 0x20);
    EXPECT_EQ(GetBomDisplayMask(), 0x1837);
    // All the bits asked for must be set: 0x1837 has both 0x20 and 0x02, but of 0x28 it lacks
    // 0x08.
    EXPECT_TRUE(TestBomDisplayMask(0x22));
    EXPECT_FALSE(TestBomDisplayMask(0x28));
    EXPECT_EQ(MergeBomDisplayMask(0x20, 0), 0);
    EXPECT_EQ(GetBomDisplayMask(), 0x1817);
    // This test runs without the BOMDataTest fixture, so it has to restore the global mask itself.
    SetBomDisplayMask(BomDisplay::defaultMask);
}

} // namespace
