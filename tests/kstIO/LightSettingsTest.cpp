// The lighting of a document: its defaults, its stored form of nine doubles
// built here by hand, and what reading a damaged stream leaves.
#include "kstIO/LightSettings.h"

#include "framework/Archive.h"
#include "kstIO/KestrinFile.h"
#include "kstIO/StoredClasses.h"
#include "tests/kstIO/ErrorLogFile.h"
#include "tests/kstIO/KestrinFileFixture.h"
#include "tests/kstIO/ScratchFolder.h"
#include "tests/kstIO/ThrownStatus.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/TestDocumentReader.h"
#include "tests/support/TestDocumentWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;
using kst::testdoc::ByteWriter;
using kst::testdoc::TestDocumentReader;
using kst::testdoc::TestDocumentWriter;
using kstiotest::ArchiveCauseOf;
using kstiotest::CountOccurrences;
using kstiotest::ReadErrorLog;
using Nine = std::array<double, 9>;

// Checks the lighting of a document by reading bytes laid out by hand and by comparing what is
// stored against the same bytes. StoredForm supplies both input and expected output, so the layout
// is tested independently of the class's own writer, and NineOf flattens the three colours for
// comparison. The document tests share one path and the error log: a document is written first,
// then opened through CKestrinFile, and log checks count entries before and after the read.
constexpr char kFailureMessage[] = "XLightSettings:  Serialize Exception.";

// The order (first light, second light, ambient, each as x, y, z) is that of the stored doubles,
// so the result can be compared directly with the array a stream was built from.
Nine NineOf(const XLightSettings& settings)
{
    const CPoint3& a = settings.GetFirstLightColor();
    const CPoint3& b = settings.GetSecondLightColor();
    const CPoint3& c = settings.GetAmbientColor();
    return {a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z};
}

// The values' bit patterns, so that -0.0 and NaN payloads compare as stored.
std::array<std::uint64_t, 9> BitsOf(const Nine& values)
{
    std::array<std::uint64_t, 9> bits{};
    for (std::size_t i = 0; i < values.size(); ++i)
        bits[i] = std::bit_cast<std::uint64_t>(values[i]);
    return bits;
}

// The stored form, the first count values of nine as little-endian doubles.
Bytes StoredForm(const Nine& values, std::size_t count = 9)
{
    // No count or header goes in front, so a smaller count is a stream cut between two doubles: 7
    // gives 56 bytes. The count may not exceed 9, the size of the array.
    ByteWriter bytes;
    for (std::size_t i = 0; i < count; ++i)
        bytes.F64(values[i]);
    return bytes.Take();
}

const Nine kDefaults = {80.0 / 255, 80.0 / 255,  80.0 / 255,  95.0 / 255, 95.0 / 255,
                        95.0 / 255, 175.0 / 255, 175.0 / 255, 175.0 / 255};
// Every channel different, so that a swapped channel or triple shows.
const Nine kWarm = {0.5, 0.45, 0.4, 0.375, 0.3, 0.25, 0.75, 0.7, 0.65};

class LightSettingsTest : public kstiotest::KestrinFileFixture
{
protected:
    void WriteLightingDocument(const Bytes& lighting)
    {
        WriteDocument([&](TestDocumentWriter& w)
                      { w.WriteBlobStream(L"KestrinLighting", lighting); });
    }

    // The settings read from the document into settings made by default.
    Nine ReadLighting()
    {
        // Starting from fresh settings makes whatever the stream did not supply show up as a
        // default.
        XLightSettings settings;
        CKestrinFile file(NarrowPath());
        file.SerializeLighting(settings);
        return NineOf(settings);
    }
};

TEST_F(LightSettingsTest, NewSettingsHoldTheDefaultGreys)
{
    EXPECT_EQ(NineOf(XLightSettings()), kDefaults);
    // The literals pin the quotients themselves, 80 / 255 here, so the greys are not checked
    // merely against the expression in kDefaults.
    EXPECT_EQ(kDefaults[0], 0.3137254901960784);
    EXPECT_EQ(kDefaults[3], 0.37254901960784315);
    EXPECT_EQ(kDefaults[6], 0.6862745098039216);

    // As the archive makes them, by the class's name.
    std::unique_ptr<CObject> made(CRuntimeClass::CreateObject("XLightSettings"));
    ASSERT_NE(made, nullptr);
    // The kind is asserted first because the static_cast below does no check of its own.
    ASSERT_TRUE(made->IsKindOf(RUNTIME_CLASS(XLightSettings)));
    EXPECT_EQ(NineOf(static_cast<const XLightSettings&>(*made)), kDefaults);
}

