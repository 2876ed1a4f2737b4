#pragma once
// The base of every renderer, 3D and 2D: binding to a target, the viewport
// and the frame protocol.

#include <windows.h>

#include <functional>

class XCMemDC;

class IRendererBase
{
public:
    virtual ~IRendererBase() = default;

    // Binds the renderer to a window, or (window null) to a memory DC when
    // drawIntoBitmap is set. False when no context could be made.
    [[nodiscard]] virtual bool SetupGraphics(HWND window, XCMemDC* memoryDC, bool drawIntoBitmap,
                                             bool softwareRequested) = 0;
    // Device pixels; the aspect ratio becomes width / height, or the width
    // itself for a height of 0.
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    // Starts a frame and runs the callable when it is not empty.
    virtual void BeginFrame(std::function<void()> callable) = 0;
    // Runs the callable when it is not empty, then ends and presents the frame.
    virtual void EndFrame(std::function<void()> callable) = 0;
    // Runs the callable with the renderer's context current. Without a context
    // of its own the renderer just runs it; an empty callable raises
    // std::bad_function_call.
    virtual int RunWithContext(std::function<int()> callable) { return callable(); }
    virtual void MakeCurrent() {}
};
