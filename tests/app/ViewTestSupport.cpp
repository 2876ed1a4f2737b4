/*
 * Puts a view into a real top-level window, drives it with window messages and reads back the
 * pixels it produced. A test creates the host first, then calls CreateView, which stores the
 * window handle that InitialUpdate and Repaint work on; Destroy takes both windows down. The test
 * views and the scene draw plain known shapes and report their calls through counters, recorded
 * values or optional callbacks. The result is checked on a copy of the client area or, for OpenGL,
 * on a pixel read from the framebuffer, both expressed as COLORREF values with rows counted from
 * the top.
 */
#include "tests/app/ViewTestSupport.h"

#include "foundation/Point3.h"
#include "framework/Handles.h"
#include "framework/String.h"
#include "resources/resource.h"
#include "tests/support/BitmapFile.h"
#include "tests/support/DibCanvas.h"
#include "tests/support/PrivateTempFolder.h"

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Handles what is already queued for the calling thread's windows and returns as soon as the queue
// is empty; it does not wait for messages still to come.
void PumpViewMessages()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

namespace
{

// The error log the suites read back, and the logs of the programs they
// start, are this process's own.
[[maybe_unused]] testing::Environment* const g_tempFolder =
    testing::AddGlobalTestEnvironment(new kst::testdoc::PrivateTempFolder("kst-app-tests"));

} // namespace

ViewHostBase::ViewHostBase()
{
    // The frame's client area is the view's size.
    RECT frame{0, 0, kViewWidth, kViewHeight};
    // The same style must go to AdjustWindowRect and to CreateEx, or the client area would not
    // come out at the view's size. WS_CLIPCHILDREN keeps the frame from painting over the view.
    constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE;
    ::AdjustWindowRect(&frame, kStyle, FALSE);
    // The adjusted rectangle starts at negative coordinates, so the outer size is the difference
    // of its edges. A failure is recorded without leaving the constructor, where the ASSERT macros
    // cannot be used.
    EXPECT_TRUE(m_parent.CreateEx(0, nullptr, "view test", kStyle, 20, 20, frame.right - frame.left,
                                  frame.bottom - frame.top, nullptr, nullptr));
}

ViewHostBase::~ViewHostBase()
{
    Destroy();
}

bool ViewHostBase::CreateView(CView* pView)
{
    // The view fills the frame's client area exactly, so view coordinates and the kViewWidth by
    // kViewHeight picture agree.
    const bool created =
        pView->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kViewWidth, kViewHeight),
                      &m_parent, AFX_IDW_PANE_FIRST) != FALSE;
    EXPECT_TRUE(created);
    if (created)
        m_hView = pView->GetSafeHwnd();
    PumpViewMessages();
    return created;
}

// The message is sent, not posted, so the view has handled it before the messages it may have
// queued are pumped.
void ViewHostBase::InitialUpdate() const
{
    ::SendMessageA(m_hView, WM_INITIALUPDATE, 0, 0);
    PumpViewMessages();
}

