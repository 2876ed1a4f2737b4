// Object records of CArchive: class records, class indices, object
// references, the big index form and each failure a damaged file can cause,
// against byte vectors written out from the archive format by hand.
#include "framework/Archive.h"
#include "framework/MemFile.h"
#include "tests/framework/ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace
{

// A node with a value and a pointer it does not own.
class CTestNode : public CObject
{
    DECLARE_SERIAL(CTestNode)

public:
    // Loading creates a node through this constructor before Serialize fills it in, so it has to
    // count as well, or s_alive would drop below zero when loaded nodes are deleted.
    CTestNode() { ++s_alive; }
    explicit CTestNode(int value, CTestNode* next = nullptr) : m_value(value), m_next(next)
    {
        ++s_alive;
    }
    ~CTestNode() override { --s_alive; }

    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
        {
            // Storing m_next writes the next node inside this one's data unless it already has an
            // index, so a chain nests one Serialize call per node. A null next is the single word
            // 0x0000.
            ar << m_value << m_next;
        }
        else
        {
            // The order must match the storing branch: four bytes of value, then the tag of the
            // next object.
            ar >> m_value;
            ar >> m_next;
        }
    }

    int m_value = 0;
    CTestNode* m_next = nullptr;
    // Counts nodes on the stack as well as loaded ones. SetUp zeroes it, so a test that expects 0
    // at its end shows that each node created while reading was deleted again.
    static int s_alive;
};
int CTestNode::s_alive = 0;
IMPLEMENT_SERIAL(CTestNode, CObject, 1)

class CTestDerivedNode : public CTestNode
{
    // There is no Serialize of its own, so its data has the same layout as that of CTestNode, and
    // only the class name in the record differs.
    DECLARE_SERIAL(CTestDerivedNode)
};
IMPLEMENT_SERIAL(CTestDerivedNode, CTestNode, 1)

// A class of no data, for the many objects of the big index form.
class CTestLeaf : public CObject
{
    // With no data, a leaf after the first takes just the two bytes of its class index while that
    // index is small, which makes the offsets in the big index test easy to compute.
    DECLARE_SERIAL(CTestLeaf)
};
IMPLEMENT_SERIAL(CTestLeaf, CObject, 1)

// Reads schema 1 without and schema 2 and later with an extra word, and
// records what GetObjectSchema answered.
class CTestVersioned : public CObject
{
    DECLARE_SERIAL(CTestVersioned)

public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
        {
            ar << m_extra;
            return;
        }
        m_schema = ar.GetObjectSchema();
        // Asked a second time on purpose: the first call uses up the schema, and the second must
        // answer (UINT)-1. Code that needs the schema more than once has to keep the first answer,
        // as m_schema does here.
        m_schemaAgain = ar.GetObjectSchema();
        if (m_schema >= 2)
            ar >> m_extra;
    }

    UINT m_schema = 0;
    UINT m_schemaAgain = 0;
    WORD m_extra = 0;
};
// The flag makes loading accept schemas other than 3 and leaves it to Serialize to tell them
// apart. Storing writes plain 3.
IMPLEMENT_SERIAL(CTestVersioned, CObject, VERSIONABLE_SCHEMA | 3)

// Fails half way through its data.
class CTestFailing : public CObject
{
    DECLARE_SERIAL(CTestFailing)

public:
    CTestFailing() { ++s_alive; }
    ~CTestFailing() override { --s_alive; }
    void Serialize(CArchive& ar) override
    {
        // By now the object exists and has its index but has not reached the caller, so the
        // archive alone can delete it.
        if (ar.IsLoading())
            AfxThrowArchiveException(CArchiveException::genericException);
    }
    static int s_alive;
};
int CTestFailing::s_alive = 0;
IMPLEMENT_SERIAL(CTestFailing, CObject, 1)

class CTestDynamicOnly : public CObject
{
    // Can be created by name but has no schema for archiving, so it serves for the refusals both
    // when writing and when reading.
    DECLARE_DYNCREATE(CTestDynamicOnly)
};
IMPLEMENT_DYNCREATE(CTestDynamicOnly, CObject)

