#include "kstIO/CompoundFileStructure.h"

#include "framework/Handles.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kHeaderFatEntries = 109;
constexpr std::size_t kDirectoryEntrySize = 128;
constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

enum EntryType : std::uint8_t
{
    typeStorage = 1,
    typeStream = 2,
    typeRoot = 5,
};

std::uint32_t U32(const std::uint8_t* p) noexcept
{
    std::uint32_t value = 0;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

std::uint16_t U16(const std::uint8_t* p) noexcept
{
    std::uint16_t value = 0;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

class StructureCheck
{
public:
    StructureCheck(HANDLE file, ULONGLONG size) : m_file(file), m_size(size) {}

    // False when a chain or tree loops or leaves the file, or the header's
    // sector sizes are none of the format's; true also when the file is no
    // compound file (the storage refuses those itself).
    [[nodiscard]] bool Run();

private:
    [[nodiscard]] bool ReadAt(ULONGLONG offset, std::uint8_t* buffer, std::size_t count) const;
    [[nodiscard]] bool ReadSector(std::uint32_t sector, std::vector<std::uint8_t>& bytes) const;
    // The sectors of the chain from start, in order; false when it loops or
    // leaves the table.
    [[nodiscard]] static bool Chain(const std::vector<std::uint32_t>& table, std::uint32_t start,
                                    std::vector<std::uint32_t>& sectors);
    [[nodiscard]] bool ReadTable(const std::vector<std::uint32_t>& sectors,
                                 std::vector<std::uint32_t>& table) const;
    [[nodiscard]] bool CheckTree(const std::vector<std::uint8_t>& directory) const;

    HANDLE m_file;
    ULONGLONG m_size;
    std::size_t m_sectorSize = 512;
    std::uint32_t m_sectorCount = 0;
};

bool StructureCheck::ReadAt(ULONGLONG offset, std::uint8_t* buffer, std::size_t count) const
{
    if (offset > m_size || count > m_size - offset)
        return false;
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(offset);
    DWORD read = 0;
    return ::SetFilePointerEx(m_file, position, nullptr, FILE_BEGIN) &&
           ::ReadFile(m_file, buffer, static_cast<DWORD>(count), &read, nullptr) && read == count;
}

bool StructureCheck::ReadSector(std::uint32_t sector, std::vector<std::uint8_t>& bytes) const
{
    if (sector >= m_sectorCount)
        return false;
    bytes.resize(m_sectorSize);
    return ReadAt((static_cast<ULONGLONG>(sector) + 1) * m_sectorSize, bytes.data(), m_sectorSize);
}

bool StructureCheck::Chain(const std::vector<std::uint32_t>& table, std::uint32_t start,
                           std::vector<std::uint32_t>& sectors)
{
    sectors.clear();
    std::vector<bool> seen(table.size(), false);
    for (std::uint32_t sector = start; sector != kEndOfChain;)
    {
        if (sector >= table.size() || seen[sector])
            return false;
        seen[sector] = true;
        sectors.push_back(sector);
        sector = table[sector];
    }
    return true;
}

bool StructureCheck::ReadTable(const std::vector<std::uint32_t>& sectors,
                               std::vector<std::uint32_t>& table) const
{
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t sector : sectors)
    {
        if (!ReadSector(sector, bytes))
            return false;
        for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4)
            table.push_back(U32(bytes.data() + i));
    }
    return true;
}

bool StructureCheck::CheckTree(const std::vector<std::uint8_t>& directory) const
{
    const std::size_t count = directory.size() / kDirectoryEntrySize;
    if (count == 0)
        return true;
    std::vector<bool> seen(count, false);
    // The root's child tree, and below it the child tree of each storage.
    std::vector<std::uint32_t> pending{0};
    while (!pending.empty())
    {
        const std::uint32_t id = pending.back();
        pending.pop_back();
        if (id == kNoStream)
            continue;
        if (id >= count || seen[id])
            return false;
        seen[id] = true;
        const std::uint8_t* entry = directory.data() + id * kDirectoryEntrySize;
        const std::uint8_t type = entry[66];
        if (id != 0)
        {
            pending.push_back(U32(entry + 68));
            pending.push_back(U32(entry + 72));
        }
        // The storage takes the first entry as the root whatever its type
        // says.
        if (id == 0 || type == typeStorage || type == typeRoot)
            pending.push_back(U32(entry + 76));
    }
    return true;
}

