/*
 * Checks the program's settings and their storage in the registry. The settings read and write
 * through the application's profile, while the raw helpers go straight to the same registry key,
 * so a test can plant a value behind a setting's back or see exactly what Set stored. The fixture
 * gives every test an empty key under a name of its own. The last test swaps the resource module
 * to check defaults that come from a string table.
 */
#include "foundation/ProgramSettings.h"
#include "foundation/Setting.h"
#include "framework/Handles.h"
#include "framework/ResourceHandle.h"
#include "framework/WinApp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Must match what the fixture sets up: the registry key name, then the application name, then the
// Settings section. If they differ, the raw helpers look at another key than the settings.
constexpr char kSettingsPath[] = "Software\\KestrinSettingsTests\\Kestrin\\Settings";

// The result is ignored, since the key is usually not there when SetUp calls this.
void DeleteTestKey()
{
    ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\KestrinSettingsTests");
}

// A failed ASSERT here leaves this helper but not the calling test, which goes on with its own
// checks.
void WriteRaw(const char* name, DWORD type, const void* data, DWORD size)
{
    kst::UniqueRegKey key;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsPath, 0, nullptr, 0, KEY_WRITE, nullptr,
                                key.put(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(::RegSetValueExA(key.get(), name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
}

void WriteRawText(const char* name, const char* text)
{
    // The size of a REG_SZ value includes the terminating null, hence the + 1.
    WriteRaw(name, REG_SZ, text, static_cast<DWORD>(std::char_traits<char>::length(text) + 1));
}

void WriteRawDword(const char* name, DWORD value)
{
    WriteRaw(name, REG_DWORD, &value, sizeof value);
}

// The stored value as its registry type and text (for REG_SZ) or number.
struct RawValue
{
    DWORD type = REG_NONE;
    std::string text;
    DWORD number = 0;
};

// Gives type REG_NONE when the value is missing or does not fit the 256 byte buffer. Types other
// than REG_SZ and REG_DWORD are reported without their content.
RawValue ReadRaw(const char* name)
{
    RawValue raw;
    char buffer[256] = {};
    DWORD size = sizeof buffer;
    if (::RegGetValueA(HKEY_CURRENT_USER, kSettingsPath, name, RRF_RT_ANY | RRF_NOEXPAND, &raw.type,
                       buffer, &size) != ERROR_SUCCESS)
        return RawValue{};
    if (raw.type == REG_SZ)
        raw.text = buffer;
    else if (raw.type == REG_DWORD)
        std::memcpy(&raw.number, buffer, sizeof raw.number);
    return raw;
}

class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Deleting before the test as well removes what an aborted earlier run left behind.
        DeleteTestKey();
        app.SetRegistryKey("KestrinSettingsTests");
    }
    void TearDown() override { DeleteTestKey(); }

    CWinApp app{"Kestrin"};
};

// The text of a string-table entry as Win32 gives it, empty when missing.
std::string LoadRawString(HINSTANCE module, UINT id)
{
    char buffer[1024] = {};
    // LoadStringA returns the number of characters without the null, and 0 when there is no such
    // string; longer texts are cut to the buffer.
    int length = ::LoadStringA(module, id, buffer, sizeof buffer);
    return std::string(buffer, length > 0 ? length : 0);
}

TEST_F(SettingsTest, FreshProfileYieldsTheDefaults)
{
    struct IntCase
    {
        const IntSetting& setting;
        const char* key;
        int expected;
    };
    const IntCase ints[] = {
        {UseHwAccelSetting, "UseHwAccel", 0},
        {OnscreenMultisampling3DSetting, "3DOnscreenMultisampling", 4},
        {OffscreenMultisampling3DSetting, "3DOffscreenMultisampling", 4},
        {DiagnosticsSetting, "Diagnostics", 0},
        {DwgPdModeSetting, "DwgPdMode", 0},
        {BOMSortOrderSetting, "BOMSortOrder", 1},
        {PrintMarginLeftSetting, "PrintMarginLeft", 500},
        {PrintMarginTopSetting, "PrintMarginTop", 500},
        {PrintMarginRightSetting, "PrintMarginRight", 500},
        {PrintMarginBottomSetting, "PrintMarginBottom", 500},
    };
    for (const IntCase& c : ints)
    {
        EXPECT_EQ(c.setting.GetKey(), c.key);
        EXPECT_EQ(c.setting.Get(), c.expected) << c.key;
    }

    struct BoolCase
    {
        const BoolSetting& setting;
        const char* key;
        bool expected;
    };
    const BoolCase bools[] = {
        {PrintForceSoftwareRenderSetting, "PrintForceSoftwareRender", true},
        {ForceSoftwareRendererSetting, "ForceSoftwareRenderer", false},
        {EnableConcurrencySetting, "EnableConcurrency", true},
        {ShowGridSetting, "ShowGrid", true},
    };
    for (const BoolCase& c : bools)
    {
        EXPECT_EQ(c.setting.GetKey(), c.key);
        EXPECT_EQ(c.setting.Get(), c.expected) << c.key;
    }

    EXPECT_EQ(NoteTextSizeSetting.GetKey(), "NoteTextSize");
    EXPECT_DOUBLE_EQ(NoteTextSizeSetting.Get(), 8.0);

    struct StringCase
    {
        const StringSetting& setting;
        const char* key;
        // Owns its text because LoadRawString returns a temporary string.
        std::string expected;
    };
    HINSTANCE resources = AfxGetResourceHandle();
    const StringCase strings[] = {
        {Renderer3DSetting, "3DRenderer", "O"},
        {Renderer2DSetting, "2DRendererV2", "OpenGL"},
        {BomHeaderSetting, "BomHeader", LoadRawString(resources, 10085)},
        {LeaseTextSetting, "LeaseText", LoadRawString(resources, 10028)},
    };
    for (const StringCase& c : strings)
    {
        EXPECT_EQ(c.setting.GetKey(), c.key);
        EXPECT_EQ(c.setting.Get(), c.expected.c_str()) << c.key;
    }

    // Reading stores nothing.
    kst::UniqueRegKey section;
    // Opening has to fail: SetUp removed the key, and a Get that wrote its default would have
    // brought it back.
    EXPECT_NE(::RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsPath, 0, KEY_READ, section.put()),
              ERROR_SUCCESS);
}

