/*
 * Moves raw bytes, scalars, counts and strings between a CFile and one memory buffer, in the
 * single direction that nMode fixes. Storing fills the buffer up to m_pBufMax and FlushBuffer
 * empties it; loading consumes from m_pBufCur to m_pBufMax, and FillBuffer or Read tops it up.
 * Counts and strings sit on the scalar operators, with short length prefixes that escape to wider
 * ones, so writer and reader must test the same limits in the same order. While loading, the
 * file's position is ahead of the archive's by the unread bytes until Flush or Close seeks back.
 */
#include "framework/Archive.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{

// Smaller buffers would make every scalar a call into the file.
constexpr UINT kMinBufferSize = 128;

// The string length prefix's escape values.
constexpr BYTE kByteEscape = 0xFF;
constexpr WORD kWideMark = 0xFFFE;
constexpr WORD kWordEscape = 0xFFFF;
constexpr DWORD kDwordEscape = 0xFFFFFFFF;

} // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pFile(pFile), m_nMode(nMode)
{
    if (pFile == nullptr)
        AfxThrowInvalidArgException();
    m_strFileName = pFile->GetFilePath();
    // A negative size becomes 0 before the cast, as -1 would otherwise turn into 4294967295; 0 is
    // then raised to 128.
    m_nBufSize = std::max<UINT>(nBufSize > 0 ? static_cast<UINT>(nBufSize) : 0, kMinBufferSize);
    // A caller's buffer below the minimum is left unused, because m_nBufSize has been raised past
    // its real size and filling it would overrun it.
    if (lpBuf != nullptr && nBufSize >= static_cast<int>(kMinBufferSize))
    {
        m_pBufStart = static_cast<BYTE*>(lpBuf);
    }
    else
    {
        m_ownBuffer.resize(m_nBufSize);
        m_pBufStart = m_ownBuffer.data();
    }
    m_pBufCur = m_pBufStart;
    // Loading starts with nothing buffered; storing with the whole buffer free.
    m_pBufMax = IsLoading() ? m_pBufStart : m_pBufStart + m_nBufSize;
    // Index 0 stands for the null object, so the list's size keeps step with m_nMapCount, which
    // starts at 1.
    if (IsLoading())
        m_loaded.push_back(LoadedEntry{nullptr, nullptr, 0});
}

CArchive::~CArchive()
{
    if (m_pFile == nullptr)
        return;
    if ((m_nMode & bNoFlushOnDelete) != 0)
    {
        Abort();
        return;
    }
    // No exception may leave a destructor. When Close throws, the file is still attached, so Abort
    // detaches it.
    try
    {
        Close();
    }
    catch (CException* e)
    {
        e->Delete();
        Abort();
    }
}

void CArchive::CopyBytes(void* to, const void* from, size_t n) noexcept
{
    std::memcpy(to, from, n);
}

void CArchive::ThrowArchive(int cause) const
{
    AfxThrowArchiveException(cause, m_strFileName.GetString());
}

void CArchive::RequireStoring() const
{
    if (!IsStoring())
        ThrowArchive(CArchiveException::readOnly);
}

void CArchive::RequireLoading() const
{
    if (!IsLoading())
        ThrowArchive(CArchiveException::writeOnly);
}

UINT CArchive::GetObjectSchema() noexcept
{
    // Reading clears the value; ReadObjectRecord sets it before Serialize and puts the outer
    // object's value back after a nested one.
    const UINT nSchema = m_nObjectSchema;
    m_nObjectSchema = static_cast<UINT>(-1);
    return nSchema;
}

void CArchive::FlushBuffer()
{
    if (m_pFile == nullptr)
        ThrowArchive(CArchiveException::genericException);
    const UINT nBytes = static_cast<UINT>(m_pBufCur - m_pBufStart);
    // The buffer counts as written even when the file fails, so that a
    // second flush does not write it twice.
    m_pBufCur = m_pBufStart;
    if (nBytes > 0)
        m_pFile->Write(m_pBufStart, nBytes);
}

