// The owners of framework/Handles.h over real handles: what each one gives
// back, and when.

#include "framework/Handles.h"
#include "framework/ScreenDpi.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{

// A memory DC of the screen with a 1 x 1 bitmap of its own selected. It and
// the tests below select and put back by hand: GdiSelection is what they
// check, so they do not lean on it.
class MemoryCanvas
{
public:
    // Members are initialised in the order of their declaration, so dc and bitmap exist before
    // SelectObject uses them, and original receives the bitmap that the new DC came with.
    MemoryCanvas()
        : dc(::CreateCompatibleDC(nullptr)), bitmap(::CreateCompatibleBitmap(dc.get(), 1, 1)),
          original(::SelectObject(dc.get(), bitmap.get()))
    {
    }
    // The bitmap has to leave the DC before the members are destroyed, because GDI does not delete
    // a bitmap that is still selected.
    ~MemoryCanvas() { ::SelectObject(dc.get(), original); }
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;

    // The order of these three members matters: each one is initialised from those above it.
    kst::UniqueMemoryDC dc;
    kst::UniqueGdiObject<HBITMAP> bitmap;
    HGDIOBJ original;
};

HGDIOBJ CurrentPen(HDC dc)
{
    return ::GetCurrentObject(dc, OBJ_PEN);
}

// Each call creates a new pen with a handle of its own, so two results can be told apart by
// comparing handles.
kst::UniqueGdiObject<HPEN> RedPen()
{
    return kst::UniqueGdiObject<HPEN>(::CreatePen(PS_SOLID, 1, RGB(255, 0, 0)));
}

TEST(GdiSelectionTest, PutsThePreviousObjectBackWhenItGoes)
{
    MemoryCanvas canvas;
    const HGDIOBJ before = CurrentPen(canvas.dc.get());
    // The pen outlives the guard in the inner scope, so it is out of the DC again before it is
    // deleted.
    const kst::UniqueGdiObject<HPEN> pen = RedPen();
    {
        const kst::GdiSelection selection(canvas.dc.get(), pen.get());
        EXPECT_TRUE(selection);
        EXPECT_EQ(CurrentPen(canvas.dc.get()), pen.get());
    }
    EXPECT_EQ(CurrentPen(canvas.dc.get()), before);
}

TEST(GdiSelectionTest, ResetPutsBackAtOnceAndOnlyOnce)
{
    MemoryCanvas canvas;
    const HGDIOBJ before = CurrentPen(canvas.dc.get());
    const kst::UniqueGdiObject<HPEN> pen = RedPen();
    const kst::UniqueGdiObject<HPEN> other = RedPen();
    kst::GdiSelection selection(canvas.dc.get(), pen.get());
    selection.reset();
    EXPECT_EQ(CurrentPen(canvas.dc.get()), before);
    EXPECT_FALSE(selection);
    // A pen selected afterwards stays: the guard has nothing left to restore.
    ::SelectObject(canvas.dc.get(), other.get());
    // A guard that still remembered the first pen would select it here, and other would no longer
    // be current.
    selection.reset();
    EXPECT_EQ(CurrentPen(canvas.dc.get()), other.get());
    ::SelectObject(canvas.dc.get(), before);
}

TEST(GdiSelectionTest, ReleaseLeavesTheObjectSelected)
{
    MemoryCanvas canvas;
    const HGDIOBJ before = CurrentPen(canvas.dc.get());
    const kst::UniqueGdiObject<HPEN> pen = RedPen();
    {
        kst::GdiSelection selection(canvas.dc.get(), pen.get());
        selection.release();
    }
    // The guard's destructor had nothing to do, so the red pen is still current. The test then has
    // to select the earlier pen itself before the red one is deleted.
    EXPECT_EQ(CurrentPen(canvas.dc.get()), pen.get());
    ::SelectObject(canvas.dc.get(), before);
}

TEST(GdiSelectionTest, AMoveHandsOverTheRestoring)
{
    MemoryCanvas canvas;
    const HGDIOBJ before = CurrentPen(canvas.dc.get());
    const kst::UniqueGdiObject<HPEN> pen = RedPen();
    kst::GdiSelection kept;
    {
        kst::GdiSelection selection(canvas.dc.get(), pen.get());
        // The target starts out empty and takes over both the DC and the pen to put back. From
        // here on only kept may restore, and the end of the scope must change nothing.
        kept = std::move(selection);
        EXPECT_FALSE(selection);
    }
    EXPECT_EQ(CurrentPen(canvas.dc.get()), pen.get()) << "the moved-from guard restored";
    EXPECT_TRUE(kept);
    kept.reset();
    EXPECT_EQ(CurrentPen(canvas.dc.get()), before);
}