class CAbcdefghijklmnopqrstuvwxyzAbcdefghijklmnopqrstuvwxyzAbcdefghijk : public CObject
{
    // The name has 1 + 26 + 26 + 11 = 64 characters, one more than the longest name an archive
    // accepts. It is used for writing only, so it is not registered below.
    DECLARE_SERIAL(CAbcdefghijklmnopqrstuvwxyzAbcdefghijklmnopqrstuvwxyzAbcdefghijk)
};
IMPLEMENT_SERIAL(CAbcdefghijklmnopqrstuvwxyzAbcdefghijklmnopqrstuvwxyzAbcdefghijk, CObject, 1)

const std::string kName64(64, 'N');
const std::string kName63(63, 'N');

class ArchiveObjects : public ::testing::Test
{
protected:
    // Reading finds a class by the name in its record, so the classes and aliases must be
    // registered before the first test loads anything. Once per suite is enough.
    static void SetUpTestSuite()
    {
        CRuntimeClass::Register({RUNTIME_CLASS(CTestNode), RUNTIME_CLASS(CTestDerivedNode),
                                 RUNTIME_CLASS(CTestLeaf), RUNTIME_CLASS(CTestVersioned),
                                 RUNTIME_CLASS(CTestFailing), RUNTIME_CLASS(CTestDynamicOnly)});
        CRuntimeClass::RegisterAlias("XOldNode", RUNTIME_CLASS(CTestNode));
        // Registered, yet too long to be read from an archive.
        CRuntimeClass::RegisterAlias(kName64.c_str(), RUNTIME_CLASS(CTestNode));
        CRuntimeClass::RegisterAlias(kName63.c_str(), RUNTIME_CLASS(CTestNode));
    }
    void SetUp() override
    {
        CTestNode::s_alive = 0;
        CTestFailing::s_alive = 0;
    }
};

TEST_F(ArchiveObjects, ANewObjectIsItsClassRecordThenItsData)
{
    // A class record is the tag 0xFFFF, a schema word, a name length word and the name without a
    // terminator. Here that makes 6 + 9 bytes, followed by four for the value and two for the null
    // next, 21 in all.
    const auto expected = Bytes{}.newClass(1, "CTestNode").d(42).w(0x0000).v;
    CTestNode node(42);
    EXPECT_EQ(StoreWith([&](CArchive& ar) { ar << &node; }), expected);

    // Reads the same handwritten bytes that the storing half was compared with, so a mistake made
    // alike in writing and reading cannot cancel itself out.
    LoadWith(expected,
             [](CArchive& ar)
             {
                 CTestNode* read = nullptr;
                 ar >> read;
                 ASSERT_NE(read, nullptr);
                 EXPECT_EQ(read->GetRuntimeClass(), RUNTIME_CLASS(CTestNode));
                 EXPECT_EQ(read->m_value, 42);
                 EXPECT_EQ(read->m_next, nullptr);
                 delete read;
             });
}

TEST_F(ArchiveObjects, RepeatedClassesUseTheClassIndexAndRepeatedObjectsAReference)
{
    // Index 1 is the class, 2 and 3 the objects.
    const auto expected = Bytes{}
                              .newClass(1, "CTestNode")
                              .d(1)
                              .w(0x0000) // a: value 1, no next
                              .w(0x8001)
                              .d(2)
                              .w(0x0002) // b: class 1, value 2, next = a
                              .w(0x0002) // a again
                              .w(0x0003) // b again
                              .v;
    CTestNode a(1);
    CTestNode b(2, &a);
    // Classes and objects draw their indices from one sequence. A class index has the top bit of
    // the word set, so 0x8001 means a new object of class 1, while 0x0002 refers back to object 2,
    // which is a.
    EXPECT_EQ(StoreWith([&](CArchive& ar) { ar << &a << &b << &a << &b; }), expected);

    LoadWith(expected,
             [](CArchive& ar)
             {
                 CTestNode* pa = nullptr;
                 CTestNode* pb = nullptr;
                 CTestNode* pa2 = nullptr;
                 CTestNode* pb2 = nullptr;
                 ar >> pa >> pb >> pa2 >> pb2;
                 // Four pointers were read but only two objects were created, so just the first
                 // two are owned. Owning pa2 or pb2 as well would delete a node twice.
                 std::unique_ptr<CTestNode> ownA(pa), ownB(pb);
                 ASSERT_NE(pa, nullptr);
                 ASSERT_NE(pb, nullptr);
                 EXPECT_NE(pa, pb);
                 EXPECT_EQ(pa->m_value, 1);
                 EXPECT_EQ(pb->m_value, 2);
                 EXPECT_EQ(pb->m_next, pa);
                 EXPECT_EQ(pa2, pa);
                 EXPECT_EQ(pb2, pb);
             });
    EXPECT_EQ(CTestNode::s_alive, 2); // a and b on the stack
}

