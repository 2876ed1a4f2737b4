/*
 * Converts text between the ANSI code page and UTF-16 in two Win32 calls: one without a buffer to
 * measure, one to fill a string of that size. Input goes in by pointer and length, so it needs no
 * terminator and embedded NULs survive. A failed conversion gives an empty string, while input
 * longer than INT_MAX throws.
 */
#include "framework/StringConversion.h"

#include <windows.h>

#include <climits>
#include <stdexcept>

namespace kst
{

namespace
{

// The Win32 conversion calls take int lengths.
int CheckedLength(std::size_t n)
{
    if (n > static_cast<std::size_t>(INT_MAX))
        throw std::length_error("string too long to convert");
    return static_cast<int>(n);
}

} // namespace

std::wstring WideFromAnsi(std::string_view s)
{
    std::wstring out;
    // A length of zero is an error to the Win32 call, so empty input is answered before it.
    if (s.empty())
        return out;
    const int n = CheckedLength(s.size());
    const int needed = ::MultiByteToWideChar(CP_ACP, 0, s.data(), n, nullptr, 0);
    if (needed <= 0)
        return out;
    out.resize(static_cast<std::size_t>(needed));
    const int written = ::MultiByteToWideChar(CP_ACP, 0, s.data(), n, out.data(), needed);
    out.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return out;
}

std::string AnsiFromWide(std::wstring_view s)
{
    std::string out;
    if (s.empty())
        return out;
    const int n = CheckedLength(s.size());
    // Some code pages (UTF-8 among them) refuse the no-best-fit flag; they
    // have no best-fit mapping to avoid anyway.
    DWORD flags = WC_NO_BEST_FIT_CHARS;
    int needed = ::WideCharToMultiByte(CP_ACP, flags, s.data(), n, nullptr, 0, nullptr, nullptr);
    // The error code is read straight after the failed call, before another call can replace it.
    if (needed <= 0 && ::GetLastError() == ERROR_INVALID_FLAGS)
    {
        flags = 0;
        needed = ::WideCharToMultiByte(CP_ACP, flags, s.data(), n, nullptr, 0, nullptr, nullptr);
    }
    if (needed <= 0)
        return out;
    out.resize(static_cast<std::size_t>(needed));
    const int written =
        ::WideCharToMultiByte(CP_ACP, flags, s.data(), n, out.data(), needed, nullptr, nullptr);
    out.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return out;
}

} // namespace kst
