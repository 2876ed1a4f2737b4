/*
 * Turns values read from a DWG object's streams into DXF groups, appended to the record in the
 * order of the calls. Points and vectors split into one group per coordinate, with codes 10 apart.
 * Counts are checked against the bits still unread, so the check must come before the elements are
 * read.
 */
#include "acad/DwgObjectFields.h"

#include "acad/DwgObjectHead.h"
#include "acad/DwgReadError.h"

#include <numbers>

void DwgObjectFields::commonHandles()
{
    m_head.readHandles(m_in);
}

std::int32_t DwgObjectFields::count(std::int32_t n, int minBits)
{
    // Widened to 64 bits so that a huge count cannot wrap past the test: 1000 elements of 2 bits
    // need 2000 bits left.
    if (n < 0 || std::uint64_t(n) * std::uint64_t(minBits) > r().bitsLeft())
        throw DwgReadError("a count larger than its object");
    return n;
}

std::int32_t DwgObjectFields::handleCount(std::int32_t n)
{
    if (n < 0 || std::uint64_t(n) * 8 > m_in.handles().bitsLeft())
        throw DwgReadError("more handles than their object holds");
    return n;
}

void DwgObjectFields::thickness(double t)
{
    if (t != 0)
        real(39, t);
}

void DwgObjectFields::angle(int code, double radians)
{
    real(code, radians * 180.0 / std::numbers::pi);
}

void DwgObjectFields::point(int code, const AcGePoint3d& p)
{
    real(code, p.x);
    real(code + 10, p.y);
    real(code + 20, p.z);
}

void DwgObjectFields::point2d(int code, double x, double y)
{
    real(code, x);
    real(code + 10, y);
}

void DwgObjectFields::vector(int code, const AcGeVector3d& v)
{
    real(code, v.x);
    real(code + 10, v.y);
    real(code + 20, v.z);
}

AcCmColor DwgObjectFields::colorGroups(int indexCode, int rgbCode, int nameCode)
{
    AcCmColor c = color();
    integer(indexCode, c.colorIndex());
    trueColor(c, rgbCode, nameCode);
    return c;
}

void DwgObjectFields::trueColor(const AcCmColor& c, int rgbCode, int nameCode)
{
    if (!c.isByColor())
        return;
    // Red 255, green 128 and blue 0 pack to 0xFF8000, given as 16744448.
    integer(rgbCode, std::int32_t(c.red()) << 16 | std::int32_t(c.green()) << 8 | c.blue());
    if (nameCode == 0 || c.colorName().empty())
        return;
    string(nameCode, c.bookName().empty() ? c.colorName() : c.bookName() + "$" + c.colorName());
}

void DwgObjectFields::namedByHandle(int code, std::uint64_t handle)
{
    if (handle == 0)
        return;
    reference(code, handle);
    // Marks the code, not the one group: namedOf then reads text under this code as a handle
    // instead of looking up a name.
    m_record.handleNames.push_back(code);
}
