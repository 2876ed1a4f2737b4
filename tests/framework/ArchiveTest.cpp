// Scalars, counts, strings and raw bytes of CArchive against byte vectors
// written out from the archive format by hand.
#include "framework/Archive.h"
#include "framework/MemFile.h"
#include "framework/Types.h"
#include "tests/framework/ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace
{

// Each value is stored at the width of its own C++ type, with no tag or padding between values, so
// one operator that picks a wrong width shifts every byte after it.
TEST(ArchiveScalars, StoresEachTypeLittleEndianInItsSize)
{
    const auto stored = StoreWith(
        [](CArchive& ar)
        {
            // A bool takes one byte, 1 or 0, and 0xFE must pass through as it is, without sign
            // extension.
            ar << true << false << 'A' << static_cast<BYTE>(0xFE);
            // Negative values are stored as two's complement at their own width: -2 as a short is
            // 0xFFFE, bytes FE FF.
            ar << static_cast<short>(-2) << static_cast<WORD>(0x1234) << L'\x20AC';
            ar << -3 << 0x89ABCDEFu << static_cast<LONG>(-4) << static_cast<DWORD>(0x01020304);
            ar << static_cast<LONGLONG>(-5) << static_cast<ULONGLONG>(0x1122334455667788ULL);
            // Floating-point values are stored as their IEEE bits. 1.5f has exponent field 127 and
            // the top mantissa bit set, which gives 0x3FC00000; -2.0 has the sign bit and exponent
            // field 1024, which gives 0xC000000000000000.
            ar << 1.5f << -2.0;
        });
    const auto expected = Bytes{}
                              .b(1)
                              .b(0)
                              .b(0x41)
                              .b(0xFE)
                              .w(0xFFFE)
                              .w(0x1234)
                              .w(0x20AC)
                              .d(0xFFFFFFFD)
                              .d(0x89ABCDEF)
                              .d(0xFFFFFFFC)
                              .d(0x01020304)
                              .q(0xFFFFFFFFFFFFFFFBULL)
                              .q(0x1122334455667788ULL)
                              .d(0x3FC00000)            // 1.5f
                              .q(0xC000000000000000ULL) // -2.0
                              .v;
    EXPECT_EQ(stored, expected);
}

TEST(ArchiveScalars, LoadsEachTypeFromHandWrittenBytes)
{
    // The input is built without StoreWith, so a mistake that storing and loading have in common
    // would still show here.
    const auto bytes = Bytes{}
                           .b(2) // any non-zero byte is true
                           .b(0x41)
                           .w(0xFFFE)
                           .w(0x20AC)
                           .d(0xFFFFFFFD)
                           .d(0x89ABCDEF)
                           .q(0x1122334455667788ULL)
                           .d(0x3FC00000)
                           .q(0xC000000000000000ULL)
                           .v;
    LoadWith(bytes,
             [](CArchive& ar)
             {
                 // Every variable starts at a value other than the expected one, so an operator
                 // that leaves its target untouched fails its check.
                 bool flag = false;
                 char ch = 0;
                 short s = 0;
                 wchar_t wc = 0;
                 int i = 0;
                 UINT u = 0;
                 ULONGLONG qw = 0;
                 float f = 0;
                 double d = 0;
                 ar >> flag >> ch >> s >> wc >> i >> u >> qw >> f >> d;
                 EXPECT_TRUE(flag);
                 EXPECT_EQ(ch, 'A');
                 EXPECT_EQ(s, -2);
                 EXPECT_EQ(wc, L'\x20AC');
                 EXPECT_EQ(i, -3);
                 EXPECT_EQ(u, 0x89ABCDEFu);
                 EXPECT_EQ(qw, 0x1122334455667788ULL);
                 EXPECT_EQ(f, 1.5f);
                 EXPECT_EQ(d, -2.0);
                 // The nine reads use 1+1+2+2+4+4+8+4+8 = 34 bytes, which is the whole vector.
                 // Data left in the buffer would mean that some operator read too few.
                 EXPECT_TRUE(ar.IsBufferEmpty());
             });
}

TEST(ArchiveScalars, PointSizeAndRectAreTheir32BitMembersInOrder)
{
    // Signed members are again two's complement: -2 becomes 0xFFFFFFFE and -8 becomes 0xFFFFFFF8.
    const auto expected =
        Bytes{}.d(1).d(0xFFFFFFFE).d(3).d(4).d(5).d(6).d(7).d(0xFFFFFFF8).v; // x y cx cy l t r b
    const auto stored = StoreWith(
        [](CArchive& ar)
        {
            ar << CPoint(1, -2) << CSize(3, 4);
            // A plain RECT is stored here and a CRect is loaded below, so the two types have to
            // share one stored layout.
            RECT rc{5, 6, 7, -8};
            ar << rc;
        });
    EXPECT_EQ(stored, expected);
    LoadWith(expected,
             [](CArchive& ar)
             {
                 CPoint pt;
                 CSize size;
                 CRect rc;
                 ar >> pt >> size >> rc;
                 EXPECT_EQ(pt, CPoint(1, -2));
                 EXPECT_EQ(size.cx, 3);
                 EXPECT_EQ(size.cy, 4);
                 EXPECT_EQ(rc.left, 5);
                 EXPECT_EQ(rc.top, 6);
                 EXPECT_EQ(rc.right, 7);
                 EXPECT_EQ(rc.bottom, -8);
             });
}

TEST(ArchiveScalars, ReadingPastTheEndIsEndOfFile)
{
    // Three bytes are one short of a DWORD, so the read has to fail as a whole and may not hand
    // over a partial value.
    const auto bytes = Bytes{}.b(1).b(2).b(3).v;
    EXPECT_EQ(ArchiveFailure(
                  [&]
                  {
                      LoadWith(bytes,
                               [](CArchive& ar)
                               {
                                   DWORD dw = 0;
                                   ar >> dw;
                               });
                  }),
              CArchiveException::endOfFile);
}

TEST(ArchiveModes, StoringIntoALoadingArchiveIsReadOnlyAndTheReverseWriteOnly)
{
    // The mode counts before the data does: this archive has no bytes at all, yet the cause must
    // be readOnly and not endOfFile.
    EXPECT_EQ(ArchiveFailure([] { LoadWith({}, [](CArchive& ar) { ar << 1; }); }),
              CArchiveException::readOnly);
    // WriteCount is a second way into storing, apart from operator<<, and has to refuse in the
    // same manner.
    EXPECT_EQ(ArchiveFailure([] { LoadWith({}, [](CArchive& ar) { ar.WriteCount(1); }); }),
              CArchiveException::readOnly);
    EXPECT_EQ(ArchiveFailure(
                  []
                  {
                      StoreWith(
                          [](CArchive& ar)
                          {
                              int i = 0;
                              ar >> i;
                          });
                  }),
              CArchiveException::writeOnly);
    // A string load begins with a length prefix and not with a fixed-size value, so it is tried
    // separately from the int above.
    EXPECT_EQ(ArchiveFailure(
                  []
                  {
                      StoreWith(
                          [](CArchive& ar)
                          {
                              CString s;
                              ar >> s;
                          });
                  }),
              CArchiveException::writeOnly);
}

// The bytes are the complete stored form of the count, escape values included.
struct CountCase
{
    // The largest case needs 33 bits, so the table needs a DWORD_PTR of 64 bits.
    DWORD_PTR count;
    std::vector<BYTE> bytes;
};

TEST(ArchiveCounts, UseTheWordThenDwordThenQwordForm)
{
    // The highest value of each form is the escape to the next one: 0xFFFF in the WORD leads to a
    // DWORD, and 0xFFFFFFFF there leads to a QWORD. So 0xFFFE still fits in two bytes, 0xFFFF
    // already takes six (FF FF, then FF FF 00 00), and 0xFFFFFFFF takes fourteen.
    const CountCase cases[] = {
        {0, Bytes{}.w(0).v},
        {0xFFFE, Bytes{}.w(0xFFFE).v},
        {0xFFFF, Bytes{}.w(0xFFFF).d(0xFFFF).v},
        {70000, Bytes{}.w(0xFFFF).d(70000).v},
        {0xFFFFFFFE, Bytes{}.w(0xFFFF).d(0xFFFFFFFE).v},
        {0xFFFFFFFF, Bytes{}.w(0xFFFF).d(0xFFFFFFFF).q(0xFFFFFFFF).v},
        {0x123456789ULL, Bytes{}.w(0xFFFF).d(0xFFFFFFFF).q(0x123456789ULL).v},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(StoreWith([&](CArchive& ar) { ar.WriteCount(c.count); }), c.bytes);
    }
}

TEST(ArchiveCounts, ReadsA70000CountWhenItsElementsFollow)
{
    // The element bytes have to be present even though the test reads none of them, because
    // ReadCount compares the count with what is left of the file.
    auto bytes = Bytes{}.w(0xFFFF).d(70000).repeat(0x5A, 70000).v;
    LoadWith(bytes,
             [](CArchive& ar)
             {
                 EXPECT_EQ(ar.ReadCount(), 70000u);
                 // ReadCount consumes the six prefix bytes and nothing more; the 70000 elements
                 // are still unread.
                 EXPECT_EQ(ar.GetBytesLeft(), 70000u);
             });
}

TEST(ArchiveCounts, ACountLargerThanTheRestOfTheFileIsEndOfFile)
{
    // An element is taken to need at least one byte, so 69999 bytes cannot hold 70000 elements and
    // two bytes cannot hold three. The QWORD of all ones is also a count that would wrap round if
    // it were added to a file position.
    const std::vector<std::vector<BYTE>> forged = {
        Bytes{}.w(0xFFFF).d(70000).repeat(0, 69999).v,
        Bytes{}.w(0xFFFF).d(0xFFFFFFFE).v,
        Bytes{}.w(0xFFFF).d(0xFFFFFFFF).q(0xFFFFFFFFFFFFFFFFULL).v,
        Bytes{}.w(3).b(1).b(2).v,
    };
    for (const auto& bytes : forged)
    {
        // The lambda reads no element, so the exception has to come from ReadCount itself, before
        // a caller could size a container by the count.
        EXPECT_EQ(
            ArchiveFailure([&] { LoadWith(bytes, [](CArchive& ar) { (void)ar.ReadCount(); }); }),
            CArchiveException::endOfFile);
    }
}

// The prefix holds the length bytes alone; the test appends the text of that length.
struct AnsiCase
{
    size_t length;
    std::vector<BYTE> prefix;
};

TEST(ArchiveStrings, AnsiLengthPrefixChangesFormAt255And0xFFFE)
{
    // One byte serves lengths up to 254, 0xFF escapes to a WORD, and 0xFFFF there escapes to a
    // DWORD. The WORD 0xFFFE is not usable as a length, since FF FE FF marks a wide string. So
    // 0xFFFD is stored as FF FD FF, but 0xFFFE moves on to the DWORD form, FF FF FF FE FF 00 00.
    const AnsiCase cases[] = {
        {0, Bytes{}.b(0).v},
        {5, Bytes{}.b(5).v},
        {254, Bytes{}.b(254).v},
        {255, Bytes{}.b(0xFF).w(255).v},
        {0xFFFD, Bytes{}.b(0xFF).w(0xFFFD).v},
        {0xFFFE, Bytes{}.b(0xFF).w(0xFFFF).d(0xFFFE).v},
        {70000, Bytes{}.b(0xFF).w(0xFFFF).d(70000).v},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'x');
        // The text contains no NUL, at which the CString built from c_str() would end, and its
        // changing letters reveal bytes that are shifted or lost inside a long string.
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char>('a' + i % 26);
        auto expected = c.prefix;
        expected.insert(expected.end(), text.begin(), text.end());

        EXPECT_EQ(StoreWith([&](CArchive& ar) { ar << CString(text.c_str()); }), expected);
        LoadWith(expected,
                 [&](CArchive& ar)
                 {
                     CString read;
                     ar >> read;
                     EXPECT_EQ(read.str(), text);
                     EXPECT_TRUE(ar.IsBufferEmpty());
                 });
    }
}

