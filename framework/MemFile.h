#pragma once
// CMemFile: a CFile kept in a block of memory that grows in steps of the
// grow-by size. Reading past the end gives short reads, as with a disk file.
//
// The memory comes from the virtual Alloc, Realloc and Free (the C heap by
// default), so a subclass can supply its own. The destructor frees through
// CMemFile's own Free, as virtual calls in a destructor do; a subclass that
// supplies memory calls Close() in its own destructor.

#include "framework/File.h"

#include <windows.h>

#include <cstddef>

class CMemFile : public CFile
{
    DECLARE_DYNAMIC(CMemFile)

public:
    // An empty file that grows nGrowBytes at a time.
    explicit CMemFile(UINT nGrowBytes = 1024) noexcept;
    // Works on the caller's buffer; see Attach.
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0) noexcept;
    ~CMemFile() override;

    // Works on the caller's buffer, which the file does not free. With
    // nGrowBytes 0 the buffer is the file's content and its size is fixed: a
    // write past its end is a CMemoryException. Otherwise the file starts
    // empty and grows the buffer through Realloc, so it must come from Alloc's
    // heap (malloc); take the result back with Detach. Whatever the file held
    // before is closed first.
    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    // Gives the buffer to the caller (who frees it) and leaves the file empty;
    // it may be written again.
    [[nodiscard]] BYTE* Detach() noexcept;

    UINT Read(void* lpBuf, UINT nCount) override;
    // Writing past the end grows the file; a gap left by a seek past the end
    // reads as zeros.
    void Write(const void* lpBuf, UINT nCount) override;
    // Positions past the end are allowed; one before the start is badSeek.
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    [[nodiscard]] ULONGLONG GetPosition() const override;
    [[nodiscard]] ULONGLONG GetLength() const override;
    // Growth fills with zeros; the position is kept, as far as the new length.
    void SetLength(ULONGLONG dwNewLen) override;
    void Flush() override;
    // Frees the buffer when it is the file's own and leaves the file empty,
    // still growing by the same size.
    void Close() override;
    void Abort() noexcept override;

    // A memory file has no name and no file system entry.
    [[nodiscard]] BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags,
                            CFileException* pError = nullptr) override;

    // The bytes held so far (GetLength of them); null when there are none.
    [[nodiscard]] const BYTE* GetData() const noexcept { return m_lpBuffer; }

protected:
    virtual BYTE* Alloc(SIZE_T nBytes);
    virtual BYTE* Realloc(BYTE* lpMem, SIZE_T nBytes);
    virtual void Free(BYTE* lpMem);
    // Makes the buffer hold at least nNewLength bytes.
    virtual void GrowFile(SIZE_T nNewLength);

    SIZE_T m_nGrowBytes;
    SIZE_T m_nPosition = 0;
    SIZE_T m_nBufferSize = 0;
    SIZE_T m_nFileSize = 0;
    // Owned (freed in Close) when m_bAutoDelete is TRUE.
    BYTE* m_lpBuffer = nullptr;
    BOOL m_bAutoDelete = TRUE;
};
