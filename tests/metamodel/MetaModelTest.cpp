// The serialization meta-model: the stored forms of its classes read from
// bytes written by hand and written back byte for byte, the comparisons of
// types and associations, the ownership of the containers, damaged records
// logged as the class's serialize error, and the self-tests run as tests.
#include "metamodel/AssociationContainers.h"
#include "metamodel/CustomerIORoot.h"
#include "metamodel/Delegate.h"
#include "metamodel/MetaModelClasses.h"
#include "metamodel/MetaObject.h"
#include "metamodel/RefCount.h"
#include "metamodel/Segment2D.h"
#include "metamodel/Segment3D.h"

#include "framework/Archive.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/PrivateTempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;
using kst::testdoc::ArchiveFailure;
using kst::testdoc::ByteWriter;
using kst::testdoc::LoadWith;
using kst::testdoc::ReadErrorLog;
using kst::testdoc::StoreWith;

[[maybe_unused]] testing::Environment* const g_tempFolder =
    testing::AddGlobalTestEnvironment(new kst::testdoc::PrivateTempFolder("metamodel-tests"));

template <class T>
std::unique_ptr<T> Read(const Bytes& bytes)
{
    std::unique_ptr<T> object;
    LoadWith(bytes,
             [&](CArchive& ar)
             {
                 std::unique_ptr<CObject> read(ar.ReadObject(nullptr));
                 if (auto* typed = dynamic_cast<T*>(read.get()))
                 {
                     static_cast<void>(read.release());
                     object.reset(typed);
                 }
             });
    return object;
}

template <class T>
Bytes Write(const T& object)
{
    return StoreWith([&](CArchive& ar) { ar.WriteObject(&object); });
}

// The text a failed self-test throws, or none.
template <class F>
std::optional<std::string> AssertionText(F&& action)
{
    try
    {
        action();
    }
    catch (const CString& text)
    {
        return std::string(text.GetString());
    }
    return std::nullopt;
}

class MetaModelTest : public testing::Test
{
protected:
    void SetUp() override { RegisterMetaModelClasses(); }
};

Bytes Segment3DBytes(int occupied)
{
    ByteWriter w;
    w.ClassRecord(1, "CSegment3D").I32(occupied);
    w.F64(1).F64(2).F64(3).F64(4).F64(5).F64(6);
    return w.Take();
}

TEST_F(MetaModelTest, ASegment3DReadsWritesAndVerifiesItsCopy)
{
    auto segment = Read<CSegment3D>(Segment3DBytes(1));
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->m_nOccupied, 1);
    EXPECT_EQ(segment->m_start[2], 3.0);
    EXPECT_EQ(segment->m_end[0], 4.0);
    EXPECT_EQ(Write(*segment), Segment3DBytes(1));

    // The self-test: a copy read back passes, and so does the object itself.
    auto copy = Read<CSegment3D>(Write(*segment));
    EXPECT_EQ(AssertionText([&] { segment->verifySerialization(copy.get()); }), std::nullopt);
    EXPECT_EQ(AssertionText([&] { segment->verifySerialization(segment.get()); }), std::nullopt);
}

TEST_F(MetaModelTest, ASegment3DSelfTestFailsForANullOrADifferentCopy)
{
    CSegment3D segment;
    EXPECT_EQ(AssertionText([&] { segment.verifySerialization(nullptr); }),
              "AutoTest(25): Assertion Failed: CAutoTest::verifySerialization: target object is "
              "NULL\n");
    auto other = Read<CSegment3D>(Segment3DBytes(1));
    const std::optional<std::string> text =
        AssertionText([&] { segment.verifySerialization(other.get()); });
    EXPECT_EQ(text, "Segment3d(61): Assertion Failed: VerifySerialization: isOccupied: 0 != "
                    "compared isOccupied: 1\n");
    EXPECT_NE(ReadErrorLog().find("Segment3d(61): Assertion Failed"), std::string::npos);
}

