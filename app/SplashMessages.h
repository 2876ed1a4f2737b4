#pragma once
// The messages between start-up and the splash thread, registered with the
// system by name during static initialisation.

#include <windows.h>

// "WM_START_SPLASH": posted to the splash thread; it then makes its window.
extern const UINT WM_START_SPLASH;
// "WM_STOP_SPLASH": posted to the splash window; the splash thread then ends.
extern const UINT WM_STOP_SPLASH;
