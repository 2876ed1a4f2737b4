// The order fields' priority rules and text forms, the line items and their
// stored forms.

#include "dwgimport/DwgImportClasses.h"
#include "dwgimport/SymbolOrderData.h"
#include "dwgimport/SymbolOrderField.h"
#include "dwgimport/SymbolOrderLineItem.h"
#include "dwgimport/SymbolOrderOption.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/ImportedDrawingRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace
{
using kst::testdoc::ByteWriter;
using kst::testdoc::LineItemRecord;
using kst::testdoc::LoadWith;
using kst::testdoc::StoreWith;

std::string Text(const ISymbolOrderField& field)
{
    CString text;
    field.GetText(text);
    return text.GetString();
}

struct Offer
{
    const char* text;
    int priority;
};

struct PriorityCase
{
    const char* name;
    Offer first;
    Offer second;
    bool secondTaken;
    const char* value;
    int priority;
    bool conflict;
};

class SymbolOrderFieldPriority : public testing::TestWithParam<PriorityCase>
{
};

TEST_P(SymbolOrderFieldPriority, DecidesWhetherASecondSourceIsTaken)
{
    const PriorityCase& c = GetParam();
    SymbolOrderFieldString field("Part Number");
    ASSERT_TRUE(field.SetValue(c.first.text, c.first.priority));
    EXPECT_EQ(field.SetValue(c.second.text, c.second.priority), c.secondTaken);
    EXPECT_EQ(Text(field), c.value);
    EXPECT_EQ(field.GetPriority(), c.priority);
    EXPECT_EQ(field.HasConflict(), c.conflict);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SymbolOrderFieldPriority,
    testing::Values(
        PriorityCase{"EqualFirmPriorityConflicts", {"A", 64}, {"B", 64}, false, "A", 64, true},
        PriorityCase{"EqualFirmPrioritySameValue", {"A", 64}, {"A", 64}, false, "A", 64, false},
        PriorityCase{"HigherPriorityWins", {"A", 64}, {"B", 65}, true, "B", 65, false},
        PriorityCase{"LowerPriorityLoses", {"A", 64}, {"B", 10}, false, "A", 64, false},
        PriorityCase{"EqualLowPriorityLoses", {"A", 5}, {"B", 5}, false, "A", 5, false},
        PriorityCase{
            "KeepPriorityTakesWithoutRaising", {"A", 64}, {"B", 128}, true, "B", 64, false},
        PriorityCase{"EmptyTextKeepsAFirmValue", {"A", 8}, {"", 100}, false, "A", 8, false},
        PriorityCase{"EmptyTextClearsAWeakValue", {"A", 7}, {"", 100}, true, "", 100, false},
        PriorityCase{"EmptyTextAtKeepPriorityClears", {"A", 64}, {"", 128}, true, "", 64, false}),
    [](const testing::TestParamInfo<PriorityCase>& info) { return info.param.name; });

TEST(SymbolOrderField, AConflictClearsWhenAHigherSourceSpeaks)
{
    SymbolOrderFieldInt field("Lead Time");
    ASSERT_TRUE(field.SetValue("10", 64));
    EXPECT_FALSE(field.SetValue("12", 64));
    EXPECT_TRUE(field.HasConflict());
    EXPECT_TRUE(field.SetValue("14", 65));
    EXPECT_FALSE(field.HasConflict());
    EXPECT_EQ(field.GetValue(), 14);
}

TEST(SymbolOrderField, TheGenericCodeEmptyIsNotApplicable)
{
    SymbolOrderGenericCode code("Generic Code");
    EXPECT_TRUE(code.SetValue("eMpTy", 10));
    EXPECT_EQ(Text(code), "N/A");
    EXPECT_TRUE(code.SetValue("DESK-1", 20));
    EXPECT_EQ(Text(code), "DESK-1");
}

TEST(SymbolOrderField, TextFormsAndEmptiness)
{
    SymbolOrderFieldInt count;
    SymbolOrderFieldDouble discount;
    SymbolOrderFieldString text;
    EXPECT_TRUE(count.IsEmpty());
    EXPECT_TRUE(discount.IsEmpty());
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(Text(count), "");
    EXPECT_EQ(Text(discount), "");
    ASSERT_TRUE(count.SetValue("42 days", 1));
    ASSERT_TRUE(discount.SetValue("0.125", 1));
    EXPECT_EQ(Text(count), "42");
    EXPECT_EQ(Text(discount), "0.1250");
    EXPECT_FALSE(count.IsEmpty());
    ASSERT_TRUE(count.SetValue("many", 2)) << "what is no number reads as 0";
    EXPECT_EQ(count.GetValue(), 0);
}

TEST(SymbolOrderField, SetValueAndLabelReplacesTheLabelOnlyWithTheValue)
{
    SymbolOrderFieldString field("Part Number");
    EXPECT_TRUE(field.SetValueAndLabel("P-1", "Item", 10));
    EXPECT_STREQ(field.GetLabel().GetString(), "Item");
    EXPECT_TRUE(field.SetValueAndLabel("P-2", "", 11));
    EXPECT_STREQ(field.GetLabel().GetString(), "Item");
    EXPECT_FALSE(field.SetValueAndLabel("P-3", "Other", 5));
    EXPECT_STREQ(field.GetLabel().GetString(), "Item");
}

TEST(SymbolOrderLineItem, ANewLineItemHasItsLabelsAndStartingValues)
{
    const SymbolOrderLineItem item;
    EXPECT_STREQ(item.catalogCode.GetLabel().GetString(), "Catalog Code");
    EXPECT_STREQ(item.quantityPerUnit.GetLabel().GetString(), "QuantityPerUnit");
    EXPECT_STREQ(item.buyDiscount.GetLabel().GetString(), "Buy Discount");
    EXPECT_EQ(item.leadTime.GetValue(), 99);
    EXPECT_EQ(item.quantity.GetValue(), 1);
    EXPECT_EQ(item.quantityPerUnit.GetValue(), 1);
    EXPECT_TRUE(item.flag);
    EXPECT_TRUE(item.further[0].GetLabel().IsEmpty());
}

class StoredLineItem : public testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterDwgImportClasses(); }

    // The line item's object record in the form of the schema.
    static std::vector<std::uint8_t> Record(const LineItemRecord& item, int schema)
    {
        ByteWriter w;
        w.ClassRecord(static_cast<std::uint16_t>(schema), "SymbolOrderLineItem");
        std::uint32_t optionClass = 0;
        std::uint32_t next = 3;
        kst::testdoc::WriteLineItemBody(w, item, schema, optionClass, next);
        w.I32(0x5EED);
        return w.Take();
    }

    static std::unique_ptr<SymbolOrderLineItem> Read(const std::vector<std::uint8_t>& bytes)
    {
        std::unique_ptr<SymbolOrderLineItem> read;
        int after = 0;
        LoadWith(bytes,
                 [&](CArchive& ar)
                 {
                     SymbolOrderLineItem* item = nullptr;
                     ar >> item;
                     read.reset(item);
                     ar >> after;
                 });
        EXPECT_EQ(after, 0x5EED) << "the record ends where its schema ends";
        return read;
    }

    static LineItemRecord Desk()
    {
        LineItemRecord item;
        item.catalogCode = "KST-DSK";
        item.genericCode = "DESK";
        item.partDescription = "Desk 60x30";
        item.partNumber = "D6030";
        item.leadTime = 21;
        item.listPrice = "899.00";
        item.manufacturingCode = "M1";
        item.quantity = 2;
        item.quantityPerUnit = 4;
        item.tag = "WS";
        item.type = "Desk";
        item.sellDiscount = 0.25;
        item.buyDiscount = 0.5;
        item.options = {{"OAK", "Oak top"}, {"GRM", "Grommet"}};
        item.tags = {"north", "open"};
        item.further = {"x", "y", "z"};
        item.flag = false;
        item.priority = 64;
        return item;
    }
};

