/*
 * Obtains both ids at run time, so they cannot be case labels.
 */
#include "app/SplashMessages.h"

const UINT WM_START_SPLASH = ::RegisterWindowMessageA("WM_START_SPLASH");
const UINT WM_STOP_SPLASH = ::RegisterWindowMessageA("WM_STOP_SPLASH");
