#pragma once
// CString (narrow, system code page) and CStringW (UTF-16), one template over
// the character type. Narrow <-> wide conversions go through the ANSI code
// page, the one documents are written in.

#include <windows.h>

#include <cstdarg>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

template <typename CharT>
class CStringT;

namespace kst::detail
{

// The character type a CStringT<CharT> converts from and to.
template <typename CharT>
using OtherChar = std::conditional_t<std::is_same_v<CharT, char>, wchar_t, char>;

// Arguments of Format are passed on through C varargs; a string object cannot
// travel that way, so it is handed on as its character pointer (what an MFC
// caller writing Format("%s", str) means).
template <typename T>
requires std::is_scalar_v<T>
constexpr T FormatArg(T value) noexcept
{
    return value;
}
template <typename C>
const C* FormatArg(const CStringT<C>& value) noexcept
{
    return value.GetString();
}
template <typename C>
const C* FormatArg(const std::basic_string<C>& value) noexcept
{
    return value.c_str();
}

} // namespace kst::detail

template <typename CharT>
class CStringT
{
public:
    using XCHAR = CharT;
    using PXSTR = CharT*;
    using PCXSTR = const CharT*;
    using YCHAR = kst::detail::OtherChar<CharT>;
    using PYSTR = YCHAR*;
    using PCYSTR = const YCHAR*;
    using StdString = std::basic_string<CharT>;

    // Construction; a null pointer gives an empty string. Other-width input is
    // converted through the ANSI code page.
    CStringT() noexcept = default;
    CStringT(const CStringT&) = default;
    CStringT(CStringT&&) noexcept = default;
    CStringT(PCXSTR psz);
    CStringT(PCYSTR psz);
    CStringT(const unsigned char* psz);
    CStringT(PCXSTR pch, int length);
    CStringT(PCYSTR pch, int length);
    explicit CStringT(XCHAR ch, int repeat = 1);
    explicit CStringT(YCHAR ch, int repeat = 1);
    CStringT(const StdString& s);
    CStringT(StdString&& s) noexcept;
    CStringT(std::basic_string_view<CharT> s);
    CStringT(const CStringT<YCHAR>& other);
    ~CStringT() = default;

    CStringT& operator=(const CStringT&) = default;
    CStringT& operator=(CStringT&&) noexcept = default;
    CStringT& operator=(PCXSTR psz);
    CStringT& operator=(PCYSTR psz);
    CStringT& operator=(const unsigned char* psz);
    CStringT& operator=(XCHAR ch);
    CStringT& operator=(YCHAR ch);
    CStringT& operator=(const StdString& s);
    CStringT& operator=(const CStringT<YCHAR>& other);
    void SetString(PCXSTR psz);
    void SetString(PCXSTR pch, int length);

    // Access. The pointer stays valid until the string is next changed.
    operator PCXSTR() const noexcept { return m_s.c_str(); }
    [[nodiscard]] PCXSTR GetString() const noexcept { return m_s.c_str(); }
    [[nodiscard]] const StdString& str() const noexcept { return m_s; }
    [[nodiscard]] int GetLength() const noexcept { return static_cast<int>(m_s.size()); }
    [[nodiscard]] bool IsEmpty() const noexcept { return m_s.empty(); }
    void Empty() noexcept { m_s.clear(); }
    [[nodiscard]] XCHAR GetAt(int index) const;
    void SetAt(int index, XCHAR ch);
    // Any integer index, so that s[i] with an unsigned i is not ambiguous
    // with indexing the converted pointer.
    template <typename Index>
    requires std::is_integral_v<Index> XCHAR operator[](Index index) const
    {
        return GetAt(std::in_range<int>(index) ? static_cast<int>(index) : -1);
    }

