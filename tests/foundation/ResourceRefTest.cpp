/*
 * Checks how a resource reference loads strings, bitmaps, icons and raw resource data, and what it
 * does when the id does not exist. Failures are observed through the error log: a test compares
 * the end of the log, or the number of matching records, with the text built by Report. The string
 * tests also cover the caching of the loaded text and its narrow and wide forms.
 */
#include "foundation/ResourceRef.h"

#include "resources/resource.h"
#include "tests/support/ErrorLogText.h"

#include <gtest/gtest.h>

#include <string>

using namespace kst::testdoc;

namespace
{

// Ids that the program's resources do not use.
constexpr WORD kMissingString = 60001;
constexpr WORD kMissingDialog = 60002;
constexpr WORD kMissingBitmap = 60003;
constexpr WORD kMissingIcon = 60004;

// The action is the verb in the log record: "find" for a failed FindAndLoad, "load" for strings,
// bitmaps and icons.
std::string Report(const char* action, int id)
{
    return "Application could not " + std::string(action) +
           " required resource (id:" + std::to_string(id) + ")";
}

// The texts here hold only characters below U+0100, which code page 1252
// stores as the same byte values.
std::string Narrow1252(const std::wstring& text)
{
    // Going through unsigned char keeps U+00AE as the byte 0xAE.
    std::string narrow;
    for (wchar_t ch : text)
        narrow += static_cast<char>(static_cast<unsigned char>(ch));
    return narrow;
}

} // namespace

TEST(ResourceRefTest, MissingStringIsReportedOnceAndStaysEmpty)
{
    ResourceRef missing(kMissingString);
    const std::string report = Report("load", kMissingString);
    // The log may already hold the same record from before, so the test compares counts instead of
    // expecting exactly one.
    const std::size_t before = CountOccurrences(ReadErrorLog(), report);

    EXPECT_TRUE(missing.GetString().IsEmpty());
    EXPECT_EQ(missing.GetKind(), ResourceRef::kindString);
    std::string log = ReadErrorLog();
    EXPECT_EQ(CountOccurrences(log, report), before + 1);
    EXPECT_TRUE(EndsWith(log, ErrorRecordTail(report))) << log;

    // The second call must remember the failure: the text is still empty, but no further record is
    // written.
    EXPECT_TRUE(missing.GetString().IsEmpty());
    EXPECT_EQ(CountOccurrences(ReadErrorLog(), report), before + 1);
}

TEST(ResourceRefTest, TextsKeepTheRegisteredSignInBothWidths)
{
    // The narrow texts are in the ANSI code page, which is 1252 here.
    ASSERT_EQ(::GetACP(), 1252u);
    const struct
    {
        WORD id;
        std::wstring text;
    } cases[] = {
        {IDR_MAINFRAME, L"Kestrin\u00AE\nUntitled\nKst\nKestrin\u00AE Files (*.kst)\n.kst\n"
                        L"Kestrin.Document\nKestrin\u00AE Document"},
        {IDS_PRIOR_VERSION_DATA, L"The Kestrin\u00AE data file was created with a prior version "
                                 L"of Morvik\u00AE and may need to be updated.\n"},
        {IDS_PRODUCT_ORDER, L"Product Order"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        ResourceRef ref(c.id);
        EXPECT_EQ(ref.GetString().str(), Narrow1252(c.text));
        // The same text kept, not loaded again.
        EXPECT_EQ(&ref.GetString(), &ref.GetString());

        // The wide text is loaded separately by CStringW and compared without narrowing.
        CStringW wide;
        ASSERT_TRUE(wide.LoadString(c.id));
        EXPECT_EQ(wide.str(), c.text);
    }
}

TEST(ResourceRefTest, MissingResourcesGiveNullAndAreReported)
{
    ResourceRef dialog(kMissingDialog);
    const ResourceRef::Data data = dialog.FindAndLoad();
    EXPECT_EQ(data.resource, nullptr);
    EXPECT_EQ(data.data, nullptr);
    EXPECT_EQ(dialog.GetKind(), ResourceRef::kindDialog);
    EXPECT_TRUE(EndsWith(ReadErrorLog(), ErrorRecordTail(Report("find", kMissingDialog))));

    // Built from the id alone, the reference reports the bitmap kind after LoadBitmap, as the icon
    // below does after LoadIcon.
    ResourceRef bitmap(kMissingBitmap);
    EXPECT_FALSE(bitmap.LoadBitmap());
    EXPECT_EQ(bitmap.GetKind(), ResourceRef::kindBitmap);
    EXPECT_TRUE(EndsWith(ReadErrorLog(), ErrorRecordTail(Report("load", kMissingBitmap))));

    ResourceRef icon(kMissingIcon);
    EXPECT_EQ(icon.LoadIcon(), nullptr);
    EXPECT_EQ(icon.GetKind(), ResourceRef::kindIcon);
    EXPECT_TRUE(EndsWith(ReadErrorLog(), ErrorRecordTail(Report("load", kMissingIcon))));
}

TEST(ResourceRefTest, FindsResourcesOfTheGivenKind)
{
    // The version record is a resource of the executable of its own kind.
    ResourceRef version(VS_VERSION_INFO, static_cast<int>(reinterpret_cast<ULONG_PTR>(RT_VERSION)));
    // RT_VERSION is a small integer dressed up as a pointer; the cast above turns it back into the
    // number taken as the kind.
    const ResourceRef::Data data = version.FindAndLoad();
    EXPECT_NE(data.resource, nullptr);
    EXPECT_NE(data.data, nullptr);
}

TEST(ResourceRefTest, SystemIconsAndCursorsComeFromTheSystem)
{
    constexpr WORD kApplicationIcon = 32512; // IDI_APPLICATION
    constexpr WORD kArrowCursor = 32512;     // IDC_ARROW
    // Both system ids have the same number, so the kind is what makes LoadIcon return the arrow
    // cursor and not the application icon.
    constexpr int kCursorKind = 1;
    ResourceRef icon(kApplicationIcon, ResourceRef::kindIcon, true);
    ResourceRef cursor(kArrowCursor, kCursorKind, true);
    // Comparing handles works because the system's own icons and cursors are shared: loading one
    // again gives the same handle.
    EXPECT_EQ(icon.LoadIcon(), ::LoadIconA(nullptr, IDI_APPLICATION));
    EXPECT_EQ(cursor.LoadIcon(), ::LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_NE(cursor.LoadIcon(), nullptr);
    // Without the system flag the same ids are looked for in the program.
    ResourceRef ownIcon(kApplicationIcon, ResourceRef::kindIcon);
    EXPECT_EQ(ownIcon.LoadIcon(), nullptr);
}
