/*
 * Carries typed values to and from the application's profile, one profile call for each Get or
 * Set. The profile calls used here take integers and strings, so flags travel as 0 or 1 and
 * doubles as text, converted on both sides of the call. Nothing is cached here: a Get after a Set
 * asks the profile again.
 */
#include "foundation/Setting.h"

#include "framework/WinApp.h"

#include <cstdlib>

namespace
{

CString FormatDouble(double value)
{
    CString text;
    text.Format("%.2lf", value);
    return text;
}

} // namespace

// Without an application object there is no profile: reads give the default
// and writes are dropped, as the profile itself does on failure.

int IntSetting::Get() const
{
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt(SettingsSection, m_key, m_default))
               : m_default;
}

void IntSetting::Set(int value) const
{
    if (CWinApp* app = AfxGetApp())
        static_cast<void>(app->WriteProfileInt(SettingsSection, m_key, value));
}

bool BoolSetting::Get() const
{
    CWinApp* app = AfxGetApp();
    // The default goes in as 1 or 0 and the answer is tested against 0, so a stored 2 also reads
    // as true.
    return app ? app->GetProfileInt(SettingsSection, m_key, m_default ? 1 : 0) != 0 : m_default;
}

void BoolSetting::Set(bool value) const
{
    if (CWinApp* app = AfxGetApp())
        static_cast<void>(app->WriteProfileInt(SettingsSection, m_key, value ? 1 : 0));
}

double DoubleSetting::Get() const
{
    // The default takes the same text route as a stored value: 0.126 becomes 0.13 with or without
    // an application object.
    CString defaultText = FormatDouble(m_default);
    CWinApp* app = AfxGetApp();
    CString text = app ? app->GetProfileString(SettingsSection, m_key, defaultText) : defaultText;
    // atof stops at the first character that does not fit a number, so 12abc reads as 12.
    return std::atof(text);
}

void DoubleSetting::Set(double value) const
{
    if (CWinApp* app = AfxGetApp())
        static_cast<void>(app->WriteProfileString(SettingsSection, m_key, FormatDouble(value)));
}

CString StringSetting::GetDefault() const
{
    // Id 0 selects the constant text in m_default. A setting built with a string id has an empty
    // text there.
    if (m_defaultStringId == 0)
        return m_default;
    CString text;
    static_cast<void>(text.LoadString(m_defaultStringId));
    return text;
}

CString StringSetting::Get() const
{
    CString defaultText = GetDefault();
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileString(SettingsSection, m_key, defaultText) : defaultText;
}

void StringSetting::Set(LPCSTR value) const
{
    // A null text would delete the value; store it as empty instead.
    if (CWinApp* app = AfxGetApp())
        static_cast<void>(app->WriteProfileString(SettingsSection, m_key, value ? value : ""));
}
