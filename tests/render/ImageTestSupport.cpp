/*
 * Gives the image tests their surroundings: COM and GDI+ for the whole run, scratch folders, byte
 * and memory helpers, and ways to save pictures and read pixels. The environment registers itself
 * before main runs, and GoogleTest then calls it around all tests. Saving a picture goes through
 * the bound GDI+ functions, looks up an encoder by MIME type and writes the file, so it works only
 * after that start. Helpers that return a value record a failure and hand back an empty result, as
 * ASSERT macros need a void function.
 */
#include "tests/render/ImageTestSupport.h"

#include "framework/Handles.h"
#include "render/PicturePath.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace imagetest
{
namespace
{

// Starts COM and, unless the process is told to do without, loads and starts
// GDI+ as the application does at start-up, before any image is loaded.
class ImageEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        // With no buffer the call returns the size needed, which is not 0 if the variable exists.
        // Returning here leaves module and token at zero, so TearDown skips the GDI+ shutdown.
        if (::GetEnvironmentVariableA(kWithoutGdiplusVariable, nullptr, 0) != 0)
            return;
        m_module = ::LoadLibraryA("gdiplus.dll");
        ASSERT_NE(m_module, nullptr);
        using Startup = decltype(&Gdiplus::GdiplusStartup);
        auto startup = reinterpret_cast<Startup>(
            reinterpret_cast<void*>(::GetProcAddress(m_module, "GdiplusStartup")));
        ASSERT_NE(startup, nullptr);
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(startup(&m_token, &input, nullptr), Gdiplus::Ok);
    }

    void TearDown() override
    {
        // The module stays loaded: images may be released after this.
        using Shutdown = decltype(&Gdiplus::GdiplusShutdown);
        // The token is set only by a successful start. GDI+ is shut down before COM is closed.
        if (m_module && m_token)
        {
            if (auto shutdown = reinterpret_cast<Shutdown>(
                    reinterpret_cast<void*>(::GetProcAddress(m_module, "GdiplusShutdown"))))
                shutdown(m_token);
        }
        ::CoUninitialize();
    }

private:
    HMODULE m_module = nullptr;
    ULONG_PTR m_token = 0;
};

// GoogleTest takes ownership of the environment and deletes it. The variable exists only so that
// the registration runs during static initialisation.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ImageEnvironment);

} // namespace

ScratchFolder::ScratchFolder()
{
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    // CreateDirectoryA fails on a name already in use, so the loop moves to the next number until
    // a folder is new. That and the process id keep parallel runs apart.
    for (unsigned n = ::GetTickCount(); m_path.empty(); ++n)
    {
        std::string candidate = std::string(temp) + "kst_img_" +
                                std::to_string(::GetCurrentProcessId()) + "_" + std::to_string(n);
        if (::CreateDirectoryA(candidate.c_str(), nullptr))
            m_path = candidate;
    }
}

// Empties the folder first, since RemoveDirectoryA removes only empty ones. Subfolders are not
// entered, so tests should put plain files here.
ScratchFolder::~ScratchFolder()
{
    WIN32_FIND_DATAA found{};
    // The search handle lives only for this if statement. An open search would keep the folder
    // from being removed.
    if (const kst::UniqueFindHandle search(::FindFirstFileA((m_path + "\\*").c_str(), &found));
        search)
    {
        // FindFirstFileA has already filled in the first entry, so it is handled before asking for
        // the next. The directory test also skips "." and "..".
        do
        {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                ::DeleteFileA(Path(found.cFileName).c_str());
        } while (::FindNextFileA(search.get(), &found));
    }
    ::RemoveDirectoryA(m_path.c_str());
}

// Replaces an existing file. The handle closes on return, so the file can be opened for loading
// right after.
void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes)
{
    kst::UniqueFileHandle file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file) << path;
    DWORD written = 0;
    ASSERT_TRUE(
        ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    ASSERT_EQ(written, bytes.size());
}

std::vector<BYTE> ReadBytes(const std::string& path)
{
    kst::UniqueFileHandle file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::vector<BYTE> bytes;
    if (!file)
    {
        ADD_FAILURE() << "cannot open " << path;
        return bytes;
    }
    bytes.resize(::GetFileSize(file.get(), nullptr));
    DWORD read = 0;
    if (!bytes.empty())
    {
        EXPECT_TRUE(::ReadFile(file.get(), bytes.data(), DWORD(bytes.size()), &read, nullptr));
    }
    return bytes;
}

kst::UniqueGlobalMemory GlobalFromBytes(const std::vector<BYTE>& bytes)
{
    // GlobalAlloc with GMEM_MOVEABLE and size 0 gives a block without memory, so empty input gets
    // one byte instead.
    kst::UniqueGlobalMemory memory(::GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size()));
    if (memory)
    {
        void* p = ::GlobalLock(memory.get());
        if (!bytes.empty())
            std::memcpy(p, bytes.data(), bytes.size());
        ::GlobalUnlock(memory.get());
    }
    return memory;
}

