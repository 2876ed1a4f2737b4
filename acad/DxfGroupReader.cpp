#include "acad/DxfGroupReader.h"

#include <array>
#include <charconv>
#include <cstring>

#include <emmintrin.h>

namespace
{
// A hexadecimal digit's value, 0x10 for any other byte.
constexpr auto kHexValues = []
{
    std::array<unsigned char, 256> values{};
    for (unsigned c = 0; c < 256; ++c)
        values[c] = c >= '0' && c <= '9'   ? static_cast<unsigned char>(c - '0')
                    : c >= 'a' && c <= 'f' ? static_cast<unsigned char>(c - 'a' + 10)
                    : c >= 'A' && c <= 'F' ? static_cast<unsigned char>(c - 'A' + 10)
                                           : 0x10;
    return values;
}();

// The byte two hexadecimal digits give, by the two bytes as a little-endian
// number: one look-up per byte of a chunk; 0x100 when either is no digit.
constexpr auto kHexPairs = []
{
    std::array<std::uint16_t, 65536> pairs{};
    for (unsigned two = 0; two < 65536; ++two)
    {
        const unsigned hi = kHexValues[two & 0xFFu], lo = kHexValues[two >> 8];
        pairs[two] = static_cast<std::uint16_t>((hi | lo) & 0x10u ? 0x100u : hi << 4 | lo);
    }
    return pairs;
}();

inline std::string_view Trim(std::string_view s) noexcept
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A text of a sign or none and at most 18 digits, with a decimal point among
// or after them when fraction is given (the digits behind it counted there):
// the digits as one number. False for any other text (an exponent, more
// digits), which goes to the general parse; most numbers of a file are such.
bool ShortDecimal(std::string_view text, std::uint64_t& digits, int* fraction) noexcept
{
    const char* p = text.data();
    const char* const end = p + text.size();
    if (*p == '-')
        ++p;
    std::uint64_t value = 0;
    int count = 0, behind = -1;
    for (; p < end; ++p)
    {
        const unsigned d = static_cast<unsigned>(*p - '0');
        if (d < 10)
        {
            value = value * 10 + d;
            ++count;
            behind += behind >= 0;
        }
        else if (*p == '.' && fraction && behind < 0)
            behind = 0;
        else
            return false;
    }
    if (count == 0 || count > 18)
        return false;
    digits = value;
    if (fraction)
        *fraction = behind < 0 ? 0 : behind;
    return true;
}

bool ParseInteger(std::string_view text, std::int64_t& value) noexcept
{
    text = Trim(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    if (std::uint64_t digits = 0; ShortDecimal(text, digits, nullptr))
    {
        value = text.front() == '-' ? -static_cast<std::int64_t>(digits)
                                    : static_cast<std::int64_t>(digits);
        return true;
    }
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc() && end == text.data() + text.size())
        return true;
    // Some writers give integers with a fraction ("1.0"); the whole part counts.
    double real = 0;
    auto [rend, rec] = std::from_chars(text.data(), text.data() + text.size(), real);
    if (rec != std::errc() || rend != text.data() + text.size() || real != real || real > 9.2e18 ||
        real < -9.2e18)
        return false;
    value = static_cast<std::int64_t>(real);
    return true;
}

bool ParseReal(std::string_view text, double& value) noexcept
{
    text = Trim(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    // A number of at most 2^53 over a power of ten that a double holds
    // exactly: one division, rounded as the number itself is.
    std::uint64_t digits = 0;
    int fraction = 0;
    if (ShortDecimal(text, digits, &fraction) && digits <= (1ull << 53))
    {
        const double magnitude = static_cast<double>(digits) / kPowersOfTen[fraction];
        value = text.front() == '-' ? -magnitude : magnitude;
        return true;
    }
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Decodes 32 hexadecimal digits into 16 bytes, sixteen digits at a time;
// false when any of them is no digit (out is then left undefined).
bool DecodeHex32(const unsigned char* in, char* out) noexcept
{
    auto nibbles = [](__m128i c, __m128i& bad)
    {
        const __m128i lower = _mm_or_si128(c, _mm_set1_epi8(0x20));
        const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(c, _mm_set1_epi8('0' - 1)),
                                            _mm_cmplt_epi8(c, _mm_set1_epi8('9' + 1)));
        const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)),
                                             _mm_cmplt_epi8(lower, _mm_set1_epi8('f' + 1)));
        bad = _mm_or_si128(bad, _mm_andnot_si128(_mm_or_si128(digit, letter), _mm_set1_epi8(-1)));
        const __m128i fromDigit = _mm_and_si128(digit, _mm_sub_epi8(c, _mm_set1_epi8('0')));
        const __m128i fromLetter =
            _mm_and_si128(letter, _mm_sub_epi8(lower, _mm_set1_epi8('a' - 10)));
        // Each 16-bit lane holds a pair, its first digit in the low byte.
        const __m128i pairs = _mm_or_si128(fromDigit, fromLetter);
        return _mm_or_si128(_mm_slli_epi16(_mm_and_si128(pairs, _mm_set1_epi16(0xFF)), 4),
                            _mm_srli_epi16(pairs, 8));
    };
    __m128i bad = _mm_setzero_si128();
    const __m128i first = nibbles(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), bad);
    const __m128i second = nibbles(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16)), bad);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(first, second));
    return _mm_movemask_epi8(bad) == 0;
}

