/*
 * Exercises the array classes by editing small arrays and comparing their whole contents, then
 * checks growth, element lifetime, ownership and run-time class data. In the integer tables each
 * row starts from a fresh array that Fill loads and Values copies out again, so rows cannot
 * influence one another. Bad arguments must throw and leave the contents as they were. Lifetimes
 * are followed through the static counter of Tracked, which has to be back at zero once the arrays
 * and temporaries are gone.
 */
#include "framework/Array.h"
#include "framework/TypedPtr.h"
#include "tests/framework/CollectionTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{

using IntArray = CArray<int, int>;

std::vector<int> Values(const IntArray& a)
{
    // An empty array may return a null data pointer; null plus zero is a valid range end, so the
    // result is then an empty vector.
    return std::vector<int>(a.GetData(), a.GetData() + a.GetSize());
}

void Fill(IntArray& a, const std::vector<int>& values)
{
    a.RemoveAll();
    for (int v : values)
        a.Add(v);
}

// Counts live instances, so that a missed or doubled destruction shows.
struct Tracked
{
    static inline int live = 0;
    Tracked() : value(-1) { ++live; }
    Tracked(int v) : value(v) { ++live; }
    // The declared copy constructor suppresses an implicit move constructor, so moved elements are
    // counted here as well. Assignment creates no object and leaves the counter alone.
    Tracked(const Tracked& o) : value(o.value) { ++live; }
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() { --live; }
    bool operator==(const Tracked& o) const { return value == o.value; }
    int value;
};

// The edit runs on an array of 0, 1, 2, 3, and expected is the complete array afterwards.
struct EditCase
{
    const char* name;
    std::function<void(IntArray&)> edit;
    std::vector<int> expected;
};

TEST(ArrayTest, InsertAndRemoveAtTheEdges)
{
    // Inserting past the end first fills the gap: InsertAt(6, 9, 2) on four elements sets 4 and 5
    // to zero and puts 9 at 6 and 7. When an array is inserted into itself at 2, its old contents
    // must be used, giving 0, 1, then 0 to 3, then 2, 3. Removing no elements at the index equal
    // to the size is allowed.
    const EditCase cases[] = {
        {"insert at head", [](IntArray& a) { a.InsertAt(0, 9); }, {9, 0, 1, 2, 3}},
        {"insert at end", [](IntArray& a) { a.InsertAt(4, 9); }, {0, 1, 2, 3, 9}},
        {"insert past end zero-fills the gap",
         [](IntArray& a) { a.InsertAt(6, 9, 2); },
         {0, 1, 2, 3, 0, 0, 9, 9}},
        {"insert several in the middle",
         [](IntArray& a) { a.InsertAt(2, 7, 3); },
         {0, 1, 7, 7, 7, 2, 3}},
        {"insert an array",
         [](IntArray& a)
         {
             IntArray b;
             Fill(b, {5, 6});
             a.InsertAt(1, &b);
         },
         {0, 5, 6, 1, 2, 3}},
        {"insert itself", [](IntArray& a) { a.InsertAt(2, &a); }, {0, 1, 0, 1, 2, 3, 2, 3}},
        {"remove head", [](IntArray& a) { a.RemoveAt(0); }, {1, 2, 3}},
        {"remove tail", [](IntArray& a) { a.RemoveAt(3); }, {0, 1, 2}},
        {"remove middle run", [](IntArray& a) { a.RemoveAt(1, 2); }, {0, 3}},
        {"remove everything", [](IntArray& a) { a.RemoveAt(0, 4); }, {}},
        {"remove none", [](IntArray& a) { a.RemoveAt(4, 0); }, {0, 1, 2, 3}},
        {"set at grow past end", [](IntArray& a) { a.SetAtGrow(5, 9); }, {0, 1, 2, 3, 0, 9}},
        {"set at grow inside", [](IntArray& a) { a.SetAtGrow(1, 9); }, {0, 9, 2, 3}},
        {"append itself", [](IntArray& a) { EXPECT_EQ(a.Append(a), 4); }, {0, 1, 2, 3, 0, 1, 2, 3}},
        {"copy replaces",
         [](IntArray& a)
         {
             IntArray b;
             Fill(b, {8});
             a.Copy(b);
         },
         {8}},
        {"grow by SetSize zero-fills", [](IntArray& a) { a.SetSize(6); }, {0, 1, 2, 3, 0, 0}},
        {"shrink by SetSize keeps the front", [](IntArray& a) { a.SetSize(2); }, {0, 1}},
    };
    for (const EditCase& c : cases)
    {
        IntArray a;
        Fill(a, {0, 1, 2, 3});
        c.edit(a);
        EXPECT_EQ(Values(a), c.expected) << c.name;
        // This holds for the emptied array too, where the upper bound is -1.
        EXPECT_EQ(a.GetUpperBound(), a.GetSize() - 1) << c.name;
    }
}