TEST_F(SettingsTest, DoubleIsStoredWithTwoDecimals)
{
    // The value is rounded on storing, so 10.257 is kept as "10.26" and reads back as 10.26; 7.1
    // gets a trailing zero but loses nothing.
    const struct
    {
        double value;
        const char* stored;
        double readBack;
    } cases[] = {{10.257, "10.26", 10.26}, {7.1, "7.10", 7.1}, {8.5, "8.50", 8.5}};
    for (const auto& c : cases)
    {
        NoteTextSizeSetting.Set(c.value);
        RawValue raw = ReadRaw("NoteTextSize");
        EXPECT_EQ(raw.type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(raw.text, c.stored);
        EXPECT_DOUBLE_EQ(NoteTextSizeSetting.Get(), c.readBack);
    }

    // The default goes through the same format before it is read.
    const DoubleSetting fine{"FineSize", 1.006};
    // 1.006 becomes the text "1.01", so a default with more than two decimals is not returned
    // unchanged.
    EXPECT_DOUBLE_EQ(fine.Get(), 1.01);
}

TEST_F(SettingsTest, DoubleTextThatIsNotANumberReadsZero)
{
    WriteRawText("NoteTextSize", "large");
    // The stored text has the right type, so it is used and converts to 0; the default of 8
    // applies when the value is missing or of another type.
    EXPECT_EQ(NoteTextSizeSetting.Get(), 0.0);
}

TEST_F(SettingsTest, ValueOfAnotherTypeYieldsTheDefault)
{
    // The types are crossed: text for the number and bool settings, numbers for the double and
    // string settings, which are kept as text. None is converted, so the stored 8 gives 4 and the
    // stored "0" leaves the grid on.
    WriteRawText("3DOnscreenMultisampling", "8");
    WriteRawText("ShowGrid", "0");
    WriteRawDword("NoteTextSize", 12);
    WriteRawDword("3DRenderer", 1);
    EXPECT_EQ(OnscreenMultisampling3DSetting.Get(), 4);
    EXPECT_TRUE(ShowGridSetting.Get());
    EXPECT_DOUBLE_EQ(NoteTextSizeSetting.Get(), 8.0);
    EXPECT_EQ(Renderer3DSetting.Get(), "O");
}

TEST_F(SettingsTest, IntBoolAndStringRoundTrip)
{
    DiagnosticsSetting.Set(0x600);
    EXPECT_EQ(DiagnosticsSetting.Get(), 0x600);
    // A negative number goes through the unsigned REG_DWORD and must come back with its sign.
    BOMSortOrderSetting.Set(-3);
    EXPECT_EQ(BOMSortOrderSetting.Get(), -3);
    EXPECT_EQ(ReadRaw("BOMSortOrder").type, static_cast<DWORD>(REG_DWORD));

    ShowGridSetting.Set(false);
    EXPECT_FALSE(ShowGridSetting.Get());
    EXPECT_EQ(ReadRaw("ShowGrid").number, 0u);
    ForceSoftwareRendererSetting.Set(true);
    EXPECT_TRUE(ForceSoftwareRendererSetting.Get());
    EXPECT_EQ(ReadRaw("ForceSoftwareRenderer").number, 1u);
    // Set writes 0 or 1, but when reading, a nonzero value such as 5 counts as true.
    WriteRawDword("EnableConcurrency", 5);
    EXPECT_TRUE(EnableConcurrencySetting.Get());

    Renderer3DSetting.Set("Direct3D");
    EXPECT_EQ(Renderer3DSetting.Get(), "Direct3D");
    RawValue raw = ReadRaw("3DRenderer");
    EXPECT_EQ(raw.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(raw.text, "Direct3D");
    // A stored empty string is a value of its own and does not bring back the default header.
    BomHeaderSetting.Set("");
    EXPECT_EQ(BomHeaderSetting.Get(), "");
}

// Swaps the module the string table is loaded from for one test.
class ResourceModuleScope
{
public:
    // The current handle is saved before the body replaces it. Restoring it in the destructor also
    // covers a test left early by a failed ASSERT.
    explicit ResourceModuleScope(HINSTANCE module) : m_previous(AfxGetResourceHandle())
    {
        AfxSetResourceHandle(module);
    }
    ~ResourceModuleScope() { AfxSetResourceHandle(m_previous); }

private:
    HINSTANCE m_previous;
};

TEST_F(SettingsTest, StringDefaultComesFromTheStringTableById)
{
    // Any module with a string table will do; user32 always has one.
    HINSTANCE user32 = ::GetModuleHandleA("user32.dll");
    ASSERT_NE(user32, nullptr);
    // Searches for the lowest id that has a text. String ids are 16 bits wide, which bounds the
    // loop.
    UINT id = 1;
    std::string expected;
    for (; id < 0x10000 && expected.empty(); ++id)
        expected = LoadRawString(user32, id);
    ASSERT_FALSE(expected.empty());
    // The loop increments once more before it sees that a text was found: a hit at id 1 ends with
    // id 2.
    --id;

    // Must be in place before the default is asked for, as the text is looked up in the current
    // resource module.
    ResourceModuleScope scope(user32);
    const StringSetting fromTable{"FromTable", id};
    EXPECT_EQ(fromTable.GetDefault(), expected.c_str());
    EXPECT_EQ(fromTable.Get(), expected.c_str());
    fromTable.Set("stored");
    EXPECT_EQ(fromTable.Get(), "stored");

    UINT missing = 0xFFFF;
    // Makes sure of the premise that this id has no text in user32; the default is then the empty
    // string.
    ASSERT_TRUE(LoadRawString(user32, missing).empty());
    EXPECT_EQ(StringSetting("Missing", missing).Get(), "");
}

} // namespace