TEST(ArchiveStrings, AnsiStringsKeepBytesAboveAsciiAndEmbeddedNuls)
{
    // The prefix alone decides the length: the NUL in second place must not end the string, and
    // 0xE9 must arrive unconverted.
    const auto bytes = Bytes{}.b(4).b('a').b(0).b(0xE9).b('z').v;
    LoadWith(bytes,
             [](CArchive& ar)
             {
                 CString read;
                 ar >> read;
                 ASSERT_EQ(read.GetLength(), 4);
                 // The explicit length keeps std::string from stopping at the NUL. The escape \xE9
                 // ends before the z because z is not a hexadecimal digit.
                 EXPECT_EQ(read.str(), std::string("a\0\xE9z", 4));
             });
}

TEST(ArchiveStrings, WideStringIsMarkedThenPrefixedThenUtf16)
{
    const CStringW text(L"A\x20AC\x00E9");
    // After the mark FF FE FF comes an ordinary length prefix that counts UTF-16 units and not
    // bytes: it is 3, although six bytes follow.
    const auto expected = Bytes{}.b(0xFF).w(0xFFFE).b(3).w(0x0041).w(0x20AC).w(0x00E9).v;
    EXPECT_EQ(StoreWith([&](CArchive& ar) { ar << text; }), expected);
    LoadWith(expected,
             [&](CArchive& ar)
             {
                 CStringW read;
                 ar >> read;
                 EXPECT_EQ(read, text);
             });
}

