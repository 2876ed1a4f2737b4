#pragma once
// basic_olestreambuf: a standard stream buffer over an OLE stream, without a
// buffer of its own, so that the stream's position is always the character
// stream's. Each character written is one IStream::Write, each character read
// one IStream::Read; every byte value, 0xFF included, is data, and only a
// short read is the end. Characters go through the imbued locale's code
// conversion unless that is the identity (as it is for char).

#include "foundation/ComStreamOps.h"
#include "framework/Handles.h"

#include <objidl.h>
#include <windows.h>

#include <climits>
#include <cwchar>
#include <ios>
#include <locale>
#include <streambuf>

template <class CharT, class Traits = std::char_traits<CharT>>
class basic_olestreambuf : public std::basic_streambuf<CharT, Traits>
{
public:
    using char_type = CharT;
    using traits_type = Traits;
    using int_type = typename Traits::int_type;
    using pos_type = typename Traits::pos_type;
    using off_type = typename Traits::off_type;

    // Works on pStream, holding a reference of its own.
    explicit basic_olestreambuf(IStream* pStream) : m_stream(kst::ComRef<IStream>::Copy(pStream))
    {
        SetFacet(this->getloc());
    }

    [[nodiscard]] IStream* stream() const noexcept { return m_stream.get(); }

protected:
    void imbue(const std::locale& loc) override { SetFacet(loc); }

    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        if (!m_stream)
            return traits_type::eof();
        const char_type ch = traits_type::to_char_type(c);
        char bytes[kMaxBytesPerChar];
        std::size_t count = 1;
        if (m_noConversion)
        {
            bytes[0] = static_cast<char>(ch);
        }
        else
        {
            const char_type* fromNext = nullptr;
            char* toNext = nullptr;
            if (m_facet->out(m_state, &ch, &ch + 1, fromNext, bytes, bytes + kMaxBytesPerChar,
                             toNext) != std::codecvt_base::ok)
                return traits_type::eof();
            count = static_cast<std::size_t>(toNext - bytes);
        }
        ULONG written = 0;
        if (FAILED(m_stream->Write(bytes, static_cast<ULONG>(count), &written)) || written != count)
            return traits_type::eof();
        return c;
    }

    // The next character, left in the stream.
    int_type underflow() override
    {
        ULONG count = 0;
        const int_type c = ReadChar(count);
        if (!traits_type::eq_int_type(c, traits_type::eof()) &&
            !StepStreamBack(m_stream.get(), count))
            return traits_type::eof();
        return c;
    }

    int_type uflow() override
    {
        ULONG count = 0;
        const int_type c = ReadChar(count);
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            m_lastCharBytes = count;
        return c;
    }

    // Steps back over the character read last; a different character put
    // back is not written into the stream.
    int_type pbackfail(int_type c) override
    {
        if (!m_stream || !StepStreamBack(m_stream.get(), m_lastCharBytes))
            return traits_type::eof();
        m_lastCharBytes = 1;
        return traits_type::not_eof(c);
    }

    pos_type seekoff(off_type off, std::ios_base::seekdir dir,
                     std::ios_base::openmode = std::ios_base::in | std::ios_base::out) override
    {
        if (!m_stream)
            return pos_type(off_type(-1));
        // Offsets count characters; with a variable-length encoding only the
        // ends and the current position can be reached.
        const int width = m_noConversion ? 1 : m_facet->encoding();
        if (width <= 0 && off != 0)
            return pos_type(off_type(-1));
        DWORD origin = STREAM_SEEK_SET;
        if (dir == std::ios_base::cur)
            origin = STREAM_SEEK_CUR;
        else if (dir == std::ios_base::end)
            origin = STREAM_SEEK_END;
        LARGE_INTEGER move;
        move.QuadPart = static_cast<LONGLONG>(off) * (width > 0 ? width : 1);
        ULARGE_INTEGER position{};
        if (FAILED(m_stream->Seek(move, origin, &position)))
            return pos_type(off_type(-1));
        m_state = std::mbstate_t{};
        return pos_type(static_cast<off_type>(position.QuadPart / (width > 0 ? width : 1)));
    }

    pos_type seekpos(pos_type pos, std::ios_base::openmode which = std::ios_base::in |
                                                                   std::ios_base::out) override
    {
        return seekoff(off_type(pos), std::ios_base::beg, which);
    }

    int sync() override
    {
        if (!m_stream)
            return -1;
        return SUCCEEDED(m_stream->Commit(STGC_DEFAULT)) ? 0 : -1;
    }

private:
    using Facet = std::codecvt<CharT, char, std::mbstate_t>;
    static constexpr std::size_t kMaxBytesPerChar = MB_LEN_MAX > 8 ? MB_LEN_MAX : 8;

    void SetFacet(const std::locale& loc)
    {
        m_facet = &std::use_facet<Facet>(loc);
        m_noConversion = m_facet->always_noconv();
        m_state = std::mbstate_t{};
    }

    // Reads the bytes of one character; count is how many it took.
    int_type ReadChar(ULONG& count)
    {
        count = 0;
        if (!m_stream)
            return traits_type::eof();
        char bytes[kMaxBytesPerChar];
        while (count < kMaxBytesPerChar)
        {
            BYTE byte = 0;
            if (!ReadStreamByte(byte, m_stream.get()))
                break;
            bytes[count++] = static_cast<char>(byte);
            if (m_noConversion)
                return traits_type::to_int_type(static_cast<char_type>(bytes[0]));

            std::mbstate_t state = m_state;
            const char* fromNext = nullptr;
            char_type ch{};
            char_type* toNext = nullptr;
            const auto result =
                m_facet->in(state, bytes, bytes + count, fromNext, &ch, &ch + 1, toNext);
            if (result == std::codecvt_base::ok && toNext == &ch + 1)
            {
                m_state = state;
                return traits_type::to_int_type(ch);
            }
            if (result != std::codecvt_base::partial)
                break;
        }
        // A broken or cut-off character: leave the stream where it was.
        if (count > 0)
            (void)StepStreamBack(m_stream.get(), count);
        count = 0;
        return traits_type::eof();
    }

    kst::ComRef<IStream> m_stream;
    const Facet* m_facet = nullptr;
    bool m_noConversion = true;
    std::mbstate_t m_state{};
    ULONG m_lastCharBytes = 1;
};

using olestreambuf = basic_olestreambuf<char>;
