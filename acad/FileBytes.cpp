#include "acad/FileBytes.h"

#include "acad/DxfFile.h"

#include <utility>

namespace
{
// As the whole-file read's bound.
constexpr long long kLargestFile = 2LL << 30;
} // namespace

bool FileBytesMayMap(const char* path)
{
    char volume[MAX_PATH];
    if (path == nullptr || !::GetVolumePathNameA(path, volume, MAX_PATH))
        return false;
    const UINT type = ::GetDriveTypeA(volume);
    return type == DRIVE_FIXED || type == DRIVE_RAMDISK;
}

Acad::ErrorStatus FileBytes::open(const char* path)
{
    m_view.reset();
    m_file.reset();
    m_size = 0;
    m_read.clear();
    if (FileBytesMayMap(path) && map(path))
        return Acad::eOk;
    return ReadWholeFile(path, m_read);
}

bool FileBytes::map(const char* path)
{
    // Shared for reading only, and kept open while the view lives: no one may
    // write the file meanwhile, so its bytes cannot change under a reader.
    kst::UniqueFileHandle file(::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !::GetFileSizeEx(file, &size) || size.QuadPart <= 0 ||
        size.QuadPart > kLargestFile)
        return false;
    const kst::UniqueKernelHandle mapping(
        ::CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapping)
        return false;
    // The view keeps the mapping for as long as it lives.
    m_view.reset(::MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0));
    if (!m_view)
        return false;
    m_file = std::move(file);
    m_size = static_cast<std::size_t>(size.QuadPart);
    return true;
}
