#pragma once
// The off-screen (p-buffer) state of each thread that renders off screen,
// keyed by thread id, so that every such thread has a p-buffer context of its
// own. Entries are made on a thread's first lookup and stay for the run.

#include "render/GLHandles.h"

#include <GL/glew.h>
#include <GL/wglew.h>

#include <windows.h>

#include <memory>

struct XGLThreadContextEntry
{
    // With its DC.
    kst::gl::UniquePbuffer pbuffer;
    HGLRC pbufferContext = nullptr;
    int requestedWidth = 0;
    int requestedHeight = 0;
    // The window the off-screen target stands in for.
    HWND window = nullptr;
};

// The calling thread's entry, made zeroed on its first call. Takes the
// table's own lock, which ranks after the context list's.
[[nodiscard]] std::shared_ptr<XGLThreadContextEntry> GetThreadContextEntry();
