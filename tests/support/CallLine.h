#pragma once
// One logged renderer call as a readable line: Name(arg, arg, ...).
//
// Numbers are written in their shortest round-trip form, points as
// (x y z), arrays as [a, b, ...], null pointers as null, other pointers as
// @ and their address, COLORREFs as 0x and six hex digits, so that a test
// can write the line it expects by hand.

#include <windows.h>

#include <string>
#include <string_view>

class CMatrix;
class CPoint2;
class CPoint3;
class CRegion2;
class CRegion3;

class CallLine
{
public:
    explicit CallLine(std::string_view name);

    CallLine& Arg(int value);
    CallLine& Arg(unsigned value);
    CallLine& Arg(long value) { return Arg(static_cast<int>(value)); }
    CallLine& Arg(unsigned long value) { return Arg(static_cast<unsigned>(value)); }
    CallLine& Arg(double value);
    CallLine& Arg(float value);
    CallLine& Arg(bool value);
    CallLine& Arg(const CPoint2& point);
    CallLine& Arg(const CPoint3& point);
    CallLine& Arg(const CRegion2& region);
    CallLine& Arg(const CRegion3& region);
    CallLine& Arg(const CMatrix& matrix);
    CallLine& Arg(const RECT& rect);
    // Quoted.
    CallLine& Text(std::string_view text);
    CallLine& Color(COLORREF color);
    CallLine& Pointer(const void* pointer);
    CallLine& Points(const CPoint3* points, int count);
    CallLine& Points(const CPoint2* points, int count);
    CallLine& Values(const double* values, int count);
    CallLine& Values(const float* values, int count);
    CallLine& Values(const int* values, int count);
    // Bytes as a string of 0 and 1 for zero and non-zero.
    CallLine& Flags(const BYTE* flags, int count);
    CallLine& Flags(const bool* flags, int count);
    CallLine& Flags(const char* flags, int count);

    [[nodiscard]] std::string Str() const;

    [[nodiscard]] static std::string Number(double value);
    [[nodiscard]] static std::string Number(float value);
    [[nodiscard]] static std::string PointerText(const void* pointer);

private:
    CallLine& Raw(std::string_view text);

    std::string m_line;
    bool m_first = true;
};
