// Fields written through their DWG writer and read back in every release
// the kit writes: their code, children and objects, their evaluation's
// fields, data sets and cached value of each kind.

#include "DwgWrittenObject.h"
#include "DxfSnippets.h"
#include "acad/AcDbDatabase.h"
#include "acad/AcDbDictionary.h"
#include "acad/AcDbEntities.h"
#include "acad/AcDbField.h"
#include "acad/DwgDatabaseWriter.h"
#include "acad/DwgObjectEncoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using G = DxfGroup;

// A value's groups in the form of R2007 on (flags, unit, format and text
// around its data) or of the releases before.
void AddValue(std::vector<DxfGroup>& g, bool laterForm, const std::vector<DxfGroup>& data,
              const std::string& format, const std::string& text)
{
    if (laterForm)
        g.push_back(G::Int(93, 0));
    g.insert(g.end(), data.begin(), data.end());
    if (laterForm)
    {
        g.push_back(G::Int(94, 0));
        g.push_back(G::Text(300, format));
        g.push_back(G::Text(302, text));
        g.push_back(G::Text(304, "ACVALUE_END"));
    }
}

// The data of a value of each kind the fields hold.
const std::vector<DxfGroup> kText = {G::Int(90, 4), G::Text(1, "Desk ÄÖ")};
const std::vector<DxfGroup> kLong = {G::Int(90, 1), G::Int(91, -42)};
const std::vector<DxfGroup> kDouble = {G::Int(90, 2), G::Real(140, 2.75)};
const std::vector<DxfGroup> kDate = {
    G::Int(90, 8), G::Int(92, 8),
    G::Bytes(310, std::string("\x00\x88\xF3\xA1\xB2\xC3\xD4\xE5", 8))};
const std::vector<DxfGroup> kPoint = {G::Int(90, 32), G::Real(11, 1.5), G::Real(21, -2),
                                      G::Real(31, 3.25)};

// A code longer than a DXF file's chunk of 255 characters, ending in a
// character of two bytes.
std::string ParentCode()
{
    return "%<\\AcObjProp Object(%<\\_ObjId 60>%).Name \\f \"%tc1\">%" + std::string(300, 'x') +
           "Ä";
}

// A field that names an object and a child, with a data set of each kind,
// a code and a cached text long enough for chunks; format: where the form
// of the releases before R2007 keeps its format.
std::vector<DxfGroup> Parent(bool laterForm, const std::string& child = "2B",
                             const std::string& object = "3C")
{
    const std::string code = ParentCode();
    const std::string text = std::string(254, 'y') + "Ö" + std::string(10, 'z');
    std::vector<DxfGroup> g = {G::Text(100, "AcDbField"),
                               G::Text(1, "AcObjProp"),
                               G::Text(2, code.substr(0, 255)),
                               G::Text(3, code.substr(255)),
                               G::Int(90, 1),
                               G::Text(360, child),
                               G::Int(97, 1),
                               G::Text(331, object)};
    if (!laterForm)
        g.push_back(G::Text(4, "%tc1"));
    for (auto [c, v] : {std::pair{91, 63}, {92, 1}, {94, 59}, {95, 2}, {96, 0}})
        g.push_back(G::Int(c, v));
    g.push_back(G::Text(300, ""));
    g.push_back(G::Int(93, 6));
    const std::vector<DxfGroup> named = {G::Int(90, 64), G::Text(330, object)};
    const std::vector<DxfGroup>* sets[] = {&kText, &kLong, &kDouble, &kDate, &kPoint, &named};
    for (std::size_t i = 0; i < 6; ++i)
    {
        g.push_back(G::Text(6, "KEY" + std::to_string(i)));
        AddValue(g, laterForm, *sets[i], "", "");
    }
    g.push_back(G::Text(7, "ACFD_FIELD_VALUE"));
    AddValue(g, laterForm, kText, "%tc1", "Desk ÄÖ");
    // 255 characters in the first chunk, the Ö being two bytes.
    g.push_back(G::Text(301, text.substr(0, 256)));
    g.push_back(G::Text(9, text.substr(256)));
    g.push_back(G::Int(98, 265));
    return g;
}

