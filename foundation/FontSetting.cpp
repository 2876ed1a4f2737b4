/*
 * Builds the default font record and reads the stored one as raw bytes, with no conversion between
 * the two forms.
 */
#include "foundation/FontSetting.h"

#include "foundation/BinarySetting.h"

#include <algorithm>
#include <cstring>

static_assert(sizeof(LOGFONTA) == 60, "the stored font record is a 60-byte LOGFONTA");

FontSetting::FontSetting(LPCSTR key, int pointSize, LONG weight, bool italic)
    : BaseSetting(key, MakeDefault(pointSize, weight, italic))
{
}

LOGFONTA FontSetting::MakeDefault(int pointSize, LONG weight, bool italic) noexcept
{
    LOGFONTA font{};
    // A 12-point font gives 120.
    font.lfHeight = pointSize * 10;
    font.lfWeight = weight;
    font.lfItalic = italic ? TRUE : FALSE;
    font.lfPitchAndFamily = 0x20;
    std::strcpy(font.lfFaceName, "Arial");
    return font;
}

LOGFONTA FontSetting::Read() const
{
    CBinarySetting stored(m_key);
    DWORD size = sizeof(LOGFONTA);
    const unsigned char* bytes = stored.Read(size);
    if (!bytes)
        return m_default;
    // Zeroed first because a short value overwrites only the leading bytes; the copy is capped at
    // the record's size.
    LOGFONTA font{};
    std::memcpy(&font, bytes, std::min<DWORD>(size, sizeof font));
    // Stored bytes may fill the whole name array without a terminator.
    font.lfFaceName[LF_FACESIZE - 1] = '\0';
    return font;
}
