/*
 * Reads and writes a material as one archive record: version, colours, scales, flags and names
 * first, then the picture data. The fields carry no tags, so reader and writer must keep the same
 * order. The writer knows one layout, while the reader also takes older ones by testing the
 * version before each field that came later. The stored names link the two halves: they decide
 * which channels have a picture block and whether it is in TGA form. A texture file that cannot be
 * read is logged and stored as an empty block, so saving goes on.
 */
#include "render/RenderMaterialArchive.h"

#include "framework/Exception.h"
#include "framework/File.h"
#include "framework/WinApp.h"
#include "framework/WinThread.h"
#include "framework/Wnd.h"
#include "log/ErrorLog.h"
#include "render/ArchivedImage.h"
#include "render/EmbeddedBitmap.h"
#include "render/Image.h"
#include "render/RenderMaterial.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{

constexpr COLORREF kWhite = 0xFFFFFF;
// The largest texture file a record embeds (its length is a 32-bit count).
constexpr ULONGLONG kMaxEmbeddedFile = 0x7FFFFFFF;

// A local static is set up at the first call, so the switch is ready whatever the order in which
// other statics are initialised. It is shared by the whole process and starts on.
std::atomic<bool>& TextureFileWarning() noexcept
{
    static std::atomic<bool> on{true};
    return on;
}

MaterialColor ReadColor(CArchive& ar)
{
    MaterialColor color;
    ar >> color.r >> color.g >> color.b;
    return color;
}

void WriteColor(CArchive& ar, const MaterialColor& color)
{
    ar << color.r << color.g << color.b;
}

// Flags are 32-bit in the oldest records, one byte from version 4 on.
bool ReadFlag(CArchive& ar, int version)
{
    if (version < 4)
    {
        std::int32_t flag = 0;
        ar >> flag;
        return flag != 0;
    }
    BYTE flag = 0;
    ar >> flag;
    return flag != 0;
}

// A component of 0..1 as a byte, truncated; a stored value outside the range
// (or not a number) is held to it.
BYTE TruncatedByte(double component) noexcept
{
    if (!(component > 0.0))
        return 0;
    if (component >= 1.0)
        return 255;
    // Truncates where CRenderMaterial::GetColorRef rounds: 0.5 becomes 127 here and 128 there.
    return static_cast<BYTE>(component * 255.0);
}

bool IsTgaName(const CString& name)
{
    // The last four characters decide, in either case: "brick.tga" and "BRICK.TGA" match,
    // "brick.png" does not. Writer and reader both ask this about the stored name, which is how
    // they agree on the form of the block.
    return name.Right(4).CompareNoCase(".TGA") == 0;
}

// The name a channel is stored under: a file channel's file, a shared
// image's key (the file it came from); bitmaps and colours have none.
CString StoredChannelName(const MaterialChannel& channel)
{
    switch (channel.GetKind())
    {
    case MaterialChannel::kindFileName:
        return channel.GetFileName();
    case MaterialChannel::kindImage:
        return channel.GetKey();
    default:
        return CString();
    }
}

void ReportUnreadableTexture(const CString& fileName, int cause)
{
    CString text;
    text.Format("Could not open texture file (\"%s\") referenced by imported AutoCAD symbol.",
                fileName.GetString());
    CString line;
    line.Format("%s Reason: %d\n", text.GetString(), cause);
    // The log gets a line for each failure; the switch silences only the message box below.
    CErrorLog::GetInstance().LogError(line);

    if (!IsTextureFileWarningOn())
        return;
    CString question;
    question.Format(
        "%s Do you want to continue showing messages of this type during the current session?",
        text.GetString());
    CWnd* mainWnd = AfxGetMainWnd();
    const CWinApp* app = AfxGetApp();
    // Works without a main window or application object, passing null for the owner or the title.
    // Answering No turns the box off until SetTextureFileWarningOn turns it on again.
    if (::MessageBoxA(mainWnd ? mainWnd->GetSafeHwnd() : nullptr, question,
                      app ? app->m_pszAppName : nullptr, MB_YESNO | MB_ICONWARNING) == IDNO)
    {
        SetTextureFileWarningOn(false);
    }
}

