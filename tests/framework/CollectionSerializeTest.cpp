/*
 * Fixes the stored form of arrays, lists and maps byte by byte, and loads those bytes into fresh
 * or partly filled collections. Expected data is mostly joined by Cat from Run pieces, while
 * Store, Load and LoadFailure run a Serialize call against a byte vector and hand back its bytes
 * or its failure cause. The fixture registers the collection classes and CCollTestItem before each
 * test, because objects are found by class name when they are loaded. Objects created by a load
 * belong to the test, which deletes each of them once even when a collection refers to it twice.
 */
#include "framework/Archive.h"
#include "framework/Collections.h"
#include "framework/MemFile.h"
#include "framework/Types.h"
#include "tests/support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace
{

using Bytes = std::vector<BYTE>;

// Concatenates byte runs; a string literal stands for its characters.
struct Run
{
    // A braced list of numbers selects this constructor, and each number is cut down to one byte.
    Run(std::initializer_list<int> bytes)
    {
        for (int b : bytes)
            data.push_back(static_cast<BYTE>(b));
    }
    // The terminating NUL is left out, and an embedded one would end the run, so zero bytes have
    // to be given as numbers.
    Run(const char* text) : data(text, text + std::strlen(text)) {}
    Run(Bytes bytes) : data(std::move(bytes)) {}
    Bytes data;
};

Bytes Cat(std::initializer_list<Run> runs)
{
    Bytes out;
    for (const Run& r : runs)
        out.insert(out.end(), r.data.begin(), r.data.end());
    return out;
}

Bytes Store(const std::function<void(CArchive&)>& write)
{
    return kst::testdoc::StoreWith(write);
}

void Load(const Bytes& bytes, const std::function<void(CArchive&)>& read)
{
    kst::testdoc::LoadWith(bytes, read);
}

// The archive exception cause of a load, or -1 when it succeeds.
int LoadFailure(const Bytes& bytes, const std::function<void(CArchive&)>& read)
{
    try
    {
        Load(bytes, read);
    }
    catch (CArchiveException* e)
    {
        // The cause has to be copied out first, because Delete may free the exception.
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

class CCollTestItem : public CObject
{
    DECLARE_SERIAL(CCollTestItem)

public:
    // Loading creates the object through the default constructor and then lets Serialize fill it
    // in.
    CCollTestItem() = default;
    explicit CCollTestItem(int v) : value(v) {}
    void Serialize(CArchive& ar) override
    {
        // The value is all that is written, so each new object adds exactly four bytes after its
        // class data.
        if (ar.IsStoring())
            ar << value;
        else
            ar >> value;
    }
    int value = 0;
};

// The schema number 1 is written into the class record, so a change here also changes the expected
// bytes of the object tests.
IMPLEMENT_SERIAL(CCollTestItem, CObject, 1)

// The class record of CCollTestItem: new-class tag, schema 1, the name.
const Run kItemClass = Cat({{0xFF, 0xFF, 0x01, 0x00, 0x0D, 0x00}, "CCollTestItem"});

class CollectionSerializeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This runs before every test, so both registrations must tolerate being repeated.
        kst::RegisterCollectionClasses();
        CRuntimeClass::Register(RUNTIME_CLASS(CCollTestItem));
    }
};

TEST_F(CollectionSerializeTest, StringArrayIsCountThenStrings)
{
    const Bytes expected = Cat({{0x02, 0x00, 0x02}, "ab", {0x01}, "c"});
    CStringArray a;
    a.Add("ab");
    a.Add("c");
    EXPECT_EQ(Store([&](CArchive& ar) { a.Serialize(ar); }), expected);

    CStringArray b;
    // Loading an array replaces what it held: the size is 2 afterwards and not 3.
    b.Add("left over");
    Load(expected, [&](CArchive& ar) { b.Serialize(ar); });
    ASSERT_EQ(b.GetSize(), 2);
    EXPECT_EQ(b[0], "ab");
    EXPECT_EQ(b[1], "c");
}

template <class ARRAY, class VALUE>
void ExpectRawRoundTrip(std::initializer_list<VALUE> values, const Bytes& expected)
{
    ARRAY a;
    for (const VALUE& v : values)
        a.Add(v);
    EXPECT_EQ(Store([&](CArchive& ar) { a.Serialize(ar); }), expected)
        << a.GetRuntimeClass()->m_lpszClassName;
    ARRAY b;
    Load(expected, [&](CArchive& ar) { b.Serialize(ar); });
    // The sizes must agree before the loop, which indexes b by the size of a.
    ASSERT_EQ(b.GetSize(), a.GetSize());
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        EXPECT_TRUE(b[i] == a[i]) << i;
}

TEST_F(CollectionSerializeTest, PlainValueArraysAreCountThenRawBytes)
{
    // Plain values follow the count with no tag or length of their own. A CPoint is eight bytes,
    // and an empty array is just the two zero bytes of its count.
    ExpectRawRoundTrip<CByteArray, BYTE>({1, 0xFF}, {0x02, 0x00, 0x01, 0xFF});
    ExpectRawRoundTrip<CWordArray, WORD>({0x1234}, {0x01, 0x00, 0x34, 0x12});
    ExpectRawRoundTrip<CDWordArray, DWORD>(
        {1, 0x12345678}, {0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x78, 0x56, 0x34, 0x12});
    ExpectRawRoundTrip<CUIntArray, UINT>({0xA0B0C0D0u}, {0x01, 0x00, 0xD0, 0xC0, 0xB0, 0xA0});
    ExpectRawRoundTrip<CArray<CPoint, CPoint>, CPoint>(
        {CPoint(1, -1)}, {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF});
    ExpectRawRoundTrip<CArray<double>, double>({}, {0x00, 0x00});
}

TEST_F(CollectionSerializeTest, ObjectArrayWritesARepeatAsAReference)
{
    CCollTestItem first(0x2A);
    CCollTestItem second(7);
    // Class 1, object 2; the second object of the class is object 3.
    const Bytes expected = Cat({{0x04, 0x00},
                                kItemClass,
                                {0x2A, 0x00, 0x00, 0x00},
                                {0x02, 0x00},
                                {0x01, 0x80, 0x07, 0x00, 0x00, 0x00},
                                {0x00, 0x00}});
    // The first element carries the class record and its value. The repeat is only the WORD 2, the
    // number of that object. The third starts with 0x8001, the class flag 0x8000 plus class number
    // 1, and then the value 7. The null pointer is the WORD 0.
    CObArray a;
    a.Add(&first);
    a.Add(&first);
    a.Add(&second);
    a.Add(nullptr);
    EXPECT_EQ(Store([&](CArchive& ar) { a.Serialize(ar); }), expected);

    CTypedPtrArray<CObArray, CCollTestItem*> b;
    Load(expected, [&](CArchive& ar) { b.Serialize(ar); });
    ASSERT_EQ(b.GetSize(), 4);
    ASSERT_NE(b[0], nullptr);
    EXPECT_EQ(b[0], b[1]);
    EXPECT_EQ(b[0]->value, 0x2A);
    EXPECT_EQ(b[2]->value, 7);
    EXPECT_EQ(b[3], nullptr);
    // The first two elements are one object, so deleting all of them would free it twice.
    delete b[0];
    delete b[2];
}

TEST_F(CollectionSerializeTest, LargeCountsUseTheEscapedForm)
{
    struct Case
    {
        INT_PTR count;
        Bytes prefix;
    };
    // 0xFFFF is the escape itself and cannot stand for a count in the short form. 70000 is
    // 0x00011170, stored as 70 11 01 00 after the escape.
    const Case cases[] = {
        {0xFFFE, {0xFE, 0xFF}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases)
    {
        CByteArray a;
        a.SetSize(c.count);
        for (INT_PTR i = 0; i < c.count; ++i)
            a[i] = static_cast<BYTE>(i * 7);
        const Bytes stored = Store([&](CArchive& ar) { a.Serialize(ar); });
        // The test stops here on a wrong size, since the comparison below relies on the prefix
        // being there.
        ASSERT_EQ(stored.size(), c.prefix.size() + c.count) << c.count;
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), stored.begin())) << c.count;
        // For 70000 elements the last byte is 69999 * 7 = 489993, modulo 256, which is 9.
        EXPECT_EQ(stored.back(), static_cast<BYTE>((c.count - 1) * 7)) << c.count;

        CByteArray b;
        Load(stored, [&](CArchive& ar) { b.Serialize(ar); });
        ASSERT_EQ(b.GetSize(), c.count);
        EXPECT_EQ(std::memcmp(a.GetData(), b.GetData(), c.count), 0) << c.count;
    }
}

