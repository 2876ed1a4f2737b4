#pragma once
// A binary value of the profile section "Settings\Fonts", read into a buffer
// of the setting's own. Its default is null: callers supply their own
// default when nothing usable is stored.

#include "foundation/Setting.h"
#include "framework/Handles.h"

#include <windows.h>

#include <vector>

inline constexpr char FontsSettingsSection[] = "Settings\\Fonts";

class CBinarySetting : public BaseSetting<CBinarySetting, unsigned char*>
{
public:
    // Opens (and when missing creates) the section; without a profile the
    // setting reads nothing.
    explicit CBinarySetting(LPCSTR key);
    virtual ~CBinarySetting() = default;
    CBinarySetting(const CBinarySetting&) = delete;
    CBinarySetting& operator=(const CBinarySetting&) = delete;

    // Reads the stored value into the buffer and returns it, or null. A size
    // of 0 asks the registry for the value's size; otherwise a value larger
    // than size is refused. On success size is the number of bytes read. A
    // value that is missing, empty or not REG_BINARY gives null. The buffer
    // stays valid until the next Read.
    [[nodiscard]] unsigned char* Read(DWORD& size);

private:
    kst::UniqueRegKey m_sectionKey;
    std::vector<unsigned char> m_buffer;
};
