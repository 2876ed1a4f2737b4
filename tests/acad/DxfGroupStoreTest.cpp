#include "acad/DxfGroupStore.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// An xrecord's hundreds of kilobytes: chunks, numbers and empty texts
// between them, and texts larger than a block, in every order, so that
// groups fall at both ends of blocks.
std::vector<DxfGroup> ManyBlocks()
{
    std::vector<DxfGroup> groups;
    for (int i = 0; i < 3000; ++i)
    {
        std::string chunk(127, '\0');
        for (std::size_t k = 0; k < chunk.size(); ++k)
            chunk[k] = static_cast<char>(i * 31 + k);
        groups.push_back(DxfGroup::Bytes(310, chunk));
        if (i % 7 == 0)
            groups.push_back(DxfGroup::Real(40, i * 0.5));
        if (i % 11 == 0)
            groups.push_back(DxfGroup::Text(1, ""));
        if (i % 1000 == 999)
            groups.push_back(
                DxfGroup::Text(1, std::string(100000 + i, static_cast<char>('a' + i % 26))));
    }
    return groups;
}

// Every group given back as it was pushed, each read into one group over and
// over, as a writer does.
void ExpectGivesBack(const DxfGroupStore& store, const std::vector<DxfGroup>& groups)
{
    ASSERT_EQ(store.size(), groups.size());
    DxfGroup into;
    for (std::size_t i = 0; i < groups.size(); ++i)
    {
        SCOPED_TRACE(i);
        store.get(i, into);
        ExpectSame(groups[i], into);
    }
}
} // namespace

// The groups pushed whole, or their texts and chunks written into the room
// the store makes for them (as a reader fills it straight from a file).
TEST(DxfGroupStore, GivesBackEveryGroupAsPushed)
{
    for (const bool inPlace : {false, true})
        for (const std::vector<DxfGroup>& groups : {Mixed(), ManyBlocks()})
        {
            SCOPED_TRACE(inPlace ? "written in place" : "pushed");
            DxfGroupStore store;
            for (const DxfGroup& g : groups)
            {
                if (inPlace && !g.IsNumber())
                    std::copy(g.text.begin(), g.text.end(),
                              store.pushRoom(g.code, g.kind, g.text.size()));
                else
                    store.push(g);
            }
            store.shrink();
            ExpectGivesBack(store, groups);
            for (std::size_t i = 0; i < store.size() && i < groups.size(); ++i)
            {
                SCOPED_TRACE(i);
                EXPECT_EQ(store.code(i), groups[i].code);
                if (groups[i].IsNumber())
                    EXPECT_EQ(store.head(i).AsReal(), groups[i].AsReal());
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

// Room asked for ahead (none, too little, the bytes exactly, more than a
// block holds, far too much, after groups are in, and asked for again once
// they are) changes no group given back.
TEST(DxfGroupStore, RoomAskedForAheadChangesNoGroup)
{
    struct Case
    {
        const char* name;
        std::size_t pushedFirst;
        bool exact; // room for the groups' own count and bytes
        std::size_t groups;
        std::size_t bytes;
        bool askedAgain;
    };
    const Case cases[] = {
        {"none", 0, false, 0, 0, false},
        {"too little", 0, false, 3, 40, false},
        {"exactly", 0, true, 0, 0, false},
        {"more than a block", 0, false, 3000, 3 * 64 * 1024, false},
        {"far too much", 0, false, 100000, 4000000, false},
        {"after some groups", 5, true, 0, 0, false},
        {"asked for again", 0, false, 3000, 400000, true},
    };
    for (const std::vector<DxfGroup>& groups : {Mixed(), ManyBlocks()})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::to_string(groups.size()) + " groups, room " + c.name);
            std::size_t bytes = c.bytes;
            std::size_t count = c.groups;
            if (c.exact)
            {
                count = groups.size();
                bytes = 0;
                for (const DxfGroup& g : groups)
                    bytes += g.IsNumber() ? sizeof g.integer : g.text.size();
            }
            DxfGroupStore store;
            for (std::size_t i = 0; i < c.pushedFirst && i < groups.size(); ++i)
                store.push(groups[i]);
            store.reserve(count, bytes);
            for (std::size_t i = std::min(c.pushedFirst, groups.size()); i < groups.size(); ++i)
            {
                store.push(groups[i]);
                if (c.askedAgain && i == 2)
                    store.reserve(count, bytes);
            }
            store.shrink();
            ExpectGivesBack(store, groups);
        }
}