// A texture file as a block of the record: its length and bytes, or 0 when
// it cannot be read whole.
void WriteTextureFile(CArchive& ar, const CString& fileName)
{
    // The whole file is read into memory before its length goes into the archive. If the length
    // were written first, a read that failed halfway could no longer be recorded as 0.
    std::vector<BYTE> bytes;
    try
    {
        CFile file;
        CFileException error(CFileException::none, -1, nullptr);
        if (!file.Open(fileName, CFile::modeRead | CFile::shareDenyWrite, &error))
        {
            ReportUnreadableTexture(fileName, error.m_cause);
            ar << std::int32_t{0};
            return;
        }
        const ULONGLONG length = file.GetLength();
        // Up to this limit the length fits both the signed 32-bit count and the UINT that Read and
        // Write take.
        if (length > kMaxEmbeddedFile)
        {
            ReportUnreadableTexture(fileName, CFileException::invalidFile);
            ar << std::int32_t{0};
            return;
        }
        bytes.resize(static_cast<size_t>(length));
        // Fewer bytes than the length promised counts as a failure, so no partial picture is
        // stored. An empty file skips the read and is stored as 0 without a report.
        if (length != 0 && file.Read(bytes.data(), static_cast<UINT>(length)) != length)
        {
            ReportUnreadableTexture(fileName, CFileException::endOfFile);
            ar << std::int32_t{0};
            return;
        }
    }
    catch (CFileException* e)
    {
        // The cause is copied first because Delete ends the exception object's life.
        const int cause = e->m_cause;
        e->Delete();
        ReportUnreadableTexture(fileName, cause);
        ar << std::int32_t{0};
        return;
    }
    // Stands outside the try block, so a failure of the archive at this point goes to the caller
    // and is not reported as an unreadable texture.
    ar << static_cast<std::int32_t>(bytes.size());
    if (!bytes.empty())
        ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

// A shared image goes back in the form its name tells the reader to expect.
void WriteChannelImage(CArchive& ar, const MaterialChannel& channel)
{
    const XImage* image = channel.GetImage().get();
    // No picture gives the same zero length as an unreadable file; the block itself must be there
    // because the channel's name has already been written.
    if (image == nullptr || image->IsEmpty())
        ar << std::int32_t{0};
    else if (IsTgaName(channel.GetKey()))
        WriteArchivedTga(ar, *image);
    else
        WriteArchivedPicture(ar, image->GetBitmap());
}

} // namespace

bool IsTextureFileWarningOn() noexcept
{
    return TextureFileWarning().load();
}

void SetTextureFileWarningOn(bool on) noexcept
{
    TextureFileWarning().store(on);
}

