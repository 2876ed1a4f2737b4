// The render views of both renderer kinds: making and setting up the
// renderer, what a view without one paints, the frame and its failures, and
// the one-frame-at-a-time rule, on real windows with recording renderers.

#include "app/RenderView.h"

#include "framework/Exception.h"
#include "framework/Handles.h"
#include "resources/resource.h"
#include "tests/app/ViewTestSupport.h"
#include "tests/support/MessageBoxWatcher.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/RecordingRenderer2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

using kst::testdoc::MessageBoxWatcher;
using Strings = std::vector<std::string>;

namespace
{

// One renderer kind: the test view, its renderer interface and the
// recording renderer that stands in for it.
template <class V, class R, class Recorder>
struct Kind
{
    using View = V;
    using Renderer = R;
    using Recording = Recorder;
};
using Kind3D = Kind<TestGraphicsView, IRenderer, RecordingRenderer>;
using Kind2D = Kind<TestZoomView, I2DRenderer, RecordingRenderer2D>;

template <class K>
class RenderViewTest : public ::testing::Test
{
protected:
    using View = typename K::View;
    using R = typename K::Renderer;
    using Recording = typename K::Recording;

    // A host whose view gets recording renderers, set up as setupResults
    // says call by call (true once they run out).
    std::unique_ptr<ViewHost<View>> MakeHost(std::vector<bool> setupResults = {})
    {
        auto host = std::make_unique<ViewHost<View>>();
        m_factory = MakeFactory<R>(
            [this, results = std::move(setupResults)]() mutable -> R*
            {
                auto* pRenderer = new Recording;
                if (!results.empty())
                {
                    pRenderer->setupResult = results.front();
                    results.erase(results.begin());
                }
                m_renderers.push_back(pRenderer);
                return pRenderer;
            });
        if (host->View())
            (*host)->SetRendererFactory(m_factory);
        return host;
    }

    // The renderer the view holds, as the recording one it is.
    [[nodiscard]] static Recording* RecordingOf(View& view)
    {
        return dynamic_cast<Recording*>(view.GetRenderer());
    }

    std::shared_ptr<StubRendererFactory<R>> m_factory;
    // Every renderer handed out, in order; those the view deleted dangle.
    std::vector<Recording*> m_renderers;
};

using Kinds = ::testing::Types<Kind3D, Kind2D>;

class KindNames
{
public:
    template <class K>
    static std::string GetName(int)
    {
        return std::is_same_v<K, Kind3D> ? "3D" : "2D";
    }
};

TYPED_TEST_SUITE(RenderViewTest, Kinds, KindNames);

int CountOf(const Strings& names, const std::string& name)
{
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

} // namespace

TYPED_TEST(RenderViewTest, FailedSetUpShowsTheMessageOncePaintsTheTextAndRetries)
{
    MessageBoxWatcher boxes;
    auto host = this->MakeHost({false});
    auto& view = **host;

    host->InitialUpdate();
    EXPECT_EQ(boxes.Texts(), Strings{GraphicsMessage(IDS_VIEW_SETUP_FAILED)});
    EXPECT_EQ(view.GetRenderer(), nullptr);
    EXPECT_FALSE(view.IsInitialised());

    // No picture: the text, and no frame.
    host->Repaint();
    const ClientPicture picture(host->ViewHandle());
    picture.Save(std::string("setup_failed_") + (std::is_same_v<TypeParam, Kind3D> ? "3D" : "2D"));
    EXPECT_GT(picture.CountDark(), 40);
    EXPECT_EQ(view.framesBegun, 0);
    EXPECT_EQ(boxes.Texts().size(), 1u) << "painting does not tell again";

    // The next document's initial update makes a renderer again, which
    // sets up for the view's window and its size.
    host->InitialUpdate();
    EXPECT_EQ(this->m_factory->calls, 2);
    ASSERT_NE(this->RecordingOf(view), nullptr);
    EXPECT_TRUE(view.IsInitialised());
    const Strings names = this->RecordingOf(view)->CallNames();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "SetupGraphics");
    EXPECT_EQ(names[1], "SetViewport");
    EXPECT_EQ(boxes.Texts().size(), 1u);

    const int framesBefore = view.framesEnded;
    host->Repaint();
    EXPECT_EQ(view.framesEnded, framesBefore + 1);
}

TYPED_TEST(RenderViewTest, NoRendererFromTheFactoryPaintsTheTextWithoutAMessage)
{
    MessageBoxWatcher boxes;
    ViewHost<typename TestFixture::View> host;
    auto factory = MakeFactory<typename TestFixture::R>([] { return nullptr; });
    host->SetRendererFactory(factory);

    host.InitialUpdate();
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_TRUE(host->IsInitialised());
    host.Repaint();
    // Readable: wrapped and centred, nothing at the top or bottom edge.
    const ClientPicture picture(host.ViewHandle());
    EXPECT_GT(picture.CountDark(kViewHeight / 3, 2 * kViewHeight / 3), 40);
    EXPECT_EQ(picture.CountDark(0, 10), 0);
    EXPECT_EQ(picture.CountDark(kViewHeight - 10, kViewHeight), 0);

    // Initialised without a renderer: later documents do not ask again.
    host.InitialUpdate();
    EXPECT_EQ(factory->calls, 1);
    EXPECT_TRUE(boxes.Texts().empty());
}

