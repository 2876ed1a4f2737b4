#pragma once
// The control codes of a drawing's single-line texts: %%c the diameter sign,
// %%d the degree sign, %%p the plus-minus sign, %%% a percent sign, %%nnn
// the character of code nnn (one to three digits, the drawing's Windows
// code page 1252), and %%u and %%o, which switch underlining and overlining
// on and off. A "%%" followed by anything else stays as it is.

#include <string_view>
#include <vector>

struct AcGiTextCharacter
{
    wchar_t character = 0;
    bool underlined = false;
    bool overlined = false;
};

// The diameter sign %%c stands for; fonts without it draw U+00D8 instead.
inline constexpr wchar_t kAcGiDiameterSign = 0x2205;
inline constexpr wchar_t kAcGiDiameterStandIn = 0x00D8;

// The text a caller gives as characters and a length: length characters,
// or up to its end when length is negative, and never past a null
// character.
[[nodiscard]] std::wstring_view acgiTextOf(const wchar_t* text, int length) noexcept;

// The characters a text draws, each with its lines. raw: the codes are
// characters like any other. underlined and overlined are the state at the
// text's start (the style's).
[[nodiscard]] std::vector<AcGiTextCharacter> acgiDecodeTextCodes(std::wstring_view text, bool raw,
                                                                 bool underlined, bool overlined);