TEST_F(ArchiveObjects, TheNullPointerIsTagZero)
{
    const auto expected = Bytes{}.w(0x0000).v;
    EXPECT_EQ(StoreWith([](CArchive& ar) { ar << static_cast<CObject*>(nullptr); }), expected);
    LoadWith(expected,
             [](CArchive& ar)
             {
                 // Starts as a non-null pointer that is not dereferenced, so a null afterwards
                 // shows that the extraction really assigned it.
                 CObject* read = reinterpret_cast<CObject*>(1);
                 ar >> read;
                 EXPECT_EQ(read, nullptr);
             });
}

TEST_F(ArchiveObjects, AnObjectTakesItsIndexBeforeItsDataSoItCanReferToItself)
{
    // The class takes index 1 and the node index 2, so the node's own next is the word 0x0002. If
    // the index were given only after Serialize, storing would nest the node in itself without
    // end, and loading would find nothing at index 2.
    const auto expected = Bytes{}.newClass(1, "CTestNode").d(9).w(0x0002).v;
    CTestNode self(9);
    self.m_next = &self;
    EXPECT_EQ(StoreWith([&](CArchive& ar) { ar << &self; }), expected);
    LoadWith(expected,
             [](CArchive& ar)
             {
                 CTestNode* read = nullptr;
                 ar >> read;
                 ASSERT_NE(read, nullptr);
                 EXPECT_EQ(read->m_next, read);
                 delete read;
             });
}

TEST_F(ArchiveObjects, AnAliasNameCreatesTheClassItStandsFor)
{
    const auto bytes = Bytes{}.newClass(1, "XOldNode").d(5).w(0).v;
    LoadWith(bytes,
             [](CArchive& ar)
             {
                 CTestNode* read = nullptr;
                 ar >> read;
                 ASSERT_NE(read, nullptr);
                 // The alias matters only for finding the class: the object reports CTestNode, so
                 // storing it again would write the current name.
                 EXPECT_EQ(read->GetRuntimeClass(), RUNTIME_CLASS(CTestNode));
                 EXPECT_EQ(read->m_value, 5);
                 delete read;
             });
}

TEST_F(ArchiveObjects, ADerivedObjectReadsAsItsBaseAndKeepsItsClass)
{
    const auto bytes = Bytes{}.newClass(1, "CTestDerivedNode").d(3).w(0).v;
    LoadWith(bytes,
             [](CArchive& ar)
             {
                 CTestNode* read = nullptr;
                 ar >> read;
                 ASSERT_NE(read, nullptr);
                 EXPECT_EQ(read->GetRuntimeClass(), RUNTIME_CLASS(CTestDerivedNode));
                 delete read;
             });
}

