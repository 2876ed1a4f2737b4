#pragma once
// What the OpenGL driver of this machine offers, found out once per run with
// a hidden window and a throw-away context. Finding it out also loads the
// extension entry points (GLEW) that the rest of the OpenGL code calls.

class GLCapabilities
{
public:
    // Runs the probe. A failure leaves GLEW not ready and the defaults in
    // place; it is logged, never thrown.
    GLCapabilities();
    GLCapabilities(const GLCapabilities&) = delete;
    GLCapabilities& operator=(const GLCapabilities&) = delete;

    // The driver offers WGL_ARB_multisample.
    [[nodiscard]] bool IsMultisampleSupported() const noexcept { return m_multisampleSupported; }
    // GLEW loaded its entry points; without it no context is worth making.
    [[nodiscard]] bool IsGlewReady() const noexcept { return m_glewReady; }
    [[nodiscard]] int GetMaxElementsIndices() const noexcept { return m_maxElementsIndices; }
    [[nodiscard]] int GetMaxElementsVertices() const noexcept { return m_maxElementsVertices; }
    // 0 when the probe could not ask the driver.
    [[nodiscard]] int GetMaxTextureSize() const noexcept { return m_maxTextureSize; }

private:
    bool m_multisampleSupported = false;
    bool m_glewReady = false;
    int m_maxElementsIndices = 1024;
    int m_maxElementsVertices = 1024;
    int m_maxTextureSize = 0;
};

// The process-wide probe, run on the first call and kept for the run.
[[nodiscard]] GLCapabilities& GetGLCapabilities();
