// The 3D mouse through a stand-in for its driver: the windows register with
// it, its events reach the windows' own handlers, and the driver lives
// exactly as long as some window holds a device.

#include "app/ControllerMessages.h"
#include "app/SpaceMouseRegistration.h"
#include "framework/Handles.h"
#include "framework/WinApp.h"
#include "tests/app/ControllerTestSupport.h"
#include "tests/app/spacemouse_double/SpaceMouseDouble.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// The stand-in library next to this test program.
std::string DoublePath()
{
    char path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    folder.erase(folder.find_last_of("\\/") + 1);
    return folder + "spacemouse_double.dll";
}

template <class Fn>
Fn Entry(HMODULE module, const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

class SpaceMouseTestBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_double.reset(::LoadLibraryA(DoublePath().c_str()));
        ASSERT_NE(m_double.get(), nullptr) << DoublePath();
        reset = Entry<SpaceMouseDoubleResetFn>(m_double.get(), "SpaceMouseDouble_Reset");
        setDevicePresent = Entry<SpaceMouseDoubleSetDevicePresentFn>(
            m_double.get(), "SpaceMouseDouble_SetDevicePresent");
        getCounts =
            Entry<SpaceMouseDoubleGetCountsFn>(m_double.get(), "SpaceMouseDouble_GetCounts");
        getLastOpen =
            Entry<SpaceMouseDoubleGetLastOpenFn>(m_double.get(), "SpaceMouseDouble_GetLastOpen");
        postEvent =
            Entry<SpaceMouseDoublePostEventFn>(m_double.get(), "SpaceMouseDouble_PostEvent");
        ASSERT_TRUE(reset && setDevicePresent && getCounts && getLastOpen && postEvent);
        reset(0, 1);
        ASSERT_TRUE(CSpaceMouseRegistration::Instance().SetDriverPath(DoublePath().c_str()));
    }

    void TearDown() override
    {
        // Later windows of the process look for the real driver again.
        EXPECT_TRUE(
            CSpaceMouseRegistration::Instance().SetDriverPath(CSpaceMouseDriver::kDefaultPath));
        if (m_double)
        {
            EXPECT_EQ(Counts().misuses, 0);
            m_double.reset();
        }
    }

    [[nodiscard]] SpaceMouseDoubleCounts Counts() const
    {
        SpaceMouseDoubleCounts counts{};
        getCounts(&counts);
        return counts;
    }

    SpaceMouseDoubleResetFn reset = nullptr;
    SpaceMouseDoubleSetDevicePresentFn setDevicePresent = nullptr;
    SpaceMouseDoubleGetCountsFn getCounts = nullptr;
    SpaceMouseDoubleGetLastOpenFn getLastOpen = nullptr;
    SpaceMouseDoublePostEventFn postEvent = nullptr;

private:
    kst::UniqueModule m_double;
};

template <class T>
class SpaceMouseEventTest : public SpaceMouseTestBase
{
};

using WindowKinds = ::testing::Types<CWnd, CView>;
class WindowKindNames
{
public:
    template <class T>
    static std::string GetName(int)
    {
        return std::is_same_v<T, CView> ? "View" : "Wnd";
    }
};
TYPED_TEST_SUITE(SpaceMouseEventTest, WindowKinds, WindowKindNames);

// The device's motion reaches the window with its six axes in order; only a
// press of the device's own button is a button event for the window, and no
// event reaches the controller.
TYPED_TEST(SpaceMouseEventTest, DeviceEventsReachTheWindowsOwnHandlers)
{
    TestWindow<TypeParam> window;
    CallLog controllerLog;
    RecordingController controller(controllerLog);
    ASSERT_TRUE(window.Wnd().SetController(&controller));
    controllerLog.clear();

    struct Posted
    {
        const char* name;
        int type;
        long axes[6];
        int button;
        CallLog expected;
    };
    const Posted events[] = {
        {"motion", 2, {1, -2, 3, -4, 5, -6}, 0, {"Motion(1, -2, 3, -4, 5, -6)"}},
        {"reset button", 1, {}, 31, {"Button"}},
        {"other button", 1, {}, 3, {}},
        {"button release", 1, {}, 0, {}},
        {"other event", 7, {9, 9, 9, 9, 9, 9}, 0, {}},
    };
    for (const Posted& e : events)
    {
        window.Wnd().spaceMouseCalls.clear();
        ASSERT_TRUE(this->postEvent(window.Handle(), e.type, e.axes, e.button)) << e.name;
        PumpMessages();
        EXPECT_EQ(window.Wnd().spaceMouseCalls, e.expected) << e.name;
    }
    // Focus may come and go with other programs' windows on the display;
    // nothing else may reach the controller.
    CallLog seen;
    for (const std::string& call : controllerLog)
        if (call.rfind("OnKillFocus", 0) != 0 && call.rfind("OnSetFocus", 0) != 0)
            seen.push_back(call);
    EXPECT_EQ(seen, CallLog{});
    (void)window.Wnd().SetController(nullptr);
}

