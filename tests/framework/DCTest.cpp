// CDC and the GDI object wrappers over real device contexts: drawn pixels are
// read back from a DIB section, selections and state from GDI itself.

#include "framework/DC.h"
#include "framework/GdiObjects.h"
#include "framework/Handles.h"
#include "framework/Wnd.h"
#include "tests/support/DibCanvas.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

// Exercises CDC, its window and metafile variants, and the pen, brush, font, bitmap and region
// wrappers against real GDI. Most drawing tests paint into a Canvas and read single pixels back,
// using the pure colours below so that a hit or a miss is unmistakable. State and ownership tests
// ask GDI directly, so a wrapper's own answer is not its only witness. The paint test sends a
// message through a window procedure, which reports back by way of a probe stored with the window.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A memory DC with a top-down 32-bit DIB section selected, cleared to white.
using Canvas = kst::testdoc::DibCanvas;

// GetObjectType answers 0 for a handle that no longer names a GDI object, which is how the
// ownership tests detect a deletion.
bool IsLiveGdiObject(HGDIOBJ h)
{
    return ::GetObjectType(h) != 0;
}

TEST(CDCTest, ShapesDrawWithTheSelectedPenAndBrush)
{
    Canvas canvas(64, 64);
    CDC& dc = canvas.dc;
    CPen pen(PS_SOLID, 1, kRed);
    CBrush brush(kBlue);
    // The selections are declared after the pen and brush, so their lifetimes end first. This
    // order matters because GDI objects should not be deleted while a DC has them selected.
    const kst::GdiSelection outline(dc.m_hDC, dc.m_hAttribDC, pen);
    const kst::GdiSelection fill(dc.m_hDC, dc.m_hAttribDC, brush);

    dc.Rectangle(10, 10, 30, 30);
    // The right and bottom edges are outside the rectangle.
    EXPECT_EQ(kRed, canvas.At(10, 10));
    // The rectangle covers columns 10 to 29, so 29 is still the outline and 30 is untouched.
    EXPECT_EQ(kRed, canvas.At(29, 20));
    EXPECT_EQ(kBlue, canvas.At(20, 20));
    EXPECT_EQ(kWhite, canvas.At(30, 20));

    dc.MoveTo(40, 5);
    dc.LineTo(60, 5);
    EXPECT_EQ(kRed, canvas.At(50, 5));
    // LineTo leaves out its end pixel, yet the current position moves to that very point.
    EXPECT_EQ(CPoint(60, 5), dc.GetCurrentPosition());

    const POINT triangle[] = {{35, 60}, {60, 60}, {60, 35}};
    dc.Polygon(triangle, 3);
    // The slanted side runs along x + y = 95. The point (55, 55) sums to 110 and lies inside; (40,
    // 40) sums to 80 and lies outside.
    EXPECT_EQ(kBlue, canvas.At(55, 55));
    EXPECT_EQ(kWhite, canvas.At(40, 40));

    dc.Ellipse(0, 40, 20, 60);
    EXPECT_EQ(kBlue, canvas.At(10, 50));
    // The ellipse has its centre at (10, 50) and a radius of 10; (1, 41) is in the corner of its
    // bounding box, about 12.7 away.
    EXPECT_EQ(kWhite, canvas.At(1, 41));

    const POINT zigzag[] = {{0, 35}, {5, 35}, {5, 38}};
    dc.Polyline(zigzag, 3);
    EXPECT_EQ(kRed, canvas.At(2, 35));
    EXPECT_EQ(kRed, canvas.At(5, 37));
}

TEST(CDCTest, FillsLeaveTheSelectedBrushAndBackgroundAlone)
{
    Canvas canvas(32, 32);
    CDC& dc = canvas.dc;
    dc.SetBkColor(kGreen);
    // Read from GDI before the fills and compared afterwards. The background is green, a colour
    // neither fill uses, so a fill that left its own colour behind would show.
    HGDIOBJ brushBefore = ::GetCurrentObject(dc, OBJ_BRUSH);

    dc.FillSolidRect(CRect(0, 0, 10, 10), kRed);
    CBrush blue(kBlue);
    dc.FillRect(CRect(10, 0, 20, 10), &blue);

    EXPECT_EQ(kRed, canvas.At(5, 5));
    EXPECT_EQ(kWhite, canvas.At(10, 10));
    EXPECT_EQ(kBlue, canvas.At(15, 5));
    EXPECT_EQ(kGreen, dc.GetBkColor());
    EXPECT_EQ(brushBefore, ::GetCurrentObject(dc, OBJ_BRUSH));
}