TEST(GdiSelectionTest, ARefusedSelectionRestoresNothing)
{
    // A bitmap can be selected into one DC at a time.
    MemoryCanvas first;
    MemoryCanvas second;
    const HGDIOBJ secondBitmap = ::GetCurrentObject(second.dc.get(), OBJ_BITMAP);
    {
        // The bitmap is still selected into the first DC, so selecting it into the second fails
        // and the guard stays empty. Both DCs have to keep the bitmaps they had.
        const kst::GdiSelection selection(second.dc.get(), first.bitmap.get());
        EXPECT_FALSE(selection);
    }
    EXPECT_EQ(::GetCurrentObject(second.dc.get(), OBJ_BITMAP), secondBitmap);
    EXPECT_EQ(::GetCurrentObject(first.dc.get(), OBJ_BITMAP), first.bitmap.get());

    // A null object also gives an empty guard instead of an error.
    const kst::GdiSelection none(first.dc.get(), nullptr);
    EXPECT_FALSE(none);
}

TEST(GdiSelectionTest, OutputAndAttributeHandlesEachGetTheirOwnObjectBack)
{
    MemoryCanvas output;
    MemoryCanvas attribute;
    // The two DCs get different pens, so a guard that remembered a single previous object for both
    // would put the wrong one back in one of them.
    const kst::UniqueGdiObject<HPEN> outputPen(::CreatePen(PS_DOT, 1, RGB(0, 0, 255)));
    const kst::UniqueGdiObject<HPEN> attributePen(::CreatePen(PS_DASH, 1, RGB(0, 255, 0)));
    ::SelectObject(output.dc.get(), outputPen.get());
    ::SelectObject(attribute.dc.get(), attributePen.get());
    const kst::UniqueGdiObject<HPEN> pen = RedPen();
    {
        // This form selects one pen into two DCs, which GDI allows for pens though not for
        // bitmaps.
        const kst::GdiSelection selection(output.dc.get(), attribute.dc.get(), pen.get());
        EXPECT_TRUE(selection);
        EXPECT_EQ(CurrentPen(output.dc.get()), pen.get());
        EXPECT_EQ(CurrentPen(attribute.dc.get()), pen.get());
    }
    EXPECT_EQ(CurrentPen(output.dc.get()), outputPen.get());
    EXPECT_EQ(CurrentPen(attribute.dc.get()), attributePen.get());
    ::SelectObject(output.dc.get(), ::GetStockObject(BLACK_PEN));
    ::SelectObject(attribute.dc.get(), ::GetStockObject(BLACK_PEN));
}

class WindowOwnersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetUp runs before each test, so from the second test on the registration fails because
        // the class name is taken. Its result is not looked at, and the window is created from the
        // class registered first.
        WNDCLASSA wc{};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "KstHandlesTestWindow";
        ::RegisterClassA(&wc);
        // The window has to be visible: the DC of a hidden window has an empty clip region, and
        // the widths measured below would come out as 0.
        window.reset(::CreateWindowExA(0, wc.lpszClassName, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                       0, 120, 90, nullptr, nullptr, wc.hInstance, nullptr));
        ASSERT_TRUE(window);
    }

    kst::UniqueWindow window;
};

TEST_F(WindowOwnersTest, AWindowDCBelongsToItsWindowAndMovesWithItsOwner)
{
    kst::UniqueWindowDC dc(window.get());
    ASSERT_TRUE(dc);
    EXPECT_EQ(dc.window(), window.get());
    EXPECT_EQ(::WindowFromDC(dc.get()), window.get());

    const HDC handle = dc.get();
    // The window travels with the handle because ReleaseDC needs both. The source is left with
    // neither, so it has nothing to release.
    kst::UniqueWindowDC moved = std::move(dc);
    EXPECT_FALSE(dc);
    EXPECT_EQ(dc.window(), nullptr);
    EXPECT_EQ(moved.get(), handle);
    EXPECT_EQ(moved.window(), window.get());

    moved.reset();
    EXPECT_FALSE(moved);
    EXPECT_EQ(moved.window(), nullptr);
}

TEST_F(WindowOwnersTest, TheWholeWindowDCReachesOverTheFrame)
{
    RECT client{};
    ::GetClientRect(window.get(), &client);
    RECT frame{};
    ::GetWindowRect(window.get(), &frame);
    // If both widths were equal, the checks below could not tell a whole-window DC from a client
    // DC. A client rectangle starts at 0, so client.right is already its width.
    ASSERT_GT(frame.right - frame.left, client.right) << "the window has a frame";

    const kst::UniqueWindowDC whole = kst::UniqueWindowDC::WholeWindow(window.get());
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole.window(), window.get());
    EXPECT_EQ(::WindowFromDC(whole.get()), window.get());
    RECT box{};
    ::GetClipBox(whole.get(), &box);
    // The expected width is read from the window and not taken from the 120 asked for, since
    // Windows may enforce a minimum size.
    EXPECT_EQ(box.right - box.left, frame.right - frame.left);

    const kst::UniqueWindowDC clientDC(window.get());
    ::GetClipBox(clientDC.get(), &box);
    EXPECT_EQ(box.right - box.left, client.right);
}

