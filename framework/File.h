#pragma once
// CFile: a file through a Win32 file handle, with MFC's open flags. Failures
// throw CFileException* carrying the system error.

#include "framework/Exception.h"
#include "framework/Handles.h"
#include "framework/Object.h"
#include "framework/String.h"

#include <windows.h>

// What CFile::GetStatus reports about a file. The times are the system's file
// times (UTC); a time the file system does not keep is zero.
struct CFileStatus
{
    FILETIME m_ctime{}; // creation
    FILETIME m_mtime{}; // last write
    FILETIME m_atime{}; // last access
    ULONGLONG m_size = 0;
    BYTE m_attribute = 0; // CFile::Attribute bits
    BYTE m_padding = 0;
    CHAR m_szFullName[MAX_PATH] = {};
};

class CFile : public CObject
{
    DECLARE_DYNAMIC(CFile)

public:
    enum OpenFlags : UINT
    {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        osNoBuffer = 0x10000,
        osWriteThrough = 0x20000,
        osRandomAccess = 0x40000,
        osSequentialScan = 0x80000,
    };

    enum Attribute : BYTE
    {
        normal = 0x00,
        readOnly = 0x01,
        hidden = 0x02,
        system = 0x04,
        volume = 0x08,
        directory = 0x10,
        archive = 0x20,
    };

    enum SeekPosition : UINT
    {
        begin = 0x0,
        current = 0x1,
        end = 0x2
    };

    // The value of m_hFile while no file is open.
    static const HANDLE hFileNull;

    CFile() noexcept = default;
    // Works on a handle opened elsewhere. Close() closes it; destroying the
    // CFile without Close() leaves it open for its owner.
    explicit CFile(HANDLE hFile) noexcept;
    // Opens the file; throws CFileException* when it cannot.
    CFile(LPCSTR lpszFileName, UINT nOpenFlags);
    // Closes the file it opened, without reporting errors; call Close() to
    // have them thrown.
    ~CFile() override;

    // FALSE when the file cannot be opened; *pError (when given) then holds
    // the cause, system error and file name. A file already open is closed
    // first.
    [[nodiscard]] virtual BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags,
                                    CFileException* pError = nullptr);

    // The number of bytes read: fewer than nCount at the end of the file.
    virtual UINT Read(void* lpBuf, UINT nCount);
    // Writes all nCount bytes or throws (diskFull when the system wrote fewer).
    virtual void Write(const void* lpBuf, UINT nCount);

    // Moves the position lOff bytes from begin, current or end; returns the
    // new position from the start. A position before the start is badSeek.
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    [[nodiscard]] virtual ULONGLONG GetPosition() const;

    [[nodiscard]] virtual ULONGLONG GetLength() const;
    // Cuts or extends the file; the position is left at the new end.
    virtual void SetLength(ULONGLONG dwNewLen);

    virtual void Flush();
    // Closes the file; an error in closing is thrown after the CFile has let
    // go of the handle.
    virtual void Close();
    // Closes the file and ignores every error.
    virtual void Abort() noexcept;

    // The full path given to Open (empty for a file made from a handle).
    [[nodiscard]] virtual CString GetFilePath() const;
    // The name with extension, without folder.
    [[nodiscard]] virtual CString GetFileName() const;
    // The name without folder and extension.
    [[nodiscard]] virtual CString GetFileTitle() const;
    virtual void SetFilePath(LPCSTR lpszNewName);

    [[nodiscard]] BOOL GetStatus(CFileStatus& rStatus) const;
    // FALSE when there is no such file or folder.
    [[nodiscard]] static BOOL GetStatus(LPCSTR lpszFileName, CFileStatus& rStatus);

    // Deletes or renames a file; throws CFileException* on failure.
    static void Remove(LPCSTR lpszFileName);
    static void Rename(LPCSTR lpszOldName, LPCSTR lpszNewName);

    operator HANDLE() const noexcept { return m_hFile; }

    kst::UniqueFileHandle m_hFile;

protected:
    // Throws the CFileException for the calling thread's last system error.
    [[noreturn]] void ThrowLastError() const;
    // nFrom as the move method of the system's file and stream seeks, whose
    // values are begin, current and end; any other origin is badSeek with
    // lOsError.
    [[nodiscard]] DWORD SeekOrigin(UINT nFrom, LONG lOsError) const;

    BOOL m_bCloseOnDelete = FALSE;
    CString m_strFileName;
};
