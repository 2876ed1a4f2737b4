#pragma once
// What the text layout knows about one piece of text while it places it.

#include <windows.h>

struct XGLTextState
{
    // Width and height of the box to align in (world units); null for none.
    const double* rectangle = nullptr;
    // Width and height of the measured text (world units).
    double size[2] = {0.0, 0.0};
    // DrawText flags (DT_CENTER, DT_RIGHT, DT_VCENTER, DT_BOTTOM, ...).
    UINT flags = 0;
};
