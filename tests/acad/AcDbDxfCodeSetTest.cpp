#include "acad/AcDbDxfFields.h"
#include "acad/AcDbObject.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

struct Sample : AcDbObject
{
    double height = 0;
    AcGePoint3d at;
    AcGePoint3d corner;
    AcGeVector3d normal;
    std::int16_t first = 0;
    std::int16_t second = 0;
    std::string name;
};

constexpr AcDbDxfField kBaseFields[] = {
    AcDbDxf::string<&Sample::name>(2),
};
constexpr AcDbDxfSubclass kBase{"AcDbSampleBase", kBaseFields};
constexpr AcDbDxfField kOwnFields[] = {
    AcDbDxf::real<&Sample::height>(40),      AcDbDxf::point<&Sample::at>(10),
    AcDbDxf::point2d<&Sample::corner>(11),   AcDbDxf::normal<&Sample::normal>(),
    AcDbDxf::marker("AcDbSampleSecondHalf"), AcDbDxf::int16<&Sample::first>(70),
    AcDbDxf::int16<&Sample::second>(70),     AcDbDxf::repeated(1),
};
constexpr AcDbDxfSubclass kOwn{"AcDbSample", kOwnFields};

struct CodeCase
{
    int code;
    bool taken;  // by a field of the part
    bool shared; // by more than one
};

TEST(AcDbDxfCodeSet, APartKnowsTheCodesItsFieldsTakeAndThoseTheyShare)
{
    const AcDbDxfClass base(kBase);
    const AcDbDxfClass sample(base, kOwn);
    ASSERT_EQ(sample.parts().size(), 2u);
    // A point takes its y and z codes, a 2D point its y only, a normal the
    // codes 210, 220, 230; a marker and the place of repeated groups take none.
    const CodeCase kCases[] = {
        {40, true, false},  {10, true, false},  {20, true, false},  {30, true, false},
        {11, true, false},  {21, true, false},  {31, false, false}, {210, true, false},
        {220, true, false}, {230, true, false}, {70, true, true},   {100, false, false},
        {1, false, false},  {71, false, false}, {2, false, false},
    };
    for (const CodeCase& c : kCases)
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(sample.codesOf(1).mayHave(c.code), c.taken);
        EXPECT_EQ(sample.sharedCodesOf(1).mayHave(c.code), c.shared);
    }
    // The base's part keeps its own set in the derived class.
    EXPECT_TRUE(sample.codesOf(0).mayHave(2));
    EXPECT_FALSE(sample.codesOf(0).mayHave(40));
    EXPECT_FALSE(sample.sharedCodesOf(0).mayHave(2));
}

} // namespace