TEST(CDCTest, SelectObjectAnswersThePreviousObject)
{
    Canvas canvas(8, 8);
    CDC& dc = canvas.dc;
    // The original handles come straight from GDI, giving the wrappers' answers something
    // independent to be compared with.
    HGDIOBJ originalPen = ::GetCurrentObject(dc, OBJ_PEN);
    HGDIOBJ originalFont = ::GetCurrentObject(dc, OBJ_FONT);
    CPen red(PS_SOLID, 1, kRed);
    CPen blue(PS_SOLID, 1, kBlue);
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(120, "Arial"));

    CPen* first = dc.SelectObject(&red);
    CPen* second = dc.SelectObject(&blue);
    CFont* oldFont = dc.SelectObject(&font);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    ASSERT_NE(nullptr, oldFont);
    // Each previous object keeps its own wrapper, so both can be restored.
    EXPECT_EQ(originalPen, first->m_hObject);
    EXPECT_EQ(red.m_hObject, second->m_hObject);
    EXPECT_EQ(originalFont, oldFont->m_hObject);
    EXPECT_EQ(blue.m_hObject, dc.GetCurrentPen()->m_hObject);
    EXPECT_EQ(font.m_hObject, dc.GetCurrentFont()->m_hObject);

    // The pens and the font are declared after the canvas and so are destroyed while its DC still
    // exists. Putting the originals back first means none of them is selected at that point.
    dc.SelectObject(first);
    dc.SelectObject(oldFont);
    EXPECT_EQ(originalPen, ::GetCurrentObject(dc, OBJ_PEN));
    EXPECT_EQ(originalFont, ::GetCurrentObject(dc, OBJ_FONT));
    // The wrappers of stock objects never delete what they stand for.
    EXPECT_TRUE(IsLiveGdiObject(originalPen));

    // The cast chooses the pen overload, as a bare nullptr would fit several. Neither a null
    // pointer nor a wrapper without a handle changes the selection.
    EXPECT_EQ(nullptr, dc.SelectObject(static_cast<CPen*>(nullptr)));
    CPen empty;
    EXPECT_EQ(nullptr, dc.SelectObject(&empty));
    EXPECT_EQ(originalPen, ::GetCurrentObject(dc, OBJ_PEN));
}

TEST(CDCTest, RestoreDCPutsBackModesColoursAndObjects)
{
    Canvas canvas(8, 8);
    CDC& dc = canvas.dc;
    HGDIOBJ originalBrush = ::GetCurrentObject(dc, OBJ_BRUSH);
    // SaveDC answers a level number, or 0 on failure; RestoreDC takes that number to return to
    // this exact state.
    const int saved = dc.SaveDC();
    ASSERT_NE(0, saved);

    CBrush brush(kRed);
    dc.SelectObject(&brush);
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetTextColor(kBlue);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_BASELINE | TA_CENTER);
    dc.SetWindowOrg(5, 7);
    EXPECT_EQ(MM_LOMETRIC, dc.GetMapMode());

    EXPECT_TRUE(dc.RestoreDC(saved));
    // The expected values are the defaults of a new DC, and each setter above chose something
    // different, so a value that was not restored cannot pass unnoticed.
    EXPECT_EQ(MM_TEXT, dc.GetMapMode());
    EXPECT_EQ(kBlack, dc.GetTextColor());
    EXPECT_EQ(OPAQUE, dc.GetBkMode());
    EXPECT_EQ(static_cast<UINT>(TA_TOP | TA_LEFT), dc.GetTextAlign());
    EXPECT_EQ(CPoint(0, 0), dc.GetWindowOrg());
    EXPECT_EQ(originalBrush, ::GetCurrentObject(dc, OBJ_BRUSH));
}