TEST_F(CollectionSerializeTest, ShortOrForgedDataFailsWithEndOfFile)
{
    // These targets must outlive the table, which refers to them. Some are used by several rows,
    // and a failed load may leave elements behind, so only the failure cause is compared.
    CDWordArray dwords;
    CByteArray bytes;
    CStringArray strings;
    CObList objects;
    CStringList stringList;
    CMapStringToString stringMap;
    CMapStringToOb objectMap;
    struct Case
    {
        const char* name;
        Bytes bytes;
        // Serialize is virtual, so one reference type serves arrays, lists and maps.
        CObject& target;
    };
    // The rows end the data at different depths: in the count, between elements, in a string and
    // after a class record. The forged dword count is 0x7FFFFFFF with four bytes behind it. In the
    // row with two objects, the first is a complete null reference and the second has no tag at
    // all.
    const Case cases[] = {
        {"half a count", {0x05}, dwords},
        {"escaped count cut short", {0xFF, 0xFF, 0x70, 0x11}, dwords},
        {"three dwords, two present", Cat({{0x03, 0x00}, {1, 0, 0, 0, 2, 0, 0, 0}}), dwords},
        {"forged huge count", Cat({{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, {1, 0, 0, 0}}), dwords},
        {"sixteen bytes, fifteen present", Cat({{0x10, 0x00}, "fifteen bytes.."}), bytes},
        {"two strings, one present", Cat({{0x02, 0x00, 0x01}, "x"}), strings},
        {"forged string count", Cat({{0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x0F, 0x01}, "x"}), strings},
        {"string list cut in a string", Cat({{0x01, 0x00, 0x05}, "abc"}), stringList},
        {"two objects, one present", {0x02, 0x00, 0x00, 0x00}, objects},
        {"pair without a value", Cat({{0x01, 0x00, 0x01}, "k"}), stringMap},
        {"object map cut in the object", Cat({{0x01, 0x00, 0x01}, "k", kItemClass}), objectMap},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(LoadFailure(c.bytes, [&](CArchive& ar) { c.target.Serialize(ar); }),
                  CArchiveException::endOfFile)
            << c.name;
    }
}

TEST_F(CollectionSerializeTest, ListsAreCountThenElementsAndLoadingAppends)
{
    CCollTestItem item(5);
    // The same item is added twice, so the second entry is only the reference 02 00.
    const Bytes objectBytes =
        Cat({{0x02, 0x00}, kItemClass, {0x05, 0x00, 0x00, 0x00}, {0x02, 0x00}});
    CObList objects;
    objects.AddTail(&item);
    objects.AddTail(&item);
    EXPECT_EQ(Store([&](CArchive& ar) { objects.Serialize(ar); }), objectBytes);
    CTypedPtrList<CObList, CCollTestItem*> loadedObjects;
    Load(objectBytes, [&](CArchive& ar) { loadedObjects.Serialize(ar); });
    ASSERT_EQ(loadedObjects.GetCount(), 2);
    EXPECT_EQ(loadedObjects.GetHead(), loadedObjects.GetTail());
    EXPECT_EQ(loadedObjects.GetHead()->value, 5);
    // Head and tail are the same object, so one delete frees everything that the load created.
    delete loadedObjects.GetHead();

    // An empty string is stored as the single length byte 0 and still counts as an element.
    const Bytes stringBytes = Cat({{0x02, 0x00, 0x02}, "ab", {0x00}});
    CStringList strings;
    strings.AddTail("ab");
    strings.AddTail("");
    EXPECT_EQ(Store([&](CArchive& ar) { strings.Serialize(ar); }), stringBytes);
    CStringList loadedStrings;
    loadedStrings.AddTail("kept");
    Load(stringBytes, [&](CArchive& ar) { loadedStrings.Serialize(ar); });
    // Lists keep what they held: one old element and two loaded ones make three, and the loaded
    // ones start at index 1.
    ASSERT_EQ(loadedStrings.GetCount(), 3);
    EXPECT_EQ(loadedStrings.GetHead(), "kept");
    EXPECT_EQ(loadedStrings.GetAt(loadedStrings.FindIndex(1)), "ab");

    const Bytes intBytes = {0x02, 0x00, 0x05, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    CList<int, int> ints;
    ints.AddTail(5);
    ints.AddTail(-1);
    EXPECT_EQ(Store([&](CArchive& ar) { ints.Serialize(ar); }), intBytes);
    CList<int, int> loadedInts;
    Load(intBytes, [&](CArchive& ar) { loadedInts.Serialize(ar); });
    EXPECT_EQ(loadedInts.GetTail(), -1);
}

TEST_F(CollectionSerializeTest, MapsAreCountThenKeyAndValueOfEachPair)
{
    // The comparison depends on the map visiting k1 before k2. Another hash or bucket order would
    // change these bytes even though the map would mean the same.
    const Bytes stringBytes =
        Cat({{0x02, 0x00, 0x02}, "k1", {0x02}, "v1", {0x02}, "k2", {0x02}, "v2"});
    CMapStringToString strings;
    strings.SetAt("k1", "v1");
    strings.SetAt("k2", "v2");
    EXPECT_EQ(Store([&](CArchive& ar) { strings.Serialize(ar); }), stringBytes);
    CMapStringToString loadedStrings;
    Load(stringBytes, [&](CArchive& ar) { loadedStrings.Serialize(ar); });
    CString value;
    EXPECT_EQ(loadedStrings.GetCount(), 2);
    EXPECT_TRUE(loadedStrings.Lookup("k2", value));
    EXPECT_EQ(value, "v2");

    CCollTestItem item(9);
    const Bytes objectBytes = Cat({{0x01, 0x00, 0x01}, "a", kItemClass, {0x09, 0x00, 0x00, 0x00}});
    CMapStringToOb objects;
    objects.SetAt("a", &item);
    EXPECT_EQ(Store([&](CArchive& ar) { objects.Serialize(ar); }), objectBytes);
    CTypedPtrMap<CMapStringToOb, CString, CCollTestItem*> loadedObjects;
    Load(objectBytes, [&](CArchive& ar) { loadedObjects.Serialize(ar); });
    CCollTestItem* loaded = nullptr;
    ASSERT_TRUE(loadedObjects.Lookup("a", loaded));
    EXPECT_EQ(loaded->value, 9);
    // The map holds only a pointer, so the loaded object has to be freed by hand.
    delete loaded;

    // The WORD key and the DWORD value follow each other without padding, so the pair takes six
    // bytes after the two of the count.
    const Bytes plainBytes = {0x01, 0x00, 0x07, 0x00, 0x04, 0x03, 0x02, 0x01};
    CMap<WORD, WORD, DWORD, DWORD> plain;
    plain[7] = 0x01020304;
    EXPECT_EQ(Store([&](CArchive& ar) { plain.Serialize(ar); }), plainBytes);
    CMap<WORD, WORD, DWORD, DWORD> loadedPlain;
    Load(plainBytes, [&](CArchive& ar) { loadedPlain.Serialize(ar); });
    // The index operator adds a missing key, so a pair lost in loading would show as a wrong value
    // and not as a failed lookup.
    EXPECT_EQ(loadedPlain[7], 0x01020304u);
}

TEST_F(CollectionSerializeTest, PointerCollectionsRefuseToSerialize)
{
    int x = 0;
    CPtrArray array;
    array.Add(&x);
    CPtrList list;
    list.AddTail(&x);
    CMapPtrToPtr map;
    map[&x] = &x;
    // The three collections share only their base class, and each holds an entry, so the refusal
    // is not tested on an empty collection.
    for (CObject* c : std::initializer_list<CObject*>{&array, &list, &map})
    {
        bool refused = false;
        try
        {
            Store([&](CArchive& ar) { c->Serialize(ar); });
        }
        catch (CNotSupportedException* e)
        {
            e->Delete();
            refused = true;
        }
        EXPECT_TRUE(refused) << c->GetRuntimeClass()->m_lpszClassName;
    }
}

TEST_F(CollectionSerializeTest, CollectionsAreReadAsObjectsByClassName)
{
    // The class record has schema 0 and the name length 0x0C, which is 12. The array's own count
    // and strings follow directly after the name.
    const Bytes expected =
        Cat({{0xFF, 0xFF, 0x00, 0x00, 0x0C, 0x00}, "CStringArray", {0x01, 0x00, 0x01}, "x"});
    CStringArray a;
    a.Add("x");
    EXPECT_EQ(Store([&](CArchive& ar) { ar << &a; }), expected);

    CObject* loaded = nullptr;
    // The class is created from its name in the data, and the class passed here states what the
    // caller expects to get.
    Load(expected, [&](CArchive& ar) { loaded = ar.ReadObject(RUNTIME_CLASS(CStringArray)); });
    ASSERT_NE(loaded, nullptr);
    auto* strings = static_cast<CStringArray*>(loaded);
    EXPECT_TRUE(loaded->IsKindOf(RUNTIME_CLASS(CStringArray)));
    ASSERT_EQ(strings->GetSize(), 1);
    EXPECT_EQ((*strings)[0], "x");
    // Deleting through the base pointer works because CObject has a virtual destructor.
    delete loaded;
}

} // namespace