void CArchive::FillBuffer(UINT nBytesNeeded)
{
    if (m_pFile == nullptr)
        ThrowArchive(CArchiveException::genericException);
    // Keep what has not been read at the front, then top up from the file.
    const UINT nKept = static_cast<UINT>(m_pBufMax - m_pBufCur);
    if (nKept > 0 && m_pBufCur != m_pBufStart)
        std::memmove(m_pBufStart, m_pBufCur, nKept);
    m_pBufCur = m_pBufStart;
    m_pBufMax = m_pBufStart + nKept;
    // Loops because the file may return less than asked for. With a 128-byte buffer, 3 bytes kept
    // and a DWORD needed, the first read asks for 125. The need must fit m_nBufSize, as the buffer
    // does not grow here; scalars take at most 8 bytes.
    while (static_cast<UINT>(m_pBufMax - m_pBufStart) < nBytesNeeded)
    {
        const UINT nFree = m_nBufSize - static_cast<UINT>(m_pBufMax - m_pBufStart);
        const UINT nRead = m_pFile->Read(m_pBufMax, nFree);
        if (nRead == 0)
            ThrowArchive(CArchiveException::endOfFile);
        m_pBufMax += nRead;
    }
}

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    RequireLoading();
    if (nMax == 0)
        return 0;
    if (lpBuf == nullptr)
        AfxThrowInvalidArgException();
    BYTE* pOut = static_cast<BYTE*>(lpBuf);
    UINT nDone = 0;

    // First what is buffered.
    const UINT nBuffered = std::min<UINT>(static_cast<UINT>(m_pBufMax - m_pBufCur), nMax);
    std::memcpy(pOut, m_pBufCur, nBuffered);
    m_pBufCur += nBuffered;
    nDone += nBuffered;
    if (nDone == nMax)
        return nDone;

    if (m_pFile == nullptr)
        ThrowArchive(CArchiveException::genericException);
    // The buffer is empty now. Large remainders go straight from the file.
    m_pBufCur = m_pBufStart;
    m_pBufMax = m_pBufStart;
    // Bypassing the buffer saves a copy. With a 4096-byte buffer holding 1000 unread bytes, a
    // request for 10000 copies those and asks the file for the other 9000 directly.
    while (nMax - nDone >= m_nBufSize)
    {
        const UINT nRead = m_pFile->Read(pOut + nDone, nMax - nDone);
        if (nRead == 0)
            return nDone;
        nDone += nRead;
    }
    // A small remainder comes through the buffer, which reads ahead.
    while (nDone < nMax)
    {
        // A full buffer's worth fits at m_pBufMax because both pointers are at the start on each
        // pass: a pass either consumes all it read and resets them, or completes the request and
        // ends the loop.
        const UINT nRead = m_pFile->Read(m_pBufMax, m_nBufSize);
        if (nRead == 0)
            break;
        m_pBufMax += nRead;
        const UINT nCopy = std::min<UINT>(nRead, nMax - nDone);
        std::memcpy(pOut + nDone, m_pBufCur, nCopy);
        m_pBufCur += nCopy;
        nDone += nCopy;
        if (m_pBufCur == m_pBufMax)
        {
            m_pBufCur = m_pBufStart;
            m_pBufMax = m_pBufStart;
        }
    }
    return nDone;
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    RequireStoring();
    if (nMax == 0)
        return;
    if (lpBuf == nullptr)
        AfxThrowInvalidArgException();
    const BYTE* pIn = static_cast<const BYTE*>(lpBuf);
    const UINT nFree = static_cast<UINT>(m_pBufMax - m_pBufCur);
    if (nMax <= nFree)
    {
        std::memcpy(m_pBufCur, pIn, nMax);
        m_pBufCur += nMax;
        return;
    }
    // Earlier bytes must reach the file before these, and FlushBuffer also throws when the file is
    // detached, which guards the direct write below. With 4000 of 4096 bytes used, a 200-byte
    // block flushes the 4000 and then waits in the buffer.
    FlushBuffer();
    if (nMax >= m_nBufSize)
    {
        m_pFile->Write(pIn, nMax);
        return;
    }
    std::memcpy(m_pBufCur, pIn, nMax);
    m_pBufCur += nMax;
}

void CArchive::Flush()
{
    if (m_pFile == nullptr)
        return;
    if (IsStoring())
    {
        FlushBuffer();
        return;
    }
    // What the buffer read ahead goes back to the file.
    const UINT nUnread = static_cast<UINT>(m_pBufMax - m_pBufCur);
    m_pBufCur = m_pBufStart;
    m_pBufMax = m_pBufStart;
    // After 4096 bytes were buffered and 100 consumed, this seeks back 3996. The cast precedes the
    // minus because negating a UINT would wrap.
    if (nUnread > 0)
        m_pFile->Seek(-static_cast<LONGLONG>(nUnread), CFile::current);
}

