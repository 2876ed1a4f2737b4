#pragma once
// The module whose resources (string table, dialogs, menus, bitmaps) the
// framework loads. It is the executable unless the application sets another.

#include <windows.h>

[[nodiscard]] HINSTANCE AfxGetResourceHandle() noexcept;
void AfxSetResourceHandle(HINSTANCE module) noexcept;
