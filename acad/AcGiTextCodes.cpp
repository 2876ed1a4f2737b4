#include "acad/AcGiTextCodes.h"

#include <windows.h>

#include <cwchar>

namespace
{
wchar_t CharacterOfCode(int code)
{
    if (code < 0x80)
        return static_cast<wchar_t>(code);
    char narrow = static_cast<char>(code);
    wchar_t wide = 0;
    return MultiByteToWideChar(1252, 0, &narrow, 1, &wide, 1) == 1 ? wide : L'?';
}

bool IsDigit(wchar_t c) noexcept
{
    return c >= L'0' && c <= L'9';
}
} // namespace

std::wstring_view acgiTextOf(const wchar_t* text, int length) noexcept
{
    if (length < 0)
        return {text, std::wcslen(text)};
    std::size_t n = 0;
    while (n < static_cast<std::size_t>(length) && text[n] != 0)
        ++n;
    return {text, n};
}

std::vector<AcGiTextCharacter> acgiDecodeTextCodes(std::wstring_view text, bool raw,
                                                   bool underlined, bool overlined)
{
    std::vector<AcGiTextCharacter> out;
    out.reserve(text.size());
    auto emit = [&](wchar_t c) { out.push_back({c, underlined, overlined}); };
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        bool code = !raw && text[i] == L'%' && i + 2 < text.size() && text[i + 1] == L'%';
        if (!code)
        {
            emit(text[i]);
            continue;
        }
        wchar_t c = text[i + 2];
        switch (c)
        {
        case L'c':
        case L'C':
            emit(kAcGiDiameterSign);
            break;
        case L'd':
        case L'D':
            emit(0x00B0);
            break;
        case L'p':
        case L'P':
            emit(0x00B1);
            break;
        case L'%':
            emit(L'%');
            break;
        case L'u':
        case L'U':
            underlined = !underlined;
            break;
        case L'o':
        case L'O':
            overlined = !overlined;
            break;
        default:
            if (IsDigit(c))
            {
                int value = 0;
                std::size_t j = i + 2;
                for (; j < text.size() && j < i + 5 && IsDigit(text[j]); ++j)
                    value = value * 10 + (text[j] - L'0');
                if (value <= 255)
                {
                    emit(CharacterOfCode(value));
                    i = j - 1;
                    continue;
                }
            }
            emit(text[i]);
            continue;
        }
        i += 2;
    }
    return out;
}