TEST(ArrayTest, BadIndicesThrowAndLeaveTheArrayAlone)
{
    // The array has three elements, so 3 is the first bad index. RemoveAt(2, 2) starts at a valid
    // index but would end at 4. InsertAt refuses a count of zero, although RemoveAt accepts one.
    const std::pair<const char*, std::function<void(IntArray&)>> cases[] = {
        {"GetAt -1", [](IntArray& a) { (void)a.GetAt(-1); }},
        {"GetAt size", [](IntArray& a) { (void)a.GetAt(3); }},
        {"operator[] size", [](IntArray& a) { (void)a[3]; }},
        {"const ElementAt size", [](IntArray& a) { (void)std::as_const(a).ElementAt(3); }},
        {"SetAt size", [](IntArray& a) { a.SetAt(3, 9); }},
        {"SetAtGrow -1", [](IntArray& a) { a.SetAtGrow(-1, 9); }},
        {"InsertAt -1", [](IntArray& a) { a.InsertAt(-1, 9); }},
        {"InsertAt count 0", [](IntArray& a) { a.InsertAt(0, 9, 0); }},
        {"InsertAt null array",
         [](IntArray& a) { a.InsertAt(0, static_cast<IntArray*>(nullptr)); }},
        {"RemoveAt size", [](IntArray& a) { a.RemoveAt(3); }},
        {"RemoveAt run past end", [](IntArray& a) { a.RemoveAt(2, 2); }},
        {"RemoveAt -1", [](IntArray& a) { a.RemoveAt(-1); }},
        {"RemoveAt negative count", [](IntArray& a) { a.RemoveAt(0, -1); }},
        {"SetSize -1", [](IntArray& a) { a.SetSize(-1); }},
        {"SetSize bad grow-by", [](IntArray& a) { a.SetSize(1, -2); }},
    };
    for (const auto& [name, action] : cases)
    {
        IntArray a;
        Fill(a, {1, 2, 3});
        EXPECT_TRUE(ThrowsInvalidArg([&] { action(a); })) << name;
        // Arguments have to be checked before any element is moved or the size is changed.
        EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 3})) << name;
    }
    IntArray empty;
    EXPECT_TRUE(ThrowsInvalidArg([&] { (void)empty[0]; }));
}

TEST(ArrayTest, ImpossibleSizeIsAMemoryException)
{
    // Beyond what an address space holds, and merely more than the heap gives.
    for (INT_PTR size : {PTRDIFF_MAX / 2, PTRDIFF_MAX / 8})
    {
        // With four-byte elements in a 64-bit build, the first size comes to almost 2^64 bytes and
        // the second to almost 2^62.
        IntArray a;
        a.Add(1);
        bool thrown = false;
        try
        {
            a.SetSize(size);
        }
        catch (CMemoryException* e)
        {
            e->Delete();
            thrown = true;
        }
        EXPECT_TRUE(thrown) << size;
        // The old buffer may be given up only after the new one has been obtained, or the element
        // would be lost with the failed request.
        EXPECT_EQ(Values(a), std::vector<int>{1});
    }
}

TEST(ArrayTest, AddReallocatesGeometrically)
{
    // A fixed growth step would reallocate thousands of times here.
    for (INT_PTR growBy : {INT_PTR{0}, INT_PTR{1}, INT_PTR{16}})
    {
        IntArray a;
        a.SetSize(0, growBy);
        // The set counts distinct addresses, so a buffer that returns to an earlier address is
        // counted once.
        std::set<const int*> buffers;
        for (int i = 0; i < 200000; ++i)
        {
            a.Add(i);
            buffers.insert(a.GetData());
        }
        // Growing by half each time reaches 200000 in about 30 steps, well within the limit, while
        // a fixed step of 16 would need 12500.
        EXPECT_LT(buffers.size(), 60u) << "grow-by " << growBy;
        EXPECT_EQ(a[199999], 199999);
    }
}

