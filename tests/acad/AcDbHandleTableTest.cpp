#include "acad/AcDbHandleTable.h"
#include "acad/AcDbObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{

struct HandleRun
{
    const char* name;
    std::uint64_t first;
    std::uint64_t step;
    std::size_t count;
};

// Runs of handles as drawings give them (dense from the seed), spread ones,
// and handles above the provisional range's start, each large enough that
// the table grows several times and its searches run through long chains.
constexpr HandleRun kRuns[] = {
    {"dense", 1, 1, 3000},
    {"spread", 0x100, 0x1000, 2000},
    {"provisional", (1ull << 62), 1, 1500},
    {"one apart in the high bits", 7, 1ull << 40, 1000},
};

TEST(AcDbHandleTableTest, FindsWhatWasInsertedAndNothingOnceErased)
{
    for (const HandleRun& run : kRuns)
    {
        SCOPED_TRACE(run.name);
        std::vector<std::unique_ptr<AcDbObject>> objects;
        AcDbHandleTable table;
        for (std::size_t i = 0; i < run.count; ++i)
        {
            objects.push_back(std::make_unique<AcDbObject>("LINE"));
            ASSERT_TRUE(table.insert(run.first + i * run.step, objects.back().get()));
        }
        EXPECT_EQ(table.size(), run.count);
        // Every third goes: the ones behind it in its chain must still be found.
        for (std::size_t i = 0; i < run.count; i += 3)
            table.erase(run.first + i * run.step);
        for (std::size_t i = 0; i < run.count; ++i)
        {
            AcDbObject* expected = i % 3 == 0 ? nullptr : objects[i].get();
            ASSERT_EQ(table.find(run.first + i * run.step), expected) << "handle number " << i;
        }
        // The freed slots take their handles again.
        for (std::size_t i = 0; i < run.count; i += 3)
            ASSERT_TRUE(table.insert(run.first + i * run.step, objects[i].get()));
        for (std::size_t i = 0; i < run.count; ++i)
            ASSERT_EQ(table.find(run.first + i * run.step), objects[i].get()) << i;
        EXPECT_EQ(table.find(run.first + run.count * run.step), nullptr);
    }
}

TEST(AcDbHandleTableTest, RefusesATakenHandleAndHandleZero)
{
    AcDbObject first("LINE"), second("LINE");
    AcDbHandleTable table;
    EXPECT_EQ(table.find(5), nullptr); // an empty table
    ASSERT_TRUE(table.insert(5, &first));
    EXPECT_FALSE(table.insert(5, &second));
    EXPECT_EQ(table.find(5), &first);
    EXPECT_FALSE(table.insert(0, &second));
    EXPECT_EQ(table.find(0), nullptr);
    table.erase(6); // not there: nothing changes
    EXPECT_EQ(table.size(), 1u);
    table.clear();
    EXPECT_EQ(table.find(5), nullptr);
    EXPECT_TRUE(table.insert(5, &second));
}

// Room made ahead, before any object and with some there already, keeps
// what is there and takes every later one.
TEST(AcDbHandleTableTest, ReserveKeepsWhatIsThereAndTakesTheRest)
{
    for (const HandleRun& run : kRuns)
        for (std::size_t before : {std::size_t{0}, run.count / 3})
        {
            SCOPED_TRACE(std::string(run.name) + " after " + std::to_string(before));
            std::vector<std::unique_ptr<AcDbObject>> objects;
            AcDbHandleTable table;
            for (std::size_t i = 0; i < run.count; ++i)
            {
                objects.push_back(std::make_unique<AcDbObject>("LINE"));
                if (i == before)
                    table.reserve(run.count);
                ASSERT_TRUE(table.insert(run.first + i * run.step, objects.back().get()));
            }
            table.reserve(10); // less than there is: nothing changes
            EXPECT_EQ(table.size(), run.count);
            for (std::size_t i = 0; i < run.count; ++i)
                ASSERT_EQ(table.find(run.first + i * run.step), objects[i].get()) << i;
            EXPECT_FALSE(table.insert(run.first, objects[0].get()));
        }
}

} // namespace
