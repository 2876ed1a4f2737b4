#pragma once
// The groups of an object that no field of its class takes, each with its
// place, kept in one block of the C heap: eight bytes of code, kind and
// value offset for each group, then two of place, then the values (numbers
// as their eight bytes, texts and chunks as they are). A table's content or a visual style
// can leave thousands of them; most objects leave a few, and a block that
// grew group by group took an allocation for each doubling and more to give
// the room back. A read gathers an object's groups in room of its own and
// packs them once (Gathering, take).

#include "acad/DxfGroup.h"
#include "acad/ReallocArray.h"
#include "framework/Handles.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct AcDbResidualGroup
{
    // Before the first part: 0; the class's part i: i + 1.
    std::uint8_t part = 0;
    // Before the part's first field: 0; behind field k: k + 1; behind every
    // field: kBehindFields.
    std::uint8_t after = 0;
    DxfGroup group;

    static constexpr std::uint8_t kBehindFields = 255;
};

class AcDbResidualGroups
{
public:
    // A gathered group.
    struct Entry
    {
        std::int16_t code;
        // part << 8 | after: places order as their numbers.
        std::uint16_t place;
        DxfValueKind kind;
        // Where the value starts among the values; it ends where the next
        // starts.
        std::uint32_t offset;
    };

    // The groups one read of an object leaves, in the order they come: in
    // room of its own, inline for the few most objects leave, so that they
    // take no allocation before they are packed.
    class Gathering
    {
    public:
        Gathering() noexcept {}
        Gathering(const Gathering&) = delete;
        Gathering& operator=(const Gathering&) = delete;

        void push(std::uint8_t part, std::uint8_t after, const DxfGroup& group);
        [[nodiscard]] bool empty() const noexcept { return m_entries.size() == 0; }

    private:
        friend class AcDbResidualGroups;

        // Values inline up to N, then on the heap.
        template <typename T, std::size_t N>
        class Room
        {
        public:
            [[nodiscard]] T* grow(std::size_t n)
            {
                if (!m_spilled)
                {
                    if (m_size + n <= N)
                    {
                        T* at = m_few + m_size;
                        m_size += n;
                        return at;
                    }
                    m_more.reserve(m_size + n > 2 * N ? m_size + n : 2 * N);
                    m_more.append(m_few, m_size);
                    m_spilled = true;
                }
                T* at = m_more.grow(n);
                m_size += n;
                return at;
            }
            [[nodiscard]] const T* data() const noexcept
            {
                return m_spilled ? m_more.data() : m_few;
            }
            [[nodiscard]] std::size_t size() const noexcept { return m_size; }

        private:
            // Left as the stack gives it: only what grow hands out is written.
            T m_few[N];
            ReallocArray<T> m_more;
            std::size_t m_size = 0;
            bool m_spilled = false;
        };

        Room<Entry, 48> m_entries;
        Room<char, 1024> m_values;
        // The places came in their order: packing needs no sort.
        bool m_inOrder = true;
    };

    AcDbResidualGroups() noexcept = default;
    AcDbResidualGroups(AcDbResidualGroups&&) noexcept = default;
    AcDbResidualGroups& operator=(AcDbResidualGroups&&) noexcept = default;

    // One group more behind the others, into a block made again: for the
    // rare groups added to an object already read.
    void push(std::uint8_t part, std::uint8_t after, const DxfGroup& group);
    // The gathered groups behind those kept, into one block; sorted into
    // place order when sort says so.
    void take(const Gathering& gathered, bool sort);

    [[nodiscard]] std::size_t size() const noexcept { return m_block ? head().count : 0; }
    [[nodiscard]] bool empty() const noexcept { return size() == 0; }
    [[nodiscard]] std::uint8_t part(std::size_t i) const noexcept
    {
        return static_cast<std::uint8_t>(places()[i] >> 8);
    }
    [[nodiscard]] std::uint8_t after(std::size_t i) const noexcept
    {
        return static_cast<std::uint8_t>(places()[i] & 0xFF);
    }
    [[nodiscard]] int code(std::size_t i) const noexcept { return entries()[i].code; }
    // Group i without its text (a number whole).
    [[nodiscard]] DxfGroup head(std::size_t i) const noexcept;
    // Group i into group (whose text's room is reused).
    void get(std::size_t i, DxfGroup& group) const;

    // Unpacked, and packed again: for the rare changes of groups already read.
    [[nodiscard]] std::vector<AcDbResidualGroup> list() const;
    void assign(const std::vector<AcDbResidualGroup>& groups);

    // Into place order (part, then place within it), keeping the order of
    // groups of one place.
    void sortByPlace();

private:
    // A packed group: its place is kept apart.
    struct Stored
    {
        std::int16_t code;
        DxfValueKind kind;
        std::uint32_t offset;
    };
    static_assert(sizeof(Stored) == 8);
    struct Head
    {
        std::uint32_t count;
        std::uint32_t bytes; // of the values
    };

    [[nodiscard]] const Head& head() const noexcept
    {
        return *static_cast<const Head*>(m_block.get());
    }
    [[nodiscard]] const Stored* entries() const noexcept
    {
        return reinterpret_cast<const Stored*>(static_cast<const char*>(m_block.get()) +
                                               sizeof(Head));
    }
    [[nodiscard]] const std::uint16_t* places() const noexcept
    {
        return reinterpret_cast<const std::uint16_t*>(entries() + head().count);
    }
    [[nodiscard]] const char* values() const noexcept
    {
        return reinterpret_cast<const char*>(places() + head().count);
    }
    [[nodiscard]] std::size_t end(std::size_t i) const noexcept
    {
        return i + 1 < head().count ? entries()[i + 1].offset : head().bytes;
    }
    // The groups of entries (their values among values, of size bytes in
    // all) as the block, in place order when sort says so.
    void pack(const Entry* entries, std::size_t count, const char* values, std::size_t bytes,
              bool sort);

    // Null while there is no group.
    kst::UniqueCHeap<void> m_block;
};
