#include "framework/DeepDelList.h"

#include "framework/Collections.h"
#include "tests/support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace
{

// Counts its own destructions, so a test sees what the list deleted.
struct Tracked
{
    Tracked(int& deletedCount, int valueIn) : deleted(deletedCount), value(valueIn) {}
    ~Tracked() { ++deleted; }
    int& deleted;
    int value;
};

// A stored element that counts the destructions of its class, as the
// archive makes the objects a list reads.
class CDeepDelItem : public CObject
{
    DECLARE_SERIAL(CDeepDelItem)

public:
    CDeepDelItem() = default;
    explicit CDeepDelItem(int v) : value(v) {}
    ~CDeepDelItem() override { ++destroyed; }
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << value;
        else
            ar >> value;
    }

    static inline int destroyed = 0;
    int value = 0;
};

IMPLEMENT_SERIAL(CDeepDelItem, CObject, 1)

// Another stored class, which a list of CDeepDelItem must not take.
class CDeepDelOther : public CObject
{
    DECLARE_SERIAL(CDeepDelOther)

public:
    void Serialize(CArchive&) override {}
};

IMPLEMENT_SERIAL(CDeepDelOther, CObject, 1)

using Bytes = std::vector<std::uint8_t>;

Bytes Cat(std::initializer_list<Bytes> runs)
{
    Bytes out;
    for (const Bytes& run : runs)
        out.insert(out.end(), run.begin(), run.end());
    return out;
}

Bytes Text(const char* text)
{
    return Bytes(text, text + std::strlen(text));
}

// New-class tag, schema 1, the name's length and the name.
Bytes ClassRecord(const char* name)
{
    return Cat(
        {{0xFF, 0xFF, 0x01, 0x00, static_cast<std::uint8_t>(std::strlen(name)), 0x00}, Text(name)});
}

Bytes Int(int value)
{
    const auto v = static_cast<unsigned>(value);
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

using ItemList = CDeepDelTypedPtrList<CObList, CDeepDelItem*>;

// Empties and destroys either kind of list, whose elements are added in
// every way the list offers.
template <class BASE>
void ExpectDeletionOnClearAndDestruction()
{
    CDeepDelItem::destroyed = 0;
    {
        CDeepDelTypedPtrList<BASE, CDeepDelItem*> list;
        list.AddTail(new CDeepDelItem(1));
        list.AddHead(new CDeepDelItem(2));
        list.AddTailOwned(std::make_unique<CDeepDelItem>(3));
        list.RemoveAll();
        EXPECT_TRUE(list.IsEmpty());
        EXPECT_EQ(CDeepDelItem::destroyed, 3);

        list.AddHeadOwned(std::make_unique<CDeepDelItem>(4));
        list.AddTail(new CDeepDelItem(5));
        // Taking one out hands it over undeleted.
        const std::unique_ptr<CDeepDelItem> head(list.RemoveHead());
        EXPECT_EQ(head->value, 4);
        EXPECT_EQ(CDeepDelItem::destroyed, 3);
    }
    // The list deleted what it held; the element taken out goes with head.
    EXPECT_EQ(CDeepDelItem::destroyed, 5);
}

class DeepDelTypedPtrListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kst::RegisterCollectionClasses();
        CRuntimeClass::Register({RUNTIME_CLASS(CDeepDelItem), RUNTIME_CLASS(CDeepDelOther)});
        CDeepDelItem::destroyed = 0;
    }
};

} // namespace

TEST_F(DeepDelTypedPtrListTest, DeletesItsElementsWhenEmptiedAndWhenDestroyed)
{
    {
        SCOPED_TRACE("over the pointer list");
        ExpectDeletionOnClearAndDestruction<CPtrList>();
    }
    {
        SCOPED_TRACE("over the object list");
        ExpectDeletionOnClearAndDestruction<CObList>();
    }
}

// Stored as the object list is: the count, then each element's object
// record; the second element of the class refers to the class record.
TEST_F(DeepDelTypedPtrListTest, StoresItsElementsAsObjectRecordsAndReadsThemBackOwned)
{
    const Bytes expected =
        Cat({{0x02, 0x00}, ClassRecord("CDeepDelItem"), Int(0x2A), {0x01, 0x80}, Int(-7)});
    {
        ItemList list;
        list.AddTail(new CDeepDelItem(0x2A));
        list.AddTail(new CDeepDelItem(-7));
        EXPECT_EQ(kst::testdoc::StoreWith([&](CArchive& ar) { list.Serialize(ar); }), expected);
    }
    ASSERT_EQ(CDeepDelItem::destroyed, 2);

    {
        ItemList loaded;
        loaded.AddTail(new CDeepDelItem(1));
        kst::testdoc::LoadWith(expected, [&](CArchive& ar) { loaded.Serialize(ar); });
        // Loading appends after what the list held.
        ASSERT_EQ(loaded.GetCount(), 3);
        POSITION position = loaded.GetHeadPosition();
        EXPECT_EQ(loaded.GetNext(position)->value, 1);
        EXPECT_EQ(loaded.GetNext(position)->value, 0x2A);
        EXPECT_EQ(loaded.GetNext(position)->value, -7);
        EXPECT_EQ(CDeepDelItem::destroyed, 2);
    }
    EXPECT_EQ(CDeepDelItem::destroyed, 5);
}

