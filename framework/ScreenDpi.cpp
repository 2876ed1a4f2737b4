/*
 * Reads LOGPIXELSY from the screen's device context, with 96 as the fallback when that fails.
 */
#include "framework/ScreenDpi.h"

#include "framework/Handles.h"

#include <windows.h>

namespace kst
{

int ScreenPixelsPerInchY() noexcept
{
    const UniqueWindowDC screen = UniqueWindowDC::Screen();
    const int pixels = screen ? ::GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
    return pixels > 0 ? pixels : 96;
}

} // namespace kst