TYPED_TEST(RenderViewTest, ErasingIsLeftToTheFrameOnceARendererExists)
{
    auto host = this->MakeHost();
    // A black canvas: the default erase paints the class background on it.
    kst::UniqueMemoryDC canvasDC;
    kst::UniqueGdiObject<HBITMAP> bitmap;
    {
        const kst::UniqueWindowDC screen = kst::UniqueWindowDC::Screen();
        canvasDC.reset(::CreateCompatibleDC(screen.get()));
        bitmap.reset(::CreateCompatibleBitmap(screen.get(), 4, 4));
    }
    const HDC canvas = canvasDC.get();
    const kst::GdiSelection drawn(canvas, bitmap.get());
    const auto eraseOnBlack = [&]
    {
        RECT all{0, 0, 4, 4};
        ::FillRect(canvas, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        const LRESULT result =
            ::SendMessageA(host->ViewHandle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas), 0);
        return std::pair{result, ::GetPixel(canvas, 1, 1)};
    };

    const auto [beforeResult, beforePixel] = eraseOnBlack();
    EXPECT_NE(beforePixel, RGB(0, 0, 0)) << "without a renderer the background is erased";
    host->InitialUpdate();
    const auto [afterResult, afterPixel] = eraseOnBlack();
    EXPECT_EQ(afterResult, TRUE);
    EXPECT_EQ(afterPixel, RGB(0, 0, 0));
}

TYPED_TEST(RenderViewTest, WindowKeepsItsOwnDeviceContextAndFollowsItsSize)
{
    auto host = this->MakeHost();
    auto& view = **host;
    host->InitialUpdate();
    auto* pRenderer = this->RecordingOf(view);
    ASSERT_NE(pRenderer, nullptr);

    // The renderer is bound to the window's device context for its life.
    char className[64] = {};
    ::GetClassNameA(host->ViewHandle(), className, sizeof className);
    EXPECT_STREQ(className, "DNM Render View");
    EXPECT_NE(::GetClassLongA(host->ViewHandle(), GCL_STYLE) & CS_OWNDC, 0u);
    EXPECT_EQ(view.GetStyle() & (WS_CLIPCHILDREN | WS_CLIPSIBLINGS),
              static_cast<DWORD>(WS_CLIPCHILDREN | WS_CLIPSIBLINGS));

    pRenderer->Clear();
    ::MoveWindow(host->ViewHandle(), 0, 0, 200, 100, TRUE);
    ASSERT_FALSE(pRenderer->calls.empty());
    EXPECT_EQ(pRenderer->calls.front(), "SetViewport(0, 0, 200, 100)");

    // The renderer's resources go with its context current, then the
    // renderer itself.
    Strings callsAtRelease;
    view.onRelease = [&] { callsAtRelease = pRenderer->CallNames(); };
    host->Destroy();
    ASSERT_FALSE(callsAtRelease.empty());
    EXPECT_EQ(callsAtRelease.back(), "RunWithContext");
}

TYPED_TEST(RenderViewTest, FailedFrameIsEndedToldOnceAndTheNextPaintDrawsAgain)
{
    MessageBoxWatcher boxes;
    auto host = this->MakeHost();
    auto& view = **host;
    host->InitialUpdate();
    auto* pRenderer = this->RecordingOf(view);
    ASSERT_NE(pRenderer, nullptr);

    // Framework exceptions (thrown by pointer) and standard ones alike.
    enum class Throw
    {
        nothing,
        framework,
        standard,
    } next = Throw::framework;
    view.onDraw = [&]
    {
        if (next == Throw::framework)
            throw new CNotSupportedException;
        if (next == Throw::standard)
            throw std::runtime_error("drawing failed");
    };

    pRenderer->Clear();
    const int draws = view.draws;
    const int ends = view.framesEnded;
    host->Repaint();
    EXPECT_EQ(boxes.Texts(), Strings{GraphicsMessage(IDS_GRAPHICS_PROBLEM)});
    const Strings names = pRenderer->CallNames();
    EXPECT_EQ(CountOf(names, "BeginFrame"), 1);
    EXPECT_EQ(CountOf(names, "EndFrame"), 1);
    EXPECT_EQ(names.back(), "EndFrame");
    EXPECT_EQ(view.framesEnded, ends + 1) << "the view's end step ran in the renderer's EndFrame";

    // The renderer stays usable: the next paint draws a whole frame.
    next = Throw::nothing;
    host->Repaint();
    EXPECT_EQ(view.draws, draws + 2);
    EXPECT_EQ(view.framesEnded, ends + 2);

    // Later failures stay silent.
    next = Throw::standard;
    host->Repaint();
    EXPECT_EQ(view.framesEnded, ends + 3);
    EXPECT_EQ(boxes.Texts().size(), 1u);
}

TYPED_TEST(RenderViewTest, PaintDuringAnotherViewsFrameDrawsNothingAndValidates)
{
    auto drawing = this->MakeHost();
    auto other = this->MakeHost();
    drawing->InitialUpdate();
    other->InitialUpdate();
    ASSERT_NE((*other)->GetRenderer(), nullptr);
    const int otherDrawsBefore = (*other)->draws;
    const int drawsBefore = (*drawing)->draws;

    BOOL invalidAfterNestedPaint = TRUE;
    (*drawing)->onDraw = [&]
    {
        ::InvalidateRect(other->ViewHandle(), nullptr, FALSE);
        ::UpdateWindow(other->ViewHandle());
        invalidAfterNestedPaint = ::GetUpdateRect(other->ViewHandle(), nullptr, FALSE);
    };
    drawing->Repaint();
    EXPECT_EQ((*drawing)->draws, drawsBefore + 1);
    EXPECT_EQ((*other)->draws, otherDrawsBefore);
    EXPECT_FALSE(invalidAfterNestedPaint);

    // Outside the frame it draws as usual.
    (*drawing)->onDraw = nullptr;
    other->Repaint();
    EXPECT_EQ((*other)->draws, otherDrawsBefore + 1);
}
