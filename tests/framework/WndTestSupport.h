#pragma once
// What the window tests share: running the calling thread's queue until it is
// empty, and a journal that handlers write what they saw into.

#include <windows.h>

#include <string>
#include <vector>

namespace kst::wndtest
{

// Dispatches every message waiting for the calling thread (a quit, which a
// destroyed main window leaves, is dropped).
inline void PumpPending()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        if (msg.message == WM_QUIT)
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

using Journal = std::vector<std::string>;

} // namespace kst::wndtest
