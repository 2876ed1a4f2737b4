#include "render/D3DWindowPresent.h"

#include "framework/Handles.h"
#include "render/DibInfo.h"
#include "render/GLWindowPresent.h"

#include <cstring>
#include <vector>

namespace
{

constexpr char kStandInClass[] = "KstD3DStandIn";

HWND StandInWindow()
{
    static kst::UniqueWindow window;
    if (window)
        return window.get();
    const HINSTANCE instance = ::GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    if (!::GetClassInfoA(instance, kStandInClass, &wc))
    {
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = instance;
        wc.lpszClassName = kStandInClass;
        if (!::RegisterClassA(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return nullptr;
    }
    // Never shown, never in the task bar, and out of the way should it be.
    window.reset(::CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kStandInClass, "", WS_POPUP,
                                   -32000, -32000, 16, 16, nullptr, nullptr, instance, nullptr));
    return window.get();
}

} // namespace

bool D3DPresentsThroughGdi(HWND view)
{
    return NeedsStandInWindow(view);
}

HWND D3DPresentationWindow(HWND view)
{
    return D3DPresentsThroughGdi(view) ? StandInWindow() : view;
}

bool CopyBackBufferToWindow(IDirect3DSwapChain8& swapChain, HWND view)
{
    kst::ComRef<IDirect3DSurface8> backBuffer;
    if (FAILED(swapChain.GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, backBuffer.put())))
        return false;
    D3DSURFACE_DESC desc{};
    backBuffer->GetDesc(&desc);
    if (desc.Format != D3DFMT_X8R8G8B8 && desc.Format != D3DFMT_A8R8G8B8)
        return false;
    D3DLOCKED_RECT locked{};
    if (FAILED(backBuffer->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        return false;
    const int width = static_cast<int>(desc.Width);
    const int height = static_cast<int>(desc.Height);
    // Rows packed for GDI, top row first.
    std::vector<BYTE> rows(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        std::memcpy(rows.data() + static_cast<std::size_t>(y) * width * 4,
                    static_cast<const BYTE*>(locked.pBits) +
                        static_cast<std::ptrdiff_t>(y) * locked.Pitch,
                    static_cast<std::size_t>(width) * 4);
    backBuffer->UnlockRect();
    const BITMAPINFO info = Make32BitDibInfo(width, -height);
    const kst::UniqueWindowDC dc(view);
    if (!dc)
        return false;
    ::SetDIBitsToDevice(dc.get(), 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0,
                        0, static_cast<UINT>(height), rows.data(), &info, DIB_RGB_COLORS);
    return true;
}
