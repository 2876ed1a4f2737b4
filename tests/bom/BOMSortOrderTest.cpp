// The three key lists of the line-item order, the lead-time ranks, the
// column and total lists the display mask chooses, and the cell formats.
#include "bom/BOMSortOrder.h"
#include "bom/BOMColumns.h"
#include "bom/BOMDisplayMask.h"
#include "bom/BOMSectionData.h"
#include "foundation/LocaleFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Fills only the columns that the key lists compare. Items without a tag get an empty one, which
// matters for sort type 15.
CBOMLineItem Line(const char* mfg, const char* disc, const char* lead, const char* product,
                  const char* tag1 = "")
{
    CBOMLineItem item;
    item.columns[BomColumn::mfgCode] = mfg;
    item.columns[BomColumn::discountCode] = disc;
    item.columns[BomColumn::leadTime] = lead;
    item.columns[BomColumn::productNumber] = product;
    item.columns[BomColumn::tag1] = tag1;
    return item;
}

// Reads the items through GetSortedLine and not from GetItems, because sorting leaves the stored
// list as it was.
std::vector<std::string> SortedProducts(CBOMSectionData& section, int sortType)
{
    section.SortLines(sortType);
    std::vector<std::string> products;
    for (int i = 0; i < section.GetItemCount(); ++i)
        products.emplace_back(section.GetSortedLine(i)->columns[BomColumn::productNumber]);
    return products;
}

class BOMSortOrderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The items are chosen so that each key decides something: two share maker and discount
        // and differ in lead time, one differs from them in discount, and one only has its maker
        // in lower case.
        m_section.GetItems() = {Line("MV", "B", "10", "zeta", "T2"), Line("MV", "A", "20", "beta"),
                                Line("AB", "C", "5", "Alpha", "T1"), Line("mv", "A", "5", "gamma"),
                                Line("MV", "A", "5", "delta")};
    }
    void TearDown() override { SetBomDisplayMask(BomDisplay::defaultMask); }

    CBOMSectionData m_section;
};

// Alpha leads by its maker AB. Of the MV items, discount B puts zeta last, and lead time puts
// delta (5) before beta (20). The maker "mv" comes after "MV", so gamma ends the list.
TEST_F(BOMSortOrderTest, Type1OrdersByMakerDiscountLeadTimeAndProduct)
{
    // Upper case sorts before lower case; "5" ranks before "2".
    EXPECT_EQ(SortedProducts(m_section, 1),
              (std::vector<std::string>{"Alpha", "delta", "beta", "zeta", "gamma"}));
    // The comparator list is shared by the whole process and stays as the last sort set it.
    EXPECT_EQ(GetCurrentBomComparators(), 1);
}

TEST_F(BOMSortOrderTest, Type3OrdersByProductFirst)
{
    EXPECT_EQ(SortedProducts(m_section, 3),
              (std::vector<std::string>{"Alpha", "beta", "delta", "gamma", "zeta"}));
    EXPECT_EQ(GetCurrentBomComparators(), 3);
}

// Among the three untagged items the product decides. By the keys of type 1, delta would come
// before beta.
TEST_F(BOMSortOrderTest, Type15OrdersByTagsFirst)
{
    // Empty tags come first, then T1 and T2.
    EXPECT_EQ(SortedProducts(m_section, 15),
              (std::vector<std::string>{"beta", "delta", "gamma", "Alpha", "zeta"}));
    EXPECT_EQ(GetCurrentBomComparators(), 15);
}

TEST_F(BOMSortOrderTest, AnyOtherTypeSortsLikeType1)
{
    const std::vector<std::string> byMaker = SortedProducts(m_section, 1);
    // A section of its own with a copy of the unsorted items, so the earlier sort cannot influence
    // this one.
    CBOMSectionData other;
    other.GetItems() = m_section.GetItems();
    EXPECT_EQ(SortedProducts(other, 7), byMaker);
    // The section remembers the type it was asked for, although the keys used are those of type 1.
    EXPECT_EQ(other.GetSortType(), 7);
    EXPECT_EQ(GetCurrentBomComparators(), 1);
}

TEST_F(BOMSortOrderTest, TheSortKeepsTheStoredItemsWhereTheyAre)
{
    (void)SortedProducts(m_section, 3);
    EXPECT_EQ(m_section.GetItems()[0].columns[BomColumn::productNumber], "zeta");
    // Five items have the positions 0 to 4; a position outside them gives null.
    EXPECT_EQ(m_section.GetSortedLine(5), nullptr);
    EXPECT_EQ(m_section.GetSortedLine(-1), nullptr);
}

