/*
 * Builds the text of one call step by step: the constructor writes the name and opening
 * parenthesis, the argument methods format their value and pass it to Raw, which places the
 * commas, and Str adds the closing parenthesis. The helpers for points, ranges, lists and flags
 * return plain text, so nested values do not touch the separator state in m_first.
 */
#include "tests/support/CallLine.h"

#include "foundation/Matrix.h"
#include "foundation/Point2.h"
#include "foundation/Point3.h"
#include "foundation/Region.h"

#include <charconv>
#include <cstdio>

CallLine::CallLine(std::string_view name) : m_line(name)
{
    m_line += '(';
}

std::string CallLine::Number(double value)
{
    char buffer[32];
    // to_chars writes no terminator, so the string ends at result.ptr. A double in shortest form
    // takes at most 24 characters, as in -2.2250738585072014e-308, so the buffer is large enough
    // and the error code needs no check.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string CallLine::Number(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string CallLine::PointerText(const void* pointer)
{
    if (!pointer)
        return "null";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "@%p", pointer);
    return buffer;
}

CallLine& CallLine::Raw(std::string_view text)
{
    // The flag decides on the separator, not the line's text, so an argument with empty text still
    // counts as one.
    if (!m_first)
        m_line += ", ";
    m_first = false;
    m_line += text;
    return *this;
}

CallLine& CallLine::Arg(int value)
{
    return Raw(std::to_string(value));
}

CallLine& CallLine::Arg(unsigned value)
{
    return Raw(std::to_string(value));
}

CallLine& CallLine::Arg(double value)
{
    return Raw(Number(value));
}

CallLine& CallLine::Arg(float value)
{
    return Raw(Number(value));
}

CallLine& CallLine::Arg(bool value)
{
    return Raw(value ? "true" : "false");
}

namespace
{

std::string PointText(const CPoint2& p)
{
    // Spaces between coordinates keep a point apart from the comma-separated arguments around it.
    return "(" + CallLine::Number(p.x) + " " + CallLine::Number(p.y) + ")";
}

std::string PointText(const CPoint3& p)
{
    return "(" + CallLine::Number(p.x) + " " + CallLine::Number(p.y) + " " + CallLine::Number(p.z) +
           ")";
}

std::string RangeText(const CRange& r)
{
    // An empty range shows as a word and its bounds are left out; 0 to 2.5 gives 0..2.5.
    return r.IsEmpty() ? "empty"
                       : CallLine::Number(r.smallest) + ".." + CallLine::Number(r.largest);
}

template <class T, class Format>
std::string ListText(const T* values, int count, Format format)
{
    // A null array and one without elements stay distinguishable: null against [].
    if (!values)
        return "null";
    std::string text = "[";
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
            text += ", ";
        text += format(values[i]);
    }
    return text + "]";
}

template <class T>
std::string FlagText(const T* flags, int count)
{
    // Any non-zero value counts as set, so 0, 5, 1 gives 011; a count of zero gives an empty text.
    if (!flags)
        return "null";
    std::string text;
    for (int i = 0; i < count; ++i)
        text += flags[i] ? '1' : '0';
    return text;
}

} // namespace

CallLine& CallLine::Arg(const CPoint2& point)
{
    return Raw(PointText(point));
}

CallLine& CallLine::Arg(const CPoint3& point)
{
    return Raw(PointText(point));
}

CallLine& CallLine::Arg(const CRegion2& region)
{
    return Raw("{x " + RangeText(region.x) + ", y " + RangeText(region.y) + "}");
}

CallLine& CallLine::Arg(const CRegion3& region)
{
    return Raw("{x " + RangeText(region.x) + ", y " + RangeText(region.y) + ", z " +
               RangeText(region.z) + "}");
}

CallLine& CallLine::Arg(const CMatrix& matrix)
{
    return Raw(
        ListText(matrix.Elements(), CMatrix::kElementCount, [](double v) { return Number(v); }));
}

CallLine& CallLine::Arg(const RECT& rect)
{
    return Raw("{" + std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
               std::to_string(rect.right) + " " + std::to_string(rect.bottom) + "}");
}

CallLine& CallLine::Text(std::string_view text)
{
    std::string quoted = "\"";
    quoted += text;
    quoted += '"';
    return Raw(quoted);
}

CallLine& CallLine::Color(COLORREF color)
{
    char buffer[16];
    // A COLORREF holds red in its low byte, so RGB(255, 0, 0) reads 0x0000FF. The cast matches
    // %lX.
    std::snprintf(buffer, sizeof buffer, "0x%06lX", static_cast<unsigned long>(color));
    return Raw(buffer);
}

CallLine& CallLine::Pointer(const void* pointer)
{
    return Raw(PointerText(pointer));
}

CallLine& CallLine::Points(const CPoint3* points, int count)
{
    return Raw(ListText(points, count, [](const CPoint3& p) { return PointText(p); }));
}

CallLine& CallLine::Points(const CPoint2* points, int count)
{
    return Raw(ListText(points, count, [](const CPoint2& p) { return PointText(p); }));
}

CallLine& CallLine::Values(const double* values, int count)
{
    return Raw(ListText(values, count, [](double v) { return Number(v); }));
}

CallLine& CallLine::Values(const float* values, int count)
{
    return Raw(ListText(values, count, [](float v) { return Number(v); }));
}

CallLine& CallLine::Values(const int* values, int count)
{
    return Raw(ListText(values, count, [](int v) { return std::to_string(v); }));
}

CallLine& CallLine::Flags(const BYTE* flags, int count)
{
    return Raw(FlagText(flags, count));
}

CallLine& CallLine::Flags(const bool* flags, int count)
{
    return Raw(FlagText(flags, count));
}

CallLine& CallLine::Flags(const char* flags, int count)
{
    return Raw(FlagText(flags, count));
}

std::string CallLine::Str() const
{
    // The stored line stays open, so more arguments can follow a call to Str.
    return m_line + ")";
}
