#pragma once
// Recorded changes of the model-view matrix: a translation and the matrix
// stack's push and pop.

#include "render/RenderCommand.h"

class XRenderTranslate : public IRenderCommand
{
    DECLARE_SERIAL(XRenderTranslate)

public:
    XRenderTranslate() = default;
    XRenderTranslate(float x, float y, float z) noexcept : m_x(x), m_y(y), m_z(z) {}

    void Serialize(CArchive& ar) override;
    void Execute(IRenderer* pRenderer) override;

    [[nodiscard]] float GetX() const noexcept { return m_x; }
    [[nodiscard]] float GetY() const noexcept { return m_y; }
    [[nodiscard]] float GetZ() const noexcept { return m_z; }

private:
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_z = 0.0f;
};

class XRenderPushXform : public IRenderCommand
{
    DECLARE_SERIAL(XRenderPushXform)

public:
    void Execute(IRenderer* pRenderer) override;
};

class XRenderPopXform : public IRenderCommand
{
    DECLARE_SERIAL(XRenderPopXform)

public:
    void Execute(IRenderer* pRenderer) override;
};