// The first line feed from begin, or null. The C runtime's memchr goes byte
// by byte, and the long lines of chunks make most of a large drawing: the
// bytes are compared sixteen at a time.
const char* FindLineEnd(const char* begin, const char* end) noexcept
{
    const char* p = begin;
    const __m128i feed = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16)
    {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, feed)); mask != 0)
            return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
    for (; p < end; ++p)
        if (*p == '\n')
            return p;
    return nullptr;
}

// Whether the text holds a caret. The C runtime's memchr is a call into a
// library and goes byte by byte; most texts are a few bytes long.
bool HasCaret(std::string_view text) noexcept
{
    const char* p = text.data();
    const char* const end = p + text.size();
    const __m128i caret = _mm_set1_epi8('^');
    for (; end - p >= 16; p += 16)
        if (_mm_movemask_epi8(
                _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), caret)) != 0)
            return true;
    bool found = false;
    for (; p < end; ++p)
        found |= *p == '^';
    return found;
}

// A group code's line, trimmed: its number when it is one of the codes.
bool ParseGroupCode(std::string_view text, std::int64_t& code) noexcept
{
    // Nearly every code line is one to four digits.
    if (!text.empty() && text.size() <= 4)
    {
        int value = 0;
        bool digits = true;
        for (char c : text)
        {
            digits = digits && c >= '0' && c <= '9';
            value = value * 10 + (c - '0');
        }
        if (digits)
        {
            code = value;
            return value <= 1071;
        }
    }
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), code);
    return ec == std::errc() && end == text.data() + text.size() && code >= -5 && code <= 1071;
}

} // namespace

bool ParseDxfValue(std::string_view text, DxfGroup& group)
{
    group.kind = DxfKindOfCode(group.code);
    if (group.kind != DxfValueKind::String && group.kind != DxfValueKind::Binary)
        group.text.clear(); // a number keeps no text of a string read before it
    switch (group.kind)
    {
    case DxfValueKind::String:
        // An ASCII file writes a text's control characters as caret and
        // letter ("^J" a line break) and a caret as caret and space.
        if (!HasCaret(text))
        {
            group.text.assign(text.data(), text.size());
            return true;
        }
        group.text.clear();
        group.text.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            const char next = i + 1 < text.size() ? text[i + 1] : '\0';
            if (text[i] != '^' || !(next == ' ' || (next >= '@' && next <= '_')))
            {
                group.text.push_back(text[i]);
                continue;
            }
            group.text.push_back(next == ' ' ? '^' : static_cast<char>(next - '@'));
            ++i;
        }
        return true;
    case DxfValueKind::Real:
        return ParseReal(text, group.real);
    case DxfValueKind::Binary:
    {
        text = Trim(text);
        if (text.size() % 2 != 0)
            return false;
        // Most of a large drawing can be chunks (thumbnails, proxy data):
        // sixteen bytes at a time, the rest by one table look-up per byte.
        group.text.resize(text.size() / 2);
        char* out = group.text.data();
        const auto* in = reinterpret_cast<const unsigned char*>(text.data());
        const std::uint16_t* pairs = kHexPairs.data();
        unsigned bad = 0;
        const std::size_t n = text.size() / 2;
        std::size_t i = 0;
        for (; i + 16 <= n; i += 16)
            if (!DecodeHex32(in + 2 * i, out + i))
                return false;
        for (; i < n; ++i)
        {
            std::uint16_t two;
            std::memcpy(&two, in + 2 * i, 2);
            const unsigned value = pairs[two];
            bad |= value;
            out[i] = static_cast<char>(value);
        }
        return (bad & 0x100u) == 0;
    }
    default:
        return ParseInteger(text, group.integer);
    }
}

DxfGroupReader::Result DxfGroupReader::Fail(std::string message)
{
    m_message = std::move(message);
    return Result::Error;
}

std::unique_ptr<DxfGroupReader> DxfGroupReader::For(std::string_view bytes)
{
    if (IsBinary(bytes))
        return std::make_unique<DxfBinaryReader>(bytes);
    return std::make_unique<DxfAsciiReader>(bytes);
}

// Inlined into Next: the line's pointer and length then stay in registers
// rather than being stored in halves and loaded whole as ParseDxfValue's
// argument, which stalls the load on every group.
[[gnu::always_inline]] inline bool DxfAsciiReader::NextLine(std::string_view& line) noexcept
{
    if (m_pos >= m_bytes.size())
        return false;
    const char* begin = m_bytes.data() + m_pos;
    const char* nl = FindLineEnd(begin, m_bytes.data() + m_bytes.size());
    std::size_t length = nl ? static_cast<std::size_t>(nl - begin) : m_bytes.size() - m_pos;
    m_pos += length + (nl ? 1 : 0);
    if (length > 0 && begin[length - 1] == '\r')
        --length;
    line = std::string_view(begin, length);
    ++m_line;
    return true;
}

