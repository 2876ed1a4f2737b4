#pragma once
// CArchive: writes and reads a CFile in MFC's archive format - little-endian
// scalars, counts, strings and object records with shared class and object
// indices - byte for byte as documents store it.
//
// Every failure is a CArchiveException* (or the CFileException* of the file
// underneath). Lengths and counts read from the file are checked against the
// bytes the file still holds before anything is allocated, so a damaged or
// forged file fails with endOfFile rather than exhausting memory.

#include "framework/Exception.h"
#include "framework/File.h"
#include "framework/Object.h"
#include "framework/String.h"

#include <windows.h>

#include <type_traits>
#include <unordered_map>
#include <vector>

class CDocument;

class CArchive
{
public:
    enum Mode : UINT
    {
        store = 0,
        load = 1,
        bNoFlushOnDelete = 2,
        bNoByteSwap = 4
    };

    // Works on pFile, which must stay open until the archive is closed. The
    // archive buffers nBufSize bytes, in lpBuf when given (the caller's,
    // which must outlive the archive) or in a buffer of its own.
    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    // Closes the archive unless it was made with bNoFlushOnDelete; errors in
    // that last flush are dropped, so a writer calls Close() to see them.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    [[nodiscard]] BOOL IsLoading() const noexcept { return (m_nMode & load) != 0; }
    [[nodiscard]] BOOL IsStoring() const noexcept { return (m_nMode & load) == 0; }
    // Loading: no bytes are buffered that have not been read. Storing: no
    // bytes wait to be written.
    [[nodiscard]] BOOL IsBufferEmpty() const noexcept { return m_pBufCur == BufferLimit(); }
    [[nodiscard]] CFile* GetFile() const noexcept { return m_pFile; }

    // The schema stored with the class of the object being read; it answers
    // once per object, then (UINT)-1.
    [[nodiscard]] UINT GetObjectSchema() noexcept;
    void SetObjectSchema(UINT nSchema) noexcept { m_nObjectSchema = nSchema; }

    // Raw bytes. Read returns the number actually read, fewer at the end of
    // the data.
    [[nodiscard]] UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);

    // Storing: writes the buffer to the file. Loading: gives back to the file
    // what was buffered but not read, so the file's position is the
    // archive's.
    void Flush();
    // Flushes and detaches from the file (which stays open).
    void Close();
    // Detaches from the file without flushing and without throwing.
    void Abort() noexcept;

    // Counts of collections: see the count form of the archive format.
    void WriteCount(DWORD_PTR dwCount);
    // Fails with endOfFile when the count is larger than the bytes left, as
    // every element takes at least one byte.
    [[nodiscard]] DWORD_PTR ReadCount();

    // Object records. A repeated object is written as a reference to its
    // first record; a null pointer as the null tag.
    void WriteObject(const CObject* pOb);
    // The object read, made through its class's creation function, or the
    // one read before for a reference, or null. With pClassRefRequested the
    // object must be of that class or derived from it, else badClass.
    [[nodiscard]] CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
    // The same for an owner of what it reads: the record must make a new
    // object (or be the null tag). A reference to an object read before
    // fails with badIndex, as whoever read it first may own and delete it.
    [[nodiscard]] CObject* ReadNewObject(const CRuntimeClass* pClassRefRequested);

    // Class records alone, as a serialize routine may write its own class.
    void WriteClass(const CRuntimeClass* pClassRef);
    // The class read; null (with *pObTag the object index) when the record is
    // an object reference or the null tag. *pSchema is the stored schema.
    [[nodiscard]] CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr,
                                           UINT* pSchema = nullptr, DWORD* pObTag = nullptr);
    void SerializeClass(const CRuntimeClass* pClassRef);
    // Gives pOb the next index as if it had been written or read, so that
    // later records can refer to it.
    void MapObject(const CObject* pOb);
    // Storing: begins the record of a new object of the class whose data the
    // caller then writes, for records written from values held together
    // rather than from an object of their own. The record takes a fresh index
    // that no later record refers to.
    void BeginNewObject(const CRuntimeClass* pClassRef);

    // Loading: the bytes still to be read, buffered or in the file.
    [[nodiscard]] ULONGLONG GetBytesLeft() const;
    // Loading: fails with endOfFile unless nBytes are still to be read.
    void RequireBytesLeft(ULONGLONG nBytes) const;

    // Scalars, little-endian; bool is one byte.
    CArchive& operator<<(bool b) { return WriteScalar(static_cast<BYTE>(b ? 1 : 0)); }
    CArchive& operator<<(char ch) { return WriteScalar(ch); }
    CArchive& operator<<(BYTE by) { return WriteScalar(by); }
    CArchive& operator<<(short w) { return WriteScalar(w); }
    CArchive& operator<<(WORD w) { return WriteScalar(w); }
    CArchive& operator<<(wchar_t ch) { return WriteScalar(ch); }
    CArchive& operator<<(int i) { return WriteScalar(i); }
    CArchive& operator<<(UINT u) { return WriteScalar(u); }
    CArchive& operator<<(LONG l) { return WriteScalar(l); }
    CArchive& operator<<(DWORD dw) { return WriteScalar(dw); }
    CArchive& operator<<(LONGLONG dwdw) { return WriteScalar(dwdw); }
    CArchive& operator<<(ULONGLONG dwdw) { return WriteScalar(dwdw); }
    CArchive& operator<<(float f) { return WriteScalar(f); }
    CArchive& operator<<(double d) { return WriteScalar(d); }
    CArchive& operator<<(const POINT& pt);
    CArchive& operator<<(const SIZE& size);
    CArchive& operator<<(const RECT& rect);

    CArchive& operator>>(bool& b);
    CArchive& operator>>(char& ch) { return ReadScalar(ch); }
    CArchive& operator>>(BYTE& by) { return ReadScalar(by); }
    CArchive& operator>>(short& w) { return ReadScalar(w); }
    CArchive& operator>>(WORD& w) { return ReadScalar(w); }
    CArchive& operator>>(wchar_t& ch) { return ReadScalar(ch); }
    CArchive& operator>>(int& i) { return ReadScalar(i); }
    CArchive& operator>>(UINT& u) { return ReadScalar(u); }
    CArchive& operator>>(LONG& l) { return ReadScalar(l); }
    CArchive& operator>>(DWORD& dw) { return ReadScalar(dw); }
    CArchive& operator>>(LONGLONG& dwdw) { return ReadScalar(dwdw); }
    CArchive& operator>>(ULONGLONG& dwdw) { return ReadScalar(dwdw); }
    CArchive& operator>>(float& f) { return ReadScalar(f); }
    CArchive& operator>>(double& d) { return ReadScalar(d); }
    CArchive& operator>>(POINT& pt);
    CArchive& operator>>(SIZE& size);
    CArchive& operator>>(RECT& rect);

    // A pointer that is not a CObject would otherwise be written as a bool;
    // strings are written as CString or CStringW.
    template <typename T>
    requires(!std::is_base_of_v<CObject, std::remove_cv_t<T>>) CArchive& operator<<(T*) = delete;

    // Used in exceptions: the path of the file, when it has one.
    CString m_strFileName;
    // The document being written or read, for serialize routines that need it.
    CDocument* m_pDocument = nullptr;

