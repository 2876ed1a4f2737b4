#include "acad/DwgDecoderProbe.h"

#include <atomic>

namespace
{
std::atomic<DwgDecoderProbe> g_probe{nullptr};
} // namespace

DwgDecoderProbe SetDwgDecoderProbe(DwgDecoderProbe probe) noexcept
{
    return g_probe.exchange(probe);
}

void NoteDwgDecoder(DwgDecoder decoder) noexcept
{
    if (DwgDecoderProbe probe = g_probe.load(std::memory_order_relaxed))
        probe(decoder);
}