    // Direct buffer access: write into the buffer, then ReleaseBuffer with the
    // new length (-1: up to the first NUL) before using the string again.
    PXSTR GetBuffer();
    PXSTR GetBuffer(int minBufferLength);
    PXSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);
    void ReleaseBufferSetLength(int newLength);
    void Preallocate(int length);
    void FreeExtra();
    [[nodiscard]] int GetAllocLength() const noexcept { return static_cast<int>(m_s.capacity()); }
    void Truncate(int newLength);

    // Substrings; out-of-range positions and counts are clamped, never fail.
    [[nodiscard]] CStringT Left(int count) const;
    [[nodiscard]] CStringT Right(int count) const;
    [[nodiscard]] CStringT Mid(int first) const;
    [[nodiscard]] CStringT Mid(int first, int count) const;
    [[nodiscard]] CStringT SpanIncluding(PCXSTR charSet) const;
    [[nodiscard]] CStringT SpanExcluding(PCXSTR charSet) const;
    // Next token after position start, skipping leading delimiters; start
    // becomes the position after the token's delimiter, or -1 at the end.
    [[nodiscard]] CStringT Tokenize(PCXSTR delimiters, int& start) const;

    // Searching; positions are zero-based, -1 when not found.
    [[nodiscard]] int Find(XCHAR ch, int start = 0) const noexcept;
    [[nodiscard]] int Find(PCXSTR sub, int start = 0) const noexcept;
    [[nodiscard]] int ReverseFind(XCHAR ch) const noexcept;
    [[nodiscard]] int FindOneOf(PCXSTR charSet) const noexcept;

    // Editing; counts and new lengths are returned as MFC does.
    int Replace(XCHAR oldChar, XCHAR newChar);
    int Replace(PCXSTR oldSub, PCXSTR newSub);
    int Remove(XCHAR ch);
    int Insert(int index, XCHAR ch);
    int Insert(int index, PCXSTR psz);
    int Delete(int index, int count = 1);
    void Append(PCXSTR psz);
    void Append(PCXSTR pch, int length);
    void Append(const CStringT& s);
    void AppendChar(XCHAR ch);

    // Case follows the ANSI code page for CString, Unicode for CStringW.
    CStringT& MakeUpper();
    CStringT& MakeLower();
    CStringT& MakeReverse();

    // Without an argument these trim white space.
    CStringT& Trim();
    CStringT& Trim(XCHAR target);
    CStringT& Trim(PCXSTR targets);
    CStringT& TrimLeft();
    CStringT& TrimLeft(XCHAR target);
    CStringT& TrimLeft(PCXSTR targets);
    CStringT& TrimRight();
    CStringT& TrimRight(XCHAR target);
    CStringT& TrimRight(PCXSTR targets);

    // <0, 0, >0. Compare is ordinal, CompareNoCase ordinal after case folding,
    // Collate by the user's locale.
    [[nodiscard]] int Compare(PCXSTR psz) const noexcept;
    [[nodiscard]] int CompareNoCase(PCXSTR psz) const noexcept;
    [[nodiscard]] int Collate(PCXSTR psz) const noexcept;
    [[nodiscard]] int CollateNoCase(PCXSTR psz) const noexcept;

    // printf-style formatting with the MSVC conventions: %s is a string of
    // this string's character type, %S of the other one, %hs always narrow,
    // %ls/%ws always wide; %c/%C likewise. CString/CStringW arguments may be
    // passed directly. The format id overloads load the format from the
    // string table.
    template <typename... Args>
    void Format(PCXSTR format, const Args&... args)
    {
        FormatUnchecked(format, kst::detail::FormatArg(args)...);
    }
    template <typename... Args>
    void Format(UINT formatId, const Args&... args)
    {
        CStringT format;
        if (format.LoadString(formatId))
            FormatUnchecked(format.GetString(), kst::detail::FormatArg(args)...);
        else
            Empty();
    }
    template <typename... Args>
    void AppendFormat(PCXSTR format, const Args&... args)
    {
        AppendFormatUnchecked(format, kst::detail::FormatArg(args)...);
    }
    void FormatV(PCXSTR format, va_list args);
    void AppendFormatV(PCXSTR format, va_list args);

    // Loads a string from the string table of AfxGetResourceHandle() (or the
    // given module). FALSE when there is no such string; the string is then
    // empty.
    BOOL LoadString(UINT id);
    BOOL LoadString(HINSTANCE module, UINT id);

    CStringT& operator+=(const CStringT& s);
    CStringT& operator+=(PCXSTR psz);
    CStringT& operator+=(PCYSTR psz);
    CStringT& operator+=(const CStringT<YCHAR>& s);
    CStringT& operator+=(XCHAR ch);
    CStringT& operator+=(YCHAR ch);

    friend CStringT operator+(const CStringT& a, const CStringT& b)
    {
        CStringT r(a);
        r += b;
        return r;
    }
    friend CStringT operator+(const CStringT& a, PCXSTR b)
    {
        CStringT r(a);
        r += b;
        return r;
    }
    friend CStringT operator+(PCXSTR a, const CStringT& b)
    {
        CStringT r(a);
        r += b;
        return r;
    }
    friend CStringT operator+(const CStringT& a, XCHAR b)
    {
        CStringT r(a);
        r += b;
        return r;
    }
    friend CStringT operator+(XCHAR a, const CStringT& b)
    {
        CStringT r(a);
        r += b;
        return r;
    }

    friend bool operator==(const CStringT& a, const CStringT& b) noexcept { return a.m_s == b.m_s; }
    friend bool operator==(const CStringT& a, PCXSTR b) noexcept { return a.Compare(b) == 0; }
    friend bool operator==(PCXSTR a, const CStringT& b) noexcept { return b.Compare(a) == 0; }
    friend bool operator==(const CStringT& a, XCHAR b) noexcept
    {
        return a.m_s.size() == 1 && a.m_s[0] == b;
    }
    friend bool operator==(XCHAR a, const CStringT& b) noexcept { return b == a; }
    friend bool operator!=(const CStringT& a, const CStringT& b) noexcept { return !(a == b); }
    friend bool operator!=(const CStringT& a, PCXSTR b) noexcept { return !(a == b); }
    friend bool operator!=(PCXSTR a, const CStringT& b) noexcept { return !(b == a); }
    friend bool operator!=(const CStringT& a, XCHAR b) noexcept { return !(a == b); }
    friend bool operator!=(XCHAR a, const CStringT& b) noexcept { return !(b == a); }
    friend bool operator<(const CStringT& a, const CStringT& b) noexcept
    {
        return a.Compare(b) < 0;
    }
    friend bool operator<(const CStringT& a, PCXSTR b) noexcept { return a.Compare(b) < 0; }
    friend bool operator<(PCXSTR a, const CStringT& b) noexcept { return b.Compare(a) > 0; }
    friend bool operator>(const CStringT& a, const CStringT& b) noexcept
    {
        return a.Compare(b) > 0;
    }
    friend bool operator>(const CStringT& a, PCXSTR b) noexcept { return a.Compare(b) > 0; }
    friend bool operator>(PCXSTR a, const CStringT& b) noexcept { return b.Compare(a) < 0; }
    friend bool operator<=(const CStringT& a, const CStringT& b) noexcept
    {
        return a.Compare(b) <= 0;
    }
    friend bool operator<=(const CStringT& a, PCXSTR b) noexcept { return a.Compare(b) <= 0; }
    friend bool operator<=(PCXSTR a, const CStringT& b) noexcept { return b.Compare(a) >= 0; }
    friend bool operator>=(const CStringT& a, const CStringT& b) noexcept
    {
        return a.Compare(b) >= 0;
    }
    friend bool operator>=(const CStringT& a, PCXSTR b) noexcept { return a.Compare(b) >= 0; }
    friend bool operator>=(PCXSTR a, const CStringT& b) noexcept { return b.Compare(a) <= 0; }

private:
    // Takes plain C varargs; reached only through the templates above, which
    // have already turned string objects into pointers.
    void FormatUnchecked(PCXSTR format, ...);
    void AppendFormatUnchecked(PCXSTR format, ...);

    StdString m_s;
};

extern template class CStringT<char>;
extern template class CStringT<wchar_t>;

using CString = CStringT<char>;
using CStringA = CStringT<char>;
using CStringW = CStringT<wchar_t>;

// Hash used by the string-keyed maps. The values decide the order in which a
// map lists its entries, which is also the order in which it writes them to an
// archive, so they must not change.
[[nodiscard]] UINT HashKey(LPCSTR key) noexcept;
[[nodiscard]] UINT HashKey(LPCWSTR key) noexcept;
[[nodiscard]] inline UINT HashKey(const CString& key) noexcept
{
    return HashKey(key.GetString());
}
[[nodiscard]] inline UINT HashKey(const CStringW& key) noexcept
{
    return HashKey(key.GetString());
}

template <typename CharT>
struct std::hash<CStringT<CharT>>
{
    std::size_t operator()(const CStringT<CharT>& s) const noexcept
    {
        return std::hash<std::basic_string_view<CharT>>{}(s.str());
    }
};