// Only a leading 5, 1 or 2 has a rank of its own, in that order, so "15" ranks like "10".
// Everything else, the empty text included, shares rank 3 and sorts last.
TEST(BOMLeadTimeTest, RanksByTheFirstCharacter)
{
    EXPECT_EQ(RankLeadTime("5"), 0);
    EXPECT_EQ(RankLeadTime("10"), 1);
    EXPECT_EQ(RankLeadTime("15"), 1);
    EXPECT_EQ(RankLeadTime("20"), 2);
    EXPECT_EQ(RankLeadTime("30"), 3);
    EXPECT_EQ(RankLeadTime(""), 3);
    EXPECT_EQ(RankLeadTime("std"), 3);
}

// The lists give the order on the page, not ascending numbers. Starting from 0x2, bit 0x400 adds
// column 6 and bit 0x2000 column 10, both before the prices, while 0x1 alone shows neither prices
// nor totals.
TEST(BOMColumnsTest, TheDisplayMaskChoosesTheColumns)
{
    const struct
    {
        int mask;
        std::vector<int> columns;
        std::vector<int> totals;
    } cases[] = {
        {0x1817, {0, 1, 4, 3, 5, 11, 12}, {12}},
        {0x8 | 0x2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 9, 13, 14}, {4, 6, 11, 9, 13, 14}},
        {0x2 | 0x400, {0, 1, 4, 3, 5, 6, 11, 12}, {12}},
        {0x2 | 0x2000, {0, 1, 4, 3, 5, 10, 11, 12}, {12}},
        {0x2 | 0x400 | 0x2000, {0, 1, 4, 3, 5, 6, 10, 11, 12}, {12}},
        {0x1, {0, 1, 4, 3, 5}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mask);
        SetBomDisplayMask(c.mask);
        // The lists are rebuilt from the mask only here, so this has to follow SetBomDisplayMask.
        SelectColumns();
        EXPECT_EQ(GetBomColumnList(), c.columns);
        EXPECT_EQ(GetBomTotalList(), c.totals);
    }
    SetBomDisplayMask(BomDisplay::defaultMask);
}

TEST(BOMColumnsTest, CellsFormatByTheirColumn)
{
    EXPECT_EQ(FormatCellText(GetBomColumn(BomColumn::quantity), "12"), "12    ");
    EXPECT_EQ(FormatCellText(GetBomColumn(BomColumn::customerDiscount), "40"), "40%");
    EXPECT_EQ(FormatCellText(GetBomColumn(BomColumn::leadTime), "20"), "(20)");
    EXPECT_EQ(FormatCellText(GetBomColumn(BomColumn::productNumber), "X-1"), "X-1");
    EXPECT_EQ(FormatCellText(GetBomColumn(BomColumn::customerPrice), "12.5"),
              FormatCurrencyString("12.5"));
    // A price that is not a number is left as it stands.
    EXPECT_EQ(FormatCellText(GetBomColumn(BomColumn::customerPrice), "n/a"), "n/a");

    // Subtotals carry the currency code; line-item cells do not.
    SetCurrencyIndex(1);
    CString subtotal = "12.5";
    FormatCell(GetBomColumn(BomColumn::extendedCustomerPrice), subtotal);
    EXPECT_EQ(subtotal, FormatCurrencyString("12.5") + " CAD");
    CString quantity = "3";
    FormatCell(GetBomColumn(BomColumn::quantity), quantity);
    EXPECT_EQ(quantity, "3    ");
    SetCurrencyIndex(0);
    CString plain = "12.5";
    FormatCell(GetBomColumn(BomColumn::extendedCustomerPrice), plain);
    EXPECT_EQ(plain, FormatCurrencyString("12.5"));
}

TEST(BOMColumnsTest, ThePropsSectionShowsOnlyItsFourColumns)
{
    std::vector<int> props;
    std::vector<int> all;
    for (int column = 0; column < kBomColumnCount; ++column)
    {
        if (IsBomColumnVisible(column, BomVisibility::props))
            props.push_back(column);
        if (IsBomColumnVisible(column, BomVisibility::all))
            all.push_back(column);
    }
    // Five numbers, because the line number in column 0 goes with maker, product, lead time and
    // quantity.
    EXPECT_EQ(props, (std::vector<int>{0, 1, 3, 4, 5}));
    EXPECT_EQ(all.size(), 15u);
    EXPECT_EQ(all.back(), 14);
}

} // namespace
