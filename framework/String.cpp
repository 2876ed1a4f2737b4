/*
 * Implements a counted string class over a standard string, once for char and once for wchar_t.
 * Caller pointers mostly pass through ViewOf, which turns null into an empty view, and text of the
 * other width is converted before it is stored. Interface positions and lengths are ints: the
 * substring and editing methods clamp them, GetAt and SetAt throw, and the searches answer -1. The
 * growing edits test the new length before they touch the string. Direct writing goes through
 * GetBuffer and then ReleaseBuffer, which settles the length again. Two free functions hash string
 * keys.
 */
#include "framework/String.h"

#include "framework/ResourceHandle.h"
#include "framework/StringConversion.h"
#include "framework/StringFormat.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <stdexcept>

namespace
{

template <typename CharT>
using View = std::basic_string_view<CharT>;

template <typename CharT>
std::size_t LengthOf(const CharT* p) noexcept
{
    return p ? std::char_traits<CharT>::length(p) : 0;
}

// A null pointer reads as the empty string, so callers need no test of their own. The view does
// not own the characters and is good only while the caller's text stays put.
template <typename CharT>
View<CharT> ViewOf(const CharT* p) noexcept
{
    return p ? View<CharT>(p) : View<CharT>();
}

// A caller's (pointer, length) pair; a negative length or null pointer gives
// nothing.
template <typename CharT>
View<CharT> ViewOf(const CharT* p, int length) noexcept
{
    // The length is taken as given and no terminator is looked for, so NULs inside the range are
    // kept and the caller must really have that many characters.
    if (!p || length <= 0)
        return {};
    return View<CharT>(p, static_cast<std::size_t>(length));
}

// Converts the other width's text into this one's.
std::string Convert(View<wchar_t> s, char*)
{
    return kst::AnsiFromWide(s);
}
std::wstring Convert(View<char> s, wchar_t*)
{
    return kst::WideFromAnsi(s);
}
// The null pointer is only a tag: its type picks the Convert overload by the wanted result, since
// overloads cannot differ by return type alone. It is never dereferenced.
template <typename To, typename From>
std::basic_string<To> ConvertTo(View<From> s)
{
    return Convert(s, static_cast<To*>(nullptr));
}

// Only the space and the codes 9 to 13 (tab, line feed, vertical tab, form feed, carriage return)
// count, whatever the locale. A no-break space is therefore not trimmed.
template <typename CharT>
bool IsSpace(CharT c) noexcept
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Works in place on a counted buffer, so the length stays the same and a NUL inside the text does
// not end the conversion.
void ChangeCase(std::string& s, bool upper)
{
    if (s.empty())
        return;
    if (upper)
        ::CharUpperBuffA(s.data(), static_cast<DWORD>(s.size()));
    else
        ::CharLowerBuffA(s.data(), static_cast<DWORD>(s.size()));
}

void ChangeCase(std::wstring& s, bool upper)
{
    if (s.empty())
        return;
    if (upper)
        ::CharUpperBuffW(s.data(), static_cast<DWORD>(s.size()));
    else
        ::CharLowerBuffW(s.data(), static_cast<DWORD>(s.size()));
}

int Sign(int n) noexcept
{
    return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

// CompareString answers 1, 2 or 3 for less, equal and greater; taking away CSTR_EQUAL, which is 2,
// gives the usual -1, 0 or 1.
int CollateStrings(View<char> a, View<char> b, DWORD flags) noexcept
{
    return ::CompareStringA(LOCALE_USER_DEFAULT, flags, a.data(), static_cast<int>(a.size()),
                            b.data(), static_cast<int>(b.size())) -
           CSTR_EQUAL;
}

int CollateStrings(View<wchar_t> a, View<wchar_t> b, DWORD flags) noexcept
{
    return ::CompareStringW(LOCALE_USER_DEFAULT, flags, a.data(), static_cast<int>(a.size()),
                            b.data(), static_cast<int>(b.size())) -
           CSTR_EQUAL;
}

// Positions are ints in the MFC interface; the string never grows past that.
template <typename CharT>
void CheckLength(const std::basic_string<CharT>& s, std::size_t added)
{
    // Subtracting from the limit avoids a sum that could wrap, but it needs s itself to be within
    // INT_MAX already. With a size of INT_MAX - 1, adding 1 passes and adding 2 throws.
    if (added > static_cast<std::size_t>(INT_MAX) - s.size())
        throw std::length_error("CString too long");
}

} // namespace

// Construction and assignment

template <typename CharT>
CStringT<CharT>::CStringT(PCXSTR psz) : m_s(ViewOf(psz))
{
}

template <typename CharT>
CStringT<CharT>::CStringT(PCYSTR psz) : m_s(ConvertTo<CharT>(ViewOf(psz)))
{
}

template <typename CharT>
CStringT<CharT>::CStringT(const unsigned char* psz) : CStringT(reinterpret_cast<const char*>(psz))
{
}

template <typename CharT>
CStringT<CharT>::CStringT(PCXSTR pch, int length) : m_s(ViewOf(pch, length))
{
}

template <typename CharT>
CStringT<CharT>::CStringT(PCYSTR pch, int length) : m_s(ConvertTo<CharT>(ViewOf(pch, length)))
{
}

// A zero or negative repeat gives an empty string; without the test a negative count would become
// a huge size_t.
template <typename CharT>
CStringT<CharT>::CStringT(XCHAR ch, int repeat)
    : m_s(repeat > 0 ? static_cast<std::size_t>(repeat) : 0, ch)
{
}

template <typename CharT>
CStringT<CharT>::CStringT(YCHAR ch, int repeat)
{
    if (repeat <= 0)
        return;
    // One character of the other width may convert to several units, so the result is held as a
    // string and repeated whole. If it comes to two units, a repeat of 3 reserves and fills 6.
    const StdString one = ConvertTo<CharT>(View<YCHAR>(&ch, 1));
    m_s.reserve(one.size() * static_cast<std::size_t>(repeat));
    for (int i = 0; i < repeat; ++i)
        m_s += one;
}

template <typename CharT>
CStringT<CharT>::CStringT(const StdString& s) : m_s(s)
{
}

// Takes over the buffer of s instead of copying it, which is also what lets the constructor be
// noexcept.
template <typename CharT>
CStringT<CharT>::CStringT(StdString&& s) noexcept : m_s(std::move(s))
{
}

template <typename CharT>
CStringT<CharT>::CStringT(std::basic_string_view<CharT> s) : m_s(s)
{
}

template <typename CharT>
CStringT<CharT>::CStringT(const CStringT<YCHAR>& other)
    : m_s(ConvertTo<CharT>(View<YCHAR>(other.str())))
{
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::operator=(PCXSTR psz)
{
    SetString(psz);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::operator=(PCYSTR psz)
{
    m_s = ConvertTo<CharT>(ViewOf(psz));
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::operator=(const unsigned char* psz)
{
    // The bytes are read as plain char text, so overload choice does the rest: a plain assignment
    // in the narrow string, a conversion in the wide one.
    return *this = reinterpret_cast<const char*>(psz);
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::operator=(XCHAR ch)
{
    m_s.assign(1, ch);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::operator=(YCHAR ch)
{
    m_s = ConvertTo<CharT>(View<YCHAR>(&ch, 1));
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::operator=(const StdString& s)
{
    m_s = s;
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::operator=(const CStringT<YCHAR>& other)
{
    m_s = ConvertTo<CharT>(View<YCHAR>(other.str()));
    return *this;
}

template <typename CharT>
void CStringT<CharT>::SetString(PCXSTR psz)
{
    // assign copes with psz pointing into this string.
    m_s.assign(ViewOf(psz));
}

template <typename CharT>
void CStringT<CharT>::SetString(PCXSTR pch, int length)
{
    m_s.assign(ViewOf(pch, length));
}

// Access

template <typename CharT>
typename CStringT<CharT>::XCHAR CStringT<CharT>::GetAt(int index) const
{
    // The terminating NUL may be read, as with the C string.
    if (index < 0 || index > GetLength())
        throw std::out_of_range("CString::GetAt index out of range");
    return m_s.c_str()[index];
}

template <typename CharT>
void CStringT<CharT>::SetAt(int index, XCHAR ch)
{
    // Stricter than GetAt, as the terminator must not be overwritten: on "abc", GetAt(3) answers
    // NUL while SetAt(3) throws.
    if (index < 0 || index >= GetLength())
        throw std::out_of_range("CString::SetAt index out of range");
    m_s[static_cast<std::size_t>(index)] = ch;
}

// Buffer access

template <typename CharT>
typename CStringT<CharT>::PXSTR CStringT<CharT>::GetBuffer()
{
    // The pointer leads into the string's own storage, so a later call that reallocates or moves
    // that storage leaves it dangling.
    return m_s.data();
}

template <typename CharT>
typename CStringT<CharT>::PXSTR CStringT<CharT>::GetBuffer(int minBufferLength)
{
    // This raises the length, not just the capacity, because only characters within the length may
    // be written. The added part is NULs, and GetLength counts them until ReleaseBuffer. With
    // "ab", GetBuffer(10) makes the length 10; after "hello" is written there, ReleaseBuffer(-1)
    // brings it to 5.
    if (minBufferLength > GetLength())
        m_s.resize(static_cast<std::size_t>(minBufferLength));
    return m_s.data();
}

template <typename CharT>
typename CStringT<CharT>::PXSTR CStringT<CharT>::GetBufferSetLength(int length)
{
    // Unlike GetBuffer, this can also shorten: the length becomes exactly the one asked for,
    // cutting the text or padding it with NULs. A negative length empties the string.
    m_s.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return m_s.data();
}

template <typename CharT>
void CStringT<CharT>::ReleaseBuffer(int newLength)
{
    const std::size_t limit = m_s.size();
    std::size_t n = 0;
    // A negative length means the text ends at its first NUL. The scan stops at the current
    // length, so a buffer filled to the brim without a NUL is kept whole.
    if (newLength < 0)
    {
        while (n < limit && m_s[n] != CharT())
            ++n;
    }
    else
        n = std::min(static_cast<std::size_t>(newLength), limit);
    m_s.resize(n);
}

template <typename CharT>
void CStringT<CharT>::ReleaseBufferSetLength(int newLength)
{
    // Here a negative length must not reach ReleaseBuffer, where it would ask for the NUL scan; it
    // counts as zero instead.
    ReleaseBuffer(newLength < 0 ? 0 : newLength);
}

template <typename CharT>
void CStringT<CharT>::Preallocate(int length)
{
    // Reserves capacity only. The length does not change, so the extra room may not be written
    // through a buffer pointer.
    if (length > 0)
        m_s.reserve(static_cast<std::size_t>(length));
}

template <typename CharT>
void CStringT<CharT>::FreeExtra()
{
    m_s.shrink_to_fit();
}

template <typename CharT>
void CStringT<CharT>::Truncate(int newLength)
{
    if (newLength >= 0 && newLength < GetLength())
        m_s.resize(static_cast<std::size_t>(newLength));
}

// Substrings

template <typename CharT>
CStringT<CharT> CStringT<CharT>::Left(int count) const
{
    return Mid(0, count);
}

template <typename CharT>
CStringT<CharT> CStringT<CharT>::Right(int count) const
{
    const int length = GetLength();
    // The count is clamped before the subtraction so that the start cannot fall below zero. On
    // "hello", Right(2) becomes Mid(3, 2), "lo", and Right(9) gives the whole string.
    count = std::clamp(count, 0, length);
    return Mid(length - count, count);
}

template <typename CharT>
CStringT<CharT> CStringT<CharT>::Mid(int first) const
{
    // The full length is more than can remain after first, and Mid cuts it down to the rest.
    return Mid(first, GetLength());
}

template <typename CharT>
CStringT<CharT> CStringT<CharT>::Mid(int first, int count) const
{
    const int length = GetLength();
    // The start is clamped first because the limit for count depends on it; substr would throw on
    // a start past the end. A negative start moves to 0 without shortening count, so Mid(-2, 3) of
    // "hello" is "hel".
    first = std::clamp(first, 0, length);
    count = std::clamp(count, 0, length - first);
    return CStringT(m_s.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

template <typename CharT>
CStringT<CharT> CStringT<CharT>::SpanIncluding(PCXSTR charSet) const
{
    // If every character is in the set, the search gives npos and substr takes the whole string.
    // An empty or null set gives an empty result.
    const std::size_t n = m_s.find_first_not_of(ViewOf(charSet));
    return CStringT(m_s.substr(0, n));
}

template <typename CharT>
CStringT<CharT> CStringT<CharT>::SpanExcluding(PCXSTR charSet) const
{
    // With no match, npos again takes everything, so an empty or null set gives the whole string,
    // the opposite of SpanIncluding. "key=value" with "=" gives "key".
    const std::size_t n = m_s.find_first_of(ViewOf(charSet));
    return CStringT(m_s.substr(0, n));
}

// The caller starts at 0 and passes the same start back until it turns -1. Runs of delimiters are
// skipped, so no empty token comes out between them. For "a,,b" and ",", the first call gives "a"
// and start 2, the second gives "b" and start 5, and the third finds 5 past the length 4 and
// answers an empty string with start -1.
template <typename CharT>
CStringT<CharT> CStringT<CharT>::Tokenize(PCXSTR delimiters, int& start) const
{
    const auto length = m_s.size();
    if (start >= 0 && static_cast<std::size_t>(start) < length)
    {
        const View<CharT> delims = ViewOf(delimiters);
        if (delims.empty())
        {
            // Nothing separates tokens: the rest is the last one.
            CStringT token(m_s.substr(static_cast<std::size_t>(start)));
            start = static_cast<int>(length);
            return token;
        }
        const std::size_t from = m_s.find_first_not_of(delims, static_cast<std::size_t>(start));
        if (from != StdString::npos)
        {
            std::size_t until = m_s.find_first_of(delims, from);
            if (until == StdString::npos)
                until = length;
            // Steps over the delimiter that ended the token. After a last token this is one past
            // the length, which the range test above rejects on the next call.
            start = static_cast<int>(until + 1);
            return CStringT(m_s.substr(from, until - from));
        }
    }
    start = -1;
    return CStringT();
}

// Searching

template <typename CharT>
int CStringT<CharT>::Find(XCHAR ch, int start) const noexcept
{
    if (start < 0 || start >= GetLength())
        return -1;
    const std::size_t at = m_s.find(ch, static_cast<std::size_t>(start));
    return at == StdString::npos ? -1 : static_cast<int>(at);
}

template <typename CharT>
int CStringT<CharT>::Find(PCXSTR sub, int start) const noexcept
{
    // A start equal to the length is allowed here, unlike in the search for one character, because
    // an empty substring matches at the end: on "abc", Find of "" from 3 answers 3.
    if (!sub || start < 0 || start > GetLength())
        return -1;
    const std::size_t at = m_s.find(sub, static_cast<std::size_t>(start));
    return at == StdString::npos ? -1 : static_cast<int>(at);
}

template <typename CharT>
int CStringT<CharT>::ReverseFind(XCHAR ch) const noexcept
{
    const std::size_t at = m_s.rfind(ch);
    return at == StdString::npos ? -1 : static_cast<int>(at);
}

template <typename CharT>
int CStringT<CharT>::FindOneOf(PCXSTR charSet) const noexcept
{
    const View<CharT> set = ViewOf(charSet);
    if (set.empty())
        return -1;
    const std::size_t at = m_s.find_first_of(set);
    return at == StdString::npos ? -1 : static_cast<int>(at);
}

// Editing

template <typename CharT>
int CStringT<CharT>::Replace(XCHAR oldChar, XCHAR newChar)
{
    // Equal characters count as no replacement, even where the character occurs.
    if (oldChar == newChar)
        return 0;
    int count = 0;
    for (auto& c : m_s)
    {
        if (c == oldChar)
        {
            c = newChar;
            ++count;
        }
    }
    return count;
}

template <typename CharT>
int CStringT<CharT>::Replace(PCXSTR oldSub, PCXSTR newSub)
{
    // Copies: either argument may point into this string.
    const StdString from(ViewOf(oldSub));
    const StdString to(ViewOf(newSub));
    // An empty search text would match at every position without moving pos, and the loop below
    // would never end.
    if (from.empty())
        return 0;
    StdString result;
    int count = 0;
    std::size_t pos = 0;
    // The search runs over the old text and resumes behind each match, so inserted text is not
    // searched again and matches do not overlap. Replacing "a" by "aa" in "aba" gives "aabaa" with
    // count 2; replacing "aa" by "b" in "aaa" gives "ba" with count 1.
    for (std::size_t at; (at = m_s.find(from, pos)) != StdString::npos; pos = at + from.size())
    {
        result.append(m_s, pos, at - pos);
        result += to;
        ++count;
    }
    if (count == 0)
        return 0;
    // Adds what follows the last match, which the loop has not copied.
    result.append(m_s, pos);
    CheckLength(result, 0);
    m_s = std::move(result);
    return count;
}

template <typename CharT>
int CStringT<CharT>::Remove(XCHAR ch)
{
    const std::size_t before = m_s.size();
    std::erase(m_s, ch);
    // The number removed is the drop in length, as the string is not otherwise changed.
    return static_cast<int>(before - m_s.size());
}

template <typename CharT>
int CStringT<CharT>::Insert(int index, XCHAR ch)
{
    // Tested before the insertion, so a string that would grow too long is left as it was when
    // this throws. An index outside the string is then moved to its nearer end.
    CheckLength(m_s, 1);
    index = std::clamp(index, 0, GetLength());
    m_s.insert(static_cast<std::size_t>(index), 1, ch);
    return GetLength();
}

template <typename CharT>
int CStringT<CharT>::Insert(int index, PCXSTR psz)
{
    // A copy, because psz may point into this string, whose characters are about to shift.
    const StdString text(ViewOf(psz));
    CheckLength(m_s, text.size());
    index = std::clamp(index, 0, GetLength());
    m_s.insert(static_cast<std::size_t>(index), text);
    return GetLength();
}

template <typename CharT>
int CStringT<CharT>::Delete(int index, int count)
{
    const int length = GetLength();
    // A negative index becomes 0 with count unchanged. Comparing count with what is left, rather
    // than adding it to index, lets a caller pass INT_MAX for "to the end" without overflow. The
    // answer is the new length, not the number deleted.
    index = std::max(index, 0);
    if (index < length && count > 0)
        m_s.erase(static_cast<std::size_t>(index),
                  static_cast<std::size_t>(std::min(count, length - index)));
    return GetLength();
}

template <typename CharT>
void CStringT<CharT>::Append(PCXSTR psz)
{
    const View<CharT> text = ViewOf(psz);
    CheckLength(m_s, text.size());
    m_s.append(text);
}

template <typename CharT>
void CStringT<CharT>::Append(PCXSTR pch, int length)
{
    const View<CharT> text = ViewOf(pch, length);
    CheckLength(m_s, text.size());
    m_s.append(text);
}

template <typename CharT>
void CStringT<CharT>::Append(const CStringT& s)
{
    CheckLength(m_s, s.m_s.size());
    m_s.append(s.m_s);
}

template <typename CharT>
void CStringT<CharT>::AppendChar(XCHAR ch)
{
    CheckLength(m_s, 1);
    m_s += ch;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::MakeUpper()
{
    ChangeCase(m_s, true);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::MakeLower()
{
    ChangeCase(m_s, false);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::MakeReverse()
{
    std::reverse(m_s.begin(), m_s.end());
    return *this;
}

// Trimming

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::Trim()
{
    // The right end goes first so that erasing at the front has fewer characters to move; the
    // result would be the same either way.
    return TrimRight().TrimLeft();
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::Trim(XCHAR target)
{
    return TrimRight(target).TrimLeft(target);
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::Trim(PCXSTR targets)
{
    return TrimRight(targets).TrimLeft(targets);
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::TrimLeft()
{
    const auto first = std::find_if_not(m_s.begin(), m_s.end(), IsSpace<CharT>);
    m_s.erase(m_s.begin(), first);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::TrimLeft(XCHAR target)
{
    // When the string holds nothing but target, the search gives npos and erase clears it all.
    m_s.erase(0, m_s.find_first_not_of(target));
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::TrimLeft(PCXSTR targets)
{
    const View<CharT> set = ViewOf(targets);
    if (!set.empty())
        m_s.erase(0, m_s.find_first_not_of(set));
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::TrimRight()
{
    // The base of the reverse iterator is the position just after the last character to keep. For
    // "ab" and two spaces that is 2, so 2 to 4 is erased; for spaces alone it is the beginning,
    // and the string is emptied.
    const auto last = std::find_if_not(m_s.rbegin(), m_s.rend(), IsSpace<CharT>);
    m_s.erase(last.base(), m_s.end());
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::TrimRight(XCHAR target)
{
    // The index of the last character kept, so the new length is one more: "ab--" with '-' finds 1
    // and is cut to 2. If only target occurs, nothing is kept.
    const std::size_t last = m_s.find_last_not_of(target);
    m_s.resize(last == StdString::npos ? 0 : last + 1);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::TrimRight(PCXSTR targets)
{
    const View<CharT> set = ViewOf(targets);
    // An empty or null set names nothing to trim, so the string stays as it is.
    if (set.empty())
        return *this;
    const std::size_t last = m_s.find_last_not_of(set);
    m_s.resize(last == StdString::npos ? 0 : last + 1);
    return *this;
}

// Comparison

template <typename CharT>
int CStringT<CharT>::Compare(PCXSTR psz) const noexcept
{
    // char_traits compares as unsigned, as strcmp does.
    return Sign(View<CharT>(m_s).compare(ViewOf(psz)));
}

template <typename CharT>
int CStringT<CharT>::CompareNoCase(PCXSTR psz) const noexcept
{
    // Both sides folded to lower case, then compared ordinally: letters sort
    // before '_' and the other characters between the two ASCII cases.
    try
    {
        // Folding works in place, so both sides are copied first. The copies may fail to allocate,
        // which must be caught here because the method is noexcept.
        StdString a(m_s);
        StdString b(ViewOf(psz));
        ChangeCase(a, false);
        ChangeCase(b, false);
        return Sign(a.compare(b));
    }
    catch (const std::bad_alloc&)
    {
        // Without memory for the copies the answer comes from the case-sensitive comparison, so
        // strings that differ only in case then compare unequal.
        return Compare(psz);
    }
}

template <typename CharT>
int CStringT<CharT>::Collate(PCXSTR psz) const noexcept
{
    // Orders by the user's locale, so the result may differ from that of Compare, which goes by
    // character values.
    return CollateStrings(View<CharT>(m_s), ViewOf(psz), 0);
}

template <typename CharT>
int CStringT<CharT>::CollateNoCase(PCXSTR psz) const noexcept
{
    return CollateStrings(View<CharT>(m_s), ViewOf(psz), NORM_IGNORECASE);
}

// Formatting

template <typename CharT>
void CStringT<CharT>::FormatV(PCXSTR format, va_list args)
{
    // Built aside: the arguments may point into this string.
    StdString result;
    kst::AppendFormatted(result, format, args);
    CheckLength(result, 0);
    m_s = std::move(result);
}

template <typename CharT>
void CStringT<CharT>::AppendFormatV(PCXSTR format, va_list args)
{
    // Formatted aside, since an argument may point into this string and appending can move its
    // buffer.
    StdString result;
    kst::AppendFormatted(result, format, args);
    Append(result.c_str(), static_cast<int>(std::min<std::size_t>(result.size(), INT_MAX)));
}

template <typename CharT>
void CStringT<CharT>::FormatUnchecked(PCXSTR format, ...)
{
    va_list args;
    va_start(args, format);
    // FormatV can throw, and va_end must be reached on that way out too, so the exception is
    // caught, the list closed and the exception passed on.
    try
    {
        FormatV(format, args);
    }
    catch (...)
    {
        va_end(args);
        throw;
    }
    va_end(args);
}

template <typename CharT>
void CStringT<CharT>::AppendFormatUnchecked(PCXSTR format, ...)
{
    va_list args;
    va_start(args, format);
    try
    {
        AppendFormatV(format, args);
    }
    catch (...)
    {
        va_end(args);
        throw;
    }
    va_end(args);
}

// Resources

template <typename CharT>
BOOL CStringT<CharT>::LoadString(UINT id)
{
    return LoadString(AfxGetResourceHandle(), id);
}

template <typename CharT>
BOOL CStringT<CharT>::LoadString(HINSTANCE module, UINT id)
{
    // A zero buffer size makes LoadStringW hand out the string in place with
    // its exact length, so no string is ever cut short.
    const wchar_t* text = nullptr;
    // In this mode the function stores a pointer into the read-only resource where the buffer
    // would be, hence the cast. That text need not end in a NUL, so only the returned length tells
    // where it stops.
    const int length = ::LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
    // A length of 0 means a missing string or an empty one; both answer FALSE, and the old text is
    // dropped rather than kept.
    if (length <= 0 || !text)
    {
        Empty();
        return FALSE;
    }
    const View<wchar_t> wide(text, static_cast<std::size_t>(length));
    // The resource is read as wide text in both classes; only the narrow one has to convert it.
    if constexpr (std::is_same_v<CharT, wchar_t>)
        m_s.assign(wide);
    else
        m_s = kst::AnsiFromWide(wide);
    return TRUE;
}

// Concatenation

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::operator+=(const CStringT& s)
{
    Append(s);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::operator+=(PCXSTR psz)
{
    Append(psz);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::operator+=(PCYSTR psz)
{
    // Converts into a temporary of this width first, so the length check in Append counts the
    // converted characters.
    return *this += CStringT(psz);
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::operator+=(const CStringT<YCHAR>& s)
{
    return *this += CStringT(s);
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::operator+=(XCHAR ch)
{
    AppendChar(ch);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::operator+=(YCHAR ch)
{
    return *this += CStringT(ch);
}

// The method bodies are in a source file, so other files can link only to the instantiations made
// here. Another character type would need its own line.
template class CStringT<char>;
template class CStringT<wchar_t>;

// The string hash of the MFC maps: hash * 33 + character, from zero, with
// narrow characters taken as signed.
UINT HashKey(LPCSTR key) noexcept
{
    // The shift by 5 plus the value itself is the multiplication by 33, and unsigned arithmetic
    // wraps harmlessly. "ab" gives 97, then 97 * 33 + 98 = 3299. A null key hashes to 0, like an
    // empty one.
    UINT hash = 0;
    if (key)
        for (; *key; ++key)
            hash = (hash << 5) + hash + static_cast<UINT>(static_cast<signed char>(*key));
    return hash;
}

// Gives the same value as the narrow version for ASCII text. Above 127 the two part: the byte 0xE9
// adds -23 there, while the wide character 0xE9 adds 233 here.
UINT HashKey(LPCWSTR key) noexcept
{
    UINT hash = 0;
    if (key)
        for (; *key; ++key)
            hash = (hash << 5) + hash + static_cast<UINT>(*key);
    return hash;
}