TEST_F(MetaModelTest, ASegment2DReadsBothStoredFormsOfTheFlag)
{
    ByteWriter schema1;
    schema1.ClassRecord(1, "CSegment2D").I32(7).F64(1).F64(2).F64(3).F64(4);
    ByteWriter schema2;
    schema2.ClassRecord(2, "CSegment2D").U8(1).F64(1).F64(2).F64(3).F64(4);
    auto first = Read<CSegment2D>(schema1.Data());
    auto second = Read<CSegment2D>(schema2.Data());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->m_bOccupied);
    EXPECT_TRUE(second->m_bOccupied);
    EXPECT_EQ(first->m_end[1], 4.0);
    EXPECT_EQ(AssertionText([&] { first->verifySerialization(second.get()); }), std::nullopt);
    // Writing is always the current form, the flag as one byte.
    EXPECT_EQ(Write(*first), schema2.Data());

    CSegment2D clear;
    EXPECT_EQ(AssertionText([&] { clear.verifySerialization(first.get()); }),
              "segment2d(72): Assertion Failed: VerifySerialization: isOccupied: false != "
              "compared isOccupied: true\n");
    EXPECT_TRUE(AssertionText([&] { clear.verifySerialization(nullptr); }).has_value());
}

TEST_F(MetaModelTest, TypesAndAssociationsCompare)
{
    CObjectType type("Desk");
    CObjectType same("Desk");
    CObjectType other("desk");
    EXPECT_TRUE(type.Equals(&same));
    EXPECT_FALSE(type.Equals(&other));
    CAttributeType attribute("Desk");
    EXPECT_FALSE(type.Equals(&attribute));
    CAttributeType sameAttribute("Desk");
    EXPECT_TRUE(attribute.Equals(&sameAttribute));
    EXPECT_FALSE(attribute.Equals(&type));
    EXPECT_NE(ReadErrorLog().find("Error (not a CMetaObject) for CAttributeType's Equals()."),
              std::string::npos);
    CMetaObject plain;
    EXPECT_FALSE(plain.IsEqualTo(&plain));

    CAssociation a;
    CAssociation b;
    a.m_strName = b.m_strName = "legs";
    // Neither typed, no targets: unequal.
    EXPECT_FALSE(a.Equals(&b));
    // Both targets, which compare.
    a.m_pTarget = &type;
    b.m_pTarget = &same;
    EXPECT_TRUE(a.Equals(&b));
    b.m_pTarget = &other;
    EXPECT_FALSE(a.Equals(&b));
    // A type on this side decides.
    a.m_pObjectType = &type;
    b.m_pObjectType = &same;
    EXPECT_TRUE(a.Equals(&b));
    b.m_pObjectType = nullptr;
    EXPECT_FALSE(a.Equals(&b));
    b.m_pObjectType = &same;
    b.m_nMultiplicity = 4;
    EXPECT_FALSE(a.Equals(&b));
    EXPECT_FALSE(a.Equals(&type));
    EXPECT_NE(ReadErrorLog().find("Error (not a CMetaObject) for CAssociation's Equals()."),
              std::string::npos);
    EXPECT_EQ(CAssociation().m_nMultiplicity, 1);
}

// A CCustomerIOTest whose delegate holds one attribute of each kind and
// one association of each kind.
Bytes RootBytes()
{
    ByteWriter w;
    w.ClassRecord(1, "CCustomerIOTest");
    w.ClassRecord(1, "CDelegate");
    w.Count(1).AnsiString("a").I32(5);
    w.Count(1).AnsiString("d").F64(1.5);
    w.Count(1).AnsiString("t").AnsiString("x");
    w.Count(1).AnsiString("s").ClassRecord(1, "CAssociation").AnsiString("s").I32(1);
    w.ClassRecord(1, "CObjectType").AnsiString("T").NullObject();
    w.Count(1).AnsiString("arr").ClassRecord(1, "CAssociationArray");
    w.Count(0).AnsiString("arr").I32(1).NullObject();
    w.Count(1).AnsiString("lst").ClassRecord(1, "CAssociationList");
    w.Count(0).AnsiString("lst").I32(0).NullObject();
    w.Count(1).AnsiString("mp").ClassRecord(1, "CAssociationMap");
    w.Count(0).AnsiString("mp").I32(0).NullObject();
    return w.Take();
}