void CArchive::Close()
{
    if (m_pFile == nullptr)
        return;
    // Detaching comes after a successful flush. If Flush throws, m_pFile stays set, and a later
    // Close does not write the same bytes again because FlushBuffer has already reset m_pBufCur.
    Flush();
    m_pFile = nullptr;
}

void CArchive::Abort() noexcept
{
    m_pFile = nullptr;
    m_pBufCur = m_pBufStart;
    m_pBufMax = IsLoading() ? m_pBufStart : m_pBufStart + m_nBufSize;
}

ULONGLONG CArchive::GetBytesLeft() const
{
    RequireLoading();
    const ULONGLONG nBuffered = static_cast<ULONGLONG>(m_pBufMax - m_pBufCur);
    if (m_pFile == nullptr)
        return nBuffered;
    const ULONGLONG nLength = m_pFile->GetLength();
    const ULONGLONG nPosition = m_pFile->GetPosition();
    // The file's position already lies past the buffered bytes, so they are added back: in a
    // 10000-byte file with 4096 buffered and 96 consumed, 4000 + 5904 = 9904. A position beyond
    // the end counts as nothing left instead of wrapping.
    return nBuffered + (nLength > nPosition ? nLength - nPosition : 0);
}

void CArchive::RequireBytesLeft(ULONGLONG nBytes) const
{
    if (nBytes > GetBytesLeft())
        ThrowArchive(CArchiveException::endOfFile);
}

CArchive& CArchive::operator>>(bool& b)
{
    BYTE by = 0;
    ReadScalar(by);
    b = by != 0;
    return *this;
}

CArchive& CArchive::operator<<(const POINT& pt)
{
    return *this << pt.x << pt.y;
}

CArchive& CArchive::operator<<(const SIZE& size)
{
    return *this << size.cx << size.cy;
}

CArchive& CArchive::operator<<(const RECT& rect)
{
    return *this << rect.left << rect.top << rect.right << rect.bottom;
}

CArchive& CArchive::operator>>(POINT& pt)
{
    return *this >> pt.x >> pt.y;
}

CArchive& CArchive::operator>>(SIZE& size)
{
    return *this >> size.cx >> size.cy;
}

CArchive& CArchive::operator>>(RECT& rect)
{
    return *this >> rect.left >> rect.top >> rect.right >> rect.bottom;
}

void CArchive::WriteCount(DWORD_PTR dwCount)
{
    // Each escape value is itself pushed to the next wider form: 65534 is stored as one WORD, but
    // 65535 as 0xFFFF followed by the DWORD 65535.
    if (dwCount < kWordEscape)
    {
        *this << static_cast<WORD>(dwCount);
        return;
    }
    *this << kWordEscape;
    if (dwCount < kDwordEscape)
    {
        *this << static_cast<DWORD>(dwCount);
        return;
    }
    *this << kDwordEscape << static_cast<ULONGLONG>(dwCount);
}

DWORD_PTR CArchive::ReadCount()
{
    WORD wCount = 0;
    *this >> wCount;
    DWORD_PTR nCount = wCount;
    if (wCount == kWordEscape)
    {
        DWORD dwCount = 0;
        *this >> dwCount;
        nCount = dwCount;
        if (dwCount == kDwordEscape)
        {
            ULONGLONG qwCount = 0;
            *this >> qwCount;
            nCount = qwCount;
        }
    }
    // Every element takes at least one byte.
    RequireBytesLeft(nCount);
    return nCount;
}