// The driver's message without an event of the window's device is answered
// and otherwise ignored.
TYPED_TEST(SpaceMouseEventTest, AMessageWithoutAnEventIsAnsweredAndIgnored)
{
    TestWindow<TypeParam> window;
    EXPECT_EQ(::SendMessageA(window.Handle(), WM_SPACEWARE_MESSAGE, 0, 0), 1);
    EXPECT_EQ(window.Wnd().spaceMouseCalls, CallLog{});
}

using SpaceMouseRegistrationTest = SpaceMouseTestBase;

TEST_F(SpaceMouseRegistrationTest, AWindowOpensAnyDeviceForItselfInEventMode)
{
    CWinApp app("Controller Test");
    TestWindow<CWnd> window;
    SpaceMouseDoubleOpenCall call{};
    getLastOpen(&call);
    EXPECT_STREQ(call.appName, "Controller Test");
    EXPECT_EQ(call.deviceId, -1);
    EXPECT_EQ(call.mask, nullptr);
    EXPECT_EQ(call.mode, 1);
    EXPECT_EQ(call.window, window.Handle());
    EXPECT_EQ(Counts().openDevices, 1);
}

// The driver is initialised once for any number of windows and ended when
// the last window that got a device goes; windows without one do not keep
// it alive. The next window initialises it again.
TEST_F(SpaceMouseRegistrationTest, TheDriverLivesWhileAnyWindowHoldsADevice)
{
    auto withDevice = std::make_unique<TestWindow<CWnd>>();
    setDevicePresent(0);
    auto withoutDevice = std::make_unique<TestWindow<CView>>();
    setDevicePresent(1);
    auto view = std::make_unique<TestWindow<CView>>();
    EXPECT_EQ(Counts().initializeCalls, 1);
    EXPECT_EQ(Counts().openCalls, 3);
    EXPECT_EQ(Counts().openDevices, 2);

    withDevice.reset();
    EXPECT_EQ(Counts().closeCalls, 1);
    EXPECT_EQ(Counts().terminateCalls, 0);

    view.reset();
    EXPECT_EQ(Counts().closeCalls, 2);
    EXPECT_EQ(Counts().terminateCalls, 1);

    withoutDevice.reset();
    EXPECT_EQ(Counts().closeCalls, 2);
    EXPECT_EQ(Counts().terminateCalls, 1);

    TestWindow<CWnd> next;
    EXPECT_EQ(Counts().initializeCalls, 2);
    EXPECT_EQ(Counts().openDevices, 1);
    EXPECT_TRUE(postEvent(next.Handle(), 1, nullptr, 31));
    PumpMessages();
    EXPECT_EQ(next.Wnd().spaceMouseCalls, CallLog{"Button"});
}

// An object that goes before its window still closes its device.
TEST_F(SpaceMouseRegistrationTest, AWindowObjectDeletedFirstClosesItsDevice)
{
    auto wnd = std::make_unique<RecordingWnd<CWnd>>();
    ASSERT_TRUE(wnd->CreateEx(0, TestWindowClass(), "", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr,
                              nullptr));
    EXPECT_EQ(Counts().openDevices, 1);
    wnd.reset();
    EXPECT_EQ(Counts().openDevices, 0);
    EXPECT_EQ(Counts().terminateCalls, 1);
}

// A driver that fails to initialise is not asked again, and the windows work
// without it.
TEST_F(SpaceMouseRegistrationTest, ADriverThatFailsToInitialiseIsLeftAlone)
{
    reset(1, 1);
    TestWindow<CWnd> first;
    TestWindow<CView> second;
    EXPECT_EQ(Counts().initializeCalls, 1);
    EXPECT_EQ(Counts().openCalls, 0);
    EXPECT_FALSE(postEvent(first.Handle(), 2, nullptr, 0));
    first.Destroy();
    second.Destroy();
    EXPECT_EQ(Counts().closeCalls, 0);
    EXPECT_EQ(Counts().terminateCalls, 0);
}

TEST_F(SpaceMouseRegistrationTest, WithoutTheDriverWindowsWorkAndNothingIsCalled)
{
    ASSERT_TRUE(CSpaceMouseRegistration::Instance().SetDriverPath("no_such_driver.dll"));
    TestWindow<CWnd> window;
    EXPECT_EQ(::SendMessageA(window.Handle(), WM_SPACEWARE_MESSAGE, 0, 0), 1);
    window.Destroy();
    const SpaceMouseDoubleCounts counts = Counts();
    EXPECT_EQ(counts.initializeCalls + counts.openCalls + counts.closeCalls + counts.terminateCalls,
              0);
}

TEST_F(SpaceMouseRegistrationTest, TheDriverCannotBeChangedWhileAWindowHoldsADevice)
{
    auto window = std::make_unique<TestWindow<CWnd>>();
    EXPECT_FALSE(CSpaceMouseRegistration::Instance().SetDriverPath("no_such_driver.dll"));
    window.reset();
    EXPECT_TRUE(CSpaceMouseRegistration::Instance().SetDriverPath("no_such_driver.dll"));
}
} // namespace
