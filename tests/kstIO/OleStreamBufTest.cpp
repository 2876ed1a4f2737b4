// The unbuffered stream buffer over an OLE stream: the stream's position is
// always the character stream's.
#include "kstIO/OleStreamBuf.h"

#include "framework/Handles.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <istream>
#include <ostream>
#include <string>

namespace
{

// Writing leaves the seek pointer behind the last byte, so the stream is rewound before it is
// handed out; without that the first read would meet the end at once.
kst::ComRef<IStream> MemoryStream(const std::string& bytes)
{
    kst::ComRef<IStream> stream;
    EXPECT_EQ(::CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
    ULONG written = 0;
    EXPECT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written), S_OK);
    LARGE_INTEGER zero{};
    EXPECT_EQ(stream->Seek(zero, STREAM_SEEK_SET, nullptr), S_OK);
    return stream;
}

// A seek by zero from the current position moves nothing and only reports where the stream stands,
// so it can be called between reads.
ULONGLONG StreamPosition(IStream* stream)
{
    LARGE_INTEGER zero{};
    ULARGE_INTEGER position{};
    EXPECT_EQ(stream->Seek(zero, STREAM_SEEK_CUR, &position), S_OK);
    return position.QuadPart;
}

TEST(OleStreamBufTest, ReadingLeavesTheStreamJustPastWhatWasRead)
{
    const kst::ComRef<IStream> stream = MemoryStream("line 1\nrest");
    olestreambuf buffer(stream.get());
    std::istream in(&buffer);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "line 1");
    // Six letters and the newline that getline consumes make 7; a buffer that read ahead would
    // already stand at 11, the end of the data.
    EXPECT_EQ(StreamPosition(stream.get()), 7u);
    EXPECT_EQ(in.peek(), 'r');
    EXPECT_EQ(StreamPosition(stream.get()), 7u);
}

TEST(OleStreamBufTest, SeeksGoToTheStream)
{
    const kst::ComRef<IStream> stream = MemoryStream("0123456789");
    olestreambuf buffer(stream.get());
    std::iostream io(&buffer);
    io.seekg(-3, std::ios_base::end);
    EXPECT_EQ(io.get(), '7');
    io.seekg(2, std::ios_base::beg);
    EXPECT_EQ(io.get(), '2');
    io.seekg(1, std::ios_base::cur);
    EXPECT_EQ(io.get(), '4');
    // The get at 2 left position 3, the relative seek went to 4, and reading '4' left 5.
    EXPECT_EQ(static_cast<std::streamoff>(io.tellg()), 5);

    io.seekp(0);
    io << "ab" << std::flush;
    EXPECT_EQ(StreamPosition(stream.get()), 2u);
    io.seekg(0);
    std::string all;
    io >> all;
    EXPECT_EQ(all, "ab23456789");
}

TEST(OleStreamBufTest, WideCharactersGoThroughTheLocaleConversion)
{
    const kst::ComRef<IStream> stream = MemoryStream("");
    basic_olestreambuf<wchar_t> buffer(stream.get());
    std::wiostream io(&buffer);
    io << L"Plan 7" << std::flush;
    // The six wide characters are stored as one byte each, so the position is 6 and not 12.
    EXPECT_EQ(StreamPosition(stream.get()), 6u);
    io.seekg(0);
    std::wstring word;
    io >> word;
    EXPECT_EQ(word, L"Plan");
}

} // namespace
