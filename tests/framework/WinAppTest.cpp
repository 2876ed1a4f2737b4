/*
 * Checks the application object as the program's single instance and as the way to its settings in
 * the registry. The fixture gives the object a registry key under the current user and removes
 * that tree before and after each test, so no test sees another's values. Settings are written
 * through the profile functions and then read both through them and directly from the registry,
 * which pins the stored type and bytes as well as the round trip. Tests of an object without a
 * registry key, or of its end, make their own and do without the fixture, since a second
 * application object at the same time throws.
 */
#include "framework/WinApp.h"
#include "framework/Wnd.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace
{

constexpr char kRegistryKey[] = "KestrinFrameworkTests";
constexpr char kAppName[] = "Kestrin";
// Where settings land: Software, then the registry key, then the application's name. It must agree
// with the two constants above.
constexpr char kAppKeyPath[] = "Software\\KestrinFrameworkTests\\Kestrin";

// The result is ignored, because on a first run there is no tree to delete.
void DeleteTestKey()
{
    ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\KestrinFrameworkTests");
}

bool KeyExists(const CString& path)
{
    kst::UniqueRegKey key;
    // Opens and never creates, so asking cannot bring about the key it asks for.
    return ::RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}

// The raw stored value of an entry, read past the profile functions.
struct RawValue
{
    LONG result = ERROR_FILE_NOT_FOUND;
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
};

// Any type is accepted and reported, so a test can see how a value was really stored. A value over
// 256 bytes does not fit the buffer and comes back as an error without bytes.
RawValue ReadRaw(const char* section, const char* entry)
{
    RawValue raw;
    raw.bytes.resize(256);
    DWORD size = static_cast<DWORD>(raw.bytes.size());
    CString path = CString(kAppKeyPath) + "\\" + section;
    raw.result = ::RegGetValueA(HKEY_CURRENT_USER, path, entry, RRF_RT_ANY | RRF_NOEXPAND,
                                &raw.type, raw.bytes.data(), &size);
    // Cut to the size that was read, so that whole vectors can be compared; after a failure
    // nothing is left of the buffer.
    raw.bytes.resize(raw.result == ERROR_SUCCESS ? size : 0);
    return raw;
}

class WinAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears what a run that was broken off may have left behind.
        DeleteTestKey();
        app.SetRegistryKey(kRegistryKey);
    }
    void TearDown() override { DeleteTestKey(); }

    CWinApp app{kAppName};
};

TEST_F(WinAppTest, IsTheApplicationAndTheCallingThreadsObject)
{
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(AfxGetThread(), &app);
    EXPECT_STREQ(app.m_pszAppName, "Kestrin");
    EXPECT_STREQ(app.m_pszRegistryKey, "KestrinFrameworkTests");
    EXPECT_STREQ(app.m_pszProfileName, "Kestrin");
    EXPECT_EQ(app.m_hInstance, ::GetModuleHandleA(nullptr));
    // The refused second object must not disturb the first, which the next line confirms.
    EXPECT_THROW(CWinApp second("Second"), std::logic_error);
    EXPECT_EQ(AfxGetApp(), &app);
}

