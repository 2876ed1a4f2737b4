#include "acad/DxfFile.h"

#include <cstdio>
#include <memory>

namespace
{
struct FileCloser
{
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

constexpr long long kLargestFile = 2LL << 30;
} // namespace

Acad::ErrorStatus ReadWholeFile(const char* path, std::string& bytes)
{
    bytes.clear();
    UniqueFile file(std::fopen(path, "rb"));
    if (!file)
        return Acad::eFileNotFound;
    if (_fseeki64(file.get(), 0, SEEK_END) != 0)
        return Acad::eFileAccessErr;
    long long size = _ftelli64(file.get());
    if (size < 0 || size > kLargestFile || _fseeki64(file.get(), 0, SEEK_SET) != 0)
        return Acad::eFileAccessErr;
    bytes.resize(static_cast<std::size_t>(size));
    if (size > 0 && std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
    {
        bytes.clear();
        return Acad::eFileAccessErr;
    }
    return Acad::eOk;
}

Acad::ErrorStatus WriteWholeFile(const char* path, const std::string& bytes)
{
    UniqueFile file(std::fopen(path, "wb"));
    if (!file)
        return Acad::eFileAccessErr;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        return Acad::eFileAccessErr;
    if (std::fclose(file.release()) != 0)
        return Acad::eFileAccessErr;
    return Acad::eOk;
}