TEST_F(ArchiveObjects, VersionableClassAcceptsAnySchemaAndAnswersItOncePerObject)
{
    // Schema 2 carries an extra word; the second object (class index 1)
    // carries the schema of the class record.
    const auto bytes = Bytes{}.newClass(2, "CTestVersioned").w(0xBEEF).w(0x8001).w(0xCAFE).v;
    LoadWith(bytes,
             [](CArchive& ar)
             {
                 CObject* first = ar.ReadObject(RUNTIME_CLASS(CTestVersioned));
                 CObject* second = ar.ReadObject(RUNTIME_CLASS(CTestVersioned));
                 std::unique_ptr<CObject> own1(first), own2(second);
                 auto* v1 = static_cast<CTestVersioned*>(first);
                 auto* v2 = static_cast<CTestVersioned*>(second);
                 EXPECT_EQ(v1->m_schema, 2u);
                 // The schema is answered once per object, so the repeated call gets -1. The
                 // second object, made through class index 0x8001, gets 2 afresh.
                 EXPECT_EQ(v1->m_schemaAgain, static_cast<UINT>(-1));
                 EXPECT_EQ(v1->m_extra, 0xBEEF);
                 EXPECT_EQ(v2->m_schema, 2u);
                 EXPECT_EQ(v2->m_extra, 0xCAFE);
                 // An empty buffer shows that both extra words were consumed and nothing was left
                 // over or read twice.
                 EXPECT_TRUE(ar.IsBufferEmpty());
             });
    // Schema 1 has no extra word.
    LoadWith(Bytes{}.newClass(1, "CTestVersioned").v,
             [](CArchive& ar)
             {
                 // The bytes end with the class record, so trying to read the extra word here
                 // would fail with an end of file.
                 std::unique_ptr<CObject> own(ar.ReadObject(nullptr));
                 EXPECT_EQ(static_cast<CTestVersioned*>(own.get())->m_schema, 1u);
             });
}

TEST_F(ArchiveObjects, TheVersionableFlagIsNotStored)
{
    CTestVersioned v;
    v.m_extra = 0x1234;
    EXPECT_EQ(StoreWith([&](CArchive& ar) { ar << &v; }),
              Bytes{}.newClass(3, "CTestVersioned").w(0x1234).v);
}

TEST_F(ArchiveObjects, ClassNamesOf64CharactersAreRefusedAnd63Accepted)
{
    const auto tooLong = Bytes{}.newClass(1, kName64).d(1).w(0).v;
    EXPECT_EQ(ArchiveFailure(
                  [&] { LoadWith(tooLong, [](CArchive& ar) { (void)ar.ReadObject(nullptr); }); }),
              CArchiveException::badClass);
    LoadWith(Bytes{}.newClass(1, kName63).d(1).w(0).v,
             [](CArchive& ar)
             {
                 std::unique_ptr<CObject> own(ar.ReadObject(nullptr));
                 // The 63-character name is an alias too, so the object created is a plain
                 // CTestNode.
                 EXPECT_TRUE(own->IsKindOf(RUNTIME_CLASS(CTestNode)));
             });
    // Nor is such a name ever written.
    CAbcdefghijklmnopqrstuvwxyzAbcdefghijklmnopqrstuvwxyzAbcdefghijk longNamed;
    EXPECT_EQ(ArchiveFailure([&] { StoreWith([&](CArchive& ar) { ar << &longNamed; }); }),
              CArchiveException::badClass);
}

// One row of the damage table: a label for the failure trace, the bytes to read and the
// CArchiveException cause they must produce.
struct BadInput
{
    const char* what;
    std::vector<BYTE> bytes;
    int cause;
};

