// The writing of texts, attributes and their definitions, multiline texts
// and tolerance frames in DWG, each from the groups its layout reads the
// same fields into.

#include "acad/AcCmColor.h"
#include "acad/AcGeMatrix3d.h"
#include "acad/DwgObjectFieldsOut.h"
#include "acad/DwgTypeWriters.h"

#include <cmath>
#include <numbers>
#include <span>
#include <string>

namespace
{
using F = DwgObjectFieldsOut;

constexpr std::uint8_t kHardPointer = 5;

void BD3(DwgBitWriter& w, const AcGeVector3d& v)
{
    w.BD3({v.x, v.y, v.z});
}

// The fields of a text's first part; its vertical alignment stands in the
// part behind it.
struct TextValues
{
    double thickness = 0;
    AcGePoint3d insertion;
    double height = 0;
    std::string value;
    double rotation = 0;
    double width = 1;
    double oblique = 0;
    std::int16_t generation = 0;
    std::int16_t horizontal = 0;
    bool hasAlignment = false;
    AcGePoint3d alignment;
    AcGeVector3d normal;
    // The style, which a class writes in this part and the reading gives
    // behind the last.
    const DxfGroup* style = nullptr;
};

TextValues TakeTextValues(F& f)
{
    f.part("AcDbText");
    TextValues t;
    t.thickness = f.thickness();
    t.insertion = f.point(10);
    t.height = f.real(40);
    t.value = f.string(1);
    t.rotation = f.angle(50);
    t.width = f.real(41, 1.0);
    t.oblique = f.angle(51);
    t.generation = static_cast<std::int16_t>(f.integer(71));
    t.horizontal = static_cast<std::int16_t>(f.integer(72));
    t.hasAlignment = f.has(11);
    t.alignment = f.point(11);
    t.normal = f.normal();
    t.style = f.take(7);
    return t;
}

// Both points lie at the insertion's elevation.
void WriteTextData(F& f, const TextValues& t, std::int16_t vertical)
{
    DwgBitWriter& w = f.w();
    const AcGePoint2d insertion(t.insertion.x, t.insertion.y);
    const AcGePoint2d alignment(t.alignment.x, t.alignment.y);
    if (f.r14())
    {
        w.BD(t.insertion.z);
        w.RD2(insertion);
        w.RD2(alignment);
        BD3(w, t.normal);
        w.BD(t.thickness);
        w.BD(t.oblique);
        w.BD(t.rotation);
        w.BD(t.height);
        w.BD(t.width);
        f.text(t.value);
        w.BS(t.generation);
        w.BS(t.horizontal);
        w.BS(vertical);
        return;
    }
    // Each bit of the data flags leaves out a field at its default.
    std::uint8_t flags = 0;
    if (t.insertion.z == 0)
        flags |= 0x01;
    if (!t.hasAlignment)
        flags |= 0x02;
    if (t.oblique == 0)
        flags |= 0x04;
    if (t.rotation == 0)
        flags |= 0x08;
    if (t.width == 1.0)
        flags |= 0x10;
    if (t.generation == 0)
        flags |= 0x20;
    if (t.horizontal == 0)
        flags |= 0x40;
    if (vertical == 0)
        flags |= 0x80;
    w.RC(flags);
    if (!(flags & 0x01))
        w.RD(t.insertion.z);
    w.RD2(insertion);
    if (t.hasAlignment)
        w.DD2(alignment, insertion);
    w.BE(t.normal);
    w.BT(t.thickness);
    if (!(flags & 0x04))
        w.RD(t.oblique);
    if (!(flags & 0x08))
        w.RD(t.rotation);
    w.RD(t.height);
    if (!(flags & 0x10))
        w.RD(t.width);
    f.text(t.value);
    if (!(flags & 0x20))
        w.BS(t.generation);
    if (!(flags & 0x40))
        w.BS(t.horizontal);
    if (!(flags & 0x80))
        w.BS(vertical);
}

void Style(F& f, const DxfGroup* style = nullptr)
{
    f.commonHandles();
    f.handle(kHardPointer,
             style ? f.namedOf(*style, "STYLE") : f.namedOrDefault(7, "STYLE", "STANDARD"));
}

void Text(F& f)
{
    const TextValues t = TakeTextValues(f);
    // The second part of the same name holds the vertical alignment.
    f.part("AcDbText");
    WriteTextData(f, t, static_cast<std::int16_t>(f.integer(73)));
    Style(f, t.style);
}

// An attribute's or its definition's fields behind the text's.
const DxfGroup* Attribute(F& f, const char* part)
{
    const TextValues t = TakeTextValues(f);
    f.part(part);
    // The text of several lines a 2018 attribute embeds, whose fields repeat
    // the attribute's codes: these releases keep the attribute's own.
    (void)f.takeEmbedded();
    WriteTextData(f, t, static_cast<std::int16_t>(f.integer(74)));
    DwgBitWriter& w = f.w();
    f.text(f.string(2));
    w.BS(static_cast<std::int16_t>(f.integer(73)));
    w.RC(static_cast<std::uint8_t>(f.integer(70)));
    return t.style;
}

void AttributeReference(F& f)
{
    Style(f, Attribute(f, "AcDbAttribute"));
}

void AttributeDefinition(F& f)
{
    const DxfGroup* style = Attribute(f, "AcDbAttributeDefinition");
    f.text(f.string(3));
    Style(f, style);
}

// The codes of the columns' object a text of 2018 embeds.
bool IsColumnsCode(int code)
{
    switch (code)
    {
    case 70:
    case 10:
    case 20:
    case 30:
    case 11:
    case 21:
    case 31:
    case 40:
    case 41:
    case 42:
    case 43:
    case 71:
    case 72:
    case 44:
    case 45:
    case 73:
    case 74:
    case 46:
        return true;
    default:
        return false;
    }
}

// The direction the columns' object gives (its 10); zero for none.
AcGeVector3d ColumnsDirection(std::span<const DxfGroup> columns)
{
    AcGeVector3d x;
    for (const DxfGroup& g : columns)
        if (g.IsNumber() && (g.code == 10 || g.code == 20 || g.code == 30))
            (g.code == 10 ? x.x : g.code == 20 ? x.y : x.z) = g.AsReal();
    return x;
}

// A direction in the plane of the normal: the group's, or where the object
// gives a rotation instead, the plane's X axis turned by it; where it gives
// neither, the embedded columns' direction or the plane's X axis.
AcGeVector3d Direction(F& f, const AcGeVector3d& normal, const AcGeVector3d& embedded = {})
{
    const DxfGroup* x = f.take(11);
    const AcGeVector3d given(x ? x->AsReal() : 0, f.real(21), f.real(31));
    const DxfGroup* angle = f.take(50);
    const double rotation =
        angle && angle->IsNumber() ? angle->AsReal() * std::numbers::pi / 180.0 : 0.0;
    if (x && rotation == 0)
        return given;
    if (!angle && !embedded.isZeroLength())
        return embedded;
    return AcGeMatrix3d::planeToWorld(normal) *
           AcGeVector3d(std::cos(rotation), std::sin(rotation), 0);
}

void MText(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbMText");
    // The columns' object repeats codes of the text's own fields (its 10 is
    // the direction, its 11 the insertion point); these releases have no
    // columns.
    const AcGeVector3d embedded = ColumnsDirection(f.takeEmbedded(&IsColumnsCode));
    w.BD3(f.point(10));
    const AcGeVector3d normal = f.normal();
    BD3(w, normal);
    BD3(w, Direction(f, normal, embedded));
    w.BD(f.real(41));
    w.BD(f.real(40));
    w.BS(static_cast<std::int16_t>(f.integer(71, 1)));
    w.BS(static_cast<std::int16_t>(f.integer(72, 1)));
    // The extents: height, then width.
    w.BD(f.real(43));
    w.BD(f.real(42));
    std::string text;
    while (const DxfGroup* chunk = f.take(3))
        text += chunk->text;
    text += f.string(1);
    f.text(text);
    if (!f.r14())
    {
        w.BS(static_cast<std::int16_t>(f.integer(73, 1)));
        w.BD(f.real(44, 1.0));
        w.B(false);
    }
    if (f.r2004())
    {
        const auto background = static_cast<std::int32_t>(f.integer(90));
        w.BL(background);
        if (background & 1)
        {
            w.BD(f.real(45, 1.5));
            // The fill's colour: its index, or the true colour the reading
            // gives beside it.
            AcCmColor color;
            color.setColorIndex(static_cast<std::int16_t>(f.integer(63)));
            if (f.has(421))
            {
                const auto rgb = static_cast<std::uint32_t>(f.integer(421));
                color.setRGB(static_cast<std::uint8_t>(rgb >> 16),
                             static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb));
            }
            f.color(color);
            w.BL(static_cast<std::int32_t>(f.integer(441)));
        }
    }
    Style(f);
}