TEST(ArchiveStrings, LongWideStringUsesTheWordPrefixAfterTheMark)
{
    const std::wstring text(300, L'\x0416');
    // The escape rule of the narrow form applies again after the mark: 300 is above 254, so 0xFF
    // and a WORD follow, bytes 2C 01.
    auto expected = Bytes{}.b(0xFF).w(0xFFFE).b(0xFF).w(300).v;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Each unit 0x0416 is stored low byte first.
        expected.push_back(0x16);
        expected.push_back(0x04);
    }
    EXPECT_EQ(StoreWith([&](CArchive& ar) { ar << CStringW(text.c_str()); }), expected);
    LoadWith(expected,
             [&](CArchive& ar)
             {
                 CStringW read;
                 ar >> read;
                 EXPECT_EQ(read.str(), text);
             });
}

TEST(ArchiveStrings, EitherFormReadsIntoEitherStringType)
{
    // The mark in the data tells the reader which form follows; the type of the target decides
    // only whether a conversion is needed. ASCII letters keep these two checks independent of the
    // active code page.
    const auto wide = Bytes{}.b(0xFF).w(0xFFFE).b(2).w('O').w('K').v;
    const auto ansi = Bytes{}.b(2).chars("ok").v;
    LoadWith(wide,
             [](CArchive& ar)
             {
                 CString read;
                 ar >> read;
                 EXPECT_STREQ(read.GetString(), "OK");
             });
    LoadWith(ansi,
             [](CArchive& ar)
             {
                 CStringW read;
                 ar >> read;
                 EXPECT_STREQ(read.GetString(), L"ok");
             });
    // Bytes above 0x7F convert according to the active code page, so these checks run only on a
    // machine that uses 1252.
    if (::GetACP() == 1252)
    {
        // The euro sign is 0x80 in code page 1252.
        LoadWith(Bytes{}.b(1).b(0x80).v,
                 [](CArchive& ar)
                 {
                     CStringW read;
                     ar >> read;
                     EXPECT_STREQ(read.GetString(), L"\x20AC");
                 });
        LoadWith(Bytes{}.b(0xFF).w(0xFFFE).b(1).w(0x20AC).v,
                 [](CArchive& ar)
                 {
                     CString read;
                     ar >> read;
                     EXPECT_STREQ(read.GetString(), "\x80");
                 });
    }
}

