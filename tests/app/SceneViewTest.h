#pragma once
// What the 3D view suites share: a view whose end of frame is open to the
// test, and a fixture that hosts a view with a scene of the test's own.

#include "render/IRenderer.h"
#include "tests/app/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

// The view's own end-of-frame work, then afterFrame, while the finished back
// buffer can still be read.
template <class V>
class FrameHookView : public V
{
public:
    std::function<void()> afterFrame;

    void OnFrameEnding(IRenderer& renderer) override
    {
        V::OnFrameEnding(renderer);
        if (afterFrame)
            afterFrame();
    }
};

// The hosted view, set up with its renderer, draws the scene; it hands the
// scene back before the scene goes.
template <class V, class S>
class SceneViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(host.View(), nullptr);
        host->SetScene(&scene);
        host.InitialUpdate();
        ASSERT_NE(host->GetRenderer(), nullptr) << "no OpenGL context for the view";
    }
    void TearDown() override { (void)host->TakeScene(); }

    S scene;
    ViewHost<V> host;
};
