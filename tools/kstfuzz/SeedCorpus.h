#pragma once
// The seeds of a fuzzing pass: the documents named on the command line (or
// found in the folders named there) with every stream they hold, and the
// loose files of the byte-level targets (pictures, metafiles, archives of
// single records), known by their extension.

#include "tools/kstfuzz/Mutator.h"

#include <objbase.h>

#include <map>
#include <string>
#include <vector>

namespace kstfuzz
{

struct SeedDocument
{
    std::wstring path;
    // The whole compound file.
    Bytes file;
    CLSID classId{};
    // Every stream of the root storage as stored (framed), by name.
    std::map<std::wstring, Bytes> streams;
};

struct SeedFile
{
    std::wstring path;
    // Lower case, with the dot: ".tga".
    std::wstring extension;
    Bytes bytes;
};

class SeedCorpus
{
public:
    // Reads every path: a file, or every file directly in a folder, in name
    // order. A ".kst" file that is no compound file is a seed of the
    // document open only. False (with the reason on stderr) when a path
    // cannot be read.
    [[nodiscard]] bool Load(const std::vector<std::wstring>& paths);

    [[nodiscard]] const std::vector<SeedDocument>& Documents() const noexcept
    {
        return m_documents;
    }
    [[nodiscard]] const std::vector<SeedFile>& Files() const noexcept { return m_files; }

private:
    [[nodiscard]] bool LoadFile(const std::wstring& path);

    std::vector<SeedDocument> m_documents;
    std::vector<SeedFile> m_files;
};

// The whole file; false when it cannot be read.
[[nodiscard]] bool ReadWholeFile(const std::wstring& path, Bytes& bytes);
[[nodiscard]] bool WriteWholeFile(const std::wstring& path, const Bytes& bytes);

} // namespace kstfuzz