TEST_F(ArchiveObjects, DamagedInputFailsWithTheMatchingCause)
{
    // Where a CTestNode record is followed by its value, the last word is read as the node's next.
    // The class is then index 1 and the node index 2, so 0x8002 asks for a class where an object
    // stands, 0x0001 asks for an object where a class stands, and 0x0003 lies past the end. After
    // the marker 0x7FFF the index is a DWORD whose top bit marks a class, so 0x80000009 is class
    // index 9.
    const BadInput cases[] = {
        {"unknown class", Bytes{}.newClass(1, "XNoSuchClass").d(1).w(0).v,
         CArchiveException::badClass},
        {"schema of a non-versionable class", Bytes{}.newClass(2, "CTestNode").d(1).w(0).v,
         CArchiveException::badSchema},
        {"class that cannot be archived", Bytes{}.newClass(0xFFFF, "CTestDynamicOnly").v,
         CArchiveException::badClass},
        {"reference before any object", Bytes{}.w(0x0005).v, CArchiveException::badIndex},
        {"class index before any class", Bytes{}.w(0x8001).v, CArchiveException::badIndex},
        {"class index zero", Bytes{}.w(0x8000).v, CArchiveException::badIndex},
        {"class index naming an object", Bytes{}.newClass(1, "CTestNode").d(1).w(0x8002).v,
         CArchiveException::badIndex},
        {"reference naming a class", Bytes{}.newClass(1, "CTestNode").d(1).w(0x0001).v,
         CArchiveException::badIndex},
        {"reference past the objects read", Bytes{}.newClass(1, "CTestNode").d(1).w(0x0003).v,
         CArchiveException::badIndex},
        {"big reference naming nothing", Bytes{}.w(0x7FFF).d(0x00010000).v,
         CArchiveException::badIndex},
        {"big class index naming nothing", Bytes{}.w(0x7FFF).d(0x80000009).v,
         CArchiveException::badIndex},
        {"object data cut short", Bytes{}.newClass(1, "CTestNode").w(1).v,
         CArchiveException::endOfFile},
        {"class name cut short", Bytes{}.w(0xFFFF).w(1).w(9).chars("CTest").v,
         CArchiveException::endOfFile},
        {"class record cut short", Bytes{}.w(0xFFFF).w(1).v, CArchiveException::endOfFile},
        {"tag cut short", Bytes{}.b(0xFF).v, CArchiveException::endOfFile},
        {"big index cut short", Bytes{}.w(0x7FFF).w(2).v, CArchiveException::endOfFile},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ArchiveFailure(
                      [&]
                      {
                          LoadWith(c.bytes,
                                   [](CArchive& ar)
                                   {
                                       // The unique_ptr takes the first object at once, so it is
                                       // freed if the second read throws.
                                       std::unique_ptr<CObject> first(ar.ReadObject(nullptr));
                                       std::unique_ptr<CObject> second(ar.ReadObject(nullptr));
                                   });
                      }),
                  c.cause);
    }
    // Whatever was created before a failure is the caller's, the one whose
    // data failed is deleted.
    EXPECT_EQ(CTestNode::s_alive, 0);
}

TEST_F(ArchiveObjects, AnObjectOfTheWrongClassIsBadClass)
{
    // A new object, then a reference to it, each asked for as a CTestNode.
    const auto bytes = Bytes{}.newClass(1, "CTestLeaf").w(0x0002).v;
    LoadWith(bytes,
             [](CArchive& ar)
             {
                 EXPECT_EQ(ArchiveFailure([&] { (void)ar.ReadObject(RUNTIME_CLASS(CTestNode)); }),
                           CArchiveException::badClass);
             });
    // Reads the leaf correctly this time, so the failure that follows comes from checking the
    // reference 0x0002 and not from the class record.
    LoadWith(bytes,
             [](CArchive& ar)
             {
                 std::unique_ptr<CObject> leaf(ar.ReadObject(RUNTIME_CLASS(CTestLeaf)));
                 CTestNode* node = nullptr;
                 EXPECT_EQ(ArchiveFailure([&] { ar >> node; }), CArchiveException::badClass);
                 EXPECT_EQ(node, nullptr);
             });
}

TEST_F(ArchiveObjects, ObjectsNestedBeyondTheStackFailAsADamagedFile)
{
    // Each node's next is a new node: nesting as deep as the file is long.
    Bytes bytes;
    // The bytes are well formed throughout and end in a null next; only the depth is at fault.
    // Each 0x8001 is met while the Serialize of the node before it is still running, so 200001
    // nodes would need as many nested reads.
    bytes.newClass(1, "CTestNode").d(0);
    for (int i = 0; i < 200000; ++i)
        bytes.w(0x8001).d(static_cast<unsigned long>(i));
    bytes.w(0);
    EXPECT_EQ(ArchiveFailure(
                  [&] { LoadWith(bytes.v, [](CArchive& ar) { (void)ar.ReadObject(nullptr); }); }),
              CArchiveException::genericException);
    // Each nesting level holds a node whose data is unfinished, and all of them must be deleted as
    // the exception passes up.
    EXPECT_EQ(CTestNode::s_alive, 0);

    // Moderate nesting reads.
    Bytes chain;
    chain.newClass(1, "CTestNode").d(0);
    // Starts at 1 because the head already carries 0, so a node's value equals its position in the
    // chain: 499 nodes here and the head make 500.
    for (int i = 1; i < 500; ++i)
        chain.w(0x8001).d(static_cast<unsigned long>(i));
    chain.w(0);
    LoadWith(chain.v,
             [](CArchive& ar)
             {
                 CTestNode* head = nullptr;
                 ar >> head;
                 int length = 0;
                 for (CTestNode* node = head; node != nullptr; ++length)
                 {
                     // Nodes do not own their next, so the loop deletes them one by one and has to
                     // fetch the pointer before its node is gone.
                     CTestNode* next = node->m_next;
                     EXPECT_EQ(node->m_value, length);
                     delete node;
                     node = next;
                 }
                 EXPECT_EQ(length, 500);
             });
}

