// A stand-in for the 3D-mouse driver, loaded by the program like the real one.

#include "tests/app/spacemouse_double/SpaceMouseDouble.h"

#include "app/SpaceMouseApi.h"

#include <cstring>
#include <deque>
#include <map>

// Exports a function under its plain name, without C++ decoration, so that it can be looked up by
// name in the loaded library.
#define DOUBLE_EXPORT extern "C" __declspec(dllexport)

namespace
{
// One open device. Its entry in the map is what makes a handle valid, and closing the device drops
// its waiting events with it.
struct DeviceState
{
    HWND window = nullptr;
    std::deque<SpaceMouse::Event> events;
};

// Everything the entry points share. Calls out of order are not refused silently but added to
// counts.misuses, which a test can read.
struct DriverState
{
    int initializeResult = SpaceMouse::kNoError;
    bool devicePresent = true;
    bool initialized = false;
    SpaceMouseDoubleCounts counts{};
    SpaceMouseDoubleOpenCall lastOpen{};
    // Each device's handle is the address of a byte of deviceTags, numbered
    // from one so that no handle is null.
    char deviceTags[256] = {};
    // Counts up only, even across a reset, so a handle is not given out twice and a stale one is
    // recognised. Slots 1 to 255 can be used; after that SiOpen returns null.
    int nextDevice = 1;
    std::map<SpaceMouse::DeviceHandle, DeviceState> devices;
};

DriverState& State()
{
    static DriverState state;
    return state;
}

UINT DriverMessage()
{
    // Windows gives the same number to all who register the same name in a session, so the
    // receiving side can register it for itself.
    static const UINT message = ::RegisterWindowMessageA("SpaceWareMessage00");
    return message;
}

DeviceState* FindDevice(SpaceMouse::DeviceHandle device)
{
    // Uses find because operator[] would add an entry for an unknown handle.
    auto found = State().devices.find(device);
    return found == State().devices.end() ? nullptr : &found->second;
}
} // namespace

// The driver's entry points.

DOUBLE_EXPORT int SiInitialize()
{
    DriverState& state = State();
    ++state.counts.initializeCalls;
    // A second call without SiTerminate between counts as misuse, yet still answers with the
    // configured result.
    if (state.initialized)
        ++state.counts.misuses;
    state.initialized = state.initializeResult == SpaceMouse::kNoError;
    return state.initializeResult;
}

DOUBLE_EXPORT void SiTerminate()
{
    DriverState& state = State();
    ++state.counts.terminateCalls;
    if (!state.initialized)
        ++state.counts.misuses;
    // Devices left open stay in the map and in openDevices, so a test can see that they were not
    // closed first.
    state.initialized = false;
}

DOUBLE_EXPORT void SiOpenWinInit(SpaceMouse::OpenData* data, HWND window)
{
    std::memset(data, 0, sizeof(*data));
    data->window = window;
}

DOUBLE_EXPORT SpaceMouse::DeviceHandle SiOpen(const char* appName, int deviceId, const void* mask,
                                              int mode, SpaceMouse::OpenData* data)
{
    DriverState& state = State();
    ++state.counts.openCalls;
    // Recorded before any check, so a refused call can be examined too.
    SpaceMouseDoubleOpenCall& call = state.lastOpen;
    std::memset(&call, 0, sizeof(call));
    // Copies one byte less than the buffer holds; the last byte keeps the zero from the memset and
    // ends a long name.
    std::strncpy(call.appName, appName ? appName : "(null)", sizeof(call.appName) - 1);
    call.deviceId = deviceId;
    call.mask = mask;
    call.mode = mode;
    call.window = data ? data->window : nullptr;
    if (!state.initialized)
    {
        ++state.counts.misuses;
        return nullptr;
    }
    // An absent device is an ordinary answer, so it returns null without counting a misuse.
    if (!state.devicePresent || !data ||
        state.nextDevice >= static_cast<int>(sizeof(state.deviceTags)))
        return nullptr;
    auto device = reinterpret_cast<SpaceMouse::DeviceHandle>(&state.deviceTags[state.nextDevice++]);
    state.devices[device].window = data->window;
    ++state.counts.openDevices;
    return device;
}

