#pragma once
// CGDIDraw: a GDI renderer bound for its whole life to one DC and one 2D
// viewport. Construction sets it up and begins a frame drawing straight into
// the DC; destruction ends the frame, which gives the DC back the pen, brush
// and font it had. Printing and metafile recording use it as a scoped
// drawing object.

#include "render2d/GDI2DRenderer.h"

#include <windows.h>

#include <cstddef>
#include <functional>

class C2DViewport;

class CGDIDraw : public X2DGDIRenderer
{
public:
    // dc and viewport stay the caller's; the viewport is read here only.
    CGDIDraw(CDC* dc, const C2DViewport* viewport, HWND window = nullptr);
    ~CGDIDraw() override;

    // The viewport's device rectangle, its corners rounded to whole pixels,
    // and its world window.
    void ApplyViewport(const C2DViewport* viewport);

    // Converts the points on several threads when concurrency is enabled,
    // then draws the segments in order.
    void DrawSegments(const CPoint2* points, unsigned segmentCount) override;

    // Calls f(i) for every i in [first, last): in parallel, in no defined
    // order, when concurrency is on, else in order on this thread.
    void ForEachIndex(std::ptrdiff_t first, std::ptrdiff_t last,
                      const std::function<void(std::ptrdiff_t)>& f) const;

protected:
    // Whether ForEachIndex runs in parallel: the "EnableConcurrency" setting,
    // read once for the run.
    std::function<bool()> m_isConcurrencyEnabled;

private:
    const C2DViewport* m_viewport = nullptr;
    HWND m_window = nullptr;
};