// A child: a date without data sets or objects.
std::vector<DxfGroup> Child(bool laterForm)
{
    std::vector<DxfGroup> g = {G::Text(100, "AcDbField"), G::Text(1, "AcVar"),
                               G::Text(2, "\\AcVar Date \\f \"M/d/yyyy\""), G::Int(90, 0),
                               G::Int(97, 0)};
    if (!laterForm)
        g.push_back(G::Text(4, "M/d/yyyy"));
    for (auto [c, v] : {std::pair{91, 1}, {92, 0}, {94, 27}, {95, 2}, {96, 0}})
        g.push_back(G::Int(c, v));
    g.push_back(G::Text(300, ""));
    g.push_back(G::Int(93, 0));
    g.push_back(G::Text(7, "ACFD_FIELD_VALUE"));
    AddValue(g, laterForm, kDate, "M/d/yyyy", "12/26/2026");
    g.push_back(G::Text(301, "12/26/2026"));
    g.push_back(G::Int(98, 10));
    return g;
}

// Fields read back in every release as written; a field of the form of
// R2007 on (as a DXF file of those releases gives it) reads back in the
// earlier form, its cached value's format as the field's.
TEST(DwgFieldWriter, FieldsReadBack)
{
    struct Case
    {
        const char* what;
        std::vector<DxfGroup> given, expected;
    };
    const Case cases[] = {
        {"parent", Parent(false), Parent(false)},
        {"child", Child(false), Child(false)},
        {"parent of the later form", Parent(true), Parent(false)},
        {"child of the later form", Child(true), Child(false)},
    };
    for (const Case& c : cases)
        for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
        {
            SCOPED_TRACE(std::string(c.what) + " " + DwgReleaseName(version));
            const DwgObjectRecord back =
                DwgWriteAndRead(DwgTestObject("FIELD", c.given), version, 503);
            EXPECT_EQ(back.dxfName, "FIELD");
            EXPECT_EQ(DwgGroupsDifference(c.expected, DwgOwnGroups(back)), "");
        }
}

// A value of a kind the releases before R2007 do not hold (the general
// kind) is refused rather than written as another.
TEST(DwgFieldWriter, ValuesOfTheGeneralKindAreRefused)
{
    std::vector<DxfGroup> g = Child(true);
    for (DxfGroup& group : g)
        if (group.code == 90 && group.integer == 8)
            group.integer = 512;
    const DwgObjectEncoder encoder(AcDb::kDHL_1018);
    EXPECT_THROW((void)encoder.encodeRecord(DwgTestObject("FIELD", g), nullptr, 503),
                 std::invalid_argument);
}

std::string Hex(const std::string& bytes)
{
    std::string hex;
    for (unsigned char b : bytes)
        hex += "0123456789ABCDEF"[b >> 4], hex += "0123456789ABCDEF"[b & 15];
    return hex;
}

// An object's groups as DXF text, its chunks of bytes in hexadecimal.
std::string DxfText(const std::vector<DxfGroup>& groups)
{
    std::string text;
    for (const DxfGroup& g : groups)
    {
        char number[40];
        if (g.kind == DxfValueKind::Real)
            std::snprintf(number, sizeof number, "%.17g", g.real);
        else if (g.IsNumber())
            std::snprintf(number, sizeof number, "%lld", static_cast<long long>(g.integer));
        const std::string value = g.IsNumber()                     ? number
                                  : g.kind == DxfValueKind::Binary ? Hex(g.text)
                                                                   : g.text;
        text += std::to_string(g.code) + "\n" + value + "\n";
    }
    return text;
}

