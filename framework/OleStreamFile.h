#pragma once
// COleStreamFile: a CFile over an OLE stream (IStream) - a stream of a
// compound file or one in memory - so that an archive can read and write it.
//
// Failures of the stream's calls are CFileException* carrying the status code
// in m_lOsError and the cause that stands for it; running out of memory is a
// CMemoryException*.

#include "framework/File.h"
#include "framework/Handles.h"

#include <objidl.h>
#include <windows.h>

class COleStreamFile : public CFile
{
    DECLARE_DYNAMIC(COleStreamFile)

public:
    // Works on lpStream (may be null), taking over the caller's reference as
    // Attach does.
    explicit COleStreamFile(IStream* lpStream = nullptr) noexcept;
    // Releases the stream it holds.
    ~COleStreamFile() override;

    // Takes over the caller's reference to lpStream: Close, Abort or the
    // destructor releases it. A stream held before is released first.
    void Attach(IStream* lpStream) noexcept;
    // Hands the reference back to the caller, who releases it; the file is
    // then closed.
    [[nodiscard]] IStream* Detach() noexcept;
    // The stream, still owned by the file; null when closed.
    [[nodiscard]] IStream* GetStream() const noexcept { return m_lpStream.get(); }

    // Open flags are CFile's, which mean the same as the storage's flags:
    // access (modeRead, modeWrite, modeReadWrite), sharing (a stream of a
    // compound file must be shareExclusive) and modeCreate. Other bits are
    // ignored. FALSE when the stream cannot be opened or created; *pError
    // (when given) then holds the cause and the status code.
    [[nodiscard]] BOOL OpenStream(IStorage* lpStorage, LPCSTR lpszStreamName,
                                  DWORD nOpenFlags = modeReadWrite | shareExclusive,
                                  CFileException* pError = nullptr);
    [[nodiscard]] BOOL CreateStream(IStorage* lpStorage, LPCSTR lpszStreamName,
                                    DWORD nOpenFlags = modeReadWrite | shareExclusive | modeCreate,
                                    CFileException* pError = nullptr);
    // A new, empty stream in memory that grows as it is written.
    [[nodiscard]] BOOL CreateMemoryStream(CFileException* pError = nullptr);

    // A stream file opens streams of a storage, never a file by name: FALSE
    // with the cause genericException.
    [[nodiscard]] BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags,
                            CFileException* pError = nullptr) override;

    // The number of bytes read: fewer than nCount at the end of the stream.
    UINT Read(void* lpBuf, UINT nCount) override;
    // Writes all nCount bytes or throws (diskFull when the stream took fewer).
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    [[nodiscard]] ULONGLONG GetPosition() const override;
    [[nodiscard]] ULONGLONG GetLength() const override;
    // Cuts or extends the stream; the position is kept.
    void SetLength(ULONGLONG dwNewLen) override;
    // Commits the stream.
    void Flush() override;
    // Releases the stream.
    void Close() override;
    void Abort() noexcept override;

    // The CFileException (or CMemoryException) standing for a failed status.
    [[noreturn]] static void ThrowStatus(SCODE sc, LPCSTR lpszStreamName = nullptr);
    // The CFileException cause standing for a storage status code.
    [[nodiscard]] static int FileCauseFromStatus(SCODE sc) noexcept;

protected:
    // The stream the file is working on, throwing when there is none.
    [[nodiscard]] IStream& Stream() const;
    // Throws for a failed status of a call on the stream.
    void Check(HRESULT hr) const;

    kst::ComRef<IStream> m_lpStream;
};