TEST(CDCTest, MappingConvertsBetweenLogicalAndDeviceUnits)
{
    Canvas canvas(100, 100);
    CDC& dc = canvas.dc;
    // Logical 0..1000 across the 100 pixels, y up with the origin at the
    // bottom-left corner.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    // GDI ignores extents in the fixed mapping modes, so the mode has to be set first. Here 1000 /
    // 100 = 10 logical units make a pixel, and the negative viewport height turns y upwards.
    dc.SetWindowExt(1000, 1000);
    dc.SetViewportOrg(0, 100);
    dc.SetViewportExt(100, -100);
    EXPECT_EQ(CSize(1000, 1000), dc.GetWindowExt());
    EXPECT_EQ(CSize(100, -100), dc.GetViewportExt());
    EXPECT_EQ(CPoint(0, 100), dc.GetViewportOrg());

    struct Case
    {
        POINT logical;
        POINT device;
    };
    // For the last case, x = 1000 * 100 / 1000 = 100 and y = 100 + 200 * -100 / 1000 = 80.
    const Case cases[] = {{{0, 0}, {0, 100}}, {{500, 500}, {50, 50}}, {{1000, 200}, {100, 80}}};
    for (const Case& c : cases)
    {
        POINT p = c.logical;
        dc.LPtoDP(&p);
        EXPECT_EQ(CPoint(c.device), CPoint(p));
        dc.DPtoLP(&p);
        EXPECT_EQ(CPoint(c.logical), CPoint(p));
    }
    // A size is a distance: the origins do not move it.
    CSize size(300, 400);
    dc.LPtoDP(&size);
    // The flipped axis shows in the sign: 400 / -10 = -40. Both numbers divide evenly by 10, so
    // the way back is exact.
    EXPECT_EQ(CSize(30, -40), size);
    dc.DPtoLP(&size);
    EXPECT_EQ(CSize(300, 400), size);

    // Drawing lands where the mapping says.
    dc.FillSolidRect(CRect(200, 300, 400, 100), kRed);
    // With y upwards the top, 300, is the larger number. The fill covers device x 20 to 40 and y
    // 100 - 30 = 70 to 100 - 10 = 90, so y 80 is inside and 60 is above it.
    EXPECT_EQ(kRed, canvas.At(30, 80));
    EXPECT_EQ(kWhite, canvas.At(30, 60));
}

TEST(CDCTest, ClippingKeepsDrawingInside)
{
    Canvas canvas(40, 40);
    CDC& dc = canvas.dc;
    CRgn region;
    ASSERT_TRUE(region.CreateRectRgn(0, 0, 20, 40));
    EXPECT_NE(ERROR, dc.SelectClipRgn(&region));
    // This narrows the region already selected instead of replacing it: x stays 0 to 20 from the
    // region, and y becomes 10 to 40.
    dc.IntersectClipRect(0, 10, 40, 40);
    CRect clip;
    dc.GetClipBox(&clip);
    EXPECT_EQ(CRect(0, 10, 20, 40), clip);

    dc.FillSolidRect(0, 0, 40, 40, kBlue);
    EXPECT_EQ(kBlue, canvas.At(10, 20));
    EXPECT_EQ(kWhite, canvas.At(30, 20));
    EXPECT_EQ(kWhite, canvas.At(10, 5));

    // A null region removes the clipping.
    dc.SelectClipRgn(nullptr);
    dc.FillSolidRect(0, 0, 40, 40, kGreen);
    EXPECT_EQ(kGreen, canvas.At(30, 5));
}

