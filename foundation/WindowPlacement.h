#pragma once
// The main window's position and size, kept in the user's profile section
// "Position" between sessions.

#include <windows.h>

// Fills the creation position and size of the main window from the profile,
// before the window is created. Missing or unusable values leave the system's
// default position or size. Answers whether the window is to be shown
// maximized ("Maximized", or maximizedDefault when the profile has none).
[[nodiscard]] bool LoadWindowPlacement(CREATESTRUCT& cs, BOOL maximizedDefault);

// Stores the restored rectangle and the maximized state of the window, when it
// is destroyed.
void SaveWindowPlacement(HWND window);
