// The Defaults dialog as the user works it: what the check box shows for the
// stored setting, and what OK and Cancel leave in the profile.
#include "app/SettingsDialog.h"

#include "framework/WinApp.h"
#include "resources/resource.h"
#include "tests/framework/FileDialogTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace
{

constexpr char kRegistryKey[] = "KestrinAppSettingsTests";
constexpr char kSettings[] = "Settings";

std::string Text(HWND hWnd)
{
    char text[256] = {};
    ::GetWindowTextA(hWnd, text, sizeof text);
    return text;
}

// What the user saw in the dialog.
struct SeenDefaults
{
    std::string caption;
    std::string boxText;
    bool bTicked = false;
};

// Plays the user of the first Defaults dialog that the calling thread
// shows: reads it, clicks the check box when asked, and presses a button.
class DefaultsDialogUser
{
public:
    DefaultsDialogUser(bool bClickBox, int nButton)
        : m_bClickBox(bClickBox), m_nButton(nButton), m_thread(::GetCurrentThreadId()),
          m_worker([this] { Run(); })
    {
    }
    ~DefaultsDialogUser()
    {
        m_bStop = true;
        m_worker.join();
    }

    SeenDefaults seen;

private:
    void Run()
    {
        while (!m_bStop)
        {
            const HWND hDialog = kst::test::FindVisibleDialog(m_thread);
            if (hDialog != nullptr)
            {
                Answer(hDialog);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    void Answer(HWND hDialog)
    {
        HWND hBox = ::GetDlgItem(hDialog, IDC_USE_HW_ACCEL);
        seen.caption = Text(hDialog);
        seen.boxText = Text(hBox);
        seen.bTicked = ::SendMessageA(hBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
        if (m_bClickBox)
            ::SendMessageA(hBox, BM_CLICK, 0, 0);
        ::PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(m_nButton, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, m_nButton)));
    }

    bool m_bClickBox;
    int m_nButton;
    DWORD m_thread;
    std::atomic<bool> m_bStop{false};
    std::thread m_worker;
};

class KstAppSettingsTest : public ::testing::Test
{
protected:
    KstAppSettingsTest() { app.SetRegistryKey(kRegistryKey); }
    ~KstAppSettingsTest() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, (std::string("Software\\") + kRegistryKey).c_str());
    }

    void Store(const char* entry, std::optional<int> value)
    {
        if (value)
            ASSERT_TRUE(app.WriteProfileInt(kSettings, entry, *value));
    }
    // The stored number; -1 stands for none.
    int Stored(const char* entry)
    {
        return static_cast<int>(app.GetProfileInt(kSettings, entry, -1));
    }

    CWinApp app{"KstAppSettingsTest"};
};

TEST_F(KstAppSettingsTest, OkStoresTheBoxForBothSettingsAndCancelStoresNothing)
{
    constexpr int none = -1;
    struct Case
    {
        std::optional<int> storedHwAccel;
        std::optional<int> storedForceSoftware;
        bool bClickBox;
        int nButton;
        bool bShownTicked;
        int expectedHwAccel;
        int expectedForceSoftware;
    };
    const Case cases[] = {
        // A first run: nothing stored, the box is clear.
        {std::nullopt, std::nullopt, true, IDOK, false, 1, 1},
        {std::nullopt, std::nullopt, false, IDOK, false, 0, 0},
        {1, 0, true, IDOK, true, 0, 0},
        // The software flag follows the box even when the box is not touched.
        {1, 0, false, IDOK, true, 1, 1},
        // Any stored value but 0 means acceleration on.
        {5, 1, false, IDOK, true, 1, 1},
        {std::nullopt, std::nullopt, true, IDCANCEL, false, none, none},
        {0, 0, true, IDCANCEL, false, 0, 0},
        {1, 1, true, IDCANCEL, true, 1, 1},
    };
    for (const Case& c : cases)
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, (std::string("Software\\") + kRegistryKey).c_str());
        Store("UseHwAccel", c.storedHwAccel);
        Store("PrintForceSoftwareRender", c.storedForceSoftware);
        const std::string label = "stored " + std::to_string(c.storedHwAccel.value_or(none)) +
                                  ", button " + std::to_string(c.nButton) +
                                  (c.bClickBox ? ", box clicked" : "");

        SeenDefaults seen;
        INT_PTR result = 0;
        {
            XSettingsDialog dialog;
            DefaultsDialogUser user(c.bClickBox, c.nButton);
            result = dialog.DoModal();
            seen = user.seen;
        }
        EXPECT_EQ(result, c.nButton) << label;
        EXPECT_EQ(seen.caption, "Defaults") << label;
        EXPECT_EQ(seen.boxText, "Enable hardware acceleration (if available) for printing")
            << label;
        EXPECT_EQ(seen.bTicked, c.bShownTicked) << label;
        EXPECT_EQ(Stored("UseHwAccel"), c.expectedHwAccel) << label;
        EXPECT_EQ(Stored("PrintForceSoftwareRender"), c.expectedForceSoftware) << label;
    }
}

} // namespace