TEST(CDCTest, TextIsMeasuredAndDrawnNarrowAndWide)
{
    Canvas canvas(200, 60);
    CDC& dc = canvas.dc;
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(120, "Arial"));
    const kst::GdiSelection arial(dc.m_hDC, dc.m_hAttribDC, font);
    dc.SetTextColor(kBlack);
    dc.SetBkMode(TRANSPARENT);

    SIZE narrow{};
    ::GetTextExtentPoint32A(dc, "Kestrin", 7, &narrow);
    // The reference size is GDI's own for the 7 characters; the narrow and the wide overload must
    // both agree with it.
    EXPECT_EQ(CSize(narrow), dc.GetTextExtent(CString("Kestrin")));
    EXPECT_EQ(CSize(narrow), dc.GetTextExtent(CStringW(L"Kestrin")));
    EXPECT_GT(narrow.cx, 0);

    TEXTMETRICA metrics{};
    ASSERT_TRUE(dc.GetTextMetrics(&metrics));
    EXPECT_EQ(narrow.cy, metrics.tmHeight);
    CString face;
    dc.GetTextFace(face);
    EXPECT_FALSE(face.IsEmpty());

    CRect measured(0, 0, 200, 60);
    dc.DrawText(CString("Kestrin"), &measured, DT_CALCRECT | DT_SINGLELINE);
    // DT_CALCRECT shrinks the rectangle to the text, so its width drops from 200 to the measured
    // extent.
    EXPECT_EQ(narrow.cx, measured.Width());
    EXPECT_EQ(0, canvas.Count(kBlack)); // measuring draws nothing

    CRect left(0, 0, 100, 30);
    dc.DrawText(CString("Kestrin"), &left, DT_SINGLELINE | DT_LEFT | DT_TOP);
    CRect right(100, 30, 200, 60);
    dc.DrawText(CStringW(L"Kestrin"), &right, DT_SINGLELINE | DT_LEFT | DT_TOP);
    // Each text's ink stays inside its own box.
    int inkLeft = 0;
    int inkRight = 0;
    int inkElsewhere = 0;
    // Every pixel that is not white counts, whatever its shade, since smoothed text is not purely
    // black. The conditional picks one of the three counters, and the increment applies to the one
    // picked.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            if (canvas.At(x, y) != kWhite)
                (left.PtInRect({x, y})    ? inkLeft
                 : right.PtInRect({x, y}) ? inkRight
                                          : inkElsewhere)++;
    EXPECT_GT(inkLeft, 0);
    EXPECT_GT(inkRight, 0);
    EXPECT_EQ(0, inkElsewhere);
}

TEST(CDCTest, TextOutDrawsAtTheReferencePoint)
{
    Canvas canvas(100, 40);
    CDC& dc = canvas.dc;
    dc.SelectStockObject(DEFAULT_GUI_FONT);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(kGreen);
    dc.SetTextColor(kBlack);
    dc.TextOut(10, 10, CString("W"));
    // Measured with the same font still selected, so the extent is the size of the cell just
    // drawn. The cell starts at (10, 10) and excludes 10 + cx and 10 + cy, which is where the
    // white samples are taken.
    const CSize extent = dc.GetTextExtent("W", 1);
    // An opaque background fills exactly the text's cell.
    EXPECT_EQ(kGreen, canvas.At(10, 10));
    EXPECT_EQ(kWhite, canvas.At(9, 10));
    EXPECT_EQ(kWhite, canvas.At(10 + extent.cx, 10 + extent.cy / 2));
    EXPECT_EQ(kWhite, canvas.At(10, 10 + extent.cy));
}

// Print preview's arrangement: drawing on one handle, measuring on another.
TEST(CDCTest, StateChangesReachBothHandlesAndQueriesTheAttributeOne)
{
    Canvas output(10, 10);
    Canvas attribute(10, 10);
    CDC dc;
    dc.SetOutputDC(output.dc);
    dc.SetAttribDC(attribute.dc);

    dc.SetMapMode(MM_LOMETRIC);
    dc.SetTextColor(kRed);
    EXPECT_EQ(MM_LOMETRIC, ::GetMapMode(output.dc));
    EXPECT_EQ(MM_LOMETRIC, ::GetMapMode(attribute.dc));
    EXPECT_EQ(kRed, ::GetTextColor(output.dc));
    EXPECT_EQ(kRed, ::GetTextColor(attribute.dc));

    ::SetTextColor(attribute.dc, kBlue);
    // The handles now disagree, the output one red and the attribute one blue, so the answer
    // reveals which was asked.
    EXPECT_EQ(kBlue, dc.GetTextColor());

    CFont big;
    ASSERT_TRUE(big.CreatePointFont(480, "Arial"));
    {
        // The 48-point font is selected on the attribute handle alone; measuring on the output
        // handle would use that DC's own font and give another size.
        const kst::GdiSelection bigFont(attribute.dc, big);
        SIZE expected{};
        ::GetTextExtentPoint32A(attribute.dc, "abc", 3, &expected);
        EXPECT_EQ(CSize(expected), dc.GetTextExtent("abc", 3));
    }

    // Both handles belong to the canvases. Releasing them leaves the CDC empty, so its destructor
    // cannot delete a DC that a canvas still owns.
    dc.ReleaseOutputDC();
    dc.ReleaseAttribDC();
    EXPECT_EQ(nullptr, dc.GetSafeHdc());
}

