#pragma once
// The interface of the six-axis 3D-mouse driver as the program calls it: the
// records it fills and the entry points it exports, by name. The driver is a
// library loaded at run time (CSpaceMouseDriver) and is normally absent.
//
// The records are opaque to the windows: they only hand them from one call
// to the next, and read the event's type and axes. Each is padded far beyond
// what it holds, so that a driver whose own records are larger writes into
// the padding rather than past the record.

#include <windows.h>

namespace SpaceMouse
{

// A device opened for one window; null when none.
using DeviceHandle = struct Device*;

// Filled by SiOpenWinInit with the window that receives the device's events.
struct OpenData
{
    HWND window;
    DWORD reserved[256];
};

// Filled by SiGetEventWinInit from the message that the driver posted.
struct EventData
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD reserved[256];
};

// Indices of Event::axes: translation, then rotation, each x, y, z.
inline constexpr int kAxisCount = 6;

// One event of a device, filled by SiGetEvent.
struct Event
{
    int type;
    // Motion events.
    long axes[kAxisCount];
    // Button events: bit n - 1 stands for button n, now and before the event.
    DWORD buttons;
    DWORD previousButtons;
    DWORD reserved[1024];
};

// SiInitialize's success.
inline constexpr int kNoError = 0;
// SiOpen: any device, no mask, events posted to the window.
inline constexpr int kAnyDevice = -1;
inline constexpr int kEventMode = 1;
// SiGetEvent's answer when the message carried an event of the device.
inline constexpr int SI_IS_EVENT = 5;
// Event types.
inline constexpr int kButtonEvent = 1;
inline constexpr int kMotionEvent = 2;
// The device's own button: the views reset or fit their picture with it.
inline constexpr int kResetButton = 31;

// The entry points, under the names the driver exports.
using SiInitializeFn = int (*)();
using SiOpenWinInitFn = void (*)(OpenData* data, HWND window);
using SiOpenFn = DeviceHandle (*)(const char* appName, int deviceId, const void* mask, int mode,
                                  OpenData* data);
using SiGetEventWinInitFn = void (*)(EventData* data, UINT message, WPARAM wParam, LPARAM lParam);
using SiGetEventFn = int (*)(DeviceHandle device, int flags, EventData* data, Event* event);
using SiButtonPressedFn = int (*)(Event* event);
using SiCloseFn = int (*)(DeviceHandle device);
using SiTerminateFn = void (*)();

} // namespace SpaceMouse
