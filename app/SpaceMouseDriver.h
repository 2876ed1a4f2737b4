#pragma once
// CSpaceMouseDriver: the 3D-mouse driver library, loaded at run time. The
// library is part of the device's own software and normally absent; without
// it, or with any of its entry points missing, the driver is not loaded and
// nothing is called.

#include "app/SpaceMouseApi.h"
#include "framework/Handles.h"
#include "framework/String.h"

class CSpaceMouseDriver
{
public:
    // The driver's library, found the way LoadLibrary searches.
    static constexpr const char* kDefaultPath = "siappdll.dll";

    // Loads the library at the path (a bare name is searched for) and
    // resolves its entry points.
    explicit CSpaceMouseDriver(const CString& path = kDefaultPath);
    CSpaceMouseDriver(const CSpaceMouseDriver&) = delete;
    CSpaceMouseDriver& operator=(const CSpaceMouseDriver&) = delete;

    // True when the library and all of its entry points were found; the calls
    // below may only be made then.
    [[nodiscard]] bool IsLoaded() const noexcept { return m_loaded; }

    [[nodiscard]] int SiInitialize() const { return m_siInitialize(); }
    void SiOpenWinInit(SpaceMouse::OpenData* data, HWND window) const
    {
        m_siOpenWinInit(data, window);
    }
    [[nodiscard]] SpaceMouse::DeviceHandle SiOpen(const char* appName, int deviceId,
                                                  const void* mask, int mode,
                                                  SpaceMouse::OpenData* data) const
    {
        return m_siOpen(appName, deviceId, mask, mode, data);
    }
    void SiGetEventWinInit(SpaceMouse::EventData* data, UINT message, WPARAM wParam,
                           LPARAM lParam) const
    {
        m_siGetEventWinInit(data, message, wParam, lParam);
    }
    [[nodiscard]] int SiGetEvent(SpaceMouse::DeviceHandle device, int flags,
                                 SpaceMouse::EventData* data, SpaceMouse::Event* event) const
    {
        return m_siGetEvent(device, flags, data, event);
    }
    [[nodiscard]] int SiButtonPressed(SpaceMouse::Event* event) const
    {
        return m_siButtonPressed(event);
    }
    // The driver's status is of no use to a window that goes anyway.
    void SiClose(SpaceMouse::DeviceHandle device) const { m_siClose(device); }
    void SiTerminate() const { m_siTerminate(); }

private:
    kst::UniqueModule m_module;
    bool m_loaded = false;
    SpaceMouse::SiInitializeFn m_siInitialize = nullptr;
    SpaceMouse::SiOpenWinInitFn m_siOpenWinInit = nullptr;
    SpaceMouse::SiOpenFn m_siOpen = nullptr;
    SpaceMouse::SiGetEventWinInitFn m_siGetEventWinInit = nullptr;
    SpaceMouse::SiGetEventFn m_siGetEvent = nullptr;
    SpaceMouse::SiButtonPressedFn m_siButtonPressed = nullptr;
    SpaceMouse::SiCloseFn m_siClose = nullptr;
    SpaceMouse::SiTerminateFn m_siTerminate = nullptr;
};
