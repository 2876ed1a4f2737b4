#include "acad/AcisSabText.h"

#include "acad/DwgBitReader.h"
#include "acad/DwgReadError.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>

namespace
{
// The signatures of the form whose integers and pointers take 4 bytes, the
// older modeller's and the newer's (from 2013 in a data storage).
constexpr std::string_view kSignature = "ACIS BinaryFile";
constexpr std::string_view kAsmSignature = "ASM BinaryFile4";
static_assert(kSignature.size() == kAsmSignature.size());

// Each value's tag, before its bytes.
enum Tag : std::uint8_t
{
    kInteger = 0x04,  // 4 bytes
    kReal = 0x06,     // 8 bytes
    kText8 = 0x07,    // a text of a byte's length
    kText16 = 0x08,   // of two bytes' length
    kText32 = 0x09,   // of four bytes' length
    kTrue = 0x0A,     // a flag set
    kFalse = 0x0B,    // a flag clear
    kPointer = 0x0C,  // a record's number, 4 bytes
    kName = 0x0D,     // a record kind's name, or its last part
    kNamePart = 0x0E, // a part of a name, joined to the next with '-'
    kRecordEnd = 0x11,
    kPosition = 0x13, // three reals
    kVector = 0x14,   // three reals
};

// A flag's words, clear and set; an empty word is one not known here.
struct Flag
{
    std::string_view clear, set;
};

// An interval's end: infinite, or finite with its value behind.
constexpr Flag kBound{"I", "F"};
constexpr Flag kSense{"forward", "reversed"};

struct RecordFlags
{
    std::string_view record;
    std::array<Flag, 5> flags;
    std::size_t count;
};

// The records whose flags have words here, each flag by its place.
constexpr std::array<RecordFlags, 6> kRecordFlags{{
    {"face", {kSense, Flag{"single", "double"}, Flag{"out", "in"}}, 3},
    {"coedge", {kSense}, 1},
    {"edge", {kSense}, 1},
    {"transform",
     {Flag{"no_rotate", "rotate"}, Flag{"no_reflect", "reflect"}, Flag{"no_shear", "shear"}},
     3},
    {"plane-surface", {Flag{"forward_v", ""}, kBound, kBound, kBound, kBound}, 5},
    {"straight-curve", {kBound, kBound}, 2},
}};

std::string_view FlagWord(std::string_view record, std::size_t place, bool set)
{
    for (const RecordFlags& r : kRecordFlags)
        if (r.record == record && place < r.count)
        {
            const std::string_view word = set ? r.flags[place].set : r.flags[place].clear;
            if (!word.empty())
                return word;
            break;
        }
    throw DwgReadError("modeller data with a flag of a " + std::string(record) +
                       " this reader has no words for");
}

// A real as the modeller's text gives it: 19 significant digits, the
// trailing zeros left out ("25.39999999999999858", "1", "-0").
void AppendReal(std::string& line, double value)
{
    char text[40];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 19).ptr;
    line.append(text, end);
}

class SabReader
{
public:
    explicit SabReader(DwgBitReader& r) : m_r(r) {}

    std::vector<std::string> Read()
    {
        if (!AcisIsSab(Take(kSignature.size())))
            throw DwgReadError("modeller data in a form this reader does not read");
        const std::int32_t version = m_r.RL();
        (void)m_r.RL(); // the records' count, which the binary form leaves at 0
        const std::int32_t bodies = m_r.RL();
        const std::int32_t flags = m_r.RL();

        // The header's texts (the product, the modeller's version, the
        // date saved) and numbers (the units, the tolerances) stand before
        // the first record's name.
        std::string texts, numbers;
        std::uint8_t tag = m_r.RC();
        for (; tag != kName && tag != kNamePart; tag = m_r.RC())
        {
            if (tag == kReal)
            {
                AppendReal(numbers, m_r.RD());
                numbers += ' ';
            }
            else
            {
                const std::string text = Text(tag);
                texts += std::to_string(text.size()) + ' ' + text + ' ';
            }
        }

        // The header's three lines, made once the records are counted.
        std::vector<std::string> lines(3);
        for (;;)
        {
            std::string name = Name(tag);
            if (name == "End-of-ACIS-data" || name == "End-of-ASM-data")
                break;
            lines.push_back(Record(std::move(name)));
            tag = m_r.RC();
        }

        // Blanks behind the flags fill out what the records' count leaves of
        // twelve places, as the modeller's own text has them.
        const std::string count = std::to_string(lines.size() - 3);
        lines[0] = std::to_string(version) + ' ' + count + ' ' + std::to_string(bodies) + ' ' +
                   std::to_string(flags) +
                   std::string(count.size() < 12 ? 12 - count.size() : 1, ' ');
        lines[1] = std::move(texts);
        lines[2] = std::move(numbers);
        return lines;
    }

private:
    std::string Text(std::uint8_t tag)
    {
        std::size_t size = 0;
        if (tag == kText8)
            size = m_r.RC();
        else if (tag == kText16)
            size = static_cast<std::uint16_t>(m_r.RS());
        else if (tag == kText32)
            size = static_cast<std::uint32_t>(m_r.RL());
        else
            throw DwgReadError("modeller data with a value this reader does not read");
        return Take(size);
    }

    // The next size bytes, refused before any room is made where the data
    // holds fewer.
    std::string Take(std::size_t size)
    {
        if (size > m_r.bitsLeft() / 8)
            throw DwgReadError("modeller data longer than its entity");
        std::string bytes(size, '\0');
        m_r.bytes(reinterpret_cast<std::uint8_t*>(bytes.data()), size);
        return bytes;
    }

    // A name from its first part's tag on.
    std::string Name(std::uint8_t tag)
    {
        std::string name;
        for (; tag == kNamePart; tag = m_r.RC())
        {
            name += Text(kText8);
            name += '-';
        }
        if (tag != kName)
            throw DwgReadError("modeller data with a record that has no name");
        return name + Text(kText8);
    }

    // A record's line from its name to its end.
    std::string Record(std::string name)
    {
        std::string line = name;
        std::size_t flag = 0;
        for (std::uint8_t tag = m_r.RC(); tag != kRecordEnd; tag = m_r.RC())
        {
            line += ' ';
            switch (tag)
            {
            case kInteger:
                line += std::to_string(m_r.RL());
                break;
            case kReal:
                AppendReal(line, m_r.RD());
                break;
            case kPointer:
                line += '$' + std::to_string(m_r.RL());
                break;
            case kPosition:
            case kVector:
                for (int axis = 0; axis < 3; ++axis)
                {
                    if (axis > 0)
                        line += ' ';
                    AppendReal(line, m_r.RD());
                }
                break;
            case kTrue:
            case kFalse:
                line += FlagWord(name, flag++, tag == kTrue);
                break;
            case kName:
            case kNamePart:
                line += Name(tag);
                break;
            default:
            {
                const std::string text = Text(tag);
                line += '@' + std::to_string(text.size()) + ' ' + text;
            }
            }
        }
        return line + " #";
    }

    DwgBitReader& m_r;
};
} // namespace

bool AcisIsSab(std::string_view data) noexcept
{
    const std::string_view head = data.substr(0, kSignature.size());
    return head == kSignature || head == kAsmSignature;
}

std::vector<std::string> AcisSatLinesOfSab(DwgBitReader& r)
{
    return SabReader(r).Read();
}

void AcisCodeSatLine(std::string& line) noexcept
{
    for (char& c : line)
        if (c != ' ')
            c = static_cast<char>(159 - static_cast<unsigned char>(c));
}