TEST_F(WindowOwnersTest, ADCWithFlagsBelongsToItsWindow)
{
    // With DCX_CACHE the DC comes from the system's cache and not from the window or its class,
    // yet it has to report the window it was taken for.
    const kst::UniqueWindowDC dc =
        kst::UniqueWindowDC::WithFlags(window.get(), nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
    ASSERT_TRUE(dc);
    EXPECT_EQ(dc.window(), window.get());
    EXPECT_EQ(::WindowFromDC(dc.get()), window.get());
}

TEST_F(WindowOwnersTest, TheScreenDCAnswersTheScreensResolution)
{
    const kst::UniqueWindowDC screen = kst::UniqueWindowDC::Screen();
    ASSERT_TRUE(screen);
    // Null is the regular answer here, as the screen DC belongs to no window of the program; it
    // does not mean that the owner is empty.
    EXPECT_EQ(screen.window(), nullptr);
    EXPECT_EQ(::GetDeviceCaps(screen.get(), HORZRES), ::GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(kst::ScreenPixelsPerInchY(), ::GetDeviceCaps(screen.get(), LOGPIXELSY));
}

TEST_F(WindowOwnersTest, APaintDCValidatesTheWindowWhenItGoes)
{
    ::UpdateWindow(window.get());
    // UpdateWindow has just had any pending paint handled by DefWindowProcA, which validates the
    // window, so this rectangle is the whole update region.
    RECT part{10, 10, 30, 20};
    ::InvalidateRect(window.get(), &part, FALSE);
    ASSERT_TRUE(::GetUpdateRect(window.get(), nullptr, FALSE));
    {
        const kst::UniquePaintDC paint(window.get());
        ASSERT_TRUE(paint);
        EXPECT_EQ(::WindowFromDC(paint.get()), window.get());
        EXPECT_EQ(paint.paint().hdc, paint.get());
        // The point (15, 15) lies within the invalidated part, which spans x from 10 to 30 and y
        // from 10 to 20.
        EXPECT_TRUE(::PtInRect(&paint.paint().rcPaint, POINT{15, 15}));
    }
    EXPECT_FALSE(::GetUpdateRect(window.get(), nullptr, FALSE));
}

TEST(UniqueHandleTest, AFileHandleReadsAsItsHandleAndClosesWhenItGoes)
{
    char folder[MAX_PATH] = {};
    ASSERT_NE(::GetTempPathA(MAX_PATH, folder), 0u);
    char path[MAX_PATH] = {};
    // With 0 as the number, GetTempFileNameA picks a free name and also creates the file.
    // CREATE_ALWAYS below therefore empties an existing file, and the test has to delete it at the
    // end.
    ASSERT_NE(::GetTempFileNameA(folder, "kst", 0, path), 0u);
    {
        const kst::UniqueFileHandle file(::CreateFileA(
            path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(file);
        // The implicit conversion lets the owner be passed straight to Windows functions, as in
        // the WriteFile call below.
        const HANDLE raw = file;
        EXPECT_EQ(raw, file.get());
        DWORD written = 0;
        EXPECT_TRUE(::WriteFile(file, "kst", 3, &written, nullptr));
        // Opened without sharing: nobody else gets in while it is open.
        const kst::UniqueFileHandle second(
            ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        // CreateFileA reports failure with INVALID_HANDLE_VALUE and not with null, so the owner
        // has to count that value as empty.
        EXPECT_FALSE(second);
    }
    {
        // A share mode of 0 asks for exclusive access, which is refused while an earlier handle to
        // the file is open.
        const kst::UniqueFileHandle reopened(
            ::CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        EXPECT_TRUE(reopened) << "the first handle was not closed";
    }
    const kst::UniqueFileHandle none;
    EXPECT_FALSE(none);
    EXPECT_EQ(static_cast<HANDLE>(none), INVALID_HANDLE_VALUE);
    ::DeleteFileA(path);
}

TEST(UniqueHandleTest, AFinishedRecordingGivesItsMetafile)
{
    // Without a file name the metafile is kept in memory, and the null reference DC stands for the
    // current display.
    kst::UniqueEnhMetaFileDC recording(::CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(recording);
    ::Rectangle(recording.get(), 0, 0, 10, 10);
    // Closing a recording ends its DC and yields the metafile in one step. The recording's owner
    // has to be empty afterwards, or it would close a handle that is no longer valid.
    const kst::UniqueEnhMetaFile metafile = kst::FinishEnhMetaFile(recording);
    EXPECT_FALSE(recording);
    ASSERT_TRUE(metafile);
    EXPECT_EQ(::GetObjectType(metafile.get()), static_cast<DWORD>(OBJ_ENHMETAFILE));
}

} // namespace
