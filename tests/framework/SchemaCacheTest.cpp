// The cached schema of a stored object: taken from its class record at its
// first load, never while storing; and the checked schema its fields are read in.
#include "framework/SchemaCache.h"

#include "framework/Archive.h"
#include "framework/Exception.h"
#include "framework/MemFile.h"
#include "tests/support/ByteWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{

using kst::testdoc::ByteWriter;

// Schema 2 added the second field.
class CSchemaProbe : public CObject, public CSchemaCache
{
    DECLARE_SERIAL(CSchemaProbe)

public:
    void Serialize(CArchive& ar) override
    {
        // Asked before any field is read, because the answer decides how many fields follow.
        seen = GetSchemaVersion(ar);
        if (ar.IsStoring())
        {
            // Storing writes both fields whatever the schema call returned.
            ar << first << second;
            return;
        }
        ar >> first;
        // A schema 1 record holds one LONG. Reading a second would take bytes that belong to the
        // next object, so the field keeps its initial -1.
        if (seen >= 2)
            ar >> second;
        // Asked again after the fields, to show that the answer stays the same throughout one
        // load.
        again = GetSchemaVersion(ar);
    }

    int seen = 0;
    int again = 0;
    LONG first = 0;
    LONG second = -1;
};

} // namespace

// The flag marks the class as able to read older schemas, which the tests with schema 1 records
// depend on.
IMPLEMENT_SERIAL(CSchemaProbe, CObject, VERSIONABLE_SCHEMA | 2)

namespace
{

class SchemaCacheTest : public testing::Test
{
protected:
    // The archive finds the class by the name in its record, so it must be registered first. Doing
    // this before each test is harmless, as a repeated name just replaces its entry.
    void SetUp() override { CRuntimeClass::Register(RUNTIME_CLASS(CSchemaProbe)); }

    // The objects that the bytes hold, read through an archive.
    std::vector<std::unique_ptr<CSchemaProbe>> Load(std::vector<std::uint8_t> bytes, int count)
    {
        // The file works directly on this buffer, which therefore has to stay unchanged while the
        // archive reads.
        m_bytes = std::move(bytes);
        CMemFile file(m_bytes.data(), static_cast<UINT>(m_bytes.size()));
        // Declared after the file so that it is destroyed before it.
        CArchive ar(&file, CArchive::load);
        std::vector<std::unique_ptr<CSchemaProbe>> objects;
        for (int i = 0; i < count; ++i)
            objects.emplace_back(
                static_cast<CSchemaProbe*>(ar.ReadObject(RUNTIME_CLASS(CSchemaProbe))));
        return objects;
    }

private:
    std::vector<std::uint8_t> m_bytes;
};

TEST_F(SchemaCacheTest, LoadingReadsTheFieldsOfTheStoredSchema)
{
    auto old = Load(ByteWriter().ClassRecord(1, "CSchemaProbe").I32(5).Take(), 1);
    EXPECT_EQ(old[0]->seen, 1);
    EXPECT_EQ(old[0]->again, 1);
    EXPECT_EQ(old[0]->first, 5);
    EXPECT_EQ(old[0]->second, -1);

    auto current = Load(ByteWriter().ClassRecord(2, "CSchemaProbe").I32(5).I32(6).Take(), 1);
    EXPECT_EQ(current[0]->seen, 2);
    EXPECT_EQ(current[0]->second, 6);
}

TEST_F(SchemaCacheTest, LaterObjectsOfTheClassCarryItsSchema)
{
    // The second object refers back to class 1 instead of repeating the record, so its schema has
    // to come from the first one.
    auto objects =
        Load(ByteWriter().ClassRecord(1, "CSchemaProbe").I32(5).ObjectOfClass(1).I32(7).Take(), 2);
    EXPECT_EQ(objects[1]->seen, 1);
    EXPECT_EQ(objects[1]->first, 7);
}

TEST_F(SchemaCacheTest, ValueIsTakenOnceAndNeverWhileStoring)
{
    auto objects = Load(ByteWriter().ClassRecord(1, "CSchemaProbe").I32(5).Take(), 1);
    CMemFile other;
    CArchive later(&other, CArchive::load);
    // Offers schema 2 to an object that already took 1 from its record; the cached 1 must win.
    later.SetObjectSchema(2);
    EXPECT_EQ(objects[0]->GetSchemaVersion(later), 1);

    CSchemaProbe fresh;
    CMemFile out;
    CArchive ar(&out, CArchive::store);
    // A schema is set here so that ignoring it while storing is a real result and not just a lack
    // of input.
    ar.SetObjectSchema(2);
    fresh.Serialize(ar);
    EXPECT_EQ(fresh.seen, CSchemaCache::kSchemaNotRead);
    EXPECT_EQ(fresh.GetSchemaVersion(ar), -2);
}

// The cause of the archive exception that check throws; -1 for none.
template <typename Check>
int ArchiveCause(Check check)
{
    try
    {
        check();
    }
    catch (CArchiveException* e)
    {
        // Copied first, since Delete may free the exception.
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

// The checked schema of a new object loaded with schema stored (-1: none).
int CheckedSchema(int stored, int oldest, int current)
{
    // A new probe for each call, as a cached schema would hide the one under test.
    CSchemaProbe probe;
    CMemFile file;
    CArchive ar(&file, CArchive::load);
    // A negative value leaves the archive without a schema, as for an object read without a class
    // record.
    if (stored >= 0)
        ar.SetObjectSchema(static_cast<UINT>(stored));
    return probe.GetCheckedSchema(ar, oldest, current);
}

TEST(SchemaCacheCheckTest, StoredSchemaInTheReadableRangeIsTaken)
{
    EXPECT_EQ(CheckedSchema(1, 1, 3), 1);
    EXPECT_EQ(CheckedSchema(2, 1, 3), 2);
    EXPECT_EQ(CheckedSchema(3, 1, 3), 3);
    EXPECT_EQ(CheckedSchema(0, 0, 3), 0);
}

TEST(SchemaCacheCheckTest, ObjectReadInPlaceIsInTheCurrentSchema)
{
    // With no stored schema the current one is taken, here 3.
    EXPECT_EQ(CheckedSchema(-1, 1, 3), 3);
    EXPECT_EQ(CheckedSchema(-1, 0, 12), 12);
}

TEST(SchemaCacheCheckTest, SchemaOutsideTheReadableRangeIsABadSchema)
{
    // 0 is refused because the oldest readable schema is 1; with oldest 0 the same value is
    // accepted above.
    EXPECT_EQ(ArchiveCause([] { (void)CheckedSchema(0, 1, 3); }), CArchiveException::badSchema);
    EXPECT_EQ(ArchiveCause([] { (void)CheckedSchema(4, 1, 3); }), CArchiveException::badSchema);
    EXPECT_EQ(ArchiveCause([] { (void)CheckedSchema(13, 0, 12); }), CArchiveException::badSchema);
    EXPECT_EQ(ArchiveCause([] { (void)CheckedSchema(3, 1, 3); }), -1);
}

} // namespace