TEST(CDCTest, OwnershipOfTheHandle)
{
    // Handed to the CDC, whose deleting it is what is checked.
    HDC owned = ::CreateCompatibleDC(nullptr);
    {
        CDC dc;
        ASSERT_TRUE(dc.Attach(owned));
        EXPECT_EQ(owned, dc.m_hAttribDC);
    }
    EXPECT_FALSE(IsLiveGdiObject(owned));

    // A separate owner holds this DC, so it outlives the CDC objects below and is still cleaned up
    // at the end.
    const kst::UniqueMemoryDC detachedDC(::CreateCompatibleDC(nullptr));
    const HDC detached = detachedDC.get();
    {
        CDC dc;
        dc.Attach(detached);
        // Detach clears both handles, leaving the destructor at the end of the block nothing to
        // delete.
        EXPECT_EQ(detached, dc.Detach());
        EXPECT_EQ(nullptr, dc.m_hAttribDC);
    }
    EXPECT_TRUE(IsLiveGdiObject(detached));

    {
        // The borrowed CDC works on the same GDI object, so the map mode it sets is still there
        // after it has gone, as is the DC.
        CDC borrowed = CDC::FromHandle(detached);
        EXPECT_EQ(detached, borrowed.GetSafeHdc());
        borrowed.SetMapMode(MM_HIMETRIC);
    }
    EXPECT_TRUE(IsLiveGdiObject(detached));
    EXPECT_EQ(MM_HIMETRIC, ::GetMapMode(detached));

    CDC empty;
    EXPECT_FALSE(empty.Attach(nullptr));
    EXPECT_FALSE(empty.DeleteDC());
}

TEST(CDCTest, BlitsCopyAndStretchBetweenDCs)
{
    Canvas source(10, 10);
    source.dc.FillSolidRect(0, 0, 5, 10, kRed);
    source.dc.FillSolidRect(5, 0, 5, 10, kBlue);
    Canvas target(40, 20);

    target.dc.BitBlt(0, 0, 10, 10, &source.dc, 0, 0, SRCCOPY);
    target.dc.StretchBlt(20, 0, 20, 20, &source.dc, 0, 0, 10, 10, SRCCOPY);
    EXPECT_EQ(kRed, target.At(2, 2));
    EXPECT_EQ(kBlue, target.At(7, 2));
    EXPECT_EQ(kWhite, target.At(12, 2));
    // Stretching doubles each source column: 0 to 4 land on 20 to 29 and 5 to 9 on 30 to 39. The
    // samples at 28 and 32 sit on either side of that seam.
    EXPECT_EQ(kRed, target.At(28, 15));
    EXPECT_EQ(kBlue, target.At(32, 15));
    EXPECT_EQ(kBlue, target.dc.GetPixel(32, 15));
}

TEST(CDCTest, CompatibleDCAndBitmapFollowTheReference)
{
    CClientDC screen(nullptr);
    ASSERT_NE(nullptr, screen.GetSafeHdc());
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
    CBitmap bitmap;
    // The bitmap is made to match the screen, not the memory DC: a new memory DC holds a 1 by 1
    // monochrome bitmap, and matching that would give a monochrome one.
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 30, 20));
    BITMAP info{};
    ASSERT_NE(0, bitmap.GetBitmap(&info));
    EXPECT_EQ(30, info.bmWidth);
    EXPECT_EQ(20, info.bmHeight);
    EXPECT_EQ(screen.GetDeviceCaps(BITSPIXEL), info.bmBitsPixel);

    // Selected through CDC::SelectObject, whose answer is checked.
    CBitmap* previous = memory.SelectObject(&bitmap);
    ASSERT_NE(nullptr, previous);
    memory.FillSolidRect(0, 0, 30, 20, kGreen);
    EXPECT_EQ(kGreen, memory.GetPixel(29, 19));
    EXPECT_EQ(bitmap.m_hObject, memory.GetCurrentBitmap()->m_hObject);
    // The bitmap is destroyed before the memory DC, being declared later, so it has to be
    // deselected here.
    memory.SelectObject(previous);
}

