/*
 * Turns values into text for the debugger, every insertion ending in Output, directly or through
 * another overload or an object's Dump. The narrower integers widen to the two 64-bit overloads,
 * which alone look at the hex switch. Objects describe themselves through Dump, which is handed
 * this same context, so a hex setting carries into nested dumps too.
 */
#include "framework/DumpContext.h"

#include "framework/Object.h"

#include <cstdio>

void CDumpContext::Output(LPCSTR lpsz) noexcept
{
    if (lpsz != nullptr)
        ::OutputDebugStringA(lpsz);
}

CDumpContext& CDumpContext::operator<<(LPCSTR lpsz)
{
    Output(lpsz == nullptr ? "(null)" : lpsz);
    return *this;
}

CDumpContext& CDumpContext::operator<<(LPCWSTR lpsz)
{
    if (lpsz == nullptr)
    {
        Output("(null)");
        return *this;
    }
    char buffer[512];
    const int n =
        ::WideCharToMultiByte(CP_ACP, 0, lpsz, -1, buffer, sizeof buffer, nullptr, nullptr);
    // A text too long for the 512 bytes makes the call return 0 with no terminator written, so the
    // last byte is set to end the string inside the buffer.
    if (n <= 0)
        buffer[sizeof buffer - 1] = '\0';
    Output(buffer);
    return *this;
}

CDumpContext& CDumpContext::operator<<(const void* lp)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "$%p", lp);
    Output(buffer);
    return *this;
}

CDumpContext& CDumpContext::operator<<(const CObject* pOb)
{
    if (pOb == nullptr)
        Output("(null)");
    else
        pOb->Dump(*this);
    return *this;
}

CDumpContext& CDumpContext::operator<<(const CObject& ob)
{
    ob.Dump(*this);
    return *this;
}

CDumpContext& CDumpContext::operator<<(int n)
{
    // Widening keeps the sign, so with hex on, -1 comes out with 16 digits, as 0xFFFFFFFFFFFFFFFF.
    return *this << static_cast<LONGLONG>(n);
}

CDumpContext& CDumpContext::operator<<(UINT u)
{
    return *this << static_cast<ULONGLONG>(u);
}

CDumpContext& CDumpContext::operator<<(LONG l)
{
    return *this << static_cast<LONGLONG>(l);
}

CDumpContext& CDumpContext::operator<<(DWORD dw)
{
    return *this << static_cast<ULONGLONG>(dw);
}

CDumpContext& CDumpContext::operator<<(LONGLONG n)
{
    char buffer[32];
    if (m_bHex)
        std::snprintf(buffer, sizeof buffer, "0x%llX", static_cast<unsigned long long>(n));
    else
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(n));
    Output(buffer);
    return *this;
}

CDumpContext& CDumpContext::operator<<(ULONGLONG n)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, m_bHex ? "0x%llX" : "%llu",
                  static_cast<unsigned long long>(n));
    Output(buffer);
    return *this;
}

CDumpContext& CDumpContext::operator<<(double d)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", d);
    Output(buffer);
    return *this;
}
