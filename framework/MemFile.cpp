/*
 * Keeps a file's bytes in one block tracked by a position, a length and a capacity. The length
 * stays within the capacity, while a seek may put the position past the length. Write and
 * SetLength call GrowFile when the capacity is short, and then zero any gap above the old length.
 * Attach clears m_bAutoDelete so that Close leaves the caller's block alone; Detach and Close set
 * it again.
 */
#include "framework/MemFile.h"

#include <cstdlib>
#include <cstring>
#include <limits>

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes) noexcept : m_nGrowBytes(nGrowBytes) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) noexcept
    : m_nGrowBytes(nGrowBytes)
{
    m_nBufferSize = nBufferSize;
    // A 100-byte buffer with nGrowBytes 0 is a file of length 100; with nGrowBytes 1024 the length
    // is 0 and the 100 bytes are only capacity.
    m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
    m_lpBuffer = lpBuffer;
    m_bAutoDelete = FALSE;
}

CMemFile::~CMemFile()
{
    // Abort swallows a CException from Close, which must not leave a destructor.
    if (m_lpBuffer != nullptr)
        Abort();
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    // Close has to run before the fields are overwritten, since it reads the old pointer and
    // m_bAutoDelete to decide on freeing.
    if (m_lpBuffer != nullptr)
        Close();
    m_nGrowBytes = nGrowBytes;
    m_nPosition = 0;
    m_nBufferSize = nBufferSize;
    m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
    m_lpBuffer = lpBuffer;
    m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach() noexcept
{
    BYTE* lpBuffer = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nFileSize = 0;
    m_nBufferSize = 0;
    m_nPosition = 0;
    // Memory the file allocates from now on is its own again.
    m_bAutoDelete = TRUE;
    return lpBuffer;
}

BYTE* CMemFile::Alloc(SIZE_T nBytes)
{
    return static_cast<BYTE*>(std::malloc(nBytes));
}

BYTE* CMemFile::Realloc(BYTE* lpMem, SIZE_T nBytes)
{
    return static_cast<BYTE*>(std::realloc(lpMem, nBytes));
}

void CMemFile::Free(BYTE* lpMem)
{
    std::free(lpMem);
}

void CMemFile::GrowFile(SIZE_T nNewLength)
{
    if (nNewLength <= m_nBufferSize)
        return;
    if (m_nGrowBytes == 0)
        AfxThrowMemoryException();
    // Whole steps of the grow-by size, computed without overflow.
    const SIZE_T steps = (nNewLength - m_nBufferSize + m_nGrowBytes - 1) / m_nGrowBytes;
    // Keeps the product and sum below from wrapping. With a step of 1024, an empty buffer asked
    // for 1500 bytes takes 2 steps, so 2048 bytes.
    if (steps > (std::numeric_limits<SIZE_T>::max() - m_nBufferSize) / m_nGrowBytes)
        AfxThrowMemoryException();
    const SIZE_T nNewBufferSize = m_nBufferSize + steps * m_nGrowBytes;
    // A failed realloc returns null and leaves the old block valid, so m_lpBuffer is replaced only
    // after the check.
    BYTE* lpNew =
        m_lpBuffer == nullptr ? Alloc(nNewBufferSize) : Realloc(m_lpBuffer, nNewBufferSize);
    if (lpNew == nullptr)
        AfxThrowMemoryException();
    m_lpBuffer = lpNew;
    m_nBufferSize = nNewBufferSize;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    // The position test also keeps the subtraction below from wrapping after a seek past the end.
    if (nCount == 0 || m_nPosition >= m_nFileSize)
        return 0;
    if (lpBuf == nullptr)
        AfxThrowInvalidArgException();
    const SIZE_T available = m_nFileSize - m_nPosition;
    const UINT nRead = available < nCount ? static_cast<UINT>(available) : nCount;
    std::memcpy(lpBuf, m_lpBuffer + m_nPosition, nRead);
    m_nPosition += nRead;
    return nRead;
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    if (lpBuf == nullptr)
        AfxThrowInvalidArgException();
    if (m_nPosition > std::numeric_limits<SIZE_T>::max() - nCount)
        AfxThrowFileException(CFileException::badSeek);
    const SIZE_T nEnd = m_nPosition + nCount;
    // Growing comes before any change of position or length, so a throw leaves both as they were.
    if (nEnd > m_nBufferSize)
        GrowFile(nEnd);
    // With length 10 and position 15, writing 3 bytes first zeros bytes 10 to 14, and the length
    // becomes 18.
    if (m_nPosition > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = nEnd;
    if (m_nPosition > m_nFileSize)
        m_nFileSize = m_nPosition;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LONGLONG base = 0;
    switch (nFrom)
    {
    case begin:
        base = 0;
        break;
    case current:
        base = static_cast<LONGLONG>(m_nPosition);
        break;
    case end:
        base = static_cast<LONGLONG>(m_nFileSize);
        break;
    default:
        AfxThrowFileException(CFileException::badSeek);
    }
    // The upper bound is tested by subtraction because adding first could overflow.
    if ((lOff < 0 && base + lOff < 0) ||
        (lOff > 0 && lOff > std::numeric_limits<LONGLONG>::max() - base))
    {
        AfxThrowFileException(CFileException::badSeek);
    }
    m_nPosition = static_cast<SIZE_T>(base + lOff);
    return m_nPosition;
}

ULONGLONG CMemFile::GetPosition() const
{
    return m_nPosition;
}

ULONGLONG CMemFile::GetLength() const
{
    return m_nFileSize;
}

void CMemFile::SetLength(ULONGLONG dwNewLen)
{
    if (dwNewLen > std::numeric_limits<SIZE_T>::max())
        AfxThrowMemoryException();
    const SIZE_T nNewLength = static_cast<SIZE_T>(dwNewLen);
    if (nNewLength > m_nBufferSize)
        GrowFile(nNewLength);
    // Shrinking keeps the capacity and the old bytes, so growing again must clear them.
    if (nNewLength > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, nNewLength - m_nFileSize);
    m_nFileSize = nNewLength;
    if (m_nPosition > m_nFileSize)
        m_nPosition = m_nFileSize;
}

void CMemFile::Flush() {}

void CMemFile::Close()
{
    // The fields are reset before Free runs, so the file is already empty should a subclass's Free
    // throw.
    BYTE* lpBuffer = m_lpBuffer;
    const BOOL bFree = m_bAutoDelete;
    m_lpBuffer = nullptr;
    m_nPosition = 0;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    m_bAutoDelete = TRUE;
    if (lpBuffer != nullptr && bFree)
        Free(lpBuffer);
}

void CMemFile::Abort() noexcept
{
    try
    {
        Close();
    }
    catch (CException* e)
    {
        e->Delete();
    }
}

BOOL CMemFile::Open(LPCSTR, UINT, CFileException* pError)
{
    if (pError != nullptr)
    {
        pError->m_cause = CFileException::genericException;
        pError->m_lOsError = ERROR_NOT_SUPPORTED;
    }
    return FALSE;
}