namespace
{

void WriteStringLength(CArchive& ar, ULONGLONG nLength, bool bWide)
{
    if (bWide)
        ar << kByteEscape << kWideMark;
    // A narrow length of 254 takes one byte; a wide 300 takes the 3-byte mark, then 0xFF and the
    // WORD 300.
    if (nLength < kByteEscape)
    {
        ar << static_cast<BYTE>(nLength);
        return;
    }
    ar << kByteEscape;
    // The limit is kWideMark, not kWordEscape as in WriteCount, since a WORD of 0xFFFE would be
    // read as the wide mark. A length of 65534 is therefore stored as 0xFF, 0xFFFF and a DWORD.
    if (nLength < kWideMark)
    {
        ar << static_cast<WORD>(nLength);
        return;
    }
    ar << kWordEscape;
    if (nLength < kDwordEscape)
    {
        ar << static_cast<DWORD>(nLength);
        return;
    }
    ar << kDwordEscape << nLength;
}

// Reads a length prefix; bWide tells whether the characters are UTF-16.
ULONGLONG ReadStringLength(CArchive& ar, bool& bWide)
{
    bWide = false;
    BYTE bLength = 0;
    ar >> bLength;
    if (bLength < kByteEscape)
        return bLength;
    WORD wLength = 0;
    ar >> wLength;
    if (wLength == kWideMark)
    {
        // A wide string: its own length prefix follows.
        bWide = true;
        ar >> bLength;
        if (bLength < kByteEscape)
            return bLength;
        ar >> wLength;
    }
    if (wLength < kWordEscape)
        return wLength;
    DWORD dwLength = 0;
    ar >> dwLength;
    if (dwLength < kDwordEscape)
        return dwLength;
    ULONGLONG qwLength = 0;
    ar >> qwLength;
    return qwLength;
}

// Reads the characters of a string whose prefix has been read, into a buffer
// sized only after the archive has shown that it holds them.
template <typename CharT>
std::basic_string<CharT> ReadStringChars(CArchive& ar, ULONGLONG nLength)
{
    // Strings longer than an int cannot be held by CString.
    if (nLength > static_cast<ULONGLONG>(std::numeric_limits<int>::max()))
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());
    // Cannot overflow: the longest wide string allowed, 2147483647 characters, takes 4294967294
    // bytes, which also still fits one UINT for Read.
    const ULONGLONG nBytes = nLength * sizeof(CharT);
    ar.RequireBytesLeft(nBytes);
    std::basic_string<CharT> chars(static_cast<size_t>(nLength), CharT{});
    BYTE* pOut = reinterpret_cast<BYTE*>(chars.data());
    ULONGLONG nDone = 0;
    while (nDone < nBytes)
    {
        const UINT nPart = static_cast<UINT>(
            std::min<ULONGLONG>(nBytes - nDone, std::numeric_limits<UINT>::max()));
        const UINT nRead = ar.Read(pOut + nDone, nPart);
        if (nRead != nPart)
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());
        nDone += nRead;
    }
    return chars;
}

template <typename CharT>
void WriteStringChars(CArchive& ar, const CharT* chars, size_t nLength)
{
    const BYTE* pIn = reinterpret_cast<const BYTE*>(chars);
    size_t nBytes = nLength * sizeof(CharT);
    while (nBytes > 0)
    {
        // Write takes a UINT, so long strings go in pieces of at most 1 GiB: 3000000000 bytes go
        // as two of 1073741824 and one of 852516352.
        const UINT nPart = static_cast<UINT>(std::min<size_t>(nBytes, 0x40000000));
        ar.Write(pIn, nPart);
        pIn += nPart;
        nBytes -= nPart;
    }
}

} // namespace

CArchive& operator<<(CArchive& ar, const CString& str)
{
    const size_t nLength = static_cast<size_t>(str.GetLength());
    WriteStringLength(ar, nLength, false);
    WriteStringChars(ar, str.GetString(), nLength);
    return ar;
}

CArchive& operator<<(CArchive& ar, const CStringW& str)
{
    const size_t nLength = static_cast<size_t>(str.GetLength());
    WriteStringLength(ar, nLength, true);
    WriteStringChars(ar, str.GetString(), nLength);
    return ar;
}

CArchive& operator>>(CArchive& ar, CString& str)
{
    bool bWide = false;
    // The stored mark, not the type of str, decides how many bytes are consumed. str is assigned
    // only after all characters have arrived, so a failed read leaves it unchanged.
    const ULONGLONG nLength = ReadStringLength(ar, bWide);
    if (bWide)
    {
        const std::wstring chars = ReadStringChars<wchar_t>(ar, nLength);
        str = CString(chars.data(), static_cast<int>(chars.size()));
    }
    else
    {
        std::string chars = ReadStringChars<char>(ar, nLength);
        str = CString(std::move(chars));
    }
    return ar;
}

CArchive& operator>>(CArchive& ar, CStringW& str)
{
    bool bWide = false;
    const ULONGLONG nLength = ReadStringLength(ar, bWide);
    if (bWide)
    {
        std::wstring chars = ReadStringChars<wchar_t>(ar, nLength);
        str = CStringW(std::move(chars));
    }
    else
    {
        const std::string chars = ReadStringChars<char>(ar, nLength);
        str = CStringW(chars.data(), static_cast<int>(chars.size()));
    }
    return ar;
}
