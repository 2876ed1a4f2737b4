#pragma once
// The window messages of the controller model, registered with the system by
// name during static initialisation so that other programs can send them;
// the ids are the same for every window of every process of the session.

#include <windows.h>

// "WM_CONTROLLER_MESSAGE": any sender reaches the current controller of a
// controllable window with it (CController::OnControllerMessage).
extern const UINT WM_CONTROLLER_MESSAGE;
// "SpaceWareMessage00": the 3D-mouse driver posts its events with it.
extern const UINT WM_SPACEWARE_MESSAGE;
