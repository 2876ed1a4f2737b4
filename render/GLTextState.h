#pragma once
// What the text layout knows about one piece of text while it places and
// draws it. Inside the glyph engine lengths are in line units (one unit is
// one text line); the alignment steps take whatever units the state is in.

#include <windows.h>

struct XGLTextState
{
    // Width and height of the box to align in; null for none.
    const double* rectangle = nullptr;
    // Width and height of the measured text.
    double size[2] = {0.0, 0.0};
    // DrawText flags (DT_CENTER, DT_RIGHT, DT_VCENTER, DT_BOTTOM, ...).
    UINT flags = 0;
    // The colour the characters are drawn in, restored after each
    // character's background.
    float textColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The colour behind each character's cell; none when null.
    const COLORREF* background = nullptr;
    // 1 draws no background.
    int backgroundMode = 1;
};
