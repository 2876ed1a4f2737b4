#pragma once
// A font record of the profile section "Settings\Fonts": a LOGFONTA stored
// as a binary value, with a default record of face "Arial" at a point size.

#include "foundation/Setting.h"

#include <windows.h>

class FontSetting : public BaseSetting<FontSetting, LOGFONTA>
{
public:
    // The default record is a point-size record: lfHeight holds the size in
    // tenths of a point (positive), the form CFont::CreatePointFontIndirect
    // takes, and the print code scales it to the device it prints on.
    FontSetting(LPCSTR key, int pointSize, LONG weight = FW_NORMAL, bool italic = false);

    // The stored record, or the default when none is stored or it is longer
    // than a record. A shorter stored value fills the record's first bytes and
    // leaves the rest zero. The face name always ends within its array.
    [[nodiscard]] LOGFONTA Read() const;

private:
    static LOGFONTA MakeDefault(int pointSize, LONG weight, bool italic) noexcept;
};