TEST_F(StoredLineItem, SchemaOneHoldsTheFirstTenFieldsOnly)
{
    const auto item = Read(Record(Desk(), 1));
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->catalogCode.GetValue().GetString(), "KST-DSK");
    EXPECT_STREQ(item->type.GetValue().GetString(), "Desk");
    EXPECT_EQ(item->quantity.GetValue(), 2);
    EXPECT_EQ(item->partNumber.GetPriority(), 64);
    EXPECT_EQ(item->sellDiscount.GetValue(), 0.0);
    EXPECT_EQ(item->buyDiscount.GetValue(), 0.0);
    EXPECT_TRUE(item->options.IsEmpty());
    EXPECT_TRUE(item->flag);
    EXPECT_EQ(item->tags.GetSize(), 0);
    EXPECT_EQ(item->quantityPerUnit.GetValue(), 1);
}

TEST_F(StoredLineItem, EachSchemaAddsItsFields)
{
    for (int schema = 2; schema <= 6; ++schema)
    {
        SCOPED_TRACE(schema);
        const auto item = Read(Record(Desk(), schema));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->sellDiscount.GetValue(), 0.25);
        EXPECT_EQ(item->options.GetCount(), 2);
        EXPECT_EQ(item->flag, schema < 3);
        EXPECT_EQ(item->tags.GetSize(), schema >= 4 ? 2 : 0);
        EXPECT_STREQ(item->further[2].GetValue().GetString(), schema >= 5 ? "z" : "");
        EXPECT_EQ(item->quantityPerUnit.GetValue(), schema >= 6 ? 4 : 1);
    }
}

