#include "foundation/ColorRGBA.h"

namespace
{

// Truncates towards zero; going through a wide signed integer keeps values
// outside 0..1 defined, and only their low 8 bits are kept.
unsigned ChannelByte(float value) noexcept
{
    return static_cast<unsigned>(static_cast<long long>(value * 255.0f)) & 0xFFu;
}

} // namespace

ColorRGBA ColorRGBA::FromFloats(float red, float green, float blue, float alpha) noexcept
{
    return FromBytes(ChannelByte(red), ChannelByte(green), ChannelByte(blue), ChannelByte(alpha));
}
