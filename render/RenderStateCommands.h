#pragma once
// Recorded state changes: colour, face culling, line width and the alpha
// switch. Each stores its values as they were passed.

#include "render/RenderCommand.h"

#include <windows.h>

// The current colour. At replay under a colour override it hands back the
// override instead, carrying its own alpha, so that an overridden colour keeps
// the transparency of what it replaces.
class XRenderColor : public IRenderCommand
{
    DECLARE_SERIAL(XRenderColor)

public:
    XRenderColor() = default;
    XRenderColor(float r, float g, float b, float a) noexcept : m_r(r), m_g(g), m_b(b), m_a(a) {}
    // Each byte divided by 255, alpha 1.
    explicit XRenderColor(COLORREF color) noexcept;

    void Serialize(CArchive& ar) override;
    void Execute(IRenderer* pRenderer) override;
    bool MergeInto(IRenderOptimizer* pOptimizer) override;
    IRenderCommand* ResolveOverride(XRenderColor* pOverride) override;

    [[nodiscard]] float GetRed() const noexcept { return m_r; }
    [[nodiscard]] float GetGreen() const noexcept { return m_g; }
    [[nodiscard]] float GetBlue() const noexcept { return m_b; }
    [[nodiscard]] float GetAlpha() const noexcept { return m_a; }
    void SetAlpha(float a) noexcept { m_a = a; }
    // Red, green and blue, each times 255 truncated, packed.
    [[nodiscard]] COLORREF GetColorRef() const noexcept;

private:
    float m_r = 0.0f;
    float m_g = 0.0f;
    float m_b = 0.0f;
    float m_a = 0.0f;
};

class XRenderCullFace : public IRenderCommand
{
    DECLARE_SERIAL(XRenderCullFace)

public:
    XRenderCullFace() = default;
    explicit XRenderCullFace(int face) noexcept : m_face(face) {}

    void Serialize(CArchive& ar) override;
    void Execute(IRenderer* pRenderer) override;
    bool MergeInto(IRenderOptimizer* pOptimizer) override;

    [[nodiscard]] int GetFace() const noexcept { return m_face; }

private:
    // 0 none, 1 front, 2 back, 3 both.
    int m_face = 2;
};

class XRenderLineWidth : public IRenderCommand
{
    DECLARE_SERIAL(XRenderLineWidth)

public:
    XRenderLineWidth() = default;
    explicit XRenderLineWidth(float width) noexcept : m_width(width) {}

    void Serialize(CArchive& ar) override;
    void Execute(IRenderer* pRenderer) override;

    [[nodiscard]] float GetWidth() const noexcept { return m_width; }

private:
    float m_width = 0.0f;
};

class XRenderEnableAlpha : public IRenderCommand
{
    DECLARE_SERIAL(XRenderEnableAlpha)

public:
    XRenderEnableAlpha() = default;
    explicit XRenderEnableAlpha(bool on) noexcept : m_on(on) {}

    void Serialize(CArchive& ar) override;
    void Execute(IRenderer* pRenderer) override;

    [[nodiscard]] bool IsOn() const noexcept { return m_on; }

private:
    bool m_on = false;
};
