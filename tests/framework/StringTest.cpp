/*
 * Exercises CString and CStringW: conversion between the widths, formatting, searching, editing,
 * buffer access, comparison and loading from string tables. The tests compare results with
 * literals, and tables of cases cover limits such as negative counts and positions past the end.
 * Conversion cases sit in a fixture that first checks the code page. Resource cases use a fixture
 * that writes a string table into a temporary copy of the executable and loads it. The resource
 * handle outlives a test, so the code that sets it also puts it back to null.
 */
#include "framework/String.h"

#include "framework/Handles.h"
#include "framework/ResourceHandle.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <unordered_set>
#include <vector>

// Readable failure output for both widths.
void PrintTo(const CString& s, std::ostream* os)
{
    *os << '"' << s.GetString() << '"';
}
void PrintTo(const CStringW& s, std::ostream* os)
{
    *os << '"' << CString(s).GetString() << '"';
}

namespace
{

// Documents are in code page 1252; the conversion cases below only mean
// something there.
class StringConversion : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(::GetACP(), 1252u); }
};

TEST_F(StringConversion, RoundTripsThroughCodePage1252)
{
    struct Case
    {
        const char* narrow;
        const wchar_t* wide;
    };
    const Case cases[] = {
        {"caf\xE9", L"caf\u00E9"},
        {"\x80", L"\u20AC"}, // the euro sign, where 1252 differs from Latin-1
        {"\x9F\xFF", L"\u0178\u00FF"},
        {"", L""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CStringW(c.narrow), c.wide) << c.narrow;
        EXPECT_EQ(CString(c.wide), c.narrow) << c.narrow;
        EXPECT_EQ(CString(CStringW(CString(c.narrow))), c.narrow);
    }
}

TEST_F(StringConversion, CharacterOutsideCodePageBecomesQuestionMark)
{
    // U+0100 has the best-fit look-alike 'A', U+2215 the look-alike '/'.
    EXPECT_EQ(CString(L"a\u4E00b"), "a?b");
    EXPECT_EQ(CString(L"\u0100"), "?");
    // A best-fit conversion would turn this into "../x", adding a path separator the source never
    // had.
    EXPECT_EQ(CString(L"..\u2215x"), "..?x");
}

TEST_F(StringConversion, MixedWidthAssignmentAndConcatenation)
{
    CString s;
    s = L"\u00E9";
    s += L"\u00E8";
    s += CStringW(L"!");
    EXPECT_EQ(s, "\xE9\xE8!");
    CStringW w = s;
    w += "\xE0";
    EXPECT_EQ(w, L"\u00E9\u00E8!\u00E0");
    EXPECT_EQ(CStringW("\xE9xyz", 2), L"\u00E9x");
    EXPECT_EQ(CString(L'\u00E9', 3), "\xE9\xE9\xE9");
}

