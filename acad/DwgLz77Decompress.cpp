#include "acad/DwgLz77Decompress.h"

#include "acad/DwgBackReference.h"
#include "acad/DwgDecoderProbe.h"

#include <cstring>

namespace
{
constexpr std::uint8_t kTerminator = 0x11;

// Reads the input byte by byte; a read past its end sets the failure flag
// and gives 0, which callers treat as the end.
class InputCursor
{
public:
    InputCursor(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    [[nodiscard]] bool AtEnd() const { return m_position >= m_size; }
    [[nodiscard]] bool Failed() const { return m_failed; }
    [[nodiscard]] std::size_t Left() const { return m_size - m_position; }
    [[nodiscard]] const std::uint8_t* Here() const { return m_data + m_position; }
    void Skip(std::size_t count) { m_position += count; }

    [[nodiscard]] std::uint8_t Peek() const { return AtEnd() ? 0 : m_data[m_position]; }

    [[nodiscard]] std::uint8_t Next()
    {
        if (AtEnd())
        {
            m_failed = true;
            return 0;
        }
        return m_data[m_position++];
    }

    // A run of 0x00 bytes adds 0xFF each, the first other byte ends it. The
    // total is bounded by the input's length times 0xFF.
    [[nodiscard]] std::size_t ZeroExtended(std::size_t start)
    {
        std::size_t total = start;
        for (;;)
        {
            const std::uint8_t byte = Next();
            if (m_failed)
                return 0;
            if (byte != 0)
                return total + byte;
            total += 0xFF;
        }
    }

    // A literal length: 0x01-0x0F are 4-0x12, 0x00 starts a longer count,
    // and a byte with its high nibble set is no length at all but the next
    // opcode.
    [[nodiscard]] std::size_t LiteralLength()
    {
        const std::uint8_t byte = Peek();
        if (AtEnd() || (byte & 0xF0) != 0)
            return 0;
        Skip(1);
        if (byte != 0)
            return byte + 3u;
        return ZeroExtended(0x0F) + 3;
    }

    // A long count: 0x01-0xFF as is, 0x00 starts a longer one.
    [[nodiscard]] std::size_t LongCount()
    {
        const std::uint8_t byte = Next();
        if (byte != 0 || m_failed)
            return byte;
        return ZeroExtended(0xFF);
    }

    // The two-byte offset and the literal count in its low two bits.
    void TwoByteOffset(std::size_t& offset, std::size_t& literals)
    {
        const std::uint8_t first = Next();
        const std::uint8_t second = Next();
        offset = (first >> 2) | (static_cast<std::size_t>(second) << 6);
        literals = first & 0x03;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
    bool m_failed = false;
};

// The output: room for the most it may hold, filled from its start.
struct OutputRoom
{
    std::uint8_t* data;
    std::size_t bound;
    std::size_t size = 0;
};

[[nodiscard]] bool CopyLiterals(InputCursor& in, std::size_t count, OutputRoom& out)
{
    if (count > in.Left() || count > out.bound - out.size)
        return false;
    // A short run with sixteen bytes to spare behind it in the input and the
    // output goes sixteen bytes a step inline, cheaper than a call of
    // memcpy; the bytes past it are output still to come, written over
    // later.
    if (count <= 64 && in.Left() - count >= 16 && out.bound - out.size - count >= 16)
        for (std::size_t i = 0; i < count; i += 16)
            std::memcpy(out.data + out.size + i, in.Here() + i, 16);
    else
        std::memcpy(out.data + out.size, in.Here(), count);
    out.size += count;
    in.Skip(count);
    return true;
}

[[nodiscard]] bool CopyMatch(std::size_t distance, std::size_t count, OutputRoom& out)
{
    if (distance == 0 || distance > out.size || count > out.bound - out.size)
        return false;
    DwgCopyBackReference(out.data + out.size, distance, count, out.bound - out.size);
    out.size += count;
    return true;
}

Acad::ErrorStatus Decompress(const std::uint8_t* input, std::size_t inputSize, OutputRoom& output)
{
    NoteDwgDecoder(DwgDecoder::lz77);
    InputCursor in(input, inputSize);
    if (!CopyLiterals(in, in.LiteralLength(), output) || in.Failed())
        return Acad::eDwgNeedsRecovery;
    for (;;)
    {
        if (in.AtEnd())
            return Acad::eDwgNeedsRecovery;
        const std::uint8_t opcode = in.Next();
        if (opcode == kTerminator)
            return Acad::eOk;
        std::size_t count = 0;
        std::size_t offset = 0;
        std::size_t literals = 0;
        if (opcode < 0x10)
            return Acad::eDwgNeedsRecovery;
        if (opcode < 0x20)
        {
            count = opcode == 0x10 ? in.LongCount() + 9 : (opcode & 0x0F) + 2u;
            in.TwoByteOffset(offset, literals);
            offset += 0x3FFF;
        }
        else if (opcode < 0x40)
        {
            count = opcode == 0x20 ? in.LongCount() + 0x21 : opcode - 0x1Eu;
            in.TwoByteOffset(offset, literals);
        }
        else
        {
            count = ((opcode & 0xF0) >> 4) - 1u;
            const std::uint8_t second = in.Next();
            offset = (static_cast<std::size_t>(second) << 2) | ((opcode & 0x0C) >> 2);
            literals = opcode & 0x03;
        }
        if (in.Failed())
            return Acad::eDwgNeedsRecovery;
        // The offset counts back from the last byte written.
        if (!CopyMatch(offset + 1, count, output))
            return Acad::eDwgNeedsRecovery;
        if (literals == 0)
            literals = in.LiteralLength();
        if (in.Failed() || !CopyLiterals(in, literals, output))
            return Acad::eDwgNeedsRecovery;
    }
}
} // namespace

Acad::ErrorStatus DwgLz77Decompress(const std::uint8_t* input, std::size_t inputSize,
                                    std::size_t outputBound, std::vector<std::uint8_t>& output)
{
    output.resize(outputBound);
    OutputRoom room{output.data(), outputBound};
    const Acad::ErrorStatus es = Decompress(input, inputSize, room);
    output.resize(room.size);
    return es;
}

Acad::ErrorStatus DwgLz77DecompressInto(const std::uint8_t* input, std::size_t inputSize,
                                        std::span<std::uint8_t> output, std::size_t& written)
{
    OutputRoom room{output.data(), output.size()};
    const Acad::ErrorStatus es = Decompress(input, inputSize, room);
    written = room.size;
    return es;
}
