#pragma once
// The index array behind the 2D renderers' glDrawElements calls: element i
// holds i. One array serves the process; it grows to the largest count
// asked for and is never shrunk. The renderers draw only in the thread that
// owns their context, the UI thread.

#include <GL/glew.h>

// Indices 0 to count - 1, valid until the next call asks for more.
[[nodiscard]] const GLuint* SequentialIndices(unsigned count);
