#pragma once
// What the recording test doubles share: the log of CallLine texts and the
// IRendererBase operations, logged the same way whichever renderer interface
// (3D or 2D) the double implements.

#include "render/IRendererBase.h"
#include "tests/support/CallLine.h"

#include <functional>
#include <string>
#include <vector>

template <class Interface>
class RecordingRendererBase : public Interface
{
public:
    // The logged lines in call order.
    std::vector<std::string> calls;
    // The operation names alone, for comparing call sequences.
    [[nodiscard]] std::vector<std::string> CallNames() const
    {
        std::vector<std::string> names;
        names.reserve(calls.size());
        for (const std::string& call : calls)
            names.push_back(call.substr(0, call.find('(')));
        return names;
    }
    void Clear() { calls.clear(); }

    // What SetupGraphics answers.
    bool setupResult = true;

    // IRendererBase
    bool SetupGraphics(HWND window, XCMemDC* memoryDC, bool drawIntoBitmap,
                       bool softwareRequested) override
    {
        Log(CallLine("SetupGraphics")
                .Pointer(window)
                .Pointer(memoryDC)
                .Arg(drawIntoBitmap)
                .Arg(softwareRequested));
        return setupResult;
    }
    void SetViewport(int x, int y, int width, int height) override
    {
        Log(CallLine("SetViewport").Arg(x).Arg(y).Arg(width).Arg(height));
    }
    void BeginFrame(std::function<void()> callable) override
    {
        Log(CallLine("BeginFrame").Arg(static_cast<bool>(callable)));
        if (callable)
            callable();
    }
    void EndFrame(std::function<void()> callable) override
    {
        Log(CallLine("EndFrame").Arg(static_cast<bool>(callable)));
        if (callable)
            callable();
    }
    int RunWithContext(std::function<int()> callable) override
    {
        Log(CallLine("RunWithContext"));
        return callable();
    }
    void MakeCurrent() override { Log(CallLine("MakeCurrent")); }

protected:
    void Log(const CallLine& line) { calls.push_back(line.Str()); }
};