TEST_F(ArchiveObjects, AnObjectWhoseDataFailsIsDeleted)
{
    const auto bytes = Bytes{}.newClass(1, "CTestFailing").v;
    EXPECT_EQ(ArchiveFailure(
                  [&] { LoadWith(bytes, [](CArchive& ar) { (void)ar.ReadObject(nullptr); }); }),
              CArchiveException::genericException);
    // The caller got no pointer from the failed read, so a count above 0 would mean the object had
    // leaked.
    EXPECT_EQ(CTestFailing::s_alive, 0);
}

TEST_F(ArchiveObjects, OnlySerializableClassesAreWritten)
{
    CTestDynamicOnly dynamicOnly;
    EXPECT_EQ(ArchiveFailure([&] { StoreWith([&](CArchive& ar) { ar << &dynamicOnly; }); }),
              CArchiveException::badClass);
}

TEST_F(ArchiveObjects, HandWrittenBigIndicesNameObjectsAndClasses)
{
    // Class 1, object 2; then a big reference to object 2 and a big class
    // index 1 that makes object 3.
    const auto bytes =
        Bytes{}.newClass(1, "CTestLeaf").w(0x7FFF).d(0x00000002).w(0x7FFF).d(0x80000001).v;
    // The writer would use the short words 0x0002 and 0x8001 for indices this small, but the
    // reader must accept the big form for them too.
    LoadWith(bytes,
             [](CArchive& ar)
             {
                 CObject* first = ar.ReadObject(nullptr);
                 CObject* again = ar.ReadObject(nullptr);
                 CObject* third = ar.ReadObject(nullptr);
                 std::unique_ptr<CObject> own1(first), own3(third);
                 ASSERT_NE(first, nullptr);
                 EXPECT_EQ(again, first);
                 ASSERT_NE(third, nullptr);
                 EXPECT_NE(third, first);
                 EXPECT_TRUE(third->IsKindOf(RUNTIME_CLASS(CTestLeaf)));
             });
}