// The lines of an object's groups from its first subclass marker on, its
// chunks of bytes in hexadecimal.
std::vector<std::string> Lines(const std::vector<DxfGroup>& groups)
{
    std::vector<DxfGroup> shown = groups;
    for (DxfGroup& g : shown)
        if (g.kind == DxfValueKind::Binary)
            g = G::Text(g.code, Hex(g.text));
    return BodyLines(shown);
}

// A drawing of R2007 whose text shows a field with a child: saved as DWG
// in every release the kit writes and read back, the text's extension
// dictionary still leads to the field, which keeps its groups in the form
// of the earlier releases.
TEST(DwgFieldWriter, ATextsFieldIsKeptInASavedDrawing)
{
    const std::string entities =
        "  0\nTEXT\n  5\n3C\n102\n{ACAD_XDICTIONARY\n360\n30\n102\n}\n100\nAcDbEntity\n"
        "  8\n0\n100\nAcDbText\n 10\n1\n 20\n2\n 30\n0\n 40\n0.5\n  1\nDesk\n"
        "100\nAcDbText\n";
    const std::string objects =
        "  0\nDICTIONARY\n  5\nC\n330\n0\n100\nAcDbDictionary\n281\n1\n"
        "  3\nACAD_FIELDLIST\n360\n40\n"
        "  0\nDICTIONARY\n  5\n30\n330\n3C\n100\nAcDbDictionary\n280\n1\n281\n1\n"
        "  3\nACAD_FIELD\n360\n31\n"
        "  0\nDICTIONARY\n  5\n31\n330\n30\n100\nAcDbDictionary\n280\n1\n281\n1\n"
        "  3\nTEXT\n360\n32\n"
        "  0\nFIELD\n  5\n32\n330\n31\n" +
        DxfText(Parent(true, "33", "3C")) + "  0\nFIELD\n  5\n33\n330\n32\n" +
        DxfText(Child(true)) +
        "  0\nFIELDLIST\n  5\n40\n330\nC\n100\nAcDbIdSet\n 90\n2\n330\n32\n330\n33\n"
        "100\nAcDbFieldList\n";
    AcDbDatabase db(false, false);
    ASSERT_EQ(db.dxfInFromMemory(DxfDrawing("AC1021", entities, objects)), Acad::eOk);
    const std::vector<std::string> parent =
        Lines(ObjectGroupsIn("  0\nFIELD\n  5\n32\n" + DxfText(Parent(false, "33", "3C")), "32"));
    const std::vector<std::string> child =
        Lines(ObjectGroupsIn("  0\nFIELD\n  5\n33\n" + DxfText(Child(false)), "33"));
    for (AcDb::AcDbDwgVersion version : DwgWrittenReleases())
    {
        SCOPED_TRACE(DwgReleaseName(version));
        AcDbDatabase back(false, false);
        ASSERT_TRUE(DwgSaveAndRead(db, version, back));
        auto* space = AcDbBlockTableRecord::cast(back.modelSpaceId().object());
        ASSERT_NE(space, nullptr);
        ASSERT_EQ(space->entityIds().size(), 1u);
        AcDbObject* text = space->entityIds().front().object();
        auto* extension = AcDbDictionary::cast(text->extensionDictionary().object());
        ASSERT_NE(extension, nullptr);
        AcDbObject* entry = nullptr;
        ASSERT_EQ(extension->getAt("ACAD_FIELD", entry, AcDb::kForRead), Acad::eOk);
        auto* fields = AcDbDictionary::cast(entry);
        ASSERT_NE(fields, nullptr);
        ASSERT_EQ(fields->getAt("TEXT", entry, AcDb::kForRead), Acad::eOk);
        auto* field = AcDbField::cast(entry);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->evaluatorId(), "AcObjProp");
        EXPECT_EQ(field->getFieldCode(), ParentCode());
        EXPECT_EQ(Lines(WrittenObjectGroups(back, "32", AcDb::kDHL_1021)), parent);
        EXPECT_EQ(Lines(WrittenObjectGroups(back, "33", AcDb::kDHL_1021)), child);
    }
}
} // namespace
