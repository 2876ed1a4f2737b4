/*
 * Routes the windows' device calls to one driver object, made on the first Open. EnsureInitialized
 * keeps its outcome in m_state; apart from SiInitialize, the driver is called only while that
 * state is initialized, which also guarantees that m_driver is set. When Close brings
 * m_openDevices to zero the driver is terminated, but its library stays loaded for the next Open.
 */
#include "app/SpaceMouseRegistration.h"

CSpaceMouseRegistration& CSpaceMouseRegistration::Instance()
{
    static CSpaceMouseRegistration instance;
    return instance;
}

CSpaceMouseRegistration::~CSpaceMouseRegistration()
{
    // A driver initialised for windows that never got a device is still
    // ended before the library goes.
    Terminate();
}

bool CSpaceMouseRegistration::SetDriverPath(const CString& path)
{
    if (m_openDevices > 0)
        return false;
    // Must precede the reset, because it calls SiTerminate through m_driver. It also turns a
    // failed state back to notTried, so the next Open tries the new path.
    Terminate();
    m_driver.reset();
    m_driverPath = path;
    return true;
}

bool CSpaceMouseRegistration::EnsureInitialized()
{
    if (m_state == State::notTried)
    {
        if (!m_driver)
            m_driver = std::make_unique<CSpaceMouseDriver>(m_driverPath);
        // IsLoaded is tested first because the entry points may be null without it.
        const bool initialized =
            m_driver->IsLoaded() && m_driver->SiInitialize() == SpaceMouse::kNoError;
        m_state = initialized ? State::initialized : State::failed;
    }
    return m_state == State::initialized;
}

void CSpaceMouseRegistration::Terminate()
{
    if (m_state == State::initialized)
        m_driver->SiTerminate();
    m_state = State::notTried;
}

SpaceMouse::DeviceHandle CSpaceMouseRegistration::Open(HWND window, const char* appName)
{
    if (!EnsureInitialized())
        return nullptr;
    SpaceMouse::OpenData data{};
    m_driver->SiOpenWinInit(&data, window);
    SpaceMouse::DeviceHandle device = m_driver->SiOpen(
        appName ? appName : "", SpaceMouse::kAnyDevice, nullptr, SpaceMouse::kEventMode, &data);
    if (device)
        ++m_openDevices;
    return device;
}

void CSpaceMouseRegistration::Close(SpaceMouse::DeviceHandle& device)
{
    if (!device)
        return;
    if (m_state == State::initialized)
        m_driver->SiClose(device);
    device = nullptr;
    // With two devices open, the first Close leaves 1 and the driver running; the second reaches 0
    // and terminates it.
    if (m_openDevices > 0 && --m_openDevices == 0)
        Terminate();
}

bool CSpaceMouseRegistration::GetEvent(SpaceMouse::DeviceHandle device, UINT message, WPARAM wParam,
                                       LPARAM lParam, SpaceMouse::Event& event)
{
    if (!device || m_state != State::initialized)
        return false;
    SpaceMouse::EventData data{};
    m_driver->SiGetEventWinInit(&data, message, wParam, lParam);
    return m_driver->SiGetEvent(device, 0, &data, &event) == SpaceMouse::SI_IS_EVENT;
}

int CSpaceMouseRegistration::ButtonPressed(SpaceMouse::Event& event)
{
    return m_state == State::initialized ? m_driver->SiButtonPressed(&event) : 0;
}
