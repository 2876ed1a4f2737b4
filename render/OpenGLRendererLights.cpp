#include "render/OpenGLRenderer.h"

#include "render/Light.h"
#include "render/RenderMaterial.h"

#include <GL/glew.h>

#include <algorithm>

namespace
{

// The DrawText flags of the 3D renderer's text: no prefix characters, tabs
// expanded.
constexpr UINT kTextFlags = DT_NOPREFIX | DT_EXPANDTABS;

constexpr double kMaxShininess = 128.0;

GLenum LightOf(int index) noexcept
{
    return GL_LIGHT0 + static_cast<GLenum>(index);
}

void SetLightColour(GLenum light, GLenum which, const double colour[3])
{
    const GLfloat values[4] = {static_cast<GLfloat>(colour[0]), static_cast<GLfloat>(colour[1]),
                               static_cast<GLfloat>(colour[2]), 1.0f};
    glLightfv(light, which, values);
}

void SetMaterialColour(GLenum which, const MaterialColor& colour)
{
    const GLfloat values[4] = {static_cast<GLfloat>(colour.r), static_cast<GLfloat>(colour.g),
                               static_cast<GLfloat>(colour.b), 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, which, values);
}

// Black at the 8-bit precision of a COLORREF.
bool IsBlack(const MaterialColor& colour) noexcept
{
    const auto byte = [](double c) { return static_cast<int>(c * 255.0 + 0.5); };
    return byte(colour.r) == 0 && byte(colour.g) == 0 && byte(colour.b) == 0;
}

} // namespace

bool COpenGLRenderer::AnyLightInstalled() const noexcept
{
    return std::any_of(m_lights.begin(), m_lights.end(),
                       [](const std::shared_ptr<CLight>& light) { return light != nullptr; });
}

void COpenGLRenderer::SetLightColours(int index, const CLight& light) const
{
    const GLenum slot = LightOf(index);
    SetLightColour(slot, GL_AMBIENT, light.ambient);
    SetLightColour(slot, GL_DIFFUSE, light.diffuse);
    SetLightColour(slot, GL_SPECULAR, light.specular);
}

void COpenGLRenderer::SetLightPosition(int index, const CLight& light) const
{
    const GLfloat position[4] = {
        static_cast<GLfloat>(light.position.x), static_cast<GLfloat>(light.position.y),
        static_cast<GLfloat>(light.position.z), light.positional ? 1.0f : 0.0f};
    glLightfv(LightOf(index), GL_POSITION, position);
}

void COpenGLRenderer::SetLight(int index, std::shared_ptr<CLight> light)
{
    if (index < 0 || index >= m_lightCount || index >= static_cast<int>(m_lights.size()))
        return;
    MakeCurrent();
    std::shared_ptr<CLight>& slot = m_lights[static_cast<std::size_t>(index)];
    slot = std::move(light);
    if (slot)
    {
        // Lighting follows the installed lights here; the next render flags
        // decide again.
        m_noLight = false;
        glEnable(GL_LIGHTING);
        glEnable(LightOf(index));
        SetLightColours(index, *slot);
        return;
    }
    glDisable(LightOf(index));
    m_noLight = !AnyLightInstalled();
    if (m_noLight)
        glDisable(GL_LIGHTING);
    else
        glEnable(GL_LIGHTING);
}

void COpenGLRenderer::SetAmbientLight(float r, float g, float b, float a)
{
    m_ambient[0] = r;
    m_ambient[1] = g;
    m_ambient[2] = b;
    m_ambient[3] = a;
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, m_ambient);
}

void COpenGLRenderer::GetAmbientLight(float* r, float* g, float* b, float* a)
{
    if (r)
        *r = m_ambient[0];
    if (g)
        *g = m_ambient[1];
    if (b)
        *b = m_ambient[2];
    if (a)
        *a = m_ambient[3];
}

