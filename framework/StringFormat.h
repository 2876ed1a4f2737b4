#pragma once
// The printf-style engine behind CString::Format. It follows the MSVC
// conventions whatever C runtime the program links: %s and %c take this
// output's own character type, %S and %C the other one, %hs/%hc always
// narrow, %ls/%ws/%lc/%wc always wide; %I64/%I32/%I size prefixes; %p as
// upper-case hex of pointer width; %n writes nothing.

#include <cstdarg>
#include <string>

namespace kst
{

void AppendFormatted(std::string& out, const char* format, va_list args);
void AppendFormatted(std::wstring& out, const wchar_t* format, va_list args);

} // namespace kst
