#pragma once
// OffscreenRenderer: draws one picture of a 3D view into an image, for
// printing and snapshots. While it lives a frame is open on the renderer it
// chose: the view's own renderer switched to an off-screen buffer of the
// image's size, or a second renderer of the same kind bound to the memory DC
// that holds the image (when software drawing is asked for and the view's
// renderer can draw into bitmaps, or when the off-screen buffer cannot be
// made). Its end closes the frame, copies the pixels into the image when the
// view's renderer drew them, and gives the view's renderer its window state
// back.

#include "resources/resource.h"

#include <windows.h>

#include <memory>

class CDC;
class CQXR3DView;
class IRenderer;
class XImageBase;

class OffscreenRenderer
{
public:
    // The string that tells the user that no renderer could draw the picture.
    static constexpr UINT kSetupFailedMessage = IDS_PRINT_VIEW_FAILED;

    // memoryDC holds image selected; both must outlive this object. A null
    // background (or bPlain) clears to white.
    OffscreenRenderer(IRenderer& viewRenderer, CQXR3DView& view, CDC& memoryDC, XImageBase& image,
                      bool bFast, const COLORREF* background, bool bSoftware, bool bPlain);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // The renderer that draws the picture; null when none came up.
    [[nodiscard]] IRenderer* GetRenderer() const noexcept { return m_pDrawing; }
    // Whether the view's own renderer draws off-screen.
    [[nodiscard]] bool DrawsWithViewRenderer() const noexcept { return m_bViewOffscreen; }

private:
    // A second renderer bound to the memory DC; null (and the user told)
    // when it cannot be set up.
    void UseSecondRenderer(CDC& memoryDC, bool bSoftware);
    void BeginPicture(bool bFast, const COLORREF* background, bool bPlain);
    void ReadPicture();

    IRenderer& m_viewRenderer;
    CQXR3DView& m_view;
    XImageBase& m_image;
    std::unique_ptr<IRenderer> m_second;
    // m_second, the view's renderer or null.
    IRenderer* m_pDrawing = nullptr;
    bool m_bViewOffscreen = false;
    float m_ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    int m_savedFlags = 0;
};
