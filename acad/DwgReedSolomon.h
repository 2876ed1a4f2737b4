#pragma once
// The Reed-Solomon codes that protect release 2007 drawings: codewords of
// 255 bytes over GF(256), data first, then the parity; byte i of a codeword
// is the coefficient of x^i and the code's roots are alpha^1 to alpha^(2t).
// Data pages use 4 parity bytes (2 correctable errors per codeword), the
// file header and the system pages 16 (8 errors).
//
// A run of codewords is stored interleaved (byte i of codeword j at
// i * count + j) or one after the other, data blocks first and the parity
// blocks behind them all.

#include <cstddef>
#include <cstdint>
#include <vector>

class DwgReedSolomon
{
public:
    static constexpr std::size_t kCodewordSize = 255;
    static constexpr unsigned kMostParity = 16;

    DwgReedSolomon(unsigned parityCount, unsigned primitivePolynomial);

    // The codes of data pages and of system pages.
    static const DwgReedSolomon& dataPages();
    static const DwgReedSolomon& systemPages();

    [[nodiscard]] std::size_t dataSize() const noexcept { return kCodewordSize - m_parity; }
    [[nodiscard]] unsigned parityCount() const noexcept { return m_parity; }

    // Corrects one codeword in place: false when it holds more errors than
    // the code corrects (it is then left as it was). errorsFixed counts the
    // bytes changed.
    [[nodiscard]] bool correct(std::uint8_t* codeword, unsigned* errorsFixed = nullptr) const;

    // Adds the parity behind the data of a codeword (for tests and writers).
    void encode(std::uint8_t* codeword) const;

    struct Decoded
    {
        std::vector<std::uint8_t> data; // blockCount * dataSize() bytes
        unsigned uncorrectable = 0;     // codewords beyond repair, kept as read
        unsigned corrected = 0;         // bytes repaired
    };
    // Reads blockCount codewords from stored (blockCount * 255 bytes, which
    // the caller has checked are there) and returns their data.
    [[nodiscard]] Decoded decode(const std::uint8_t* stored, std::size_t blockCount,
                                 bool interleaved) const;
    // The data of the same codewords as stored, without correction, into
    // data (whose room is kept from one run to the next): for a run whose
    // data a CRC of its own vouches for.
    void dataOf(const std::uint8_t* stored, std::size_t blockCount, bool interleaved,
                std::vector<std::uint8_t>& data) const;
    // The same into the blockCount * dataSize() bytes at data.
    void dataOf(const std::uint8_t* stored, std::size_t blockCount, bool interleaved,
                std::uint8_t* data) const noexcept;

private:
    [[nodiscard]] std::uint8_t mul(std::uint8_t a, std::uint8_t b) const noexcept;
    [[nodiscard]] std::uint8_t div(std::uint8_t a, std::uint8_t b) const noexcept;
    [[nodiscard]] std::uint8_t power(unsigned exponent) const noexcept;
    [[nodiscard]] bool syndromes(const std::uint8_t* codeword, std::uint8_t* out) const;

    unsigned m_parity;
    std::uint8_t m_exp[512];
    std::uint8_t m_log[256];
    // Times each root a^(j+1), and times its 128th power, for the
    // syndromes.
    std::uint8_t m_rootTimes[kMostParity][256];
    std::uint8_t m_highTimes[kMostParity][256];
    std::vector<std::uint8_t> m_generator; // lowest degree first, monic
};
