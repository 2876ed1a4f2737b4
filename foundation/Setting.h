#pragma once
// Typed settings in the application's registry profile. Each setting knows
// its value name and its default; reading asks the profile every time and
// falls back to the default, writing stores the value at once. Settings are
// constants: none changes after construction.

#include "framework/String.h"

#include <windows.h>

// The profile section of the plain settings.
inline constexpr char SettingsSection[] = "Settings";

// T is the concrete setting class, V the type of its value.
template <typename T, typename V>
class BaseSetting
{
public:
    BaseSetting(LPCSTR key, V defaultValue) : m_key(key), m_default(defaultValue) {}

    [[nodiscard]] const CString& GetKey() const noexcept { return m_key; }
    [[nodiscard]] const V& GetDefault() const noexcept { return m_default; }

protected:
    CString m_key;
    V m_default;
};

// A signed number stored as a DWORD value.
class IntSetting : public BaseSetting<IntSetting, int>
{
public:
    using BaseSetting::BaseSetting;
    [[nodiscard]] int Get() const;
    void Set(int value) const;
};

// A flag stored as a DWORD value: nonzero is true, written as 1 or 0.
class BoolSetting : public BaseSetting<BoolSetting, bool>
{
public:
    using BaseSetting::BaseSetting;
    [[nodiscard]] bool Get() const;
    void Set(bool value) const;
};

// A number stored as text with two decimals ("%.2lf" both ways, so 8.5 is
// the text 8.50 and the default reads back rounded like a stored value). A
// text that is not a number reads as 0.0.
class DoubleSetting : public BaseSetting<DoubleSetting, double>
{
public:
    using BaseSetting::BaseSetting;
    [[nodiscard]] double Get() const;
    void Set(double value) const;
};

// A text value. Its default is either a constant text or a string of the
// string table, looked up each time the default is needed (empty while the
// string is missing).
class StringSetting : public BaseSetting<StringSetting, CString>
{
public:
    StringSetting(LPCSTR key, LPCSTR defaultText) : BaseSetting(key, CString(defaultText)) {}
    StringSetting(LPCSTR key, UINT defaultStringId)
        : BaseSetting(key, CString()), m_defaultStringId(defaultStringId)
    {
    }

    // The default text, taken from the string table when the setting names a
    // string; hides the base's stored default for that reason.
    [[nodiscard]] CString GetDefault() const;
    [[nodiscard]] CString Get() const;
    void Set(LPCSTR value) const;

private:
    UINT m_defaultStringId = 0;
};
