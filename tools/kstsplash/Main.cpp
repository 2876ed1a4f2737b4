// kstsplash: draws the splash picture of kst.exe, the program's name on a
// gradient, and saves it as a JPEG file.
//
//     kstsplash <output.jpg>
//
// The picture is made once and kept with the resources; this program is how
// it was made, so that it can be made again.

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{

constexpr int kWidth = 480;
constexpr int kHeight = 300;
constexpr ULONG kJpegQuality = 92;

// GDI+ started for the program's lifetime.
class GdiplusSession
{
public:
    GdiplusSession()
    {
        Gdiplus::GdiplusStartupInput input;
        m_ok = Gdiplus::GdiplusStartup(&m_token, &input, nullptr) == Gdiplus::Ok;
    }
    ~GdiplusSession()
    {
        if (m_ok)
            Gdiplus::GdiplusShutdown(m_token);
    }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;

    [[nodiscard]] bool Ok() const noexcept { return m_ok; }

private:
    ULONG_PTR m_token = 0;
    bool m_ok = false;
};

[[nodiscard]] bool FindEncoder(const wchar_t* mimeType, CLSID& clsid)
{
    UINT count = 0;
    UINT bytes = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0)
        return false;
    std::vector<BYTE> buffer(bytes);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, bytes, codecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i)
    {
        if (::lstrcmpiW(codecs[i].MimeType, mimeType) == 0)
        {
            clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

// A stylised kestrel gliding: two swept wings meeting at the body, and a
// short tail, as one filled outline around (x, y).
void DrawBird(Gdiplus::Graphics& graphics, float x, float y, float scale)
{
    auto at = [&](float px, float py) { return Gdiplus::PointF(x + px * scale, y + py * scale); };
    Gdiplus::GraphicsPath bird;
    bird.StartFigure();
    // Left wing: leading edge out to the tip, trailing edge back to the body.
    bird.AddBezier(at(0, 0), at(-16, -18), at(-42, -26), at(-74, -20));
    bird.AddBezier(at(-74, -20), at(-48, -10), at(-24, 0), at(-7, 10));
    // Tail.
    bird.AddLine(at(-7, 10), at(-4, 26));
    bird.AddLine(at(-4, 26), at(4, 26));
    bird.AddLine(at(4, 26), at(7, 10));
    // Right wing, raised a little more.
    bird.AddBezier(at(7, 10), at(24, -2), at(44, -16), at(70, -34));
    bird.AddBezier(at(70, -34), at(44, -28), at(16, -18), at(0, 0));
    bird.CloseFigure();
    Gdiplus::SolidBrush wing(Gdiplus::Color(235, 246, 196, 90));
    graphics.FillPath(&wing, &bird);
}

// The first of the usual sans-serif faces that the system has; Wine may only
// have the free lookalikes.
[[nodiscard]] std::unique_ptr<Gdiplus::FontFamily> SansSerifFamily()
{
    for (const wchar_t* name : {L"Arial", L"Liberation Sans", L"DejaVu Sans"})
    {
        auto family = std::make_unique<Gdiplus::FontFamily>(name);
        if (family->IsAvailable())
            return family;
    }
    return std::unique_ptr<Gdiplus::FontFamily>(Gdiplus::FontFamily::GenericSansSerif()->Clone());
}

void DrawSplash(Gdiplus::Graphics& graphics)
{
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);

    // Night blue at the top left to teal at the bottom right.
    const Gdiplus::Rect whole(0, 0, kWidth, kHeight);
    Gdiplus::LinearGradientBrush background(whole, Gdiplus::Color(255, 12, 30, 66),
                                            Gdiplus::Color(255, 18, 128, 140),
                                            Gdiplus::LinearGradientModeForwardDiagonal);
    graphics.FillRectangle(&background, whole);

    // A lighter band behind the name.
    Gdiplus::SolidBrush band(Gdiplus::Color(40, 255, 255, 255));
    graphics.FillRectangle(&band, 0, 118, kWidth, 84);

    DrawBird(graphics, 370.0f, 62.0f, 1.1f);

    Gdiplus::StringFormat centred;
    centred.SetAlignment(Gdiplus::StringAlignmentCenter);
    centred.SetLineAlignment(Gdiplus::StringAlignmentCenter);

    const std::unique_ptr<Gdiplus::FontFamily> family = SansSerifFamily();
    Gdiplus::Font title(family.get(), 54.0f, Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
    Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
    graphics.DrawString(L"Kestrin", -1, &title, Gdiplus::RectF(0, 118, kWidth, 84), &centred,
                        &white);

    Gdiplus::Font tagline(family.get(), 17.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::SolidBrush pale(Gdiplus::Color(220, 220, 236, 240));
    graphics.DrawString(L"Office planning in 2D and 3D", -1, &tagline,
                        Gdiplus::RectF(0, 206, kWidth, 30), &centred, &pale);

    Gdiplus::Font small(family.get(), 12.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    graphics.DrawString(L"Starting\x2026", -1, &small, Gdiplus::RectF(0, 264, kWidth, 24), &centred,
                        &pale);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2)
    {
        std::fwprintf(stderr, L"usage: kstsplash <output.jpg>\n");
        return 2;
    }
    GdiplusSession session;
    CLSID jpeg{};
    if (!session.Ok() || !FindEncoder(L"image/jpeg", jpeg))
    {
        std::fwprintf(stderr, L"kstsplash: GDI+ or its JPEG encoder is not available\n");
        return 1;
    }

    Gdiplus::Status status = Gdiplus::Ok;
    {
        Gdiplus::Bitmap picture(kWidth, kHeight, PixelFormat24bppRGB);
        {
            Gdiplus::Graphics graphics(&picture);
            DrawSplash(graphics);
        }
        ULONG quality = kJpegQuality;
        Gdiplus::EncoderParameters parameters{};
        parameters.Count = 1;
        parameters.Parameter[0].Guid = Gdiplus::EncoderQuality;
        parameters.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
        parameters.Parameter[0].NumberOfValues = 1;
        parameters.Parameter[0].Value = &quality;
        status = picture.Save(argv[1], &jpeg, &parameters);
    }
    if (status != Gdiplus::Ok)
    {
        std::fwprintf(stderr, L"kstsplash: cannot save %ls (GDI+ status %d)\n", argv[1],
                      static_cast<int>(status));
        return 1;
    }
    return 0;
}
