// The DXF in filer's runs: an xrecord's data read from a file straight into
// its store must end where the object's groups do (the next object, its
// extended data, the section's end), in ASCII and binary files, with texts
// decoded as the filer decodes every other, and a fault inside the data
// must still end the read.

#include "DxfObjectFixture.h"
#include "DxfSnippets.h"

#include "acad/AcDbObjects.h"
#include "acad/DxfGroupWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DxfObjectFixture;

namespace
{
// The same file in the binary form: every group read and written again.
std::string AsBinary(const std::string& ascii)
{
    DxfGroupWriter out(true, false, 0);
    for (const DxfGroup& g : Groups(ascii))
        out.Write(g);
    return out.Bytes();
}

TEST(DxfInFiler, AnXrecordsDataEndsWhereItsObjectsGroupsDo)
{
    // A1's data, then what follows it; A2 after it must read as its own.
    const std::string next = Dxf({{0, "XRECORD"},
                                  {5, "A2"},
                                  {100, "AcDbXrecord"},
                                  {280, "1"},
                                  {1, "second"},
                                  {310, "0A0B"}});
    const struct
    {
        const char* name;
        std::string behind; // the groups behind A1's data
        std::vector<std::string> xdata;
        bool second;
    } cases[] = {
        {"next object", next, {}, true},
        {"extended data",
         Dxf({{1001, "KESTRIN"}, {1000, "x"}}) + next,
         {"1001 KESTRIN", "1000 x"},
         true},
        {"section end", "", {}, false},
    };
    const std::string first =
        Dxf({{0, "XRECORD"},
             {5, "A1"},
             {100, "AcDbXrecord"},
             {280, "1"},
             {1, "text"},
             {310, "00112233445566778899AABBCCDDEEFF00112233445566778899AABBCC"
                   "DDEEFF0011"},
             {40, "2.5"},
             {100, "Marker"},
             {330, "A2"},
             {1070, "9"}});
    const std::vector<std::string> firstData = {
        "1 text",
        "310 " + std::string("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff"
                             "\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff"
                             "\x00\x11",
                             34),
        "40 2.5",
        "100 Marker",
        "330 A2",
        "1070 9"};
    for (const auto& c : cases)
        for (bool binary : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (binary ? " binary" : " ascii"));
            const std::string ascii = Drawing({.objects = first + c.behind});
            Read r(binary ? AsBinary(ascii) : ascii);
            ASSERT_EQ(r.status, Acad::eOk);
            auto* record = r.Object<AcDbXrecord>(0xA1);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(Lines(record->data()), firstData);
            EXPECT_EQ(Lines(record->xData()), c.xdata);
            auto* second = r.Object<AcDbXrecord>(0xA2);
            ASSERT_EQ(second != nullptr, c.second);
            if (second)
            {
                EXPECT_EQ(Lines(second->data()),
                          (std::vector<std::string>{"1 second", "310 \x0a\x0b"}));
            }
            // What was read goes back as it came.
            EXPECT_EQ(Lines(Written(r.db, "A1")), Lines(ObjectGroupsIn(ascii, "A1")));
        }
}

TEST(DxfInFiler, AnXrecordsDataTextsAreDecodedAsEveryOther)
{
    // A file of code page 1252: a text's byte E9 is "é", a handle's text
    // stays as it is.
    const std::string objects = Dxf({{0, "XRECORD"},
                                     {5, "A1"},
                                     {330, "C"},
                                     {100, "AcDbXrecord"},
                                     {280, "1"},
                                     {1, "caf\xe9"},
                                     {330, "A1"},
                                     {3, "\\U+00FC"}});
    Read r(Drawing({.objects = objects,
                    .version = "AC1018",
                    .header = "  9\n$DWGCODEPAGE\n  3\nANSI_1252\n"}));
    ASSERT_EQ(r.status, Acad::eOk);
    auto* record = r.Object<AcDbXrecord>(0xA1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(Lines(record->data()),
              (std::vector<std::string>{"1 caf\xc3\xa9", "330 A1", "3 \xc3\xbc"}));
}

TEST(DxfInFiler, AFaultInsideAnXrecordsDataEndsTheRead)
{
    const struct
    {
        const char* name;
        std::string data;
    } cases[] = {
        {"a real that is none", Dxf({{1, "text"}, {40, "not a number"}, {1, "more"}})},
        {"a chunk of an odd length", Dxf({{1, "text"}, {310, "ABC"}})},
        {"an invalid code", Dxf({{1, "text"}}) + "xyz\nvalue\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string objects =
            Dxf({{0, "XRECORD"}, {5, "A1"}, {100, "AcDbXrecord"}, {280, "1"}}) + c.data;
        Read r(Drawing({.objects = objects}));
        EXPECT_EQ(r.status, Acad::eBadDxfFile);
    }
}

TEST(DxfInFiler, AnXrecordsDataBeforeItsMarkerLeaveItsHeadToTheHead)
{
    // A damaged xrecord whose data start before its marker: the handle and
    // the reactors behind them (the marker inside the reactors is theirs)
    // are still the object's head, and only what follows the marker is one
    // run of data.
    const std::string objects = Dxf({{0, "XRECORD"},
                                     {1, "early"},
                                     {5, "A1"},
                                     {102, "{ACAD_REACTORS"},
                                     {100, "AcDbXrecord"},
                                     {330, "A2"},
                                     {102, "}"},
                                     {100, "AcDbXrecord"},
                                     {280, "1"},
                                     {102, "{NOT_AN_APPLICATION"},
                                     {1, "late"}}) +
                                Dxf({{0, "XRECORD"}, {5, "A2"}, {100, "AcDbXrecord"}});
    Read r(Drawing({.objects = objects}));
    ASSERT_EQ(r.status, Acad::eOk);
    auto* record = r.Object<AcDbXrecord>(0xA1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(Lines(record->data()),
              (std::vector<std::string>{"1 early", "280 1", "102 {NOT_AN_APPLICATION", "1 late"}));
    EXPECT_NE(r.Object<AcDbXrecord>(0xA2), nullptr);
}
} // namespace