TEST(ArchiveStrings, LengthsBeyondTheDataAreEndOfFileBeforeAnyAllocation)
{
    // The vectors claim too much in each prefix form. In the fifth, 0x40000000 wide characters
    // make 0x80000000 bytes, which no longer fits a signed 32-bit size, so the doubling has to be
    // done in a wider type or bounded first.
    const std::vector<std::vector<BYTE>> forged = {
        Bytes{}.b(10).chars("abc").v,
        Bytes{}.b(0xFF).w(0x1000).v,
        Bytes{}.b(0xFF).w(0xFFFF).d(0xFFFFFFF0).v,
        Bytes{}.b(0xFF).w(0xFFFF).d(0xFFFFFFFF).q(0x7FFFFFFFFFFFFFFFULL).v,
        Bytes{}.b(0xFF).w(0xFFFE).b(0xFF).w(0xFFFF).d(0x40000000).v,
        Bytes{}.b(0xFF).w(0xFFFE).b(3).w('a').v, // three wide characters, one present
        Bytes{}.b(0xFF).v,                       // the prefix itself cut short
    };
    for (const auto& bytes : forged)
    {
        EXPECT_EQ(ArchiveFailure(
                      [&]
                      {
                          LoadWith(bytes,
                                   [](CArchive& ar)
                                   {
                                       // The wide vectors are read into a narrow string too, so
                                       // their lengths have to be bounded on the conversion path
                                       // as well.
                                       CString read;
                                       ar >> read;
                                   });
                      }),
                  CArchiveException::endOfFile);
    }
}

