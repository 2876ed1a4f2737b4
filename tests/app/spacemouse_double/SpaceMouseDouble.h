#pragma once
// The test double of the 3D-mouse driver: a library with the driver's entry
// points (app/SpaceMouseApi.h) and a few of its own that the tests call
// through GetProcAddress to set it up, read what the program did with it and
// make a device post events to its window.
//
// Its devices post "SpaceWareMessage00" with the device in lParam and
// queue the event until SiGetEvent reads it.

#include <windows.h>

// What the program did with the driver since the last reset.
struct SpaceMouseDoubleCounts
{
    int initializeCalls;
    int terminateCalls;
    int openCalls;
    int closeCalls;
    // Devices opened and not closed.
    int openDevices;
    // Calls that needed an initialised driver and came without one, or
    // named a device that is not open.
    int misuses;
};

// The arguments of the latest SiOpen.
struct SpaceMouseDoubleOpenCall
{
    char appName[64];
    int deviceId;
    const void* mask;
    int mode;
    HWND window;
};

// Forgets every device and count; SiInitialize then answers initializeResult
// and SiOpen gives a device when devicePresent is non-zero.
using SpaceMouseDoubleResetFn = void (*)(int initializeResult, int devicePresent);
// Whether the next SiOpen calls find a device.
using SpaceMouseDoubleSetDevicePresentFn = void (*)(int devicePresent);
using SpaceMouseDoubleGetCountsFn = void (*)(SpaceMouseDoubleCounts* counts);
using SpaceMouseDoubleGetLastOpenFn = void (*)(SpaceMouseDoubleOpenCall* call);
// Queues an event on the device opened for the window and posts its message;
// FALSE when no device is open for it. eventType is the event's type,
// axes its six values (motion) and button the number of the button pressed
// (button events, 0 for a release).
using SpaceMouseDoublePostEventFn = BOOL (*)(HWND window, int eventType, const long* axes,
                                             int button);