TEST(CMetaFileDCTest, RecordsAndPlaysBackIntoAnotherDC)
{
    // The frame is given: GDI does not count opaque fills into the bounds it
    // would compute. It is in 0.01 mm of the reference device, the screen.
    CClientDC screen(nullptr);
    // Millimetres times 100, divided by pixels, gives the frame units per pixel. On a screen 508
    // mm and 1920 pixels wide, 100 pixels become 100 * 50800 / 1920, rounded to 2646.
    const CRect frame(
        0, 0, ::MulDiv(100, screen.GetDeviceCaps(HORZSIZE) * 100, screen.GetDeviceCaps(HORZRES)),
        ::MulDiv(50, screen.GetDeviceCaps(VERTSIZE) * 100, screen.GetDeviceCaps(VERTRES)));
    CMetaFileDC recorder;
    // The description is two strings followed by an empty one; the literal's own terminator
    // supplies the second closing null.
    ASSERT_TRUE(recorder.CreateEnhanced(&screen, nullptr, &frame, "Kestrin\0Test\0"));
    recorder.FillSolidRect(0, 0, 50, 50, kRed);
    recorder.FillSolidRect(50, 0, 50, 50, kBlue);
    // Closing hands the finished metafile to the caller and leaves the recorder without a handle,
    // which is why a second close gives null.
    const kst::UniqueEnhMetaFile recorded(recorder.CloseEnhanced());
    ASSERT_NE(nullptr, recorded.get());
    EXPECT_EQ(nullptr, recorder.GetSafeHdc());
    EXPECT_EQ(nullptr, recorder.CloseEnhanced());

    // Played into a rectangle twice as wide: the halves keep their colours.
    Canvas canvas(200, 50);
    EXPECT_TRUE(canvas.dc.PlayMetaFile(recorded.get(), CRect(0, 0, 200, 50)));
    EXPECT_EQ(kRed, canvas.At(40, 25));
    EXPECT_EQ(kBlue, canvas.At(160, 25));

    EXPECT_FALSE(canvas.dc.PlayMetaFile(nullptr, CRect(0, 0, 1, 1)));

    // A recording that is never closed goes with its object.
    CMetaFileDC abandoned;
    ASSERT_TRUE(abandoned.CreateEnhanced(nullptr, nullptr, nullptr, nullptr));
    abandoned.Rectangle(0, 0, 10, 10);
}

// Window DCs need a real window; the window procedure paints through
// CPaintDC and remembers what it saw.
struct PaintProbe
{
    // Both flags start false, so a paint message that does not arrive fails the test as surely as
    // a bad one.
    bool painted = false;
    bool handleWasPaintHandle = false;
};

// The probe is reached through the window's user data and used without a null check, so SetUp must
// store it before any WM_PAINT is dispatched.
LRESULT CALLBACK ProbeWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT)
    {
        auto* probe = reinterpret_cast<PaintProbe*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        CWnd wnd;
        wnd.m_hWnd = hwnd;
        {
            CPaintDC dc(&wnd);
            probe->painted = dc.GetSafeHdc() != nullptr;
            probe->handleWasPaintHandle = dc.GetSafeHdc() == dc.m_ps.hdc;
            dc.FillSolidRect(&dc.m_ps.rcPaint, kRed);
        }
        // The inner block has already ended the CPaintDC, which needs the window for EndPaint.
        // Only then is the borrowed handle taken out, so the temporary wrapper is destroyed
        // without it.
        wnd.m_hWnd = nullptr;
        return 0;
    }
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

class WindowDCTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ProbeWindowProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "KstDCTestWindow";
        ::RegisterClassA(&wc);
        // SetUp runs for each test, so within one process a later registration fails because the
        // class exists already. Its result is ignored, as the first registration still serves
        // here.
        window.reset(::CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40,
                                       nullptr, nullptr, wc.hInstance, nullptr));
        hwnd = window.get();
        ASSERT_NE(nullptr, hwnd);
        ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&probe));
        wnd.m_hWnd = hwnd;
    }
    // The wrapper drops the handle before its real owner destroys the window. The probe, a fixture
    // member, outlives both steps, so the stored pointer stays valid for messages sent during
    // destruction.
    void TearDown() override
    {
        wnd.m_hWnd = nullptr;
        window.reset();
    }

    kst::UniqueWindow window;
    HWND hwnd = nullptr;
    CWnd wnd;
    PaintProbe probe;
};