// Builds a BMP file in memory. The rows are taken as they are, so the caller pads them to 4 bytes
// and puts them in the order the sign of the height asks for.
std::vector<BYTE> BmpFile(int width, int height, int bits, DWORD compression,
                          const std::vector<DWORD>& masks, const std::vector<BYTE>& rows)
{
    std::vector<BYTE> bytes;
    // Values are written low byte first whatever their alignment: 0x1234 becomes 34 12.
    auto put16 = [&](unsigned v)
    {
        bytes.push_back(BYTE(v));
        bytes.push_back(BYTE(v >> 8));
    };
    auto put32 = [&](DWORD v)
    {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    // Pixels follow the 14-byte file header, the 40-byte information header and the masks: byte 54
    // without masks, 66 with three.
    const DWORD offset = 14 + 40 + DWORD(masks.size() * 4);
    put16('B' | ('M' << 8));
    put32(offset + DWORD(rows.size()));
    put32(0);
    put32(offset);
    put32(40);
    put32(DWORD(width));
    put32(DWORD(height));
    put16(1);
    put16(unsigned(bits));
    put32(compression);
    put32(DWORD(rows.size()));
    put32(2835); // 72 dots per inch, in dots per metre
    put32(2835);
    put32(0);
    put32(0);
    for (DWORD mask : masks)
        put32(mask);
    bytes.insert(bytes.end(), rows.begin(), rows.end());
    return bytes;
}

// Meant for 24 or 32 bits per pixel, as it reads at least three bytes. GetRow accounts for the row
// order, so y = 0 is the top row; without an alpha byte the pixel counts as opaque.
Bgra RawPixel(const XImageBase& image, int x, int y)
{
    const int bytes = image.GetBitsPerPixel() / 8;
    const BYTE* p = image.GetRow(y) + x * bytes;
    return {p[0], p[1], p[2], bytes == 4 ? p[3] : 255};
}

// Lends the image's DC for one GetPixel call, so the answer is what GDI sees, with palette and
// masks applied.
COLORREF DrawnPixel(XImageBase& image, int x, int y)
{
    XImageDC dc(image);
    return ::GetPixel(dc, x, y);
}

bool Near(COLORREF a, COLORREF b, int tolerance)
{
    // The channels are widened to int before subtracting, so a difference may be negative: 30
    // against 65 gives 35.
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

const GdiplusApi& Gdiplus()
{
    const GdiplusApi* api = GetGdiplus();
    if (!api)
    {
        ADD_FAILURE() << "GDI+ is not bound";
        // Static, so the reference stays valid after return. The caller can go on and test the
        // entries for null.
        static const GdiplusApi none;
        return none;
    }
    return *api;
}

CLSID EncoderFor(const wchar_t* mimeType)
{
    const GdiplusApi& api = Gdiplus();
    UINT count = 0;
    UINT size = 0;
    if (!api.GdipGetImageEncodersSize || api.GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok)
        return CLSID_NULL;
    // The size is in bytes and exceeds count structures, because the strings they point to follow
    // in the same buffer. The buffer must therefore last until the search ends; the CLSID is
    // returned by value.
    std::vector<BYTE> buffer(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (api.GdipGetImageEncoders(count, size, codecs) != Gdiplus::Ok)
        return CLSID_NULL;
    for (UINT i = 0; i < count; ++i)
    {
        if (codecs[i].MimeType && std::wcscmp(codecs[i].MimeType, mimeType) == 0)
            return codecs[i].Clsid;
    }
    ADD_FAILURE() << "no GDI+ encoder for the MIME type";
    return CLSID_NULL;
}

void SavePicture(const std::string& path, const wchar_t* mimeType, int width, int height,
                 const std::vector<Gdiplus::ARGB>& pixels)
{
    const GdiplusApi& api = Gdiplus();
    ASSERT_NE(api.GdipCreateBitmapFromScan0, nullptr);
    // GDI+ wants writable memory and keeps using it, so a copy is made and declared before the
    // bitmap to outlive it. It must hold width * height pixels, top row first, with colours not
    // multiplied by alpha.
    std::vector<Gdiplus::ARGB> scan = pixels;
    GdiplusImageRef bitmap;
    ASSERT_EQ(api.GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppARGB,
                                            reinterpret_cast<BYTE*>(scan.data()), bitmap.put()),
              Gdiplus::Ok);
    const CLSID encoder = EncoderFor(mimeType);
    const std::wstring widePath = WidenPicturePath(path.c_str());
    ASSERT_EQ(api.GdipSaveImageToFile(bitmap.get(), widePath.c_str(), &encoder, nullptr),
              Gdiplus::Ok);
}

} // namespace imagetest