TEST(WinAppLifetime, NamesItselfAfterTheExecutableAndUnregistersWhenDestroyed)
{
    {
        CWinApp app;
        // The name comes from the executable, so this holds only while the test program is called
        // framework_tests.
        EXPECT_STREQ(app.m_pszAppName, "framework_tests");
        EXPECT_EQ(app.m_pszRegistryKey, nullptr);
        EXPECT_EQ(app.m_pszProfileName, nullptr);
        EXPECT_EQ(AfxGetApp(), &app);
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
    EXPECT_EQ(AfxGetThread(), nullptr);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

TEST(WinAppLifetime, WithoutARegistryKeyReadsDefaultsAndStoresNothing)
{
    CWinApp app(kAppName);
    // With no key set there is nowhere to store: both key functions give null, writes report
    // failure, and reads fall back to the caller's default.
    EXPECT_EQ(app.GetAppRegistryKey(), nullptr);
    EXPECT_EQ(app.GetSectionKey("Settings"), nullptr);
    EXPECT_FALSE(app.WriteProfileInt("Settings", "Value", 3));
    EXPECT_FALSE(app.WriteProfileString("Settings", "Text", "x"));
    EXPECT_EQ(app.GetProfileInt("Settings", "Value", 7), 7u);
    EXPECT_EQ(app.GetProfileString("Settings", "Text", "dflt"), "dflt");
}

TEST_F(WinAppTest, MainWindowIsPerThread)
{
    // Never created as a window. Only its address is compared.
    CWnd appWindow;
    app.m_pMainWnd = &appWindow;
    EXPECT_EQ(AfxGetMainWnd(), &appWindow);

    // This one and seenAfter start with a value that is not the expected one, so the null found
    // later must have been written by the worker.
    CWnd* seenWithout = &appWindow;
    bool sawThreadWindow = false;
    CWnd* seenNested = nullptr;
    CWnd* seenAfter = &appWindow;
    // The worker only records what it sees; the checks follow after join, on the test's own
    // thread.
    std::thread worker(
        [&]
        {
            // No thread object is in force on this thread yet, and the application's window must
            // not show through.
            seenWithout = AfxGetMainWnd();
            CWinThread thread;
            CWnd threadWindow;
            thread.m_pMainWnd = &threadWindow;
            {
                // For as long as the scope lives, thread is this thread's object. The inner scope
                // puts another in its place and restores this one when it ends.
                CWinThreadScope scope(&thread);
                CWinThread inner;
                {
                    CWinThreadScope innerScope(&inner);
                    seenNested = AfxGetMainWnd();
                }
                // Compared here and kept as a bool, because threadWindow is gone once the worker
                // ends.
                sawThreadWindow = AfxGetMainWnd() == &threadWindow;
            }
            seenAfter = AfxGetMainWnd();
        });
    worker.join();
    EXPECT_EQ(seenWithout, nullptr);
    EXPECT_TRUE(sawThreadWindow);
    // The inner object has no main window, and the outer one's is not used in its stead.
    EXPECT_EQ(seenNested, nullptr);
    EXPECT_EQ(seenAfter, nullptr);
    EXPECT_EQ(AfxGetMainWnd(), &appWindow);
    // The application object belongs to the fixture and outlives appWindow, so the pointer is
    // taken back before the window object goes.
    app.m_pMainWnd = nullptr;
}

TEST_F(WinAppTest, IntRoundTripsAsDword)
{
    EXPECT_EQ(app.GetProfileInt("Section", "Number", 42), 42u);
    ASSERT_TRUE(app.WriteProfileInt("Section", "Number", -7));
    // The function returns an unsigned value, so -7 arrives as 0xFFFFFFF9 and needs the cast to
    // compare as negative.
    EXPECT_EQ(static_cast<int>(app.GetProfileInt("Section", "Number", 42)), -7);
    RawValue raw = ReadRaw("Section", "Number");
    ASSERT_EQ(raw.result, ERROR_SUCCESS);
    EXPECT_EQ(raw.type, static_cast<DWORD>(REG_DWORD));
    // 0xFFFFFFF9 with the lowest byte first.
    EXPECT_EQ(raw.bytes, (std::vector<BYTE>{0xF9, 0xFF, 0xFF, 0xFF}));
}

TEST_F(WinAppTest, StringRoundTripsAsRegSzAndNullsDelete)
{
    EXPECT_EQ(app.GetProfileString("Section", "Text", "fallback"), "fallback");
    EXPECT_EQ(app.GetProfileString("Section", "Text"), "");
    ASSERT_TRUE(app.WriteProfileString("Section", "Text", "Hello"));
    EXPECT_EQ(app.GetProfileString("Section", "Text", "fallback"), "Hello");
    RawValue raw = ReadRaw("Section", "Text");
    ASSERT_EQ(raw.result, ERROR_SUCCESS);
    EXPECT_EQ(raw.type, static_cast<DWORD>(REG_SZ));
    // The terminating null is stored too: 6 bytes for five letters.
    EXPECT_EQ(raw.bytes, (std::vector<BYTE>{'H', 'e', 'l', 'l', 'o', 0}));

    // A null value deletes the entry, so the next read gives the default again.
    ASSERT_TRUE(app.WriteProfileString("Section", "Text", nullptr));
    EXPECT_EQ(app.GetProfileString("Section", "Text", "fallback"), "fallback");

    // Puts a key below the section, so that deleting the section has to take a whole tree and not
    // just its values.
    ASSERT_TRUE(app.WriteProfileInt("Section\\Nested", "Number", 1));
    ASSERT_TRUE(app.WriteProfileString("Section", nullptr, nullptr));
    EXPECT_FALSE(KeyExists(CString(kAppKeyPath) + "\\Section"));
    // Only the section goes; the application's own key stays.
    EXPECT_TRUE(KeyExists(kAppKeyPath));
}

TEST_F(WinAppTest, BinaryRoundTripsAsRegBinary)
{
    // A zero first and bytes above 0x7F would show up any handling as text.
    const BYTE data[] = {0x00, 0x01, 0xFE, 0xFF, 0x80};
    ASSERT_TRUE(app.WriteProfileBinary("Section", "Bytes", data, sizeof data));
    RawValue raw = ReadRaw("Section", "Bytes");
    EXPECT_EQ(raw.type, static_cast<DWORD>(REG_BINARY));

    LPBYTE read = nullptr;
    UINT count = 0;
    ASSERT_TRUE(app.GetProfileBinary("Section", "Bytes", &read, &count));
    std::vector<BYTE> got(read, read + count);
    // The array was allocated for the caller, who frees it with delete[].
    delete[] read;
    EXPECT_EQ(got, std::vector<BYTE>(std::begin(data), std::end(data)));

    // Junk that is never followed: it shows that a failed read resets both outputs and does not
    // leave them as they were.
    read = reinterpret_cast<LPBYTE>(1);
    count = 9;
    EXPECT_FALSE(app.GetProfileBinary("Section", "Missing", &read, &count));
    EXPECT_EQ(read, nullptr);
    EXPECT_EQ(count, 0u);
}

TEST_F(WinAppTest, ValueOfAnotherTypeYieldsTheDefault)
{
    // The text would read as a number, yet the stored type decides and nothing is converted.
    ASSERT_TRUE(app.WriteProfileString("Section", "Text", "12"));
    ASSERT_TRUE(app.WriteProfileInt("Section", "Number", 12));
    EXPECT_EQ(app.GetProfileInt("Section", "Text", 5), 5u);
    EXPECT_EQ(app.GetProfileString("Section", "Number", "dflt"), "dflt");
    LPBYTE read = nullptr;
    UINT count = 0;
    EXPECT_FALSE(app.GetProfileBinary("Section", "Text", &read, &count));
    EXPECT_EQ(read, nullptr);
}

TEST_F(WinAppTest, SectionKeysAreCreatedWhenMissingAndReadsCreateNothing)
{
    EXPECT_EQ(app.GetProfileInt("Unread", "Number", 1), 1u);
    // A read that finds no section must not create it on the way.
    EXPECT_FALSE(KeyExists(CString(kAppKeyPath) + "\\Unread"));

    // The caller owns the returned key, hence the wrapper. Unlike a read, this call creates the
    // missing levels, here both Outer and Inner.
    kst::UniqueRegKey section(app.GetSectionKey("Outer\\Inner"));
    ASSERT_TRUE(section);
    EXPECT_TRUE(KeyExists(CString(kAppKeyPath) + "\\Outer\\Inner"));
    DWORD value = 9;
    ASSERT_EQ(::RegSetValueExA(section.get(), "Number", 0, REG_DWORD,
                               reinterpret_cast<const BYTE*>(&value), sizeof value),
              ERROR_SUCCESS);
    // Written directly through the key and read through the profile function, so both must mean
    // the same place.
    EXPECT_EQ(app.GetProfileInt("Outer\\Inner", "Number", 0), 9u);

    kst::UniqueRegKey root(app.GetAppRegistryKey());
    EXPECT_TRUE(root);
}

} // namespace