DOUBLE_EXPORT int SiClose(SpaceMouse::DeviceHandle device)
{
    DriverState& state = State();
    ++state.counts.closeCalls;
    // Before initialisation the erase is not reached and the device stays. Closing twice erases
    // nothing the second time and counts as misuse.
    if (!state.initialized || state.devices.erase(device) == 0)
    {
        ++state.counts.misuses;
        return 1;
    }
    --state.counts.openDevices;
    return 0;
}

DOUBLE_EXPORT void SiGetEventWinInit(SpaceMouse::EventData* data, UINT message, WPARAM wParam,
                                     LPARAM lParam)
{
    data->message = message;
    data->wParam = wParam;
    data->lParam = lParam;
}

DOUBLE_EXPORT int SiGetEvent(SpaceMouse::DeviceHandle device, int flags,
                             SpaceMouse::EventData* data, SpaceMouse::Event* event)
{
    DriverState& state = State();
    DeviceState* open = FindDevice(device);
    if (!state.initialized || !open)
    {
        ++state.counts.misuses;
        return 0;
    }
    // A message of another kind, one meant for another device or an empty queue gives 0 without a
    // misuse.
    if (data->message != DriverMessage() ||
        reinterpret_cast<SpaceMouse::DeviceHandle>(data->lParam) != device || open->events.empty())
        return 0;
    *event = open->events.front();
    open->events.pop_front();
    return SpaceMouse::SI_IS_EVENT;
}

DOUBLE_EXPORT int SiButtonPressed(SpaceMouse::Event* event)
{
    // Buttons down now that were not down before; the lowest is reported. With buttons 6 and
    // previousButtons 2, bit 4 remains and the answer is 3.
    const DWORD pressed = event->buttons & ~event->previousButtons;
    for (int button = 1; button <= 32; ++button)
    {
        if (pressed & (1u << (button - 1)))
            return button;
    }
    return 0;
}

// The tests' own entry points.

DOUBLE_EXPORT void SpaceMouseDouble_Reset(int initializeResult, int devicePresent)
{
    // Leaves deviceTags and nextDevice alone, so handles from before the reset match no device
    // opened later.
    DriverState& state = State();
    state.initializeResult = initializeResult;
    state.devicePresent = devicePresent != 0;
    state.initialized = false;
    state.counts = {};
    state.lastOpen = {};
    state.devices.clear();
}

DOUBLE_EXPORT void SpaceMouseDouble_SetDevicePresent(int devicePresent)
{
    // Only later calls of SiOpen look at this; devices already open go on working.
    State().devicePresent = devicePresent != 0;
}

DOUBLE_EXPORT void SpaceMouseDouble_GetCounts(SpaceMouseDoubleCounts* counts)
{
    *counts = State().counts;
}

DOUBLE_EXPORT void SpaceMouseDouble_GetLastOpen(SpaceMouseDoubleOpenCall* call)
{
    *call = State().lastOpen;
}

DOUBLE_EXPORT BOOL SpaceMouseDouble_PostEvent(HWND window, int eventType, const long* axes,
                                              int button)
{
    // Only the first open device on this window gets the event; without one the result is FALSE.
    for (auto& [device, open] : State().devices)
    {
        if (open.window != window)
            continue;
        SpaceMouse::Event event{};
        event.type = eventType;
        if (axes)
            std::memcpy(event.axes, axes, sizeof(event.axes));
        // Buttons count from 1, so button 3 sets the value 4; 0 or less presses none.
        if (button > 0)
            event.buttons = 1u << (button - 1);
        // Queued before the message is posted, since the message carries only the handle and
        // SiGetEvent takes the event from the queue.
        open.events.push_back(event);
        return ::PostMessageA(window, DriverMessage(), 0, reinterpret_cast<LPARAM>(device));
    }
    return FALSE;
}