TEST_F(MetaModelTest, ARootWithItsDelegateReadsAndWritesItsStoredForm)
{
    auto root = Read<CCustomerIORoot>(RootBytes());
    ASSERT_NE(root, nullptr);
    EXPECT_NE(dynamic_cast<CCustomerIOTest*>(root.get()), nullptr);
    ASSERT_NE(root->m_pDelegate, nullptr);
    const CDelegate& delegate = *root->m_pDelegate;
    int integer = 0;
    EXPECT_TRUE(delegate.m_integerAttributes.Lookup("a", integer));
    EXPECT_EQ(integer, 5);
    double number = 0;
    EXPECT_TRUE(delegate.m_doubleAttributes.Lookup("d", number));
    EXPECT_EQ(number, 1.5);
    CString text;
    EXPECT_TRUE(delegate.m_textAttributes.Lookup("t", text));
    EXPECT_STREQ(text.GetString(), "x");
    CAssociation* association = nullptr;
    ASSERT_TRUE(delegate.m_singleAssociations.Lookup("s", association));
    ASSERT_NE(association, nullptr);
    ASSERT_NE(association->m_pObjectType, nullptr);
    EXPECT_STREQ(association->m_pObjectType->m_strName.GetString(), "T");
    CAssociationArray* array = nullptr;
    ASSERT_TRUE(delegate.m_arrayAssociations.Lookup("arr", array));
    EXPECT_EQ(array->m_bOwnsElements, 1);
    CAssociationMap* map = nullptr;
    ASSERT_TRUE(delegate.m_mapAssociations.Lookup("mp", map));
    EXPECT_STREQ(map->m_strName.GetString(), "mp");

    EXPECT_EQ(Write(*root), RootBytes());
    // The object type was read for the association alone.
    delete association->m_pObjectType;
}

TEST_F(MetaModelTest, AVersionTestStoresItsVersionAfterTheRoot)
{
    CVersionTest test;
    test.m_strVersion = "1.2";
    ByteWriter expected;
    expected.ClassRecord(1, "CVersionTest").NullObject().AnsiString("1.2");
    EXPECT_EQ(Write(test), expected.Data());
    auto read = Read<CVersionTest>(expected.Data());
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->m_strVersion.GetString(), "1.2");
    EXPECT_EQ(read->m_pDelegate, nullptr);
}

// Tells when it is deleted.
class Counted : public CMetaObject
{
public:
    explicit Counted(bool& deleted) : m_deleted(deleted) {}
    ~Counted() override { m_deleted = true; }

private:
    bool& m_deleted;
};

TEST_F(MetaModelTest, ContainersDeleteTheirElementsOnlyWhenTheyOwnThem)
{
    bool kept = false;
    bool owned = false;
    Counted keptElement(kept);
    {
        CAssociationList list;
        list.AddTail(&keptElement);
    }
    EXPECT_FALSE(kept);
    {
        CAssociationArray array;
        array.m_bOwnsElements = 1;
        array.Add(new Counted(owned));
    }
    EXPECT_TRUE(owned);
}

TEST_F(MetaModelTest, ElementsReadFromAnArchiveBelongToTheirContainer)
{
    // A list of two object types that does not own its elements: nothing
    // else holds them, so the list deletes them; a reference to the first
    // as a third element is refused.
    ByteWriter w;
    w.ClassRecord(1, "CAssociationList");
    w.Count(2).ClassRecord(1, "CObjectType").AnsiString("A").ObjectOfClass(3).AnsiString("B");
    w.AnsiString("lst").I32(0).NullObject();
    auto list = Read<CAssociationList>(w.Data());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_STREQ(static_cast<CObjectType*>(list->GetHead())->m_strName.GetString(), "A");

    ByteWriter back;
    back.ClassRecord(1, "CAssociationList");
    back.Count(2).ClassRecord(1, "CObjectType").AnsiString("A").ObjectReference(4);
    back.AnsiString("lst").I32(1).NullObject();
    const auto failure =
        ArchiveFailure([&] { static_cast<void>(Read<CAssociationList>(back.Data())); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(*failure, CArchiveException::badIndex);
    EXPECT_NE(ReadErrorLog().find("Error for serializing CAssociationList"), std::string::npos);
}

TEST_F(MetaModelTest, ADamagedDelegateIsLoggedAndPassedOn)
{
    ByteWriter w;
    w.ClassRecord(1, "CDelegate").Count(0xFFFFFFF0u);
    const auto failure = ArchiveFailure([&] { static_cast<void>(Read<CDelegate>(w.Data())); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(*failure, CArchiveException::endOfFile);
    EXPECT_NE(ReadErrorLog().find("Error for serializing CDelegate"), std::string::npos);
}

TEST_F(MetaModelTest, ARefCountMadeByNameStartsAtZeroAndStoresNothing)
{
    ByteWriter w;
    w.ClassRecord(1, "CRefCount");
    auto count = Read<CRefCount>(w.Data());
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->m_nCount, 0);
    EXPECT_EQ(CRefCount(1).m_nCount, 1);
    EXPECT_EQ(Write(CRefCount(1)), w.Data());
}

} // namespace
