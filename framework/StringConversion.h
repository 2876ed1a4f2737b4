#pragma once
// Narrow <-> wide conversion through the ANSI code page, the code page the
// program's narrow strings (and its documents) are in.

#include <string>
#include <string_view>

namespace kst
{

[[nodiscard]] std::wstring WideFromAnsi(std::string_view s);
// A character the code page cannot hold becomes '?', never a look-alike: a
// best-fit mapping could turn a harmless name into a path separator.
[[nodiscard]] std::string AnsiFromWide(std::wstring_view s);

} // namespace kst
