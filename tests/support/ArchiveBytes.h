#pragma once
// Archives over byte vectors for the tests: what a storing archive writes,
// a loading archive over given bytes, and the archive exception cause an
// action ends with.

#include "framework/Archive.h"
#include "framework/MemFile.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kst::testdoc
{

// The bytes a storing archive of bufferSize bytes writes for what the
// callable stores.
template <typename Store>
std::vector<std::uint8_t> StoreWith(Store&& store, int bufferSize = 4096)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store, bufferSize);
        store(ar);
        ar.Close();
    }
    const auto* data = file.GetData();
    return std::vector<std::uint8_t>(data, data + file.GetLength());
}

// Runs the callable on a loading archive of bufferSize bytes over a copy of
// the bytes.
template <typename Load>
void LoadWith(const std::vector<std::uint8_t>& bytes, Load&& load, int bufferSize = 4096)
{
    // One spare byte keeps the buffer real for an empty fixture.
    std::vector<std::uint8_t> copy(bytes);
    copy.push_back(0);
    CMemFile file(copy.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load, bufferSize);
    load(ar);
}

// The archive exception cause the callable ends with; none when it returns.
template <typename Action>
std::optional<int> ArchiveFailure(Action&& action)
{
    try
    {
        action();
    }
    catch (CArchiveException* e)
    {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return std::nullopt;
}

} // namespace kst::testdoc
