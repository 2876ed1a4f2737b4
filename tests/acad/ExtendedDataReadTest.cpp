// An object's extended data, read in one go once its first group comes: it
// must hold every group up to the object's end (the next object, the
// section's end), whatever looked at the object before (an INSERT is looked
// over for its counts), with texts long enough to live outside the group,
// and go back as it came.

#include "DxfObjectFixture.h"
#include "DxfSnippets.h"

#include "acad/AcDbBlockReference.h"
#include "acad/AcDbCurves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DxfObjectFixture;

namespace
{
const std::string kLongText(300, 'x');

// A line of the handle from (at, at) to one unit further in x and y.
std::string Line(const std::string& handle, const std::string& at)
{
    const std::string to = std::to_string(std::stoi(at) + 1);
    return "0\nLINE\n5\n" + handle + "\n330\n1F\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n" + at +
           "\n20\n" + at + "\n30\n0\n11\n" + to + "\n21\n" + to + "\n31\n0\n";
}

// The lines of the groups from the first 1001 on.
std::vector<std::string> ExtendedData(const std::vector<DxfGroup>& groups)
{
    std::vector<std::string> all = Lines(groups);
    std::size_t first = 0;
    while (first < groups.size() && groups[first].code != 1001)
        ++first;
    return {all.begin() + static_cast<std::ptrdiff_t>(first), all.end()};
}

TEST(ExtendedDataRead, HoldsEveryGroupUpToTheObjectsEnd)
{
    const std::string data = Dxf({{1001, "KESTRIN"},
                                  {1000, "a text that no group keeps in place of its own"},
                                  {1002, "{"},
                                  {1040, "2.5"},
                                  {1070, "7"},
                                  {1002, "}"},
                                  {1001, "OTHER"},
                                  {1071, "123456"}}) +
                             "1000\n" + kLongText + "\n";
    const std::vector<std::string> expected = {
        "1001 KESTRIN",     "1000 a text that no group keeps in place of its own",
        "1002 {",           "1040 2.5",
        "1070 7",           "1002 }",
        "1001 OTHER",       "1071 123456",
        "1000 " + kLongText};
    const std::string line = Line("A1", "0");
    // An INSERT is looked over for its rows and columns before it is read.
    const std::string insert = Dxf({{0, "INSERT"},
                                    {5, "A1"},
                                    {330, "1F"},
                                    {100, "AcDbEntity"},
                                    {8, "0"},
                                    {100, "AcDbBlockReference"},
                                    {2, "*Model_Space"},
                                    {10, "0"},
                                    {20, "0"},
                                    {30, "0"}});
    const std::string next = Line("A2", "5");
    const struct
    {
        const char* name;
        std::string entities;
        bool next;
    } cases[] = {
        {"a line, then another", line + data + next, true},
        {"a line at the section's end", line + data, false},
        {"an insert looked over first, then a line", insert + data + next, true},
        {"an insert at the section's end", insert + data, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string text = Drawing({.entities = c.entities});
        Read r(text);
        ASSERT_EQ(r.status, Acad::eOk);
        AcDbEntity* entity = r.Object<AcDbEntity>(0xA1);
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(Lines(entity->xData()), expected);
        auto* second = r.Object<AcDbLine>(0xA2);
        ASSERT_EQ(second != nullptr, c.next);
        if (second)
        {
            EXPECT_TRUE(second->xData().empty()) << "the next object's groups are its own";
            EXPECT_EQ(second->startPoint(), AcGePoint3d(5, 5, 0));
        }
        EXPECT_EQ(ExtendedData(Written(r.db, "A1")), ExtendedData(ObjectGroupsIn(text, "A1")));
    }
}
} // namespace