TEST(ArrayTest, SetSizeAndFreeExtraKeepTheElements)
{
    IntArray a;
    a.SetSize(3, 100);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 0, 0}));
    a[1] = 5;
    a.SetSize(50);
    EXPECT_EQ(a.GetSize(), 50);
    EXPECT_EQ(a[1], 5);
    EXPECT_EQ(a[49], 0);
    a.SetSize(2);
    a.FreeExtra();
    EXPECT_EQ(Values(a), (std::vector<int>{0, 5}));
    a.SetSize(0);
    // Size zero releases the buffer altogether; it does not merely mark it as unused.
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_TRUE(a.IsEmpty());
}

TEST(ArrayTest, StringElementsSurviveMovesAndShifts)
{
    CStringArray a;
    a.Add("alpha");
    a.Add(CString("beta"));
    a.InsertAt(1, "one", 2);
    // The array has four elements at this point, so index 4 is filled with an empty string before
    // "five" is placed at 5.
    a.SetAtGrow(5, "five");
    ASSERT_EQ(a.GetSize(), 6);
    const char* expected[] = {"alpha", "one", "one", "beta", "", "five"};
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(a[i], expected[i]) << i;
    a.RemoveAt(0, 3);
    EXPECT_STREQ(a[0], "beta");
    EXPECT_STREQ(a.GetAt(2), "five");

    CStringArray b;
    b.Copy(a);
    b[0] = "changed";
    // Copy duplicates the elements, so a change made through b must not show in a.
    EXPECT_STREQ(a[0], "beta");
}

TEST(ArrayTest, AddingAnOwnElementCopiesItBeforeGrowing)
{
    // Long enough to live on the heap, so a moved-from source would be empty.
    const CString text("a string too long for any small-string buffer of the library");
    CArray<CString> a;
    a.Add(text);
    // The argument refers to an element inside the array's own buffer. When Add has to grow, that
    // element must be copied before the old buffer is emptied or freed.
    for (int i = 0; i < 100; ++i)
        a.Add(a[0]);
    // The array holds 101 texts here and 104 after the insertion, so indices 0 to 103 are compared
    // below and 104 to 199 stay empty.
    a.InsertAt(0, a[a.GetUpperBound()], 3);
    a.SetAtGrow(200, a[1]);
    ASSERT_EQ(a.GetSize(), 201);
    for (int i = 0; i < 104; ++i)
        EXPECT_EQ(a[i], text) << i;
    EXPECT_EQ(a[200], text);
}

TEST(ArrayTest, ElementsAreConstructedAndDestroyedOnce)
{
    {
        CArray<Tracked> a;
        for (int i = 0; i < 100; ++i)
            a.Add(Tracked(i));
        a.InsertAt(10, Tracked(7), 5);
        // The 105 elements lose 0 to 9, the five sevens and 10 to 14, so the value 15 moves to the
        // front and index 39 holds 54.
        a.RemoveAt(0, 20);
        // The 215 elements added here are default constructed, and the next call has to destroy
        // them again.
        a.SetSize(300);
        a.SetSize(40);
        a.FreeExtra();
        EXPECT_EQ(Tracked::live, 40);
        EXPECT_EQ(a[0].value, 15);
        EXPECT_EQ(a[39].value, 54);
        CArray<Tracked> b;
        b.Copy(a);
        b.Append(a);
        // The 40 elements of a, the 40 copied to b and the 40 appended to b are alive together.
        EXPECT_EQ(Tracked::live, 120);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(ArrayTest, PointerArraysDoNotOwnTheirElements)
{
    int destroyed = 0;
    // The probes are local objects, so an array that deleted its elements would be an error in
    // itself as well as a wrong count.
    Probe first(destroyed, 1);
    Probe second(destroyed, 2);
    {
        CTypedPtrArray<CObArray, Probe*> a;
        a.Add(&first);
        a.Add(nullptr);
        a[1] = &second;
        EXPECT_EQ(a.GetAt(1)->id, 2);
        EXPECT_EQ(a[0]->id, 1);
        Probe* p = a[1];
        EXPECT_EQ(p, &second);
        a.RemoveAt(0);
        a.RemoveAll();

        CPtrArray raw;
        raw.Add(&first);
        EXPECT_EQ(raw[0], &first);
    }
    // Removing an element, clearing the array and destroying both arrays must all have left the
    // probes alone.
    EXPECT_EQ(destroyed, 0);
}

TEST(ArrayTest, FixedTypeArraysHaveTheirRunTimeClass)
{
    CByteArray bytes;
    CStringArray strings;
    CPtrArray pointers;
    EXPECT_STREQ(bytes.GetRuntimeClass()->m_lpszClassName, "CByteArray");
    EXPECT_TRUE(strings.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_TRUE(strings.IsSerializable());
    EXPECT_FALSE(pointers.IsSerializable());
}

} // namespace
