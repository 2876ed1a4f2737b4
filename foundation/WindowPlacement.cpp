#include "foundation/WindowPlacement.h"

#include "framework/WinApp.h"

namespace
{

constexpr LPCSTR kSection = "Position";

} // namespace

bool LoadWindowPlacement(CREATESTRUCT& cs, BOOL maximizedDefault)
{
    // Without an application there is no profile: everything is default.
    CWinApp* app = AfxGetApp();
    auto read = [app](LPCSTR entry, int missing)
    { return app ? static_cast<int>(app->GetProfileInt(kSection, entry, missing)) : missing; };
    cs.x = read("Left", CW_USEDEFAULT);
    cs.y = read("Top", CW_USEDEFAULT);
    cs.cx = read("Width", CW_USEDEFAULT);
    cs.cy = read("Height", CW_USEDEFAULT);
    const bool maximized = read("Maximized", maximizedDefault ? 1 : 0) != 0;

    // A position on or beyond the top or left edge, or a collapsed size, is
    // not restored: the system places or sizes the window instead.
    if (cs.x <= 0 || cs.y <= 0)
        cs.x = cs.y = CW_USEDEFAULT;
    if (cs.cx <= 0 || cs.cy <= 0)
        cs.cx = cs.cy = CW_USEDEFAULT;
    return maximized;
}

void SaveWindowPlacement(HWND window)
{
    CWinApp* app = AfxGetApp();
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    if (!app || !::GetWindowPlacement(window, &placement))
        return;
    const RECT& r = placement.rcNormalPosition;
    static_cast<void>(app->WriteProfileInt(kSection, "Left", r.left));
    static_cast<void>(app->WriteProfileInt(kSection, "Top", r.top));
    static_cast<void>(app->WriteProfileInt(kSection, "Width", r.right - r.left));
    static_cast<void>(app->WriteProfileInt(kSection, "Height", r.bottom - r.top));
    // The state the window comes back in: maximized when it is maximized now,
    // or minimized from maximized. The restore flag alone is not enough: it is
    // not set on a window that is maximized now, and it may stay set after
    // the window has been restored to its normal size.
    bool maximized = false;
    if (placement.showCmd == SW_SHOWMAXIMIZED)
        maximized = true;
    else if (placement.showCmd == SW_SHOWMINIMIZED)
        maximized = (placement.flags & WPF_RESTORETOMAXIMIZED) != 0;
    static_cast<void>(app->WriteProfileInt(kSection, "Maximized", maximized ? 1 : 0));
}