// Version tests add fields step by step: scales above 1, opacity name and transparency above 2,
// alpha above 4, rotation above 5. A version 3 record thus has scales, an opacity name and 32-bit
// flags, but no alpha or rotation. Where the record lacks alpha, rotation or transparency, the
// material keeps the value it had.
void ReadRenderMaterial(CArchive& ar, CRenderMaterial& material)
{
    std::int32_t version = 0;
    ar >> version;

    MaterialColor color = ReadColor(ar);
    material.SetAmbient(color.r, color.g, color.b);
    color = ReadColor(ar);
    material.SetDiffuse(color.r, color.g, color.b);
    color = ReadColor(ar);
    material.SetEmission(color.r, color.g, color.b);
    double shininess = 0.0;
    ar >> shininess;
    material.SetShininess(shininess);
    color = ReadColor(ar);
    material.SetSpecular(color.r, color.g, color.b);
    if (version > 5)
    {
        UINT rotation = 0;
        ar >> rotation;
        material.SetTextureRotation(rotation);
    }
    if (version > 4)
    {
        float alpha = 1.0f;
        ar >> alpha;
        material.SetAlpha(alpha);
    }
    // Unlike alpha and rotation, the scales are always set: a record without them gives 20 pixels
    // per unit both ways.
    double pixelsPerUnitU = 20.0;
    double pixelsPerUnitV = 20.0;
    if (version > 1)
        ar >> pixelsPerUnitU >> pixelsPerUnitV;
    // Only the flag stands here; the bitmap itself follows after the names and the transparency
    // flag.
    const bool hasBitmap = ReadFlag(ar, version);

    CString colorName;
    ar >> colorName;
    if (colorName.IsEmpty())
    {
        // Without a texture name the channel takes the diffuse colour, which must therefore have
        // been read already.
        const MaterialColor& diffuse = material.GetDiffuse();
        material.SetChannelColor(
            CRenderMaterial::kColorChannel,
            RGB(TruncatedByte(diffuse.r), TruncatedByte(diffuse.g), TruncatedByte(diffuse.b)));
    }
    else
    {
        // The white is a filler: SetChannel ignores the colour when the name is not empty.
        material.SetChannel(CRenderMaterial::kColorChannel, colorName, kWhite);
    }
    material.GetChannel(CRenderMaterial::kColorChannel)
        .SetPixelsPerUnit(pixelsPerUnitU, pixelsPerUnitV);

    // Only channels named by the record have a file block; an opacity
    // channel the material had before is not the record's.
    bool named[2] = {!colorName.IsEmpty(), false};
    if (version > 2)
    {
        CString opacityName;
        ar >> opacityName;
        if (!opacityName.IsEmpty())
        {
            material.SetChannel(CRenderMaterial::kOpacityChannel, opacityName, kWhite);
            named[CRenderMaterial::kOpacityChannel] = true;
        }
        material.SetTransparent(ReadFlag(ar, version));
    }

    if (hasBitmap)
    {
        if (MaterialChannel::SharedBitmap bitmap = ReadEmbeddedBitmap(ar))
            material.SetTextureSlotImage(CRenderMaterial::kColorChannel, std::move(bitmap));
    }

    for (int index = 0; index < 2; ++index)
    {
        const MaterialChannel& channel = material.GetChannel(index);
        // A copy, because SetChannelImage below replaces the file channel this name comes from.
        // The name becomes the image's key, so saving the material again stores it under the same
        // name and in the same form.
        const CString name = channel.GetFileName();
        if (!named[index] || channel.GetKind() != MaterialChannel::kindFileName)
            continue;
        std::shared_ptr<XImage> image = ReadArchivedImage(ar, IsTgaName(name));
        material.SetChannelImage(index, std::move(image), name);
    }
}

void WriteRenderMaterial(CArchive& ar, const CRenderMaterial& material)
{
    // The record below holds alpha, rotation and one-byte flags, so this version has to be above 5
    // for ReadRenderMaterial to read all of them. Adding a field means raising it and testing for
    // it in the reader.
    ar << std::int32_t{kRenderMaterialRecordVersion};
    WriteColor(ar, material.GetAmbient());
    WriteColor(ar, material.GetDiffuse());
    WriteColor(ar, material.GetEmission());
    ar << material.GetShininess();
    WriteColor(ar, material.GetSpecular());
    ar << material.GetTextureRotation() << material.GetAlpha();

    const MaterialChannel& colorChannel = material.GetChannel(CRenderMaterial::kColorChannel);
    ar << colorChannel.GetPixelsPerUnitU() << colorChannel.GetPixelsPerUnitV();
    const HBITMAP bitmap = colorChannel.GetBitmap();
    ar << static_cast<BYTE>(bitmap != nullptr ? 1 : 0);

    // The names are kept for the last loop, so that the test for a block uses the very text that
    // was stored.
    CString names[2];
    for (int index = 0; index < 2; ++index)
    {
        names[index] = StoredChannelName(material.GetChannel(index));
        ar << names[index];
    }
    ar << static_cast<BYTE>(material.IsTransparent() ? 1 : 0);

    // The bitmap comes before the channel blocks, as the reader takes them in that order.
    if (bitmap != nullptr)
        WriteEmbeddedBitmap(ar, bitmap);

    // The reader expects a block for exactly the channels it finds a name
    // for.
    for (int index = 0; index < 2; ++index)
    {
        const MaterialChannel& channel = material.GetChannel(index);
        if (names[index].IsEmpty())
            continue;
        // Only file and image channels have a stored name, so the other branch is a shared image.
        if (channel.GetKind() == MaterialChannel::kindFileName)
            WriteTextureFile(ar, names[index]);
        else
            WriteChannelImage(ar, channel);
    }
}