TEST(String, Construction)
{
    EXPECT_TRUE(CString(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_TRUE(CStringW(static_cast<const wchar_t*>(nullptr)).IsEmpty());
    EXPECT_EQ(CString("abcdef", 3), "abc");
    EXPECT_TRUE(CString("abc", -1).IsEmpty());
    EXPECT_EQ(CString('x', 4), "xxxx");
    EXPECT_TRUE(CString('x', 0).IsEmpty());
    EXPECT_EQ(CString(std::string("std")), "std");

    CString a("moved");
    CString b(std::move(a));
    EXPECT_EQ(b, "moved");
    const char* p = b;
    EXPECT_STREQ(p, "moved");
    EXPECT_EQ(b.GetLength(), 5);
}

TEST(String, AccessAndSetAt)
{
    CString s("abc");
    EXPECT_EQ(s[1], 'b');
    // The index equal to the length is readable and yields the terminator, but SetAt refuses it
    // below, so the terminator cannot be overwritten that way.
    EXPECT_EQ(s.GetAt(3), '\0');
    s.SetAt(0, 'X');
    EXPECT_EQ(s, "Xbc");
    EXPECT_THROW((void)s.GetAt(4), std::out_of_range);
    EXPECT_THROW(s.SetAt(3, 'y'), std::out_of_range);
    EXPECT_THROW((void)s.GetAt(-1), std::out_of_range);
}

TEST(StringFormat, MixedArguments)
{
    CString s;
    // In a narrow format %S takes a wide argument and converts it. 4000000000 is above INT_MAX, so
    // it shows that %u is not read as signed, which would print -294967296.
    s.Format("%s|%d|%5.2f|%-4s|%04X|%c|%S|%I64d|%u|%%|%+d|%e", "ab", -42, 3.14159, "l", 0xBEEF, 'z',
             L"w\u00E9", static_cast<long long>(-1234567890123LL), 4000000000u, 7, 1.5);
    EXPECT_EQ(s, "ab|-42| 3.14|l   |BEEF|z|w\xE9|-1234567890123|4000000000|%|+7|1.500000e+00");
}

TEST(StringFormat, StringObjectsPassDirectly)
{
    const CString name("layer");
    const CStringW wide(L"w");
    CString s;
    s.Format("%s=%d %S", name, 5, wide);
    EXPECT_EQ(s, "layer=5 w");
    // The arguments may be the string itself.
    s.Format("[%s]", s);
    EXPECT_EQ(s, "[layer=5 w]");
}

TEST(StringFormat, WideConventions)
{
    CStringW s;
    // %s and %c follow the width of the format, here wide, and %S and %C mean the other width; h
    // and l fix the width whatever the format. The narrow 0xE9 for %C therefore comes out as
    // U+00E9.
    s.Format(L"%s %S %hs %ls %c %C %d", L"wide", "narrow", "h", L"l", L'\u00E9', '\xE9', 3);
    EXPECT_EQ(s, L"wide narrow h l \u00E9 \u00E9 3");
}

TEST(StringFormat, WidthPrecisionAndSpecialCases)
{
    CString s;
    // A star takes the width from the arguments: 4 then 7 gives "   7", and a width of -4 means
    // left-aligned in four, "7   ". The 0 flag pads strings with zeros too.
    s.Format("%*d|%*d|%.2s|%05s", 4, 7, -4, 7, "abcdef", "ab");
    EXPECT_EQ(s, "   7|7   |ab|000ab");

    // Null prints as a placeholder text, and the precision cuts that text like any other: three
    // characters leave "(nu".
    s.Format("%s|%.3s", static_cast<const char*>(nullptr), static_cast<const char*>(nullptr));
    EXPECT_EQ(s, "(null)|(nu");

    s.Format("%p", reinterpret_cast<void*>(std::uintptr_t{0x1234ABCD}));
    EXPECT_EQ(s, "000000001234ABCD");

    // %n is swallowed: it adds no text and stores no count, so the variable keeps its -1.
    int written = -1;
    s.Format("a%nb", &written);
    EXPECT_EQ(s, "ab");
    EXPECT_EQ(written, -1);

    // The size prefixes narrow the value first: 70000 - 65536 = 4464 for h, and 300 - 256 = 44 for
    // hh.
    s.Format("%hd %hhu %zu %Iu %ld", 70000, 300, std::size_t{9}, std::size_t{10}, 11L);
    EXPECT_EQ(s, "4464 44 9 10 11");
}

TEST(StringFormat, ResultsLongerThanAnyFixedBuffer)
{
    const CString big('x', 3000);
    CString s;
    s.Format("<%s>%d", big, 12345);
    ASSERT_EQ(s.GetLength(), 3000 + 2 + 5);
    EXPECT_EQ(s.Left(2), "<x");
    EXPECT_EQ(s.Right(7), "x>12345");

    s.Format("%2000d", 1);
    EXPECT_EQ(s.GetLength(), 2000);
    EXPECT_EQ(s.Right(2), " 1");
}

TEST(StringFormat, AppendFormatKeepsExistingText)
{
    CString s("n=");
    s.AppendFormat("%d,", 1);
    s.AppendFormat("%s", "two");
    EXPECT_EQ(s, "n=1,two");
}

TEST(String, SubstringsClamp)
{
    const CString s("abcdef");
    struct Case
    {
        int first;
        int count;
        const char* expected;
    };
    // A negative start moves to 0 and leaves the count alone, so {-1, 3} gives three characters,
    // not two. With {1, INT_MAX} the sum of start and count does not fit an int, so the count has
    // to be limited without adding them as ints.
    const Case mids[] = {
        {0, 3, "abc"}, {-1, 3, "abc"}, {4, 10, "ef"},         {6, 1, ""},   {10, 2, ""},
        {2, -1, ""},   {2, 0, ""},     {1, INT_MAX, "bcdef"}, {-5, -5, ""},
    };
    for (const Case& c : mids)
        EXPECT_EQ(s.Mid(c.first, c.count), c.expected) << c.first << "," << c.count;
    EXPECT_EQ(s.Mid(2), "cdef");
    EXPECT_EQ(s.Mid(-3), "abcdef");
    EXPECT_EQ(s.Mid(7), "");

    EXPECT_EQ(s.Left(2), "ab");
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Left(99), "abcdef");
    EXPECT_EQ(s.Right(2), "ef");
    EXPECT_EQ(s.Right(-1), "");
    EXPECT_EQ(s.Right(99), "abcdef");

    EXPECT_EQ(s.SpanIncluding("cba"), "abc");
    EXPECT_EQ(s.SpanIncluding("x"), "");
    EXPECT_EQ(s.SpanExcluding("ed"), "abc");
    EXPECT_EQ(s.SpanExcluding("xyz"), "abcdef");
}

TEST(String, Find)
{
    const CString s("abcabc");
    struct Case
    {
        int actual;
        int expected;
    };
    // The string has length 6. An empty text is found at 6, while a character there is not; a
    // start below 0 or beyond the length gives -1.
    const Case cases[] = {
        {s.Find('c'), 2},        {s.Find('c', 3), 5},       {s.Find('a', -1), -1},
        {s.Find('a', 6), -1},    {s.Find("ca"), 2},         {s.Find("bc", 2), 4},
        {s.Find("", 6), 6},      {s.Find("x"), -1},         {s.Find("c", 7), -1},
        {s.ReverseFind('b'), 4}, {s.ReverseFind('x'), -1},  {s.FindOneOf("xyc"), 2},
        {s.FindOneOf(""), -1},   {CString().Find('a'), -1},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;
}

TEST(String, Replace)
{
    struct Case
    {
        const char* text;
        const char* from;
        const char* to;
        int count;
        const char* expected;
    };
    // Matches are taken from left to right without overlap: "aaa" has one "aa", and the last 'a'
    // stays. Inserted text is not searched again, or "ab" to "abab" would never finish. An empty
    // search text matches nothing.
    const Case cases[] = {
        {"a.b.c", ".", "::", 2, "a::b::c"},
        {"aaa", "aa", "b", 1, "ba"},
        {"abc", "", "x", 0, "abc"},
        {"abc", "b", "", 1, "ac"},
        {"abc", "x", "y", 0, "abc"},
        {"", "a", "b", 0, ""},
        {"abab", "ab", "abab", 2, "abababab"},
    };
    for (const Case& c : cases)
    {
        CString s(c.text);
        EXPECT_EQ(s.Replace(c.from, c.to), c.count) << c.text << " " << c.from;
        EXPECT_EQ(s, c.expected);
    }

    CString s("a-b-c");
    EXPECT_EQ(s.Replace('-', '+'), 2);
    EXPECT_EQ(s, "a+b+c");
    EXPECT_EQ(s.Remove('+'), 2);
    EXPECT_EQ(s, "abc");
    // Replacing with a piece of the string itself.
    CString self("xyx");
    // The replacement is the string being rewritten, so its old text must stay readable until the
    // result is built: 'x' + "xyx" + 'x' gives "xxyxx".
    EXPECT_EQ(self.Replace(self.Mid(1, 1), self), 1);
    EXPECT_EQ(self, "xxyxx");
}

TEST(String, InsertAndDelete)
{
    CString s("ac");
    EXPECT_EQ(s.Insert(1, 'b'), 3);
    EXPECT_EQ(s.Insert(99, "de"), 5);
    EXPECT_EQ(s.Insert(-4, ">"), 6);
    EXPECT_EQ(s, ">abcde");
    // Returns the new length, as Insert does. A count past the end is cut; a start past the end or
    // a negative count changes nothing.
    EXPECT_EQ(s.Delete(0), 5);
    EXPECT_EQ(s.Delete(3, 99), 3);
    EXPECT_EQ(s.Delete(7, 1), 3);
    EXPECT_EQ(s.Delete(1, -1), 3);
    EXPECT_EQ(s, "abc");
}

TEST(String, Tokenize)
{
    const CString s("  a, b,,c ");
    int pos = 0;
    std::vector<CString> tokens;
    // The end shows in pos, not in the token: pos turns -1 only on the call that finds nothing
    // more, so it is tested before the token is stored. Runs of delimiters count as one, so ",,"
    // yields no empty token.
    for (CString t = s.Tokenize(", ", pos); pos != -1; t = s.Tokenize(", ", pos))
        tokens.push_back(t);
    EXPECT_EQ(tokens, (std::vector<CString>{"a", "b", "c"}));

    pos = 0;
    EXPECT_EQ(CString(",,,").Tokenize(",", pos), "");
    EXPECT_EQ(pos, -1);

    // Without delimiters the rest is one token, and the next call ends.
    pos = 1;
    EXPECT_EQ(CString("xyz").Tokenize("", pos), "yz");
    // The last token must leave pos valid; with -1 here the loop above would drop it.
    EXPECT_NE(pos, -1);
    EXPECT_EQ(CString("xyz").Tokenize("", pos), "");
    EXPECT_EQ(pos, -1);

    pos = 5;
    EXPECT_EQ(CString("ab").Tokenize(",", pos), "");
    EXPECT_EQ(pos, -1);
}

TEST(String, Trim)
{
    struct Case
    {
        CString actual;
        const char* expected;
    };
    const Case cases[] = {
        {CString("  \t x y \r\n").Trim(), "x y"}, {CString(" \v\f").Trim(), ""},
        {CString("  x ").TrimLeft(), "x "},       {CString("  x ").TrimRight(), "  x"},
        {CString("xxaxx").TrimLeft('x'), "axx"},  {CString("xxaxx").TrimRight('x'), "xxa"},
        {CString("xxaxx").Trim('x'), "a"},        {CString("axyyx").TrimRight("xy"), "a"},
        {CString("yxa").TrimLeft("xy"), "a"},     {CString("xyxy").Trim("yx"), ""},
        {CString(" a ").Trim(""), " a "},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;
    EXPECT_EQ(CStringW(L"\t w \n").Trim(), L"w");
}

TEST(String, BufferAccess)
{
    CString s("old");
    // Ten characters of room plus the terminator, which is why the copy below may use 11. Without
    // an argument ReleaseBuffer takes the length up to the terminator, 5 for "hello".
    char* p = s.GetBuffer(10);
    ::lstrcpynA(p, "hello", 11);
    s.ReleaseBuffer();
    EXPECT_EQ(s, "hello");
    EXPECT_EQ(s.GetLength(), 5);

    p = s.GetBuffer();
    p[0] = 'j';
    s.ReleaseBuffer(3);
    EXPECT_EQ(s, "jel");

    p = s.GetBufferSetLength(4);
    // Writes four characters and no terminator; measuring with -1 afterwards works because one
    // already follows the length set above.
    std::copy_n("abcd", 4, p);
    s.ReleaseBuffer(-1);
    EXPECT_EQ(s, "abcd");

    // A length beyond the buffer is cut to the buffer.
    s.GetBuffer(2);
    s.ReleaseBuffer(100);
    EXPECT_EQ(s, "abcd");

    CStringW w;
    wchar_t* wp = w.GetBuffer(MAX_PATH);
    ASSERT_GT(::GetModuleFileNameW(nullptr, wp, MAX_PATH), 0u);
    w.ReleaseBuffer();
    EXPECT_GT(w.GetLength(), 0);
    EXPECT_NE(w.Find(L"framework_tests"), -1);

    s.Preallocate(500);
    EXPECT_GE(s.GetAllocLength(), 500);
    EXPECT_EQ(s, "abcd");
    s.Truncate(2);
    EXPECT_EQ(s, "ab");
}

TEST(String, CaseAndReverse)
{
    EXPECT_EQ(CString("ab\xE9Z1").MakeUpper(), "AB\xC9Z1");
    EXPECT_EQ(CString("AB\xC9z1").MakeLower(), "ab\xE9z1");
    EXPECT_EQ(CStringW(L"\u00E9a").MakeUpper(), L"\u00C9A");
    EXPECT_EQ(CString("abc").MakeReverse(), "cba");
}

TEST(String, Comparison)
{
    struct Case
    {
        const char* a;
        const char* b;
        int compare;
        int compareNoCase;
    };
    // Results are exactly -1, 0 or 1. 'a' is 97 and 'A' 65, so "abc" sorts after "ABC". For "a_"
    // and "aB", '_' is 95: above 'B' at 66, but below 'b' at 98 once folded.
    const Case cases[] = {
        {"abc", "abc", 0, 0},
        {"abc", "ABC", 1, 0},
        {"abc", "abd", -1, -1},
        {"ab", "abc", -1, -1},
        // Folding to lower case puts '_' before the letters.
        {"a_", "aB", 1, -1},
        {"\xE9", "\xC9", 1, 0},
        // Ordinal on unsigned characters: high characters sort last.
        {"\xE9", "z", 1, 1},
        {"", "", 0, 0},
    };
    for (const Case& c : cases)
    {
        const CString a(c.a);
        EXPECT_EQ(a.Compare(c.b), c.compare) << c.a << " " << c.b;
        EXPECT_EQ(a.CompareNoCase(c.b), c.compareNoCase) << c.a << " " << c.b;
    }
    EXPECT_EQ(CString("a").Compare(nullptr), 1);
    EXPECT_EQ(CStringW(L"\u00E9").CompareNoCase(L"\u00C9"), 0);
    EXPECT_LT(CString("a").Collate("B"), 0);
    EXPECT_EQ(CString("a").CollateNoCase("A"), 0);

    const CString s("m");
    EXPECT_TRUE(s == "m" && "m" == s && s == CString("m") && s == 'm');
    EXPECT_TRUE(s != "n" && s != 'n' && s != CString("mm"));
    EXPECT_TRUE(s < "n" && "l" < s && s > "l" && s <= "m" && s >= CString("m"));
}

TEST(String, Concatenation)
{
    const CString b("b");
    EXPECT_EQ("a" + b + 'c' + CString("d") + "e", "abcde");
    EXPECT_EQ('<' + b, "<b");
    CString s;
    s += b;
    s += "c";
    s += 'd';
    // The source is the string's own buffer, which may be replaced as it grows; the text must
    // still double from "bcd" to "bcdbcd".
    s += s;
    EXPECT_EQ(s, "bcdbcd");
    s.Append("xyz", 2);
    s.AppendChar('!');
    EXPECT_EQ(s, "bcdbcdxy!");
}

TEST(String, LoadStringOfMissingIdFailsAndEmpties)
{
    CString s("previous");
    EXPECT_FALSE(s.LoadString(54321));
    EXPECT_TRUE(s.IsEmpty());
    CStringW w(L"previous");
    EXPECT_FALSE(w.LoadString(54321));
    EXPECT_TRUE(w.IsEmpty());
}

// A copy of this executable with a string table of our own, loaded as data.
class StringTable : public ::testing::Test
{
protected:
    // An id maps to block id / 16 + 1 and entry id % 16, so 33 is entry 1 of block 3. These ids
    // must match the positions in the entries array in SetUp.
    static constexpr UINT kFormatId = 33;
    static constexpr UINT kLongId = 34;
    static constexpr UINT kAccentId = 35;
    static constexpr UINT kEmptyId = 36;

    void SetUp() override
    {
        wchar_t exe[MAX_PATH];
        ASSERT_GT(::GetModuleFileNameW(nullptr, exe, MAX_PATH), 0u);
        wchar_t dir[MAX_PATH];
        ASSERT_GT(::GetTempPathW(MAX_PATH, dir), 0u);
        m_path = std::wstring(dir) + L"kst_string_table_" +
                 std::to_wstring(::GetCurrentProcessId()) + L".exe";
        ASSERT_TRUE(::CopyFileW(exe, m_path.c_str(), FALSE));
        // Set only after the copy exists, so TearDown deletes nothing else.
        m_copied = true;

        // Strings 32..47 share block 3: sixteen entries, each a length then
        // that many UTF-16 units.
        m_long = std::wstring(600, L'x') + L"!";
        // The index is the id minus 32. The entries not listed are empty and still write their
        // length word of 0, because an id is found by counting through the block.
        const std::wstring entries[16] = {L"", L"%d of %s", m_long, L"caf\u00E9",
                                          L"" /* empty string */};
        std::vector<WORD> block;
        for (const std::wstring& e : entries)
        {
            block.push_back(static_cast<WORD>(e.size()));
            block.insert(block.end(), e.begin(), e.end());
        }
        HANDLE update = ::BeginUpdateResourceW(m_path.c_str(), FALSE);
        ASSERT_NE(update, nullptr);
        const BOOL added =
            ::UpdateResourceW(update, MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(3),
                              MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), block.data(),
                              static_cast<DWORD>(block.size() * sizeof(WORD)));
        // Ends the update before checking whether it worked, so the handle is closed either way;
        // the second argument discards the changes if adding failed.
        ASSERT_TRUE(::EndUpdateResourceW(update, !added));
        ASSERT_TRUE(added);

        m_module.reset(::LoadLibraryExW(m_path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
        ASSERT_NE(m_module.get(), nullptr);
    }

    // The order matters: the global handle must let go of the module before it is unloaded, and
    // the file cannot be deleted while it is mapped.
    void TearDown() override
    {
        AfxSetResourceHandle(nullptr);
        m_module.reset();
        if (m_copied)
            ::DeleteFileW(m_path.c_str());
    }

    std::wstring m_path;
    bool m_copied = false;
    kst::UniqueModule m_module;
    std::wstring m_long;
};

TEST_F(StringTable, LoadsWholeStringsInBothWidths)
{
    CStringW w;
    ASSERT_TRUE(w.LoadString(m_module.get(), kLongId));
    EXPECT_EQ(w, m_long.c_str());
    CString s;
    ASSERT_TRUE(s.LoadString(m_module.get(), kLongId));
    EXPECT_EQ(s.GetLength(), 601);

    ASSERT_TRUE(s.LoadString(m_module.get(), kAccentId));
    EXPECT_EQ(s, "caf\xE9");
    ASSERT_TRUE(w.LoadString(m_module.get(), kAccentId));
    EXPECT_EQ(w, L"caf\u00E9");

    // An empty entry is no string, as far as the caller can tell.
    s = "previous";
    EXPECT_FALSE(s.LoadString(m_module.get(), kEmptyId));
    EXPECT_TRUE(s.IsEmpty());
}

TEST_F(StringTable, UsesTheResourceHandle)
{
    CString s;
    EXPECT_FALSE(s.LoadString(kAccentId));
    AfxSetResourceHandle(m_module.get());
    EXPECT_TRUE(s.LoadString(kAccentId));
    EXPECT_EQ(s, "caf\xE9");

    // The number names a string to load as the format, here "%d of %s"; the same text takes a wide
    // argument for %s in the wide call below.
    s.Format(kFormatId, 3, "five");
    EXPECT_EQ(s, "3 of five");
    CStringW w;
    w.Format(kFormatId, 4, L"six");
    EXPECT_EQ(w, L"4 of six");
}

TEST(String, ResourceHandleDefaultsToExecutable)
{
    EXPECT_EQ(AfxGetResourceHandle(), ::GetModuleHandleW(nullptr));
    const HINSTANCE other = ::GetModuleHandleW(L"kernel32.dll");
    AfxSetResourceHandle(other);
    EXPECT_EQ(AfxGetResourceHandle(), other);
    // Null means the executable again; leaving kernel32.dll set would send later loads to the
    // wrong module.
    AfxSetResourceHandle(nullptr);
    EXPECT_EQ(AfxGetResourceHandle(), ::GetModuleHandleW(nullptr));
}

TEST(String, HashKeyIsTheMapHash)
{
    // hash = hash * 33 + character, from 0; narrow characters are signed.
    EXPECT_EQ(HashKey(""), 0u);
    EXPECT_EQ(HashKey("ab"), 97u * 33u + 98u);
    // As a signed char 0xE9 is -23, which wraps to 0xFFFFFFE9; the wide character below is 0xE9,
    // or 233. The two widths thus agree for ASCII and differ here.
    EXPECT_EQ(HashKey(CString("\xE9")), 0xFFFFFFE9u);
    EXPECT_EQ(HashKey(L"ab"), 97u * 33u + 98u);
    EXPECT_EQ(HashKey(CStringW(L"\u00E9")), 0xE9u);

    std::unordered_set<CString> set{"a", "b", "a"};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(set.count("b"), 1u);
}

} // namespace