private:
    // One index of a loading archive: a class (with the schema stored in its
    // record) or an object. Index 0 is the null object.
    struct LoadedEntry
    {
        const CRuntimeClass* pClass;
        CObject* pObject;
        UINT nSchema;
        // An object's class as it was read, so that a later reference is
        // checked without touching an object its owner may have deleted.
        const CRuntimeClass* pObjectClass = nullptr;
    };

    template <typename T>
    CArchive& WriteScalar(const T& value)
    {
        if (!IsStoring())
            ThrowArchive(CArchiveException::readOnly);
        if (static_cast<size_t>(m_pBufMax - m_pBufCur) < sizeof(T))
            FlushBuffer();
        CopyBytes(m_pBufCur, &value, sizeof(T));
        m_pBufCur += sizeof(T);
        return *this;
    }
    template <typename T>
    CArchive& ReadScalar(T& value)
    {
        if (!IsLoading())
            ThrowArchive(CArchiveException::writeOnly);
        if (static_cast<size_t>(m_pBufMax - m_pBufCur) < sizeof(T))
            FillBuffer(sizeof(T));
        CopyBytes(&value, m_pBufCur, sizeof(T));
        m_pBufCur += sizeof(T);
        return *this;
    }
    static void CopyBytes(void* to, const void* from, size_t n) noexcept;

    [[noreturn]] void ThrowArchive(int cause) const;
    void RequireStoring() const;
    void RequireLoading() const;
    const BYTE* BufferLimit() const noexcept { return IsLoading() ? m_pBufMax : m_pBufStart; }

    // Storing: writes out what the buffer holds.
    void FlushBuffer();
    // Loading: makes at least nBytesNeeded bytes available in the buffer, or
    // fails with endOfFile.
    void FillBuffer(UINT nBytesNeeded);

    // Fails as a damaged file when the stack is nearly used up: a forged
    // file can nest objects within objects without end.
    void CheckStackRoom();

    CObject* ReadObjectRecord(const CRuntimeClass* pClassRefRequested, bool bReferenceAllowed);

    DWORD NextIndex();
    void WriteIndexTag(DWORD nIndex, bool bClass);

    CFile* m_pFile;
    UINT m_nMode;
    UINT m_nObjectSchema = static_cast<UINT>(-1);

    std::vector<BYTE> m_ownBuffer;
    BYTE* m_pBufStart = nullptr;
    BYTE* m_pBufCur = nullptr;
    // Loading: the end of the bytes read into the buffer. Storing: the end of
    // the buffer.
    BYTE* m_pBufMax = nullptr;
    UINT m_nBufSize = 0;

    // The next index of the counter shared by classes and objects.
    DWORD m_nMapCount = 1;
    std::unordered_map<const CObject*, DWORD> m_storedObjects;
    std::unordered_map<const CRuntimeClass*, DWORD> m_storedClasses;
    std::vector<LoadedEntry> m_loaded;

    // The lowest stack address that nested reading may reach, found on first
    // use for the thread that reads.
    const BYTE* m_pStackFloor = nullptr;
    DWORD m_nStackThread = 0;
};

CArchive& operator<<(CArchive& ar, const CObject* pOb);
CArchive& operator>>(CArchive& ar, CObject*& pOb);
CArchive& operator>>(CArchive& ar, const CObject*& pOb);

// A CString is written as single-byte characters, a CStringW as a wide
// string; either reads both forms, converting through the ANSI code page.
CArchive& operator<<(CArchive& ar, const CString& str);
CArchive& operator<<(CArchive& ar, const CStringW& str);
CArchive& operator>>(CArchive& ar, CString& str);
CArchive& operator>>(CArchive& ar, CStringW& str);
