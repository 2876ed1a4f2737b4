#pragma once
// The UTF-16 texts of release 2007 on to and from the kit's UTF-8, without
// the system: a text spoiled on either side (an unpaired surrogate, a broken
// UTF-8 sequence) comes out with U+FFFD in its place instead of failing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

[[nodiscard]] std::string DwgUtf16ToUtf8(std::u16string_view text);
// units UTF-16 units stored low byte first, as UTF-8: ASCII, as most texts
// are, straight into the text, the rest from the first other unit on
// through the conversion.
[[nodiscard]] std::string DwgUtf16LeToUtf8(const std::uint8_t* bytes, std::size_t units);
[[nodiscard]] std::u16string DwgUtf8ToUtf16(std::string_view text);