TEST_F(WindowDCTest, PaintDCValidatesWhatItPainted)
{
    ::InvalidateRect(hwnd, nullptr, FALSE);
    ::UpdateWindow(hwnd);
    // UpdateWindow sends WM_PAINT straight to the window procedure, so the probe is filled in by
    // now without a message loop.
    EXPECT_TRUE(probe.painted);
    EXPECT_TRUE(probe.handleWasPaintHandle);
    // EndPaint ran: nothing is left to paint.
    EXPECT_FALSE(::GetUpdateRect(hwnd, nullptr, FALSE));
}

TEST_F(WindowDCTest, ClientAndWindowDCsBelongToTheWindow)
{
    {
        CClientDC dc(&wnd);
        ASSERT_NE(nullptr, dc.GetSafeHdc());
        EXPECT_EQ(hwnd, ::WindowFromDC(dc));
        CRect box;
        dc.GetClipBox(&box);
        // A plain popup has no border or caption, so its client area is the full 60 by 40.
        EXPECT_EQ(CRect(0, 0, 60, 40), box);
    }
    {
        CWindowDC dc(&wnd);
        ASSERT_NE(nullptr, dc.GetSafeHdc());
        EXPECT_EQ(hwnd, ::WindowFromDC(dc));
    }
}

TEST(GdiObjectTest, CreatingAgainDeletesTheOldObject)
{
    CPen pen;
    ASSERT_TRUE(pen.CreatePen(PS_SOLID, 3, kRed));
    HGDIOBJ first = pen.m_hObject;
    ASSERT_TRUE(pen.CreatePen(PS_DASH, 1, kBlue));
    EXPECT_FALSE(IsLiveGdiObject(first));
    LOGPEN logPen{};
    ASSERT_NE(0, pen.GetLogPen(&logPen));
    EXPECT_EQ(static_cast<UINT>(PS_DASH), logPen.lopnStyle);
    EXPECT_EQ(kBlue, logPen.lopnColor);

    CBrush brush(kGreen);
    HGDIOBJ kept = brush.Detach();
    EXPECT_EQ(nullptr, brush.m_hObject);
    // After Detach the wrapper has nothing to delete and says so, while the GDI brush lives on
    // without an owner until it is attached again.
    EXPECT_FALSE(brush.DeleteObject());
    EXPECT_TRUE(IsLiveGdiObject(kept));
    ASSERT_TRUE(brush.Attach(kept));
    LOGBRUSH logBrush{};
    ASSERT_NE(0, brush.GetLogBrush(&logBrush));
    EXPECT_EQ(kGreen, logBrush.lbColor);
    EXPECT_EQ(static_cast<UINT>(BS_SOLID), logBrush.lbStyle);

    // One handle passes from brush to moved to scoped. Each step empties the previous holder, so
    // it is deleted once, when scoped ends.
    CBrush moved(std::move(brush));
    EXPECT_EQ(nullptr, brush.m_hObject);
    EXPECT_EQ(kept, moved.m_hObject);
    {
        CBrush scoped;
        scoped.Attach(moved.Detach());
    }
    EXPECT_FALSE(IsLiveGdiObject(kept));
}

TEST(GdiObjectTest, FailedCreationLeavesTheObjectEmpty)
{
    CBitmap bitmap;
    EXPECT_FALSE(bitmap.LoadBitmap(59999u));
    EXPECT_EQ(nullptr, bitmap.m_hObject);
    BITMAP info{};
    EXPECT_EQ(0, bitmap.GetBitmap(&info));

    CFont font;
    EXPECT_FALSE(font.CreateFontIndirect(static_cast<const LOGFONTA*>(nullptr)));
    CBrush brush;
    EXPECT_FALSE(brush.CreatePatternBrush(nullptr));
    CRgn region;
    // Combining writes into an existing region, and this wrapper has none yet, so the call fails;
    // the region test below creates its destination first.
    EXPECT_EQ(ERROR, region.CombineRgn(&region, nullptr, RGN_OR));
}

