#pragma once
// Moves the model-view origin so that text drawn there lands aligned in its
// box, by the DrawText alignment flags of the text state.

struct XGLTextState;

// DT_CENTER centres, DT_RIGHT right-aligns, anything else stays left. A
// state without a box aligns in a box of width 0.
void AlignTextHorizontally(double textWidth, const XGLTextState& state);
// The same with the width the state measured.
void AlignTextHorizontally(const XGLTextState& state);

// One line down from the top, then DT_BOTTOM aligns the text's bottom and
// DT_VCENTER its middle with the box's; a state without a box has a box of
// height 0.
void AlignTextVertically(const XGLTextState& state);