TEST(ArchiveRaw, ReadReturnsTheBytesThereAreAndWriteGoesThroughUnchanged)
{
    std::vector<BYTE> block(10000);
    // Since 7 is odd, the pattern runs through all 256 byte values before it repeats, so data
    // displaced by 128 bytes, the buffer size used here, does not match.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<BYTE>(i * 7);
    const auto stored = StoreWith(
        [&](CArchive& ar)
        {
            // This byte is still buffered when Write is called, so it has to reach the file ahead
            // of the block. The 0xBB afterwards checks that buffered storing carries on in the
            // right place.
            ar << static_cast<BYTE>(0xAA);
            ar.Write(block.data(), static_cast<UINT>(block.size()));
            ar << static_cast<BYTE>(0xBB);
        },
        128);
    // An assertion that stops the test is needed here, because the checks below would read outside
    // a vector that came out too short.
    ASSERT_EQ(stored.size(), block.size() + 2);
    EXPECT_EQ(stored.front(), 0xAA);
    EXPECT_EQ(stored.back(), 0xBB);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), stored.begin() + 1));

    LoadWith(
        stored,
        [&](CArchive& ar)
        {
            BYTE first = 0;
            ar >> first;
            std::vector<BYTE> read(block.size());
            // The short first read makes the second one start in the middle of buffered data and
            // run on far beyond it.
            EXPECT_EQ(ar.Read(read.data(), 5), 5u);
            EXPECT_EQ(ar.Read(read.data() + 5, static_cast<UINT>(read.size() - 5)),
                      read.size() - 5);
            EXPECT_EQ(read, block);
            BYTE tail[8] = {};
            // Eight bytes are wanted and one is left. Unlike operator>>, Read reports a short
            // result by its return value and throws nothing; at the end of the file it returns 0.
            EXPECT_EQ(ar.Read(tail, sizeof tail), 1u);
            EXPECT_EQ(tail[0], 0xBB);
            EXPECT_EQ(ar.Read(tail, sizeof tail), 0u);
        },
        128);
}

TEST(ArchiveRaw, ManySmallValuesCrossTheBufferBoundary)
{
    const auto stored = StoreWith(
        [](CArchive& ar)
        {
            // Each round stores 1 + 4 = 5 bytes, which does not divide 128. In round 25 the BYTE
            // lies at offset 125 and the DWORD at 126 to 129, so that value is split over the edge
            // of the buffer.
            for (int i = 0; i < 1000; ++i)
                ar << static_cast<BYTE>(i) << static_cast<DWORD>(i * 1000003u);
        },
        128);
    ASSERT_EQ(stored.size(), 5000u);
    LoadWith(
        stored,
        [](CArchive& ar)
        {
            for (int i = 0; i < 1000; ++i)
            {
                BYTE by = 0;
                DWORD dw = 0;
                ar >> by >> dw;
                // One lost byte would spoil every later round, so the loop stops at the first
                // mismatch.
                ASSERT_EQ(by, static_cast<BYTE>(i));
                ASSERT_EQ(dw, static_cast<DWORD>(i * 1000003u));
            }
        },
        128);
}

TEST(ArchiveFile, ClosingALoadingArchiveLeavesTheFileAtWhatWasRead)
{
    std::vector<BYTE> bytes(1000, 0x11);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    {
        CArchive ar(&file, CArchive::load);
        DWORD dw = 0;
        ar >> dw;
        // The archive has read ahead, so at this moment the file position lies beyond the four
        // bytes that the caller has taken.
        EXPECT_FALSE(ar.IsBufferEmpty());
        // The bytes left include those already buffered: 1000 - 4 = 996.
        EXPECT_EQ(ar.GetBytesLeft(), 996u);
        ar.Close();
        EXPECT_EQ(ar.GetFile(), nullptr);
    }
    // Close has to move the file back over the unused part of the buffer, or the next reader of
    // the file would miss those bytes.
    EXPECT_EQ(file.GetPosition(), 4u);
}

TEST(ArchiveFile, DestroyingAStoringArchiveFlushesItUnlessAsked)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << 7;
        // The value is only in the buffer and the file is still empty, so the length of 4 seen
        // after the scope can come only from the destructor.
        EXPECT_FALSE(ar.IsBufferEmpty());
        EXPECT_EQ(file.GetLength(), 0u);
    }
    EXPECT_EQ(file.GetLength(), 4u);
    {
        // The flag is combined with the mode by a bitwise or. The 8 is discarded with the buffer,
        // and the length stays at 4.
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        ar << 8;
    }
    EXPECT_EQ(file.GetLength(), 4u);
}

TEST(ArchiveFile, TheArchiveNamesItsFileInExceptions)
{
    CMemFile file;
    CArchive ar(&file, CArchive::load);
    // The name is set on the archive after construction, and the exception must carry it to the
    // handler.
    ar.m_strFileName = "C:\\docs\\plan.kst";
    try
    {
        int i = 0;
        ar >> i;
        FAIL() << "no exception";
    }
    catch (CArchiveException* e)
    {
        EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
        EXPECT_EQ(e->m_strFileName, "C:\\docs\\plan.kst");
        // Find returns -1 when the text is absent; the wording around the path is left open.
        EXPECT_NE(e->GetErrorMessageText().Find("C:\\docs\\plan.kst"), -1);
        // Framework exceptions are thrown as pointers, so the handler has to release them through
        // Delete.
        e->Delete();
    }
}

} // namespace
