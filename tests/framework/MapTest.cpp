/*
 * Checks the hash maps: growth and resizing of the table, the order of iteration, removal during a
 * walk, keys of several types, and maps of pointers. Most tests fill a map with values computed
 * from the keys, so a lookup that lands on the wrong entry is noticed by its value. Walks start
 * from GetStartPosition and go on until the position is null, while the resizing test sets the
 * table size directly to force long or short chains.
 */
#include "framework/Map.h"
#include "framework/TypedPtr.h"
#include "framework/Types.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// A key type of the program's own: the map finds it through a specialised
// HashKey.
template <>
UINT HashKey<CPoint>(CPoint key)
{
    // Different points can share a hash: (1, 0) and (0, 31) both give 31. The map then has to
    // compare the keys themselves. The cast wraps negative sums round to large values.
    return static_cast<UINT>(key.x * 31 + key.y);
}

namespace
{

using IntMap = CMap<int, int, int, int>;

std::vector<std::pair<int, int>> Entries(const IntMap& m)
{
    std::vector<std::pair<int, int>> v;
    for (POSITION pos = m.GetStartPosition(); pos != nullptr;)
    {
        int key = 0;
        int value = 0;
        // The call fills key and value from the entry at pos and then moves pos on, to null after
        // the last entry.
        m.GetNextAssoc(pos, key, value);
        v.emplace_back(key, value);
    }
    return v;
}

class Probe : public CObject
{
public:
    explicit Probe(int& destroyed, int id) : m_destroyed(destroyed), id(id) {}
    ~Probe() override { ++m_destroyed; }
    // A reference to the test's counter, which has to outlive the probe because the destructor
    // writes to it.
    int& m_destroyed;
    int id;
};

TEST(MapTest, ManyKeysGrowTheTableAndStayFindable)
{
    IntMap m;
    EXPECT_EQ(m.GetHashTableSize(), 17u);
    // The largest key is 19999 * 7919 = 158372081, which still fits into an int.
    constexpr int kCount = 20000;
    for (int i = 0; i < kCount; ++i)
        m.SetAt(i * 7919, i);
    EXPECT_EQ(m.GetCount(), kCount);
    // Chains stay short only if the table grew with the entries.
    EXPECT_GE(m.GetHashTableSize(), static_cast<UINT>(kCount / 2));
    for (int i = 0; i < kCount; ++i)
    {
        int value = -1;
        ASSERT_TRUE(m.Lookup(i * 7919, value)) << i;
        ASSERT_EQ(value, i);
    }
    for (int i = 0; i < kCount; i += 2)
        ASSERT_TRUE(m.RemoveKey(i * 7919)) << i;
    EXPECT_EQ(m.GetCount(), kCount / 2);
    int value = 0;
    EXPECT_FALSE(m.Lookup(0, value));
    // Even values of i were removed, so key 0 is gone, while key 7919, for i = 1, is still there.
    EXPECT_TRUE(m.Lookup(7919, value));
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(m.RemoveKey(0));
}

TEST(MapTest, InitHashTableRedistributesExistingEntries)
{
    IntMap m;
    for (int i = 0; i < 30; ++i)
        m[i] = i * 10;
    // Thirty entries in 3 buckets have to share chains, and the change of size must not lose one.
    m.InitHashTable(3);
    EXPECT_EQ(m.GetHashTableSize(), 3u);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(m.PLookup(i)->value, i * 10) << i;
    m.InitHashTable(1009, FALSE);
    EXPECT_EQ(m.GetHashTableSize(), 1009u);
    EXPECT_EQ(m.PLookup(29)->value, 290);
    // The exception is thrown as a pointer, so whoever catches it has to release it with Delete.
    bool thrown = false;
    try
    {
        m.InitHashTable(0);
    }
    catch (CInvalidArgException* e)
    {
        e->Delete();
        thrown = true;
    }
    EXPECT_TRUE(thrown);
}

TEST(MapTest, IterationListsEntriesInTheOrderAdded)
{
    // The keys are not sorted and include a negative one and 0, so an order by key would not pass
    // for the order of insertion.
    IntMap m;
    const int keys[] = {50, 3, 1000, -4, 17, 0};
    for (int k : keys)
        m[k] = k + 1;
    m[3] = 99; // replacing keeps the place
    EXPECT_EQ(Entries(m), (std::vector<std::pair<int, int>>{
                              {50, 51}, {3, 99}, {1000, 1001}, {-4, -3}, {17, 18}, {0, 1}}));
    std::vector<int> walked;
    for (const IntMap::CPair* p = m.PGetFirstAssoc(); p != nullptr; p = m.PGetNextAssoc(p))
        walked.push_back(p->key);
    EXPECT_EQ(walked, (std::vector<int>{50, 3, 1000, -4, 17, 0}));
}

TEST(MapTest, RemovingTheEntryJustReturnedKeepsTheWalkGoing)
{
    IntMap m;
    for (int i = 0; i < 100; ++i)
        m[i] = i;
    std::vector<int> visited;
    for (POSITION pos = m.GetStartPosition(); pos != nullptr;)
    {
        int key = 0;
        int value = 0;
        m.GetNextAssoc(pos, key, value);
        visited.push_back(key);
        if (key % 3 != 0)
        {
            EXPECT_TRUE(m.RemoveKey(key));
        }
    }
    EXPECT_EQ(visited.size(), 100u);
    // The multiples of 3 from 0 to 99 remain, which are 34.
    EXPECT_EQ(m.GetCount(), 34);
    for (const auto& [key, value] : Entries(m))
        EXPECT_EQ(key % 3, 0);
}

TEST(MapTest, NewEntriesAreValueInitialised)
{
    CMap<int, int, CString, LPCSTR> names;
    // Reading through operator[] already creates the entry. The two SetAt calls below replace its
    // value, so the count is 1.
    EXPECT_TRUE(names[4].IsEmpty());
    names.SetAt(4, "four");
    names.SetAt(4, "vier");
    EXPECT_EQ(names.GetCount(), 1);
    EXPECT_EQ(names[4], "vier");

    CMapPtrToPtr pointers;
    EXPECT_EQ(pointers[&names], nullptr);
    pointers.RemoveAll();
    EXPECT_TRUE(pointers.IsEmpty());
    EXPECT_EQ(pointers.GetStartPosition(), nullptr);
}

TEST(MapTest, StringKeysCompareByContent)
{
    CMapStringToString m;
    m.SetAt("Layer", "0");
    // Putting the key together from two parts gives it a buffer of its own, so a match cannot come
    // from equal addresses.
    CString key("Lay");
    key += "er";
    CString value;
    EXPECT_TRUE(m.Lookup(key, value));
    EXPECT_EQ(value, "0");
    EXPECT_FALSE(m.Lookup("layer", value));
    LPCSTR stored = nullptr;
    EXPECT_TRUE(m.LookupKey(key, stored));
    EXPECT_STREQ(stored, "Layer");
    // LookupKey hands out the key stored in the map, not the one passed in.
    EXPECT_NE(stored, key.GetString());

    CMap<CString, const CString&, int, int> byRef;
    byRef[CString("a")] = 1;
    int n = 0;
    EXPECT_TRUE(byRef.Lookup(CString("a"), n));
    EXPECT_EQ(n, 1);
}

TEST(MapTest, ProgramKeyTypesUseTheirOwnHash)
{
    CMap<CPoint, CPoint, int, int> m;
    // The hashes run from 0 to 49 * 31 + 49 = 1568, so the 2500 points are bound to collide.
    for (int x = 0; x < 50; ++x)
        for (int y = 0; y < 50; ++y)
            m[CPoint(x, y)] = x * 100 + y;
    EXPECT_EQ(m.GetCount(), 2500);
    int value = 0;
    EXPECT_TRUE(m.Lookup(CPoint(31, 7), value));
    EXPECT_EQ(value, 3107);
    // The absent point (50, 0) hashes to 1550, the same as the stored (49, 31), so only a
    // comparison of the keys can reject it.
    EXPECT_FALSE(m.Lookup(CPoint(50, 0), value));
}

TEST(MapTest, NullPositionThrows)
{
    IntMap m;
    // The map is empty, so its start position is null.
    POSITION pos = m.GetStartPosition();
    int key = 0;
    int value = 0;
    bool thrown = false;
    try
    {
        m.GetNextAssoc(pos, key, value);
    }
    catch (CInvalidArgException* e)
    {
        e->Delete();
        thrown = true;
    }
    EXPECT_TRUE(thrown);
}

TEST(MapTest, PointerMapsDoNotOwnTheirValues)
{
    int destroyed = 0;
    Probe a(destroyed, 1);
    Probe b(destroyed, 2);
    {
        CTypedPtrMap<CMapStringToOb, CString, Probe*> m;
        m.SetAt("a", &a);
        m["b"] = &b;
        Probe* found = nullptr;
        EXPECT_TRUE(m.Lookup("b", found));
        EXPECT_EQ(found->id, 2);
        EXPECT_EQ(m["a"]->id, 1);
        std::map<std::string, int> seen;
        for (POSITION pos = m.GetStartPosition(); pos != nullptr;)
        {
            CString key;
            Probe* p = nullptr;
            m.GetNextAssoc(pos, key, p);
            seen[key.GetString()] = p->id;
        }
        // Collecting into a std::map sorts the entries by key, which makes this check independent
        // of the order of the walk.
        EXPECT_EQ(seen, (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
        EXPECT_TRUE(m.RemoveKey("a"));

        CTypedPtrMap<CMapPtrToPtr, Probe*, Probe*> links;
        links[&a] = &b;
        EXPECT_EQ(static_cast<Probe*>(links[&a]), &b);
        CMapWordToPtr words;
        words[7] = &a;
        void* p = nullptr;
        EXPECT_TRUE(words.Lookup(7, p));
        EXPECT_EQ(p, &a);
    }
    EXPECT_EQ(destroyed, 0);
}

} // namespace