TEST_F(LightSettingsTest, DocumentWithoutLightingLeavesTheDefaults)
{
    WriteDocument();
    // A missing stream is no error: the read returns normally and changes nothing.
    EXPECT_EQ(ReadLighting(), kDefaults);
}

TEST_F(LightSettingsTest, StreamGivesTheNineValuesInOrder)
{
    const Bytes stored = StoredForm(kWarm);
    // Nine doubles of eight bytes, with nothing before or between them.
    ASSERT_EQ(stored.size(), 72u);
    WriteLightingDocument(stored);
    EXPECT_EQ(ReadLighting(), kWarm);
}

TEST_F(LightSettingsTest, ObjectRecordOfAnyStoredSchemaReads)
{
    // The class is versionable, so a later schema reads as well.
    for (std::uint16_t schema : {1, 2})
    {
        ByteWriter record;
        record.ClassRecord(schema, "XLightSettings").Bytes(StoredForm(kWarm));
        // ReadObject hands over a new object, which the pointer frees at the end of each round.
        std::unique_ptr<CObject> read;
        kst::testdoc::LoadWith(record.Data(), [&](CArchive& ar)
                               { read.reset(ar.ReadObject(RUNTIME_CLASS(XLightSettings))); });
        ASSERT_NE(read, nullptr) << schema;
        EXPECT_EQ(NineOf(static_cast<const XLightSettings&>(*read)), kWarm) << schema;
    }
}

TEST_F(LightSettingsTest, CutStreamLogsOnceAndFailsTheRead)
{
    struct Case
    {
        const char* what;
        // How many doubles are stored. With 7 the x of the third triple is present but y and z are
        // not, so that x is dropped too and the ambient colour stays at its default.
        std::size_t values;
        Nine expected;
    };
    // Only whole triples replace the defaults.
    const Case cases[] = {
        {"after the first triple",
         3,
         {kWarm[0], kWarm[1], kWarm[2], kDefaults[3], kDefaults[4], kDefaults[5], kDefaults[6],
          kDefaults[7], kDefaults[8]}},
        {"inside the third triple",
         7,
         {kWarm[0], kWarm[1], kWarm[2], kWarm[3], kWarm[4], kWarm[5], kDefaults[6], kDefaults[7],
          kDefaults[8]}},
        {"empty", 0, kDefaults},
    };
    for (const Case& c : cases)
    {
        WriteLightingDocument(StoredForm(kWarm, c.values));
        // The log keeps the records of earlier cases, so the check is for one more occurrence, not
        // for exactly one.
        const std::size_t before = CountOccurrences(ReadErrorLog(), kFailureMessage);
        // Declared outside the lambda so that the values left behind can be examined after the
        // exception.
        XLightSettings settings;
        CKestrinFile file(NarrowPath());
        EXPECT_EQ(ArchiveCauseOf([&] { file.SerializeLighting(settings); }),
                  CArchiveException::endOfFile)
            << c.what;
        const std::string log = ReadErrorLog();
        EXPECT_EQ(CountOccurrences(log, kFailureMessage), before + 1) << c.what;
        EXPECT_TRUE(kstiotest::EndsWith(log, kstiotest::ErrorRecordTail(kFailureMessage)))
            << c.what;
        EXPECT_EQ(NineOf(settings), c.expected) << c.what;
    }
}

TEST_F(LightSettingsTest, WritingThenReadingKeepsEveryBit)
{
    // Values that a conversion or a comparison by value could lose: a negative zero, the smallest
    // denormal, a quiet NaN with payload 0x123, an infinity.
    const Nine unusual = {-0.0,
                          std::numeric_limits<double>::denorm_min(),
                          std::numeric_limits<double>::max(),
                          1.0 / 3,
                          std::bit_cast<double>(std::uint64_t{0x7FF8000000000123}),
                          -std::numeric_limits<double>::infinity(),
                          0.1,
                          std::numeric_limits<double>::epsilon(),
                          -1.0};
    for (const Nine& values : {kDefaults, unusual})
    {
        WriteLightingDocument(StoredForm(values));
        XLightSettings settings;
        {
            CKestrinFile file(NarrowPath());
            file.SerializeLighting(settings);
        }
        // Replaces the document with one that has no lighting, so the stream found below can only
        // come from the store step.
        WriteDocument();
        {
            CKestrinFile file(NarrowPath());
            // The same SerializeLighting call now writes the settings instead of reading them.
            file.SetLoading(FALSE);
            file.SerializeLighting(settings);
        }
        EXPECT_EQ(TestDocumentReader(Path()).ReadBlobStream(L"KestrinLighting"),
                  StoredForm(values));
        // Compared as bits because a NaN is unequal to itself and -0.0 equals 0.0.
        EXPECT_EQ(BitsOf(ReadLighting()), BitsOf(values));
    }
}

} // namespace