// RDW_UPDATENOW has the view paint before the call returns, so a test can look at the result at
// once.
void ViewHostBase::Repaint() const
{
    ::RedrawWindow(m_hView, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void ViewHostBase::Destroy()
{
    // A test may already have destroyed the view's window, so the handle is checked before use.
    // Clearing it afterwards lets the destructor call this again after an explicit Destroy.
    if (m_hView != nullptr && ::IsWindow(m_hView))
        ::DestroyWindow(m_hView);
    m_hView = nullptr;
    if (m_parent.GetSafeHwnd() != nullptr)
        m_parent.DestroyWindow();
    PumpViewMessages();
}

void TestGraphicsView::Draw(IRenderer& renderer, int flags)
{
    // The count and the callback come before the base class draws, so the callback sees the frame
    // before the scene is in it.
    ++draws;
    if (onDraw)
        onDraw();
    CGraphicsView::Draw(renderer, flags);
}

void TestGraphicsView::OnFrameEnding(IRenderer&)
{
    ++framesEnded;
    if (onFrameEnding)
        onFrameEnding();
}

void TestGraphicsView::ReleaseRendererResources()
{
    if (onRelease)
        onRelease();
}

void TestZoomView::Draw(I2DRenderer& renderer, int)
{
    ++draws;
    if (onDraw)
        onDraw();
    renderer.SetColor(fill);
    // A square 50 units on a side around (50, 50), given by two opposite corners in the view's own
    // coordinates.
    renderer.FillRect(CPoint2(25.0, 75.0), CPoint2(75.0, 25.0), FillStyle::Solid);
}

void TestZoomView::OnFrameEnding(I2DRenderer&)
{
    ++framesEnded;
    if (onFrameEnding)
        onFrameEnding();
}

void TestZoomView::ReleaseRendererResources()
{
    if (onRelease)
        onRelease();
}

void QuadScene::Render(IRenderer& renderer, int value)
{
    renderValues.push_back(value);
    // With both axes running from -1 to 1, the square from -0.5 to 0.5 covers the middle half of
    // each: a red centre with a margin of a quarter on every side.
    renderer.SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f);
    renderer.SetMaterial(nullptr);
    renderer.SetColor(1.0f, 0.0f, 0.0f, 1.0f);
    const CPoint3 square[4] = {{-0.5, -0.5, 0}, {0.5, -0.5, 0}, {0.5, 0.5, 0}, {-0.5, 0.5, 0}};
    renderer.BeginQuads();
    renderer.DrawQuad(square, nullptr, nullptr);
    renderer.EndQuads();
}

void QuadScene::GetBounds(CPoint3& minimum, CPoint3& maximum)
{
    // The same corners as the square in Render; the two must be changed together.
    minimum = CPoint3(-0.5, -0.5, 0);
    maximum = CPoint3(0.5, 0.5, 0);
}

ClientPicture::ClientPicture(HWND hWnd)
{
    RECT client{};
    if (!::GetClientRect(hWnd, &client))
        return;
    m_width = client.right;
    m_height = client.bottom;
    // Filled with zeros first, so the picture keeps its size and is black if no canvas can be
    // made. If the client area cannot be read, no pixels are stored at all.
    m_pixels.assign(static_cast<size_t>(m_width) * m_height, 0);

    const kst::testdoc::DibCanvas copy(m_width, m_height, kst::testdoc::DibFormat{});
    if (copy.Bits() != nullptr)
    {
        const kst::UniqueWindowDC shown(hWnd);
        ::BitBlt(copy.DC(), 0, 0, m_width, m_height, shown.get(), 0, 0, SRCCOPY);
        ::GdiFlush();
        // GDI may hold drawing calls back, so the flush has to come before the bits are read
        // directly. The copy relies on one DWORD per pixel with no gaps between rows.
        std::memcpy(m_pixels.data(), copy.Bits(), m_pixels.size() * sizeof(DWORD));
    }
}

ClientPicture ClientPicture::FromBottomUpRGBA(int width, int height, const unsigned char* rgba)
{
    ClientPicture picture;
    picture.m_width = width;
    picture.m_height = height;
    picture.m_pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // The source has its lowest row first, so the rows are turned over: in a picture 4
            // high, row 0 is taken from source row 3.
            const unsigned char* p = rgba + 4 * (static_cast<size_t>(height - 1 - y) * width + x);
            // Packed as 0x00RRGGBB without the alpha: the bytes 255, 128, 0 become 0xFF8000, the
            // layout that At takes apart.
            picture.m_pixels[static_cast<size_t>(y) * width + x] =
                (DWORD{p[0]} << 16) | (DWORD{p[1]} << 8) | p[2];
        }
    return picture;
}

COLORREF ClientPicture::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return CLR_INVALID;
    const DWORD p = m_pixels[static_cast<size_t>(y) * m_width + x];
    // COLORREF keeps red in the low byte, so the stored value cannot be returned as it is:
    // 0xFF8000 becomes 0x0080FF.
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

int ClientPicture::CountDark(int top, int bottom) const
{
    // A negative bottom, or one past the picture, means down to the last row. The bottom row
    // itself is not counted.
    if (bottom < 0 || bottom > m_height)
        bottom = m_height;
    int count = 0;
    for (int y = std::max(top, 0); y < bottom; ++y)
        for (int x = 0; x < m_width; ++x)
        {
            const COLORREF c = At(x, y);
            // Dark is judged by the sum of the channels: a grey of 66 gives 198 and counts, a grey
            // of 67 gives 201 and does not.
            count += GetRValue(c) + GetGValue(c) + GetBValue(c) < 200 ? 1 : 0;
        }
    return count;
}

void ClientPicture::Save(const std::string& name) const
{
    if (m_pixels.empty())
        return;
    char path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    // Keeps the path up to and including the last separator, which puts the folder beside the test
    // program.
    folder = folder.substr(0, folder.find_last_of("\\/") + 1) + "view_pictures";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    // A picture that cannot be written is left out; no test looks at it.
    static_cast<void>(kst::testdoc::WriteBitmapFile(folder + "\\" + name + ".bmp", m_width,
                                                    m_height, m_pixels.data()));
}

bool IsNear(COLORREF colour, COLORREF expected, int tolerance)
{
    // Each channel is compared by itself: with a tolerance of 4, a red of 251 matches 255 but 250
    // does not, however well green and blue agree.
    return std::abs(GetRValue(colour) - GetRValue(expected)) <= tolerance &&
           std::abs(GetGValue(colour) - GetGValue(expected)) <= tolerance &&
           std::abs(GetBValue(colour) - GetBValue(expected)) <= tolerance;
}

// Builds the expected text from the message and the closing sentence, joined without a separator.
std::string GraphicsMessage(UINT nID)
{
    CString text;
    EXPECT_TRUE(text.LoadString(nID));
    CString closing;
    EXPECT_TRUE(closing.LoadString(IDS_CFE_CLOSING));
    return std::string((text + closing).GetString());
}

// Needs the view's OpenGL context to be current, and the frame not yet swapped, since a swap
// leaves the back buffer undefined.
COLORREF BackBufferPixel(int x, int y)
{
    glFinish();
    GLubyte rgba[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // OpenGL counts rows from the bottom, so y = 0, the top row, is read at kViewHeight - 1.
    glReadPixels(x, kViewHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return RGB(rgba[0], rgba[1], rgba[2]);
}

std::string ColourText(COLORREF colour)
{
    return std::to_string(GetRValue(colour)) + " " + std::to_string(GetGValue(colour)) + " " +
           std::to_string(GetBValue(colour));
}
