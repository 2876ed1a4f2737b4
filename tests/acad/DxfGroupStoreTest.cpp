#include "acad/DxfGroupStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
void ExpectSame(const DxfGroup& a, const DxfGroup& b)
{
    EXPECT_EQ(a.code, b.code);
    EXPECT_EQ(a.kind, b.kind);
    if (a.kind == DxfValueKind::String || a.kind == DxfValueKind::Binary)
        EXPECT_EQ(a.text, b.text);
    else if (a.kind == DxfValueKind::Real)
        EXPECT_EQ(a.real, b.real);
    else
        EXPECT_EQ(a.integer, b.integer);
    if (a.IsNumber())
    {
        EXPECT_TRUE(b.text.empty()) << "a number keeps no text";
    }
}

// Every kind, texts empty and long, chunks with zero bytes, numbers at their
// limits, in an order where a number follows a text and a text a number.
std::vector<DxfGroup> Mixed()
{
    std::vector<DxfGroup> groups = {
        DxfGroup::Text(1, "a text long enough to need a block of its own"),
        DxfGroup::Int(70, -32768),
        DxfGroup::Text(3, ""),
        DxfGroup::Real(40, -0.0),
        DxfGroup::Bytes(310, std::string("\0\xff\0", 3)),
        DxfGroup::Int(90, 2147483647),
        DxfGroup::Int(160, INT64_MIN),
        DxfGroup::Int(290, 1),
        DxfGroup::Real(10, 1e308),
        DxfGroup::Text(102, "{ACAD_REACTORS"),
        DxfGroup::Bytes(311, std::string(127, '\x5a')),
        DxfGroup::Text(330, "1F"),
    };
    return groups;
}

// An xrecord's worth of chunks, with empty texts and numbers between them
// and a text longer than any buffer the store adds on its own.
std::vector<DxfGroup> PastManyBuffers()
{
    std::vector<DxfGroup> groups;
    for (int i = 0; i < 3000; ++i)
    {
        groups.push_back(DxfGroup::Bytes(310, std::string(127, static_cast<char>(i % 251))));
        if (i % 500 == 0)
            groups.push_back(DxfGroup::Text(1, ""));
        if (i % 700 == 0)
            groups.push_back(DxfGroup::Int(90, i));
        if (i == 1500)
            groups.push_back(DxfGroup::Text(1, std::string(100000, 'x')));
    }
    return groups;
}
} // namespace

TEST(DxfGroupStore, GivesBackEveryGroupAsPushed)
{
    for (const std::vector<DxfGroup>& groups : {Mixed(), PastManyBuffers()})
    {
        SCOPED_TRACE(groups.size());
        DxfGroupStore store;
        for (const DxfGroup& g : groups)
            store.push(g);
        store.shrink();
        ASSERT_EQ(store.size(), groups.size());
        // One group read into over and over, as a writer does.
        DxfGroup into;
        for (std::size_t i = 0; i < groups.size(); ++i)
        {
            SCOPED_TRACE(i);
            store.get(i, into);
            ExpectSame(groups[i], into);
        }
        const std::vector<DxfGroup> all = store.groups();
        ASSERT_EQ(all.size(), groups.size());
        for (std::size_t i = 0; i < groups.size(); ++i)
            ExpectSame(groups[i], all[i]);
    }
}

TEST(DxfGroupStore, AssignReplacesWhatWasThere)
{
    DxfGroupStore store;
    for (const DxfGroup& g : Mixed())
        store.push(g);
    store.assign({DxfGroup::Text(1, "only")});
    ASSERT_EQ(store.size(), 1u);
    DxfGroup g;
    store.get(0, g);
    EXPECT_TRUE(g.Is(1, "only"));
    store.assign({});
    EXPECT_TRUE(store.empty());
    EXPECT_TRUE(store.groups().empty());
}
