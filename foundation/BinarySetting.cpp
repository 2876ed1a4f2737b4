#include "foundation/BinarySetting.h"

#include "framework/WinApp.h"

CBinarySetting::CBinarySetting(LPCSTR key) : BaseSetting(key, nullptr)
{
    if (CWinApp* app = AfxGetApp())
        m_sectionKey.reset(app->GetSectionKey(FontsSettingsSection));
}

unsigned char* CBinarySetting::Read(DWORD& size)
{
    if (!m_sectionKey)
        return nullptr;
    DWORD type = 0;
    if (size == 0)
    {
        if (::RegQueryValueExA(m_sectionKey.get(), m_key, nullptr, &type, nullptr, &size) !=
                ERROR_SUCCESS ||
            size == 0)
            return nullptr;
    }
    if (m_buffer.size() < size)
        m_buffer.resize(size);
    if (::RegQueryValueExA(m_sectionKey.get(), m_key, nullptr, &type, m_buffer.data(), &size) !=
            ERROR_SUCCESS ||
        type != REG_BINARY || size == 0)
        return nullptr;
    return m_buffer.data();
}