// A record the list could not own safely ends the load with the archive
// exception; what was read before it stays the list's and is deleted once.
TEST_F(DeepDelTypedPtrListTest, RefusesRecordsItCouldNotOwn)
{
    const Bytes first = Cat({ClassRecord("CDeepDelItem"), Int(1)});
    struct Case
    {
        const char* name;
        Bytes bytes;
        int cause;
        int itemsRead;
    };
    const Case cases[] = {
        {"a null record", Cat({{0x02, 0x00}, first, {0x00, 0x00}}), CArchiveException::badIndex, 1},
        // Object index 2: the first element, once more.
        {"the same element twice", Cat({{0x02, 0x00}, first, {0x02, 0x00}}),
         CArchiveException::badIndex, 1},
        {"an object of another class", Cat({{0x01, 0x00}, ClassRecord("CDeepDelOther")}),
         CArchiveException::badClass, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CDeepDelItem::destroyed = 0;
        std::optional<int> cause;
        INT_PTR held = -1;
        {
            ItemList list;
            cause = kst::testdoc::ArchiveFailure(
                [&]
                { kst::testdoc::LoadWith(c.bytes, [&](CArchive& ar) { list.Serialize(ar); }); });
            held = list.GetCount();
        }
        EXPECT_EQ(cause, c.cause);
        EXPECT_EQ(held, c.itemsRead);
        EXPECT_EQ(CDeepDelItem::destroyed, c.itemsRead);
    }
}

// A record that refers to an element of another list read before: both
// lists would delete it. The second list refuses it, and the element is
// deleted once, by the list that read it.
TEST_F(DeepDelTypedPtrListTest, RefusesAnElementAnotherListOwns)
{
    // Object index 2: the first list's element.
    const Bytes bytes =
        Cat({{0x01, 0x00}, ClassRecord("CDeepDelItem"), Int(1), {0x01, 0x00}, {0x02, 0x00}});
    std::optional<int> cause;
    INT_PTR firstHeld = -1;
    INT_PTR secondHeld = -1;
    {
        ItemList first;
        ItemList second;
        cause = kst::testdoc::ArchiveFailure(
            [&]
            {
                kst::testdoc::LoadWith(bytes,
                                       [&](CArchive& ar)
                                       {
                                           first.Serialize(ar);
                                           second.Serialize(ar);
                                       });
            });
        firstHeld = first.GetCount();
        secondHeld = second.GetCount();
    }
    EXPECT_EQ(cause, CArchiveException::badIndex);
    EXPECT_EQ(firstHeld, 1);
    EXPECT_EQ(secondHeld, 0);
    EXPECT_EQ(CDeepDelItem::destroyed, 1);
}

// Addresses mean nothing in another process.
TEST_F(DeepDelTypedPtrListTest, APointerListIsNotStored)
{
    CDeepDelTypedPtrList<CPtrList, CDeepDelItem*> list;
    list.AddTail(new CDeepDelItem(1));
    bool refused = false;
    try
    {
        static_cast<void>(kst::testdoc::StoreWith([&](CArchive& ar) { list.Serialize(ar); }));
    }
    catch (CException* e)
    {
        refused = true;
        e->Delete();
    }
    EXPECT_TRUE(refused);
}

TEST(DeepDelList, DeletesItsElementsWhenEmptiedAndWhenDestroyed)
{
    int deleted = 0;
    {
        CDeepDelList<Tracked*> list;
        for (int i = 0; i < 3; ++i)
            list.AddTail(new Tracked(deleted, i));
        list.RemoveAll();
        EXPECT_TRUE(list.IsEmpty());
        EXPECT_EQ(deleted, 3);

        list.AddTailOwned(std::make_unique<Tracked>(deleted, 3));
        list.AddHead(new Tracked(deleted, 4));
        EXPECT_EQ(deleted, 3);
    }
    EXPECT_EQ(deleted, 5);
}

TEST(DeepDelList, RemovingOneElementHandsItToTheCaller)
{
    int deleted = 0;
    CDeepDelList<Tracked*> list;
    list.AddTail(new Tracked(deleted, 1));
    list.AddTail(new Tracked(deleted, 2));

    const std::unique_ptr<Tracked> tail(list.RemoveTail());
    EXPECT_EQ(tail->value, 2);
    EXPECT_EQ(deleted, 0);
    list.RemoveAll();
    EXPECT_EQ(deleted, 1);
}

TEST(DeepDelList, PolicyNamesWhatIsDeleted)
{
    struct Case
    {
        const char* name;
        bool deleting;
        bool skipOdd;
        int expectedDeleted;
    };
    const Case cases[] = {
        {"every element", true, false, 4},
        {"target null for odd values", true, true, 2},
        {"deletion switched off", false, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int deleted = 0;
        Tracked* elements[4] = {};
        {
            CDeepDelList<Tracked*> list(
                [&](Tracked* element)
                { return c.skipOdd && element->value % 2 != 0 ? nullptr : element; },
                [&] { return c.deleting; });
            for (int i = 0; i < 4; ++i)
                list.AddTail(elements[i] = new Tracked(deleted, i));
        }
        EXPECT_EQ(deleted, c.expectedDeleted);
        // What the list left alone is still the caller's.
        for (int i = 0; i < 4; ++i)
        {
            if (!c.deleting || (c.skipOdd && i % 2 != 0))
                delete elements[i];
        }
    }
}
