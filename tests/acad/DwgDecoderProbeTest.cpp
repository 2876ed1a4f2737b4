#include "acad/DwgDecoderProbe.h"
#include "acad/DwgLz77Decompress.h"
#include "acad/DwgR21Decompressor.h"
#include "acad/DwgReedSolomon.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<DwgDecoder> g_noted;

void Note(DwgDecoder decoder)
{
    g_noted.push_back(decoder);
}

// Installs the probe for one test and takes it out again.
class DwgDecoderProbeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_noted.clear();
        m_previous = SetDwgDecoderProbe(&Note);
    }
    void TearDown() override { (void)SetDwgDecoderProbe(m_previous); }

    DwgDecoderProbe m_previous = nullptr;
};
} // namespace

TEST_F(DwgDecoderProbeTest, EachDecoderTellsTheProbeOnceARunAndNothingWithoutIt)
{
    // Damaged input too: the probe tells which decoder a run reached,
    // whether it got through or not.
    const std::vector<std::uint8_t> damaged = {0xFF, 0x00, 0x11};
    std::vector<std::uint8_t> out;
    (void)DwgLz77Decompress(damaged.data(), damaged.size(), 64, out);
    (void)DwgR21Decompress(damaged.data(), damaged.size(), 64, out);
    std::vector<std::uint8_t> codeword(DwgReedSolomon::kCodewordSize, 0);
    (void)DwgReedSolomon::dataPages().decode(codeword.data(), 1, false);
    EXPECT_EQ(g_noted, (std::vector<DwgDecoder>{DwgDecoder::lz77, DwgDecoder::r2007,
                                                DwgDecoder::reedSolomon}));

    EXPECT_EQ(SetDwgDecoderProbe(nullptr), &Note);
    (void)DwgLz77Decompress(damaged.data(), damaged.size(), 64, out);
    (void)DwgReedSolomon::dataPages().decode(codeword.data(), 1, false);
    EXPECT_EQ(g_noted.size(), 3u);
}
