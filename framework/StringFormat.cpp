/*
 * Expands a printf-style format for narrow and wide output with one shared template. The format is
 * walked once: plain characters are copied, and each conversion is parsed into a Spec, takes its
 * arguments from a single va_list and appends its text. Numbers are handed one at a time to
 * snprintf, while strings, characters and pointers are converted and padded here. Arguments carry
 * no type information, so each conversion must read exactly the type its size prefix and letter
 * promise, or the ones after it are read from the wrong place.
 */
#include "framework/StringFormat.h"

#include "framework/StringConversion.h"

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <type_traits>

namespace kst
{

namespace
{

// The size prefix of a conversion, which decides the type read from the argument list. For %c and
// %s it selects the character width instead: Short means narrow and Long means wide.
enum class Size
{
    Default,
    Char,     // hh
    Short,    // h
    Long,     // l, w
    LongLong, // ll, I64
    Int32,    // I32
    SizeT,    // I, z, t
    IntMax,   // j
    LongDouble,
};

// One parsed conversion. A width or precision of -1 means not given, which differs from a
// precision of 0. The flags text is for snprintf; leftAlign and zeroPad repeat two of its flags
// for the text that AppendPadded lays out.
struct Spec
{
    std::string flags; // the subset of "-+ #0" given
    int width = -1;
    int precision = -1;
    Size size = Size::Default;
    bool leftAlign = false;
    bool zeroPad = false;
};

// Numbers are formatted by the C library one conversion at a time, from a
// narrow spec rebuilt with an explicit width and precision.
std::string NumberSpec(const Spec& spec, const char* lengthModifier, char conversion)
{
    // The caller names the length modifier to match the type it passes, not the one in the format.
    // For example %-8.3hd becomes %-8.3lld, because FormatSigned has already widened the value to
    // long long.
    std::string s = "%" + spec.flags;
    if (spec.width >= 0)
        s += std::to_string(spec.width);
    if (spec.precision >= 0)
        s += "." + std::to_string(spec.precision);
    s += lengthModifier;
    s += conversion;
    return s;
}

// Measures with a first snprintf call, then prints into a string of exactly that size. T must
// match the length modifier in spec. An error or an empty result, such as %.0d of 0, gives an
// empty string.
template <typename T>
std::string FormatNumber(const std::string& spec, T value)
{
    const int needed = std::snprintf(nullptr, 0, spec.c_str(), value);
    if (needed <= 0)
        return {};
    std::string out(static_cast<std::size_t>(needed), '\0');
    // The size includes the terminator, which lands on the NUL the string itself keeps after its
    // last character.
    std::snprintf(out.data(), out.size() + 1, spec.c_str(), value);
    return out;
}

// Widens byte by byte without a code page, which is enough for formatted numbers. The step through
// unsigned char keeps a byte above 0x7F from being sign-extended in wide output.
template <typename CharT>
void AppendAscii(std::basic_string<CharT>& out, std::string_view s)
{
    for (char c : s)
        out += static_cast<CharT>(static_cast<unsigned char>(c));
}

// Appends text padded to the conversion's width.
template <typename CharT>
void AppendPadded(std::basic_string<CharT>& out, std::basic_string_view<CharT> text,
                  const Spec& spec)
{
    // Width counts characters of the output type, after any conversion, and never cuts the text:
    // width 5 pads "abc" with two characters, width 2 leaves it whole.
    const std::size_t width = spec.width > 0 ? static_cast<std::size_t>(spec.width) : 0;
    const std::size_t pad = width > text.size() ? width - text.size() : 0;
    if (spec.leftAlign)
    {
        out += text;
        out.append(pad, static_cast<CharT>(' '));
    }
    else
    {
        out.append(pad, static_cast<CharT>(spec.zeroPad ? '0' : ' '));
        out += text;
    }
}

template <typename CharT>
std::basic_string<CharT> FromNarrow(std::string_view s)
{
    if constexpr (std::is_same_v<CharT, char>)
        return std::string(s);
    else
        return WideFromAnsi(s);
}

template <typename CharT>
std::basic_string<CharT> FromWide(std::wstring_view s)
{
    if constexpr (std::is_same_v<CharT, wchar_t>)
        return std::wstring(s);
    else
        return AnsiFromWide(s);
}

// Whether a %c/%s conversion takes a wide argument.
template <typename CharT>
bool TakesWide(const Spec& spec, CharT conversion)
{
    // An h or l prefix settles the matter; otherwise the lower-case letter means the output's own
    // type and the upper-case one the other. In wide output %s gives true != false, so wide, and
    // %S gives true != true, so narrow.
    if (spec.size == Size::Short)
        return false;
    if (spec.size == Size::Long)
        return true;
    const bool upper =
        conversion == static_cast<CharT>('C') || conversion == static_cast<CharT>('S');
    return std::is_same_v<CharT, wchar_t> != upper;
}

// Length up to the NUL or the precision, whichever comes first. The precision is tested before
// p[n] is read, so %.4s may be given four characters with no terminator after them.
template <typename CharT>
std::size_t BoundedLength(const CharT* p, int precision)
{
    std::size_t n = 0;
    while ((precision < 0 || n < static_cast<std::size_t>(precision)) && p[n])
        ++n;
    return n;
}

// The precision limits the characters read from the argument, before conversion to the output
// type, whereas the width applies to the converted text. A null pointer prints "(null)", cut to
// the precision as well: %.3s gives "(nu".
template <typename CharT>
void AppendString(std::basic_string<CharT>& out, const Spec& spec, bool wide, va_list& args)
{
    std::basic_string<CharT> text;
    if (wide)
    {
        const wchar_t* p = va_arg(args, const wchar_t*);
        text = p ? FromWide<CharT>({p, BoundedLength(p, spec.precision)})
                 : FromNarrow<CharT>(std::string_view("(null)").substr(
                       0, spec.precision < 0 ? 6 : static_cast<std::size_t>(spec.precision)));
    }
    else
    {
        const char* p = va_arg(args, const char*);
        text = FromNarrow<CharT>(
            p ? std::string_view(p, BoundedLength(p, spec.precision))
              : std::string_view("(null)").substr(
                    0, spec.precision < 0 ? 6 : static_cast<std::size_t>(spec.precision)));
    }
    AppendPadded<CharT>(out, text, spec);
}

// The character is converted as a view of length one rather than as a C string, so a zero
// character is still appended. A precision has no effect here.
template <typename CharT>
void AppendChar(std::basic_string<CharT>& out, const Spec& spec, bool wide, va_list& args)
{
    // Both kinds of character arrive promoted to int.
    const int value = va_arg(args, int);
    std::basic_string<CharT> text;
    if (wide)
    {
        const wchar_t ch = static_cast<wchar_t>(value);
        text = FromWide<CharT>({&ch, 1});
    }
    else
    {
        const char ch = static_cast<char>(value);
        text = FromNarrow<CharT>({&ch, 1});
    }
    AppendPadded<CharT>(out, text, spec);
}

// Reads the argument in the type the prefix names and widens it to long long, so one snprintf spec
// serves every size. Types narrower than int arrive promoted and are cut back first: %hhd of 300
// prints 44.
std::string FormatSigned(const Spec& spec, char conversion, va_list& args)
{
    long long value = 0;
    switch (spec.size)
    {
    case Size::Char:
        value = static_cast<signed char>(va_arg(args, int));
        break;
    case Size::Short:
        value = static_cast<short>(va_arg(args, int));
        break;
    case Size::Long:
        value = va_arg(args, long);
        break;
    case Size::LongLong:
        value = va_arg(args, long long);
        break;
    case Size::SizeT:
        value = va_arg(args, std::ptrdiff_t);
        break;
    case Size::IntMax:
        value = va_arg(args, std::intmax_t);
        break;
    // Int32 has no case of its own: it shares this branch with the default size, as both are read
    // as int.
    default:
        value = va_arg(args, int);
        break;
    }
    return FormatNumber(NumberSpec(spec, "ll", conversion), value);
}

// Unsigned counterpart of FormatSigned. Reading the argument as an unsigned type of its own size
// makes the widening fill with zeros: %x of -1 prints eight f digits, not sixteen.
std::string FormatUnsigned(const Spec& spec, char conversion, va_list& args)
{
    unsigned long long value = 0;
    switch (spec.size)
    {
    case Size::Char:
        value = static_cast<unsigned char>(va_arg(args, unsigned));
        break;
    case Size::Short:
        value = static_cast<unsigned short>(va_arg(args, unsigned));
        break;
    case Size::Long:
        value = va_arg(args, unsigned long);
        break;
    case Size::LongLong:
        value = va_arg(args, unsigned long long);
        break;
    case Size::SizeT:
        value = va_arg(args, std::size_t);
        break;
    case Size::IntMax:
        value = va_arg(args, std::uintmax_t);
        break;
    default:
        value = va_arg(args, unsigned);
        break;
    }
    return FormatNumber(NumberSpec(spec, "ll", conversion), value);
}

// A float passed through varargs arrives as double, so only the L prefix changes the type read;
// %lf and %f both take a double.
std::string FormatFloat(const Spec& spec, char conversion, va_list& args)
{
    if (spec.size == Size::LongDouble)
        return FormatNumber(NumberSpec(spec, "L", conversion), va_arg(args, long double));
    return FormatNumber(NumberSpec(spec, "", conversion), va_arg(args, double));
}

// Writes every hex digit of the pointer, filling from the last position backwards, so leading
// zeros stay: 0x1A2B in a 32-bit program gives 00001A2B.
std::string FormatPointer(va_list& args)
{
    const auto value = reinterpret_cast<std::uintptr_t>(va_arg(args, void*));
    std::string out(sizeof(void*) * 2, '0');
    static constexpr char digits[] = "0123456789ABCDEF";
    auto v = value;
    for (std::size_t i = out.size(); i-- > 0; v >>= 4)
        out[i] = digits[v & 0xF];
    return out;
}

// The comparison ends at the first difference, and the terminator of p differs from every prefix
// character, so a format that ends early is not read past its end.
template <typename CharT>
bool StartsWith(const CharT* p, const char* prefix)
{
    for (; *prefix; ++p, ++prefix)
        if (*p != static_cast<CharT>(*prefix))
            return false;
    return true;
}

// Reads a run of decimal digits, saturating rather than overflowing.
template <typename CharT>
int ReadNumber(const CharT*& p)
{
    // Without any digit the result is 0, which is what makes "%.f" mean a precision of 0.
    long long n = 0;
    while (*p >= static_cast<CharT>('0') && *p <= static_cast<CharT>('9'))
    {
        // Once the value has reached INT32_MAX it stops growing, but the remaining digits are
        // still consumed so that they are not taken for the conversion letter. One more step from
        // below that limit still fits in long long.
        if (n < INT32_MAX)
            n = n * 10 + (*p - static_cast<CharT>('0'));
        ++p;
    }
    return n > INT32_MAX ? INT32_MAX : static_cast<int>(n);
}

// Parses in the fixed order flags, width, precision, size prefix, conversion letter. A null format
// appends nothing.
template <typename CharT>
void AppendFormattedT(std::basic_string<CharT>& out, const CharT* format, va_list source)
{
    if (!format)
        return;
    va_list args;
    // The helpers take the list by reference so that each carries on where the last one stopped. A
    // va_list parameter may have decayed to a pointer where the type is an array, so a local copy
    // is what they share; it has to reach va_end below.
    va_copy(args, source);
    const auto is = [](CharT c, char ascii) { return c == static_cast<CharT>(ascii); };
    const CharT* p = format;
    while (*p)
    {
        if (!is(*p, '%'))
        {
            out += *p++;
            continue;
        }
        ++p;
        if (is(*p, '%'))
        {
            out += *p++;
            continue;
        }

        Spec spec;
        const auto isFlag = [&](CharT ch)
        { return is(ch, '-') || is(ch, '+') || is(ch, ' ') || is(ch, '#') || is(ch, '0'); };
        // Flags are read before the width, so in %08d the 0 is a flag and the width is 8.
        for (; isFlag(*p); ++p)
        {
            spec.flags += static_cast<char>(*p);
            if (is(*p, '-'))
                spec.leftAlign = true;
            if (is(*p, '0'))
                spec.zeroPad = true;
        }
        if (is(*p, '*'))
        {
            ++p;
            // An asterisk takes its argument here, ahead of the value being formatted; with both
            // width and precision given as asterisks the order is width, precision, value.
            spec.width = va_arg(args, int);
            if (spec.width < 0)
            {
                // A negative width from the arguments means left alignment.
                spec.leftAlign = true;
                spec.flags += '-';
                // INT32_MIN has no positive counterpart in an int, so it becomes the largest width
                // instead of being negated.
                spec.width = spec.width == INT32_MIN ? INT32_MAX : -spec.width;
            }
        }
        else if (*p >= static_cast<CharT>('0') && *p <= static_cast<CharT>('9'))
            spec.width = ReadNumber(p);
        if (is(*p, '.'))
        {
            ++p;
            if (is(*p, '*'))
            {
                ++p;
                spec.precision = va_arg(args, int);
                // A negative precision from the arguments counts as none given.
                if (spec.precision < 0)
                    spec.precision = -1;
            }
            else
                spec.precision = ReadNumber(p);
        }
        // Left alignment overrides zero padding, as zeros after the text would change what it
        // reads as.
        if (spec.leftAlign)
            spec.zeroPad = false;

        if (is(*p, 'h'))
        {
            ++p;
            spec.size = Size::Short;
            if (is(*p, 'h'))
            {
                ++p;
                spec.size = Size::Char;
            }
        }
        else if (is(*p, 'l'))
        {
            ++p;
            spec.size = Size::Long;
            if (is(*p, 'l'))
            {
                ++p;
                spec.size = Size::LongLong;
            }
        }
        else if (is(*p, 'w'))
        {
            ++p;
            spec.size = Size::Long;
        }
        else if (is(*p, 'L'))
        {
            ++p;
            spec.size = Size::LongDouble;
        }
        else if (StartsWith(p, "I64"))
        {
            p += 3;
            spec.size = Size::LongLong;
        }
        else if (StartsWith(p, "I32"))
        {
            p += 3;
            spec.size = Size::Int32;
        }
        else if (is(*p, 'I') || is(*p, 'z') || is(*p, 't'))
        {
            ++p;
            spec.size = Size::SizeT;
        }
        else if (is(*p, 'j'))
        {
            ++p;
            spec.size = Size::IntMax;
        }

        const CharT conversion = *p;
        // The format ended inside a conversion, which then prints nothing. Leaving by break rather
        // than return still reaches va_end.
        if (!conversion)
            break;
        ++p;
        // Wide characters beyond ASCII go to the default branch. A plain cast could turn one into
        // a valid letter: U+0164 would be cut to 0x64, which is d.
        const char c = conversion < 0x80 ? static_cast<char>(conversion) : '\0';
        switch (c)
        {
        case 'd':
        case 'i':
            AppendAscii(out, FormatSigned(spec, c, args));
            break;
        case 'o':
        case 'u':
        case 'x':
        case 'X':
            AppendAscii(out, FormatUnsigned(spec, c, args));
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            AppendAscii(out, FormatFloat(spec, c, args));
            break;
        case 'c':
        case 'C':
            AppendChar(out, spec, TakesWide(spec, conversion), args);
            break;
        case 's':
        case 'S':
            AppendString(out, spec, TakesWide(spec, conversion), args);
            break;
        case 'p':
        {
            // The pointer already has all its digits, so any extra width is filled with spaces
            // even when the 0 flag is given.
            Spec padded = spec;
            padded.zeroPad = false;
            const std::basic_string<CharT> text = FromNarrow<CharT>(FormatPointer(args));
            AppendPadded<CharT>(out, text, padded);
            break;
        }
        case 'n':
            // Writing through an argument is a classic format-string hole.
            (void)va_arg(args, void*);
            break;
        default:
            // Not a conversion: shown as written.
            out += conversion;
            break;
        }
    }
    va_end(args);
}

} // namespace

void AppendFormatted(std::string& out, const char* format, va_list args)
{
    AppendFormattedT(out, format, args);
}

void AppendFormatted(std::wstring& out, const wchar_t* format, va_list args)
{
    AppendFormattedT(out, format, args);
}

} // namespace kst
