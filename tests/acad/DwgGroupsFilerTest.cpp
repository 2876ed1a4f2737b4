#include "acad/DwgGroupsFiler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::string Describe(const DxfGroup& g)
{
    return std::to_string(g.code) + "=" + (g.IsNumber() ? std::to_string(g.AsInt()) : g.text);
}

std::vector<std::string> Describe(std::span<const DxfGroup> groups)
{
    std::vector<std::string> all;
    for (const DxfGroup& g : groups)
        all.push_back(Describe(g));
    return all;
}
} // namespace

// A run of groups kept compact is read in its place among the others: one
// by one, again after a push back, and all at once by a look ahead.
TEST(DwgGroupsFiler, ReadsARunInItsPlace)
{
    const std::vector<DxfGroup> groups = {DxfGroup::Text(100, "AcDbXrecord"), DxfGroup::Int(280, 1),
                                          DxfGroup::Text(1001, "APP")};
    const std::vector<DxfGroup> run = {DxfGroup::Bytes(310, std::string(127, 'a')),
                                       DxfGroup::Int(90, 7),
                                       DxfGroup::Bytes(310, std::string(5, 'b'))};
    for (std::size_t at = 0; at <= groups.size(); ++at)
    {
        SCOPED_TRACE(at);
        std::vector<DxfGroup> expected = groups;
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
        DxfGroupStore store;
        for (const DxfGroup& g : run)
            store.push(g);
        DwgGroupsFiler filer(groups, {}, AcDb::kDHL_1015, nullptr, nullptr);
        filer.setRun(std::move(store), at);
        EXPECT_EQ(Describe(filer.peekObject()), Describe(expected));
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            DxfGroup* g = nullptr;
            ASSERT_EQ(filer.readItem(g), Acad::eOk);
            EXPECT_EQ(Describe(*g), Describe(expected[i]));
            ASSERT_EQ(filer.pushBackItem(), Acad::eOk);
            ASSERT_EQ(filer.readItem(g), Acad::eOk);
            EXPECT_EQ(Describe(*g), Describe(expected[i]));
            const DxfGroup last = *g;
            // A look ahead leaves the group last read as it was.
            EXPECT_EQ(Describe(filer.peekObject()), Describe(std::span(expected).subspan(i + 1)));
            EXPECT_EQ(Describe(*g), Describe(last));
        }
        DxfGroup* end = nullptr;
        EXPECT_EQ(filer.readItem(end), Acad::eEndOfObject);
    }
}

// At the run's first group the run goes over whole, and reading goes on
// behind it; anywhere else, or into a store that holds groups, it does not.
TEST(DwgGroupsFiler, HandsARunOverAtItsFirstGroup)
{
    const std::vector<DxfGroup> groups = {DxfGroup::Text(100, "AcDbXrecord"), DxfGroup::Int(280, 1),
                                          DxfGroup::Text(1001, "APP")};
    const std::vector<DxfGroup> run = {DxfGroup::Bytes(310, std::string(127, 'a')),
                                       DxfGroup::Int(90, 7)};
    DxfGroupStore store;
    for (const DxfGroup& g : run)
        store.push(g);
    DwgGroupsFiler filer(groups, {}, AcDb::kDHL_1015, nullptr, nullptr);
    filer.setRun(std::move(store), 2);
    DxfGroupStore taken;
    DxfGroup* g = nullptr;
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_EQ(filer.readItem(g), Acad::eOk);
        EXPECT_FALSE(filer.takeRun(taken));
    }
    ASSERT_EQ(filer.readItem(g), Acad::eOk);
    EXPECT_EQ(Describe(*g), Describe(run[0]));
    DxfGroupStore full;
    full.push(DxfGroup::Int(70, 1));
    EXPECT_FALSE(filer.takeRun(full));
    ASSERT_TRUE(filer.takeRun(taken));
    EXPECT_EQ(Describe(taken.groups()), Describe(run));
    ASSERT_EQ(filer.readItem(g), Acad::eOk);
    EXPECT_EQ(Describe(*g), Describe(groups[2]));
    EXPECT_FALSE(filer.takeRun(taken));
    EXPECT_EQ(filer.readItem(g), Acad::eEndOfObject);
}