TEST(GdiObjectTest, PointFontsScaleTenthsOfAPointToTheDC)
{
    struct Case
    {
        int mapMode;
        int tenths;
    };
    const Case cases[] = {{MM_TEXT, 100}, {MM_TEXT, 240}, {MM_LOMETRIC, 120}, {MM_TWIPS, 90}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mapMode);
        Canvas canvas(4, 4);
        canvas.dc.SetMapMode(c.mapMode);
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(c.tenths, "Arial", &canvas.dc));
        LOGFONTA logFont{};
        ASSERT_NE(0, font.GetLogFont(&logFont));
        // A character height (negative) of the size in the DC's units: pixels
        // from the logical inch, then logical units from the mapping.
        const double pixels = c.tenths / 720.0 * canvas.dc.GetDeviceCaps(LOGPIXELSY);
        // There are 720 tenths of a point to an inch: at 96 pixels per inch, 240 tenths are 240 /
        // 720 * 96 = 32 pixels.
        double expected = pixels;
        if (c.mapMode == MM_LOMETRIC)
            expected = pixels * 10.0 * canvas.dc.GetDeviceCaps(VERTSIZE) /
                       canvas.dc.GetDeviceCaps(VERTRES);
        // A twip is 1/1440 inch, and dividing by 25.4 turns the device's millimetres into inches.
        if (c.mapMode == MM_TWIPS)
            expected = pixels * 1440.0 / 25.4 * canvas.dc.GetDeviceCaps(VERTSIZE) /
                       canvas.dc.GetDeviceCaps(VERTRES);
        EXPECT_LT(logFont.lfHeight, 0);
        // The tolerance of 1.5 units leaves room for rounding to whole pixels and again to whole
        // logical units.
        EXPECT_NEAR(expected, -logFont.lfHeight, 1.5);
        EXPECT_STREQ("Arial", logFont.lfFaceName);
    }

    // Without a DC the screen decides, and a stored record keeps its style.
    LOGFONTA record{};
    record.lfHeight = 100;
    record.lfWeight = FW_BOLD;
    record.lfItalic = TRUE;
    lstrcpyA(record.lfFaceName, "Arial");
    CFont font;
    ASSERT_TRUE(font.CreatePointFontIndirect(&record));
    LOGFONTA logFont{};
    font.GetLogFont(&logFont);
    CClientDC screen(nullptr);
    // The record's height is read as tenths of a point, though given as positive: at 96 pixels per
    // inch, 100 becomes -13.
    EXPECT_EQ(-::MulDiv(100, screen.GetDeviceCaps(LOGPIXELSY), 720), logFont.lfHeight);
    EXPECT_EQ(FW_BOLD, logFont.lfWeight);
    EXPECT_TRUE(logFont.lfItalic);
}

TEST(GdiObjectTest, RegionsCombineAndAnswerHitTests)
{
    CRgn a;
    CRgn b;
    CRgn both;
    ASSERT_TRUE(a.CreateRectRgn(0, 0, 10, 10));
    ASSERT_TRUE(b.CreateRectRgn(5, 0, 15, 10));
    // An empty rectangle is enough, since CombineRgn needs a valid destination but replaces its
    // contents.
    ASSERT_TRUE(both.CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(SIMPLEREGION, both.CombineRgn(&a, &b, RGN_AND));
    CRect box;
    both.GetRgnBox(&box);
    EXPECT_EQ(CRect(5, 0, 10, 10), box);
    EXPECT_TRUE(both.PtInRegion(7, 5));
    EXPECT_FALSE(both.PtInRegion(2, 5));

    // A region minus itself is empty, which is a success with its own result, NULLREGION, and not
    // ERROR.
    EXPECT_EQ(NULLREGION, both.CombineRgn(&a, &a, RGN_DIFF));
    EXPECT_NE(ERROR, both.CopyRgn(&b));
    EXPECT_TRUE(both.EqualRgn(&b));
    both.OffsetRgn(100, 0);
    // The copy spans x 5 to 15 and moves to 105 to 115. The source stays where it was, so the two
    // are no longer equal.
    EXPECT_TRUE(both.PtInRegion(107, 5));
    EXPECT_FALSE(both.EqualRgn(&b));
}

} // namespace
