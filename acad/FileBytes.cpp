#include "acad/FileBytes.h"

#include "acad/DxfFile.h"

#include <winternl.h>

#include <winioctl.h>

#include <utility>

namespace
{
// As the whole-file read's bound.
constexpr long long kLargestFile = 2LL << 30;

// A volume's characteristics (FILE_FS_DEVICE_INFORMATION), as the driver
// kit's headers name them.
constexpr ULONG kRemovableMedia = 0x01;
constexpr ULONG kRemoteDevice = 0x10;
} // namespace

bool FileBytesMayMapFile(HANDLE file)
{
    // Asked of the open file's own volume in one call: the drive type of
    // its path costs a round trip to the system's mount manager, under Wine
    // more than a millisecond, about a tenth of reading a drawing of a MB.
    FILE_FS_DEVICE_INFORMATION device{};
    IO_STATUS_BLOCK status{};
    if (file == nullptr || file == INVALID_HANDLE_VALUE ||
        !NT_SUCCESS(::NtQueryVolumeInformationFile(file, &status, &device, sizeof device,
                                                   FileFsDeviceInformation)))
        return false;
    if (device.Characteristics & (kRemovableMedia | kRemoteDevice))
        return false;
    return device.DeviceType == FILE_DEVICE_DISK_FILE_SYSTEM ||
           device.DeviceType == FILE_DEVICE_DISK || device.DeviceType == FILE_DEVICE_VIRTUAL_DISK;
}

bool FileBytesMayMap(const char* path)
{
    if (path == nullptr)
        return false;
    // Opened for its attributes alone, which any file allows.
    const kst::UniqueFileHandle file(
        ::CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, 0, nullptr));
    return FileBytesMayMapFile(file.get());
}

Acad::ErrorStatus FileBytes::open(const char* path)
{
    m_view.reset();
    m_file.reset();
    m_size = 0;
    m_read.clear();
    if (path != nullptr && map(path))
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
    if (!file || !FileBytesMayMapFile(file.get()) || !::GetFileSizeEx(file, &size) ||
        size.QuadPart <= 0 || size.QuadPart > kLargestFile)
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
