// CDelta's stored forms, written byte by byte: the object record of the 3D
// model and the legacy form of documents of versions 0 and 1; and damaged
// records, which fail as a damaged document after a line in the error log.
#include "kstIO/Delta.h"

#include "framework/Archive.h"
#include "kstIO/StoredClasses.h"
#include "tests/kstIO/ErrorLogFile.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/ByteWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{

using kst::testdoc::ArchiveFailure;
using kst::testdoc::ByteWriter;
using kst::testdoc::LoadWith;

class DeltaTest : public testing::Test
{
protected:
    // Runs once, before the first test of the suite, because loading an object record depends on
    // the stored classes being registered.
    static void SetUpTestSuite() { RegisterStoredClasses(); }

    // Reads one object through the archive and takes ownership of the raw pointer that ReadObject
    // returns. An exception from the archive passes through to the caller, which the tests of
    // damaged records rely on.
    static std::unique_ptr<CDelta> LoadObject(const std::vector<std::uint8_t>& bytes)
    {
        std::unique_ptr<CDelta> delta;
        LoadWith(bytes, [&](CArchive& ar)
                 { delta.reset(static_cast<CDelta*>(ar.ReadObject(RUNTIME_CLASS(CDelta)))); });
        return delta;
    }
};

TEST_F(DeltaTest, ObjectRecordGivesTagsValuesAndSecondValues)
{
    ByteWriter bytes;
    // The count follows the class record, then 20 bytes for each entry: a 4-byte tag, the value
    // and the second value.
    bytes.ClassRecord(1, "CDelta").I32(2);
    bytes.I32(7).F64(10.5).F64(1.25);
    bytes.I32(-3).F64(-4.0).F64(0.0);
    const std::unique_ptr<CDelta> delta = LoadObject(bytes.Data());
    ASSERT_NE(delta, nullptr);
    ASSERT_EQ(delta->GetCount(), 2);
    EXPECT_EQ(delta->GetTag(0), 7);
    EXPECT_EQ(delta->GetValue(0), 10.5);
    EXPECT_EQ(delta->GetSecondValue(0), 1.25);
    EXPECT_EQ(delta->GetTag(1), -3);
    EXPECT_EQ(delta->GetValue(1), -4.0);
    EXPECT_EQ(delta->GetSecondValue(1), 0.0);
    // GetValues holds the first values only, in entry order.
    EXPECT_EQ(std::vector<double>(delta->GetValues().begin(), delta->GetValues().end()),
              (std::vector<double>{10.5, -4.0}));
}

TEST_F(DeltaTest, StoringWritesTheCountAndTheEntriesInTheirOrder)
{
    CDelta delta;
    // Add takes the value, the second value and then the tag, whereas the stored entry begins with
    // the tag. Serialize is called directly, so no class record comes before the count.
    delta.Add(3.5, 0.5, 9);
    delta.Add(-1.0, 2.0, 4);
    ByteWriter expected;
    expected.I32(2).I32(9).F64(3.5).F64(0.5).I32(4).F64(-1.0).F64(2.0);
    EXPECT_EQ(kst::testdoc::StoreWith([&](CArchive& ar) { delta.Serialize(ar); }), expected.Data());
}

TEST_F(DeltaTest, LegacyFormNamesTheDeltaByItsId)
{
    ByteWriter bytes;
    // The id 42 comes after a 16-bit field and before the count. That field shows up in none of
    // the results checked here.
    bytes.U16(0xBEEF).I32(42).I32(1).I32(5).F64(3.5).F64(0.5);
    CDelta delta;
    CString name;
    LoadWith(bytes.Data(), [&](CArchive& ar) { name = delta.ReadLegacy(ar); });
    EXPECT_STREQ(name, "42");
    ASSERT_EQ(delta.GetCount(), 1);
    EXPECT_EQ(delta.GetTag(0), 5);
    EXPECT_EQ(delta.GetValue(0), 3.5);
    EXPECT_EQ(delta.GetSecondValue(0), 0.5);

    // The same delta is loaded again: a count of 0 must clear the entry left from the first load,
    // and the id keeps its sign in the name.
    ByteWriter negative;
    negative.U16(0).I32(-1).I32(0);
    LoadWith(negative.Data(), [&](CArchive& ar) { name = delta.ReadLegacy(ar); });
    EXPECT_STREQ(name, "-1");
    EXPECT_EQ(delta.GetCount(), 0);
}

TEST_F(DeltaTest, CountBeyondTheBytesFailsBeforeAnythingIsMadeAndIsLogged)
{
    ByteWriter bytes;
    // Two billion entries of 20 bytes in a record of 40.
    bytes.ClassRecord(1, "CDelta").I32(0x7FFFFFFF).I32(1).F64(1.0).F64(2.0);
    // The claimed entries would take 42,949,672,940 bytes, more than 32 bits can hold, so a size
    // worked out in 32 bits would wrap.
    const auto cause = ArchiveFailure([&] { (void)LoadObject(bytes.Data()); });
    EXPECT_EQ(cause, CArchiveException::endOfFile);
    EXPECT_NE(kstiotest::ReadErrorLog().find("CDelta::Serialize error: "), std::string::npos);
}

TEST_F(DeltaTest, NegativeCountIsADamagedRecord)
{
    ByteWriter bytes;
    bytes.ClassRecord(1, "CDelta").I32(-2);
    // A negative count is reported as badIndex, apart from the endOfFile given for a count that is
    // too large.
    EXPECT_EQ(ArchiveFailure([&] { (void)LoadObject(bytes.Data()); }), CArchiveException::badIndex);

    // The legacy form has its own count, after the id 3, and must refuse a negative one in the
    // same way.
    ByteWriter legacy;
    legacy.U16(0).I32(3).I32(-1);
    CDelta delta;
    EXPECT_EQ(ArchiveFailure(
                  [&]
                  { LoadWith(legacy.Data(), [&](CArchive& ar) { (void)delta.ReadLegacy(ar); }); }),
              CArchiveException::badIndex);
}

TEST_F(DeltaTest, RecordCutShortFailsAsTheEndOfTheFile)
{
    ByteWriter bytes;
    // Four bytes short of its second entry.
    bytes.ClassRecord(1, "CDelta").I32(2).I32(1).F64(1.0).F64(2.0).I32(2).F64(3.0).F64(4.0);
    std::vector<std::uint8_t> cut = bytes.Take();
    // Two entries need 40 bytes and 36 remain, so the last double is cut in half although the
    // count itself is plausible.
    cut.resize(cut.size() - 4);
    EXPECT_EQ(ArchiveFailure([&] { (void)LoadObject(cut); }), CArchiveException::endOfFile);
}

} // namespace