void Tolerance(F& f)
{
    DwgBitWriter& w = f.w();
    f.part("AcDbFcf");
    if (f.r14())
    {
        // The height and gap of the style it was made with, which the
        // groups do not give: the standard style's.
        w.BS(0);
        w.BD(0.18);
        w.BD(0.09);
    }
    w.BD3(f.point(10));
    const AcGeVector3d normal = f.normal();
    const DxfGroup* x = f.take(11);
    const AcGeVector3d direction = x ? AcGeVector3d(x->AsReal(), f.real(21), f.real(31))
                                     : AcGeMatrix3d::planeToWorld(normal) * AcGeVector3d(1, 0, 0);
    BD3(w, direction);
    BD3(w, normal);
    f.text(f.string(1));
    f.commonHandles();
    f.handle(kHardPointer, f.namedOrDefault(3, "DIMSTYLE", "STANDARD"));
}

constexpr DwgTypeWriter kWriters[] = {
    {"TEXT", 1, true, &Text},
    {"ATTRIB", 2, true, &AttributeReference},
    {"ATTDEF", 3, true, &AttributeDefinition},
    {"MTEXT", 0x2C, true, &MText},
    {"TOLERANCE", 0x2E, true, &Tolerance},
};
} // namespace

std::span<const DwgTypeWriter> DwgTextWriters() noexcept
{
    return kWriters;
}
