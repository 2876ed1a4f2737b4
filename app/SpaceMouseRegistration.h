#pragma once
// CSpaceMouseRegistration: the process's one use of the 3D-mouse driver,
// shared by every controllable window. The first window that registers
// loads and initialises the driver; each window then opens its own device.
// Only windows that got a device are counted, and when the last of them
// closes its device the driver is terminated, so that it is initialised
// again for the next window. A driver that cannot be loaded or initialised
// is not tried again, and the windows work without 3D-mouse events.
// UI thread only.

#include "app/SpaceMouseApi.h"
#include "app/SpaceMouseDriver.h"
#include "framework/String.h"

#include <memory>

class CSpaceMouseRegistration
{
public:
    [[nodiscard]] static CSpaceMouseRegistration& Instance();

    CSpaceMouseRegistration(const CSpaceMouseRegistration&) = delete;
    CSpaceMouseRegistration& operator=(const CSpaceMouseRegistration&) = delete;

    // Where the driver is loaded from (CSpaceMouseDriver::kDefaultPath until
    // changed). Changing it drops a driver loaded from the old path and the
    // kept outcome of its initialisation; refused (false) while any window
    // holds a device.
    [[nodiscard]] bool SetDriverPath(const CString& path);

    // Opens a device whose events are posted to the window; null when the
    // driver is missing, failed to initialise or has no device.
    [[nodiscard]] SpaceMouse::DeviceHandle Open(HWND window, const char* appName);
    // Closes a device from Open and clears the handle; a null handle is left
    // alone.
    void Close(SpaceMouse::DeviceHandle& device);

    // Reads the event that the driver's message carries for the device into
    // event; true when the driver reports one (SI_IS_EVENT).
    [[nodiscard]] bool GetEvent(SpaceMouse::DeviceHandle device, UINT message, WPARAM wParam,
                                LPARAM lParam, SpaceMouse::Event& event);
    // The number of the button that the event pressed (0 for none).
    [[nodiscard]] int ButtonPressed(SpaceMouse::Event& event);

private:
    enum class State
    {
        notTried,
        initialized,
        failed,
    };

    CSpaceMouseRegistration() = default;
    ~CSpaceMouseRegistration();

    // Loads and initialises the driver unless that was done or failed;
    // true when it is initialised.
    [[nodiscard]] bool EnsureInitialized();
    // Terminates an initialised driver and forgets the outcome.
    void Terminate();

    CString m_driverPath = CSpaceMouseDriver::kDefaultPath;
    std::unique_ptr<CSpaceMouseDriver> m_driver;
    State m_state = State::notTried;
    int m_openDevices = 0;
};