TEST_F(StoredLineItem, IsWrittenBackAsItWasRead)
{
    const auto bytes = Record(Desk(), 6);
    const auto item = Read(bytes);
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->options.GetHead()->Description().GetValue().GetString(), "Oak top");
    auto written = StoreWith(
        [&](CArchive& ar)
        {
            ar << item.get();
            ar << 0x5EED;
        });
    EXPECT_EQ(written, bytes);
}

TEST_F(StoredLineItem, ACopyHoldsItsOwnOptionsAndEveryFieldsPriority)
{
    const auto item = Read(Record(Desk(), 6));
    ASSERT_NE(item, nullptr);
    SymbolOrderData data;
    data.AddTailOwned(std::make_unique<SymbolOrderLineItem>(*item));
    SymbolOrderData copy;
    copy.CopyFrom(data);
    ASSERT_EQ(copy.GetCount(), 1);
    SymbolOrderLineItem* copied = copy.GetHead();
    EXPECT_NE(copied, data.GetHead());
    EXPECT_NE(copied->options.GetHead(), data.GetHead()->options.GetHead());
    EXPECT_EQ(copied->catalogCode.GetPriority(), 64);
    EXPECT_FALSE(copied->flag);
    EXPECT_EQ(copied->tags.GetSize(), 2);
    const auto original = StoreWith([&](CArchive& ar) { ar << data.GetHead(); });
    const auto fromCopy = StoreWith([&](CArchive& ar) { ar << copied; });
    EXPECT_EQ(fromCopy, original);
}

// A damaged symbol whose second line item names an option of the first as
// its own: the two would delete it twice, so the order data fails to read.
TEST_F(StoredLineItem, AnOptionOfAnotherLineItemIsRefused)
{
    SymbolOrderData data;
    data.AddTailOwned(std::make_unique<SymbolOrderLineItem>());
    data.AddTailOwned(std::make_unique<SymbolOrderLineItem>());
    auto option = std::make_unique<SymbolOrderOption>();
    SymbolOrderOption* shared = option.get();
    data.GetHead()->options.AddTailOwned(std::move(option));
    // Stored twice, the option's second record refers to its first.
    data.GetTail()->options.AddTail(shared);
    const auto bytes = StoreWith([&](CArchive& ar) { data.Serialize(ar); });
    (void)data.GetTail()->options.RemoveHead();

    SymbolOrderData read;
    const std::optional<int> cause = kst::testdoc::ArchiveFailure(
        [&] { LoadWith(bytes, [&](CArchive& ar) { read.Serialize(ar); }); });
    EXPECT_EQ(cause, CArchiveException::badIndex);
    // The first line item, read whole, stays with its one option.
    ASSERT_EQ(read.GetCount(), 1);
    EXPECT_EQ(read.GetHead()->options.GetCount(), 1);
}

} // namespace