DxfGroupReader::Result DxfAsciiReader::Next(DxfGroup& group)
{
    if (m_failed)
        return Result::Error;
    for (;;)
    {
        std::string_view codeLine, valueLine;
        if (!NextLine(codeLine))
            return Result::End;
        const std::string_view codeText = Trim(codeLine);
        if (codeText.empty() && m_pos >= m_bytes.size())
            return Result::End;
        std::int64_t code = 0;
        if (!ParseGroupCode(codeText, code))
        {
            m_failed = true;
            return Fail("invalid group code \"" + std::string(codeText.substr(0, 40)) +
                        "\" at line " + std::to_string(m_line));
        }
        if (!NextLine(valueLine))
        {
            m_failed = true;
            return Fail("group code " + std::to_string(code) + " without a value at line " +
                        std::to_string(m_line));
        }
        if (code == 999)
            continue; // a comment
        group.code = static_cast<int>(code);
        if (!ParseDxfValue(valueLine, group))
        {
            m_failed = true;
            return Fail("invalid value for group code " + std::to_string(code) + " at line " +
                        std::to_string(m_line));
        }
        return Result::Group;
    }
}

std::string DxfAsciiReader::Position() const
{
    return "line " + std::to_string(m_line);
}

DxfBinaryReader::DxfBinaryReader(std::string_view bytes) noexcept
    : m_bytes(bytes), m_pos(kBinaryDxfSentinel.size())
{
    // The first group is code 0 ("SECTION"): one byte of code in release 12
    // files, two in later ones.
    m_shortCodes = m_bytes.size() > m_pos + 1 && m_bytes[m_pos + 1] != 0;
}

DxfGroupReader::Result DxfBinaryReader::Next(DxfGroup& group)
{
    if (m_failed)
        return Result::Error;
    const std::size_t size = m_bytes.size();
    if (m_pos >= size)
        return Result::End;
    auto byte = [this](std::size_t at) { return static_cast<unsigned char>(m_bytes[at]); };
    auto truncated = [this]()
    {
        m_failed = true;
        return Fail("binary file ends inside a group at byte " + std::to_string(m_pos));
    };
    int code;
    if (m_shortCodes)
    {
        code = byte(m_pos);
        if (code == 255)
        {
            if (m_pos + 3 > size)
                return truncated();
            code = byte(m_pos + 1) | byte(m_pos + 2) << 8;
            m_pos += 3;
        }
        else
            m_pos += 1;
    }
    else
    {
        if (m_pos + 2 > size)
            return truncated();
        code = static_cast<std::int16_t>(byte(m_pos) | byte(m_pos + 1) << 8);
        m_pos += 2;
    }
    group.code = code;
    group.kind = DxfKindOfCode(code);
    // The group is the caller's, reused from read to read: a number must not
    // keep the text of the string before it, or every copy of it copies that
    // text too (a damaged file's long strings made each number hold kilobytes).
    if (group.kind != DxfValueKind::String && group.kind != DxfValueKind::Binary)
        group.text.clear();
    auto take = [&](std::size_t n) -> const char*
    {
        if (m_pos + n > size)
            return nullptr;
        const char* p = m_bytes.data() + m_pos;
        m_pos += n;
        return p;
    };
    // A little-endian integer of the file into the group; false when the
    // bytes run out.
    auto readInteger = [&](auto typed) -> bool
    {
        const char* p = take(sizeof typed);
        if (!p)
            return false;
        std::memcpy(&typed, p, sizeof typed);
        group.integer = typed;
        return true;
    };
    switch (group.kind)
    {
    case DxfValueKind::String:
    {
        const void* nul = std::memchr(m_bytes.data() + m_pos, 0, size - m_pos);
        if (!nul)
            return truncated();
        std::size_t length = static_cast<const char*>(nul) - (m_bytes.data() + m_pos);
        group.text.assign(m_bytes.data() + m_pos, length);
        m_pos += length + 1;
        break;
    }
    case DxfValueKind::Binary:
    {
        if (m_pos >= size)
            return truncated();
        std::size_t length = byte(m_pos++);
        const char* p = take(length);
        if (!p)
            return truncated();
        group.text.assign(p, length);
        break;
    }
    case DxfValueKind::Real:
    {
        const char* p = take(8);
        if (!p)
            return truncated();
        std::memcpy(&group.real, p, 8);
        break;
    }
    case DxfValueKind::Int16:
        if (!readInteger(std::int16_t{}))
            return truncated();
        break;
    case DxfValueKind::Int32:
        if (!readInteger(std::int32_t{}))
            return truncated();
        break;
    case DxfValueKind::Int64:
        if (!readInteger(std::int64_t{}))
            return truncated();
        break;
    case DxfValueKind::Bool:
    {
        const char* p = take(1);
        if (!p)
            return truncated();
        group.integer = static_cast<unsigned char>(*p);
        break;
    }
    }
    return Result::Group;
}

std::string DxfBinaryReader::Position() const
{
    return "byte " + std::to_string(m_pos);
}
