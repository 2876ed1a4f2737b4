/*
 * Aligns text by translating the current matrix and leaves it moved, so a caller that needs the
 * old origin must push it first.
 */
#include "render/GLTextAlign.h"

#include "render/GLTextState.h"

#include <GL/glew.h>

void AlignTextHorizontally(double textWidth, const XGLTextState& state)
{
    // In a box 10 wide, text 4 wide moves by 3 when centred and by 6 when right-aligned.
    const double boxWidth = state.rectangle ? state.rectangle[0] : 0.0;
    if (state.flags & DT_CENTER)
        glTranslated(boxWidth / 2.0 - textWidth / 2.0, 0.0, 0.0);
    else if (state.flags & DT_RIGHT)
        glTranslated(boxWidth - textWidth, 0.0, 0.0);
}

void AlignTextHorizontally(const XGLTextState& state)
{
    AlignTextHorizontally(state.size[0], state);
}

void AlignTextVertically(const XGLTextState& state)
{
    const double boxHeight = state.rectangle ? state.rectangle[1] : 0.0;
    glTranslated(0.0, -1.0, 0.0);
    // Y grows upwards, so a box 3 high with text 1 high moves down by 2.
    if (state.flags & DT_BOTTOM)
        glTranslated(0.0, state.size[1] - boxHeight, 0.0);
    else if (state.flags & DT_VCENTER)
        glTranslated(0.0, state.size[1] / 2.0 - boxHeight / 2.0, 0.0);
}