TEST_F(ArchiveObjects, IndicesFrom0x7FFFOnAreWrittenInTheBigForm)
{
    // Class CTestLeaf is 1, the leaves 2 .. 0x8001.
    constexpr DWORD kLeaves = 0x8000;
    // The leaves all stay alive until the end, because the archive recognizes a repeated object by
    // its address; an address reused by a later leaf would be written as a reference.
    std::vector<std::unique_ptr<CTestLeaf>> leaves;
    for (DWORD i = 0; i < kLeaves; ++i)
        leaves.push_back(std::make_unique<CTestLeaf>());
    CTestNode lateNode(77);  // class 0x8002, object 0x8003
    CTestNode lateNode2(78); // big class index, object 0x8004

    const auto stored = StoreWith(
        [&](CArchive& ar)
        {
            for (const auto& leaf : leaves)
                ar << leaf.get();
            // Leaf i has object index i + 2. Leaf 0x7FFC is therefore 0x7FFE, the last index that
            // fits the short form, and leaf 0x7FFD is 0x7FFF, the first that does not, since that
            // word is the marker of the big form.
            ar << leaves.back().get() << leaves[0x7FFC].get() << leaves[0x7FFD].get();
            ar << &lateNode << &lateNode2;
        });

    // The leaves: one class record, then 0x7FFD objects of small class index 1.
    const size_t recordSize = 2 + 2 + 2 + 9;
    // The first leaf takes 15 bytes, its class record with a nine-character name. The other 32767
    // take a two-byte tag each, so the tail starts at 15 + 65534 = 65549.
    const size_t leavesEnd = recordSize + (kLeaves - 1) * 2;
    // Guards the iterator arithmetic below, which would run past the end of a shorter result.
    ASSERT_GT(stored.size(), leavesEnd);
    // The tag 0x8001 is stored low byte first.
    EXPECT_EQ(stored[recordSize], 0x01);
    EXPECT_EQ(stored[recordSize + 1], 0x80);
    const auto tail = std::vector<BYTE>(stored.begin() + leavesEnd, stored.end());
    // In a plain word the object index 0x8001 would read as class index 1, hence the marker and a
    // DWORD. There the class bit moves to the top of the DWORD, so class 0x8002 becomes
    // 0x80008002.
    const auto expectedTail = Bytes{}
                                  .w(0x7FFF)
                                  .d(0x8001) // the last leaf
                                  .w(0x7FFE) // leaf 0x7FFC is object 0x7FFE
                                  .w(0x7FFF)
                                  .d(0x7FFF) // leaf 0x7FFD is object 0x7FFF
                                  .newClass(1, "CTestNode")
                                  .d(77)
                                  .w(0)
                                  .w(0x7FFF)
                                  .d(0x80008002) // class index 0x8002
                                  .d(78)
                                  .w(0)
                                  .v;
    EXPECT_EQ(tail, expectedTail);

    LoadWith(stored,
             [&](CArchive& ar)
             {
                 std::vector<std::unique_ptr<CObject>> read;
                 for (DWORD i = 0; i < kLeaves; ++i)
                     read.emplace_back(ar.ReadObject(RUNTIME_CLASS(CTestLeaf)));
                 // These three reads return leaves already owned by the vector, so the pointers
                 // are only compared and not wrapped again.
                 EXPECT_EQ(ar.ReadObject(nullptr), read.back().get());
                 EXPECT_EQ(ar.ReadObject(nullptr), read[0x7FFC].get());
                 EXPECT_EQ(ar.ReadObject(nullptr), read[0x7FFD].get());
                 CTestNode* n1 = nullptr;
                 CTestNode* n2 = nullptr;
                 ar >> n1 >> n2;
                 std::unique_ptr<CTestNode> own1(n1), own2(n2);
                 ASSERT_NE(n1, nullptr);
                 ASSERT_NE(n2, nullptr);
                 EXPECT_EQ(n1->m_value, 77);
                 EXPECT_EQ(n2->m_value, 78);
             });
}

TEST_F(ArchiveObjects, ClassesCanBeWrittenAndReadAlone)
{
    const auto expected = Bytes{}.newClass(1, "CTestNode").w(0x8001).v;
    EXPECT_EQ(StoreWith(
                  [](CArchive& ar)
                  {
                      // Writing a class on its own also gives it an index: the first call writes
                      // the full record, and the second, which goes through SerializeClass, writes
                      // only 0x8001.
                      ar.WriteClass(RUNTIME_CLASS(CTestNode));
                      ar.SerializeClass(RUNTIME_CLASS(CTestNode));
                  }),
              expected);
    LoadWith(expected,
             [](CArchive& ar)
             {
                 UINT schema = 0;
                 // The requested class may be a base of the one found: CTestNode passes as a
                 // CObject. The schema comes back through the second argument.
                 EXPECT_EQ(ar.ReadClass(RUNTIME_CLASS(CObject), &schema), RUNTIME_CLASS(CTestNode));
                 EXPECT_EQ(schema, 1u);
                 EXPECT_EQ(ar.ReadClass(), RUNTIME_CLASS(CTestNode));
             });
}

TEST_F(ArchiveObjects, MappedObjectsAreWrittenAsReferences)
{
    CTestNode mapped(1);
    EXPECT_EQ(StoreWith(
                  [&](CArchive& ar)
                  {
                      // Mapping writes nothing but gives the object index 1, so storing it
                      // afterwards yields only that reference, without class record or data. A
                      // reader has to map its own counterpart at the same point for the indices to
                      // agree.
                      ar.MapObject(&mapped);
                      ar << &mapped;
                  }),
              Bytes{}.w(0x0001).v);
}

} // namespace
