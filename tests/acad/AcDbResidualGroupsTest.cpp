#include "acad/AcDbResidualGroups.h"

#include "acad/AcDbObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
struct Placed
{
    std::uint8_t part;
    std::uint8_t after;
    DxfGroup group;
};

AcDbResidualGroups Pushed(const std::vector<Placed>& groups)
{
    AcDbResidualGroups store;
    for (const Placed& p : groups)
        store.push(p.part, p.after, p.group);
    return store;
}
} // namespace

TEST(AcDbResidualGroups, KeepEachGroupWithItsPlace)
{
    const std::vector<Placed> groups = {
        {0, 0, DxfGroup::Text(1, "a text long enough to need a block of its own")},
        {1, 3, DxfGroup::Int(70, -32768)},
        {1, AcDbResidualGroup::kBehindFields, DxfGroup::Real(40, 2.5)},
        {255, 255, DxfGroup::Bytes(310, std::string("\0\xff", 2))},
    };
    AcDbResidualGroups store = Pushed(groups);
    ASSERT_EQ(store.size(), groups.size());
    DxfGroup into;
    for (std::size_t i = 0; i < groups.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(store.part(i), groups[i].part);
        EXPECT_EQ(store.after(i), groups[i].after);
        EXPECT_EQ(store.code(i), groups[i].group.code);
        store.get(i, into);
        EXPECT_EQ(into.kind, groups[i].group.kind);
        EXPECT_EQ(into.text, groups[i].group.text);
        const DxfGroup head = store.head(i);
        EXPECT_EQ(head.code, groups[i].group.code);
        EXPECT_TRUE(head.text.empty());
        if (groups[i].group.IsNumber())
            EXPECT_EQ(head.AsReal(), groups[i].group.AsReal());
    }
    // Unpacked and packed again, nothing changes.
    AcDbResidualGroups again;
    again.assign(store.list());
    ASSERT_EQ(again.size(), groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i)
    {
        again.get(i, into);
        EXPECT_EQ(again.part(i), groups[i].part);
        EXPECT_EQ(again.after(i), groups[i].after);
        EXPECT_EQ(into.code, groups[i].group.code);
        EXPECT_EQ(into.text, groups[i].group.text);
    }
}

TEST(AcDbResidualGroups, SortByPartThenPlaceKeepingTheOrderOfOnePlace)
{
    // Texts name each group; the codes tell groups of one place apart.
    AcDbResidualGroups store = Pushed({
        {2, 0, DxfGroup::Text(1, "c")},
        {1, 5, DxfGroup::Text(2, "b1")},
        {1, 5, DxfGroup::Text(3, "b2")},
        {0, 9, DxfGroup::Text(4, "a")},
        {1, 5, DxfGroup::Text(5, "b3")},
        {1, 1, DxfGroup::Text(6, "ab")},
        {2, 0, DxfGroup::Text(7, "c2")},
    });
    store.sortByPlace();
    const std::vector<std::string> expected = {"a", "ab", "b1", "b2", "b3", "c", "c2"};
    ASSERT_EQ(store.size(), expected.size());
    DxfGroup into;
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        store.get(i, into);
        EXPECT_EQ(into.text, expected[i]) << i;
        if (i > 0)
            EXPECT_LE(store.part(i - 1) << 8 | store.after(i - 1),
                      store.part(i) << 8 | store.after(i));
    }
}

TEST(AcDbResidualGroups, AnObjectsGroupsAreSetInPlaceAndRemovedByCode)
{
    AcDbObject object("ANY_OBJECT");
    object.setGroupText(1, "first");
    object.setGroupInt(70, 3);
    object.setGroupPoint(10, {1, 2, 3});
    object.setGroupText(1, "a second text, long enough for a block of its own");
    object.setGroupInt(70, 4);
    object.setGroupPoint(10, {4, 5, 6});
    object.appendGroup(DxfGroup::Text(1, "behind"));

    const struct
    {
        int code;
        const char* text; // null for a number
        double number;
    } expected[] = {
        {1, "a second text, long enough for a block of its own", 0},
        {70, nullptr, 4},
        {10, nullptr, 4},
        {20, nullptr, 5},
        {30, nullptr, 6},
        {1, "behind", 0},
    };
    const AcDbResidualGroups& groups = object.residualGroups();
    ASSERT_EQ(groups.size(), std::size(expected));
    DxfGroup into;
    for (std::size_t i = 0; i < groups.size(); ++i)
    {
        SCOPED_TRACE(i);
        groups.get(i, into);
        EXPECT_EQ(into.code, expected[i].code);
        if (expected[i].text)
            EXPECT_EQ(into.text, expected[i].text);
        else
            EXPECT_EQ(into.AsReal(), expected[i].number);
    }
    EXPECT_EQ(object.groupText(1), expected[0].text);
    EXPECT_EQ(object.groupInt(70), 4);
    EXPECT_EQ(object.groupPoint(10), AcGePoint3d(4, 5, 6));
    EXPECT_EQ(object.groupReal(1, -1), -1) << "a text is no number";

    object.removeGroups(1);
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_FALSE(object.findGroup(1));
    EXPECT_EQ(object.groupInt(70), 4);
    EXPECT_EQ(object.groupPoint(30, {7, 7, 7}).x, 6);
}

TEST(AcDbResidualGroups, GatheredGroupsArePackedBehindThoseKept)
{
    // Few groups stay in the gathering's own room; many (past its entries
    // and past its bytes) go on to the heap. Either way the packed groups
    // are the gathered ones, behind any kept before, sorted when asked.
    const struct
    {
        const char* name;
        std::size_t count;
        std::size_t textBytes;
        bool keptBefore;
        bool reversed; // places that fall, to be sorted
    } cases[] = {
        {"few", 3, 5, false, false},          {"many groups", 200, 1, false, false},
        {"many bytes", 4, 900, false, false}, {"behind kept", 60, 40, true, false},
        {"sorted", 70, 30, false, true},      {"sorted with kept", 5, 300, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Placed> expected;
        AcDbResidualGroups store;
        if (c.keptBefore)
        {
            expected.push_back({0, 0, DxfGroup::Text(1, "kept")});
            store.push(0, 0, expected.back().group);
        }
        AcDbResidualGroups::Gathering gathered;
        std::vector<Placed> added;
        for (std::size_t i = 0; i < c.count; ++i)
        {
            const auto place = static_cast<std::uint8_t>(c.reversed ? c.count - i / 2 : 1 + i / 2);
            DxfGroup g = i % 2 == 0 ? DxfGroup::Text(static_cast<int>(1 + i % 9),
                                                     std::string(c.textBytes, char('a' + i % 26)))
                                    : DxfGroup::Real(40, static_cast<double>(i));
            gathered.push(1, place, g);
            added.push_back({1, place, std::move(g)});
        }
        if (c.reversed)
            std::stable_sort(added.begin(), added.end(),
                             [](const Placed& a, const Placed& b) { return a.after < b.after; });
        expected.insert(expected.end(), added.begin(), added.end());
        store.take(gathered, c.reversed);

        ASSERT_EQ(store.size(), expected.size());
        DxfGroup into;
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            SCOPED_TRACE(i);
            store.get(i, into);
            EXPECT_EQ(store.part(i), expected[i].part);
            EXPECT_EQ(store.after(i), expected[i].after);
            EXPECT_EQ(into.code, expected[i].group.code);
            EXPECT_EQ(into.kind, expected[i].group.kind);
            EXPECT_EQ(into.text, expected[i].group.text);
            EXPECT_EQ(into.AsReal(), expected[i].group.AsReal());
        }
    }
}
