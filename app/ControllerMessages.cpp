/*
 * Both ids exist only at run time, so neither can serve as a case label.
 */
#include "app/ControllerMessages.h"

const UINT WM_CONTROLLER_MESSAGE = ::RegisterWindowMessageA("WM_CONTROLLER_MESSAGE");
const UINT WM_SPACEWARE_MESSAGE = ::RegisterWindowMessageA("SpaceWareMessage00");