void COpenGLRenderer::SetMaterial(const CRenderMaterial* material)
{
    if (IsPickMode())
        return;

    const bool noLighting = (m_renderFlags & RenderFlag::NoLighting) != 0;
    if (m_renderFlags & RenderFlag::Outline)
    {
        // Outlines in a darker shade of the surface.
        MaterialColor diffuse{0.75, 0.75, 0.75};
        if (material)
            diffuse = material->GetDiffuse();
        if (noLighting)
            diffuse = MaterialColor{};
        SetColor(static_cast<float>(0.75 * diffuse.r), static_cast<float>(0.75 * diffuse.g),
                 static_cast<float>(0.75 * diffuse.b), 1.0f);
        return;
    }

    const std::shared_ptr<XGLTexture>& white = GetWhitePixelTexture();
    if (!material || noLighting)
    {
        SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        if (white)
            BindTexture(*white);
        glDisable(GL_TEXTURE_2D);
        SetMaterialColour(GL_SPECULAR, MaterialColor{});
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
        SetMaterialColour(GL_EMISSION, MaterialColor{});
        return;
    }

    const bool colourOnly = material->GetChannel(CRenderMaterial::kColorChannel).GetKind() ==
                                MaterialChannel::kindColor &&
                            material->GetChannel(CRenderMaterial::kOpacityChannel).GetKind() ==
                                MaterialChannel::kindColor;
    const bool textured =
        (m_renderFlags & RenderFlag::Texturing) && !colourOnly && BindMaterialTexture(*material);
    if (textured)
    {
        SetColorRef(RGB(255, 255, 255), material->GetAlpha());
    }
    else
    {
        if (white)
            BindTexture(*white);
        glDisable(GL_TEXTURE_2D);
        const MaterialColor& diffuse = material->GetDiffuse();
        SetColor(static_cast<float>(diffuse.r), static_cast<float>(diffuse.g),
                 static_cast<float>(diffuse.b), material->GetAlpha());
    }

    if (!(m_renderFlags & RenderFlag::Lighting))
        return;
    SetMaterialColour(GL_SPECULAR, material->GetSpecular());
    // Without a highlight the shininess in force stays.
    if (!IsBlack(material->GetSpecular()))
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS,
                    static_cast<GLfloat>(std::min(material->GetShininess(), kMaxShininess)));
    SetMaterialColour(GL_EMISSION, material->GetEmission());
}

bool COpenGLRenderer::BindMaterialTexture(const CRenderMaterial& material)
{
    // The material is the caller's: its channel keeps the texture share and
    // the scale of the texture it was made into.
    MaterialChannel& channel =
        const_cast<CRenderMaterial&>(material).GetChannel(CRenderMaterial::kColorChannel);
    XTextureRequestInfo request;
    request.subject = &channel;
    request.kind = XTextureRequestInfo::kindColourAndOpacity;
    request.extra = nullptr;

    std::shared_ptr<XTexture> texture;
    if (!IsOffscreen() || IsPBufferActive())
    {
        texture = channel.GetTexture();
        if (!texture && m_sharedTextures)
        {
            texture = m_sharedTextures->GetResource(
                material.GetChannelKeys(CRenderMaterial::keyChannelPair), &request);
            channel.SetTexture(texture);
            if (texture)
            {
                double perUnitU = channel.GetPixelsPerUnitU();
                double perUnitV = channel.GetPixelsPerUnitV();
                if (channel.GetSizeU() != 0.0)
                    perUnitU = texture->GetWidth() / channel.GetSizeU();
                if (channel.GetSizeV() != 0.0)
                    perUnitV = texture->GetHeight() / channel.GetSizeV();
                channel.SetPixelsPerUnit(perUnitU, perUnitV);
            }
        }
    }
    else if (m_frameTextureCache)
    {
        // A bitmap's context shares nothing: its textures last for the frame.
        texture = m_frameTextureCache->GetResource(
            material.GetChannelKeys(CRenderMaterial::keyChannelPair), &request);
        if (texture)
            m_frameTextures.push_back(texture);
    }
    if (!texture)
        return false;

    glEnable(GL_TEXTURE_2D);
    SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    BindTexture(*texture);
    // A texture that was never uploaded has no size to scale by.
    const double width = texture->GetWidth() > 0 ? texture->GetWidth() : 1.0;
    const double height = texture->GetHeight() > 0 ? texture->GetHeight() : 1.0;
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glRotated(material.GetTextureRotation(), 0.0, 0.0, 1.0);
    glScaled(channel.GetPixelsPerUnitU() / width, -(channel.GetPixelsPerUnitV() / height), 1.0);
    glMatrixMode(GL_MODELVIEW);
    return true;
}

void COpenGLRenderer::SetFont(const CString& faceName)
{
    // The default weight and height of the face.
    OpenGLRendererBase::SetFont(faceName, 0, 0);
}

void COpenGLRenderer::DrawText(const CString& text, double* size)
{
    DrawTextInRectStr(text, size, kTextFlags);
}

void COpenGLRenderer::DrawLabelText(const CString& text)
{
    const COLORREF white = RGB(255, 255, 255);
    DrawTextAtStr(text, nullptr, kTextFlags, &white, 1);
}