bool StructureCheck::Run()
{
    std::uint8_t header[kHeaderSize] = {};
    if (!ReadAt(0, header, sizeof(header)) ||
        std::memcmp(header, kSignature, sizeof(kSignature)) != 0)
        return true;
    const std::uint16_t shift = U16(header + 0x1E);
    const std::uint16_t miniShift = U16(header + 0x20);
    // The storage does not refuse every other size: it takes some as the
    // format's own and then follows links that were never checked here. A
    // header with sector sizes that the format does not have is damage.
    if ((shift != 9 && shift != 12) || miniShift != 6)
        return false;
    m_sectorSize = std::size_t{1} << shift;
    if (m_size < m_sectorSize)
        return true;
    const ULONGLONG sectors = (m_size - m_sectorSize + m_sectorSize - 1) / m_sectorSize;
    m_sectorCount = static_cast<std::uint32_t>(sectors > 0xFFFFFFF0u ? 0xFFFFFFF0u : sectors);

    // The sectors of the allocation table: those the header lists, then
    // those of the chain of extension sectors.
    // A file cannot hold more table sectors than it has sectors: counts
    // beyond that would only have the storage walk on.
    const std::uint32_t fatCount = U32(header + 0x2C);
    if (fatCount > m_sectorCount || U32(header + 0x48) > m_sectorCount ||
        U32(header + 0x40) > m_sectorCount)
        return false;
    std::vector<std::uint32_t> fatSectors;
    for (std::size_t i = 0; i < kHeaderFatEntries && fatSectors.size() < fatCount; ++i)
        fatSectors.push_back(U32(header + 0x4C + 4 * i));
    std::vector<bool> seenExtension(m_sectorCount, false);
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t sector = U32(header + 0x44);
         sector != kEndOfChain && sector != kFreeSector && fatSectors.size() < fatCount;)
    {
        if (sector >= m_sectorCount || seenExtension[sector] || !ReadSector(sector, bytes))
            return false;
        seenExtension[sector] = true;
        const std::size_t perSector = m_sectorSize / 4 - 1;
        for (std::size_t i = 0; i < perSector && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(U32(bytes.data() + 4 * i));
        sector = U32(bytes.data() + 4 * perSector);
    }
    if (fatSectors.size() < fatCount)
        return false;
    std::vector<std::uint32_t> fat;
    if (!ReadTable(fatSectors, fat))
        return false;

    std::vector<std::uint32_t> chain;
    if (!Chain(fat, U32(header + 0x30), chain))
        return false;
    std::vector<std::uint8_t> directory;
    for (std::uint32_t sector : chain)
    {
        if (!ReadSector(sector, bytes))
            return false;
        directory.insert(directory.end(), bytes.begin(), bytes.end());
    }
    if (!CheckTree(directory))
        return false;

    std::vector<std::uint32_t> miniFat;
    const std::uint32_t miniFatStart = U32(header + 0x3C);
    if (miniFatStart != kEndOfChain && miniFatStart != kFreeSector)
    {
        if (!Chain(fat, miniFatStart, chain) || !ReadTable(chain, miniFat))
            return false;
    }
    // Every stream's chain, in the table its size puts it in, and the root's
    // chain, which holds the small streams.
    const std::uint32_t miniCutoff = U32(header + 0x38);
    const std::size_t count = directory.size() / kDirectoryEntrySize;
    for (std::size_t id = 0; id < count; ++id)
    {
        const std::uint8_t* entry = directory.data() + id * kDirectoryEntrySize;
        const std::uint8_t type = entry[66];
        const std::uint32_t start = U32(entry + 116);
        const std::uint32_t size = U32(entry + 120);
        if ((type != typeStream && type != typeRoot) || size == 0 || start == kEndOfChain)
            continue;
        const bool mini = type == typeStream && size < miniCutoff;
        if (!Chain(mini ? miniFat : fat, start, chain))
            return false;
    }
    return true;
}

} // namespace

HRESULT CheckCompoundFileStructure(LPCWSTR lpszPath)
{
    if (lpszPath == nullptr)
        return S_OK;
    HANDLE opened = ::CreateFileW(lpszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A file that cannot be read here (missing, held elsewhere) is the
    // storage's to report.
    if (opened == INVALID_HANDLE_VALUE)
        return S_OK;
    const kst::UniqueKernelHandle file(opened);
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size))
        return S_OK;
    StructureCheck check(file.get(), static_cast<ULONGLONG>(size.QuadPart));
    return check.Run() ? S_OK : STG_E_DOCFILECORRUPT;
}
