#pragma once
// CDocumentStream: one named stream of a document opened for reading or
// writing, with an archive and a character stream over its data.
//
// A compressed stream is stored as a compressed blob (kstIO/CompressedBlob.h).
// Reading expands the whole blob into a memory stream, which the archive then
// reads; writing collects the archive in a memory stream and, at Close,
// stores exactly the bytes written as one blob in the named stream. The named
// stream is replaced only then, so a write that fails part-way leaves the
// stream as it was.

#include "framework/Archive.h"
#include "framework/Handles.h"
#include "kstIO/OleStreamBuf.h"
#include "kstIO/OleStreamFileLParam.h"

#include <objidl.h>
#include <windows.h>

#include <iostream>
#include <memory>

class CDocumentStream
{
public:
    CDocumentStream() noexcept;
    // A stream still open is dropped without writing anything.
    ~CDocumentStream();
    CDocumentStream(const CDocumentStream&) = delete;
    CDocumentStream& operator=(const CDocumentStream&) = delete;

    // Opens the stream lpszName of pStorage: for reading it must exist, for
    // writing it is created (or replaced). A failing storage or stream call
    // throws the COleException of its status code (a missing stream is
    // STG_E_FILENOTFOUND); a blob that is damaged or does not expand to its
    // stated size is STG_E_DOCFILECORRUPT. A stream already open is dropped
    // first.
    void Open(IStorage* pStorage, LPCWSTR lpszName, BOOL bLoading, BOOL bCompressed);

    [[nodiscard]] BOOL IsOpen() const noexcept { return m_archive != nullptr; }
    [[nodiscard]] BOOL IsLoading() const noexcept { return m_bLoading; }

    // The archive over the stream's data: loading when reading, storing when
    // writing. Only while the stream is open.
    [[nodiscard]] CArchive& GetArchive();
    // A character stream over the same data, unbuffered. Only while open.
    [[nodiscard]] std::iostream& GetCharStream();

    // Ends the stream. Writing compressed: the archive and the character
    // stream are flushed and what they wrote is stored as the blob. Every part
    // is released whatever happens; then a failure is thrown (E_FAIL when the
    // data cannot be compressed).
    void Close();

private:
    // Compresses what was written and replaces the named stream with it.
    [[nodiscard]] HRESULT StoreBlob() noexcept;
    // Lets go of every part without writing.
    void Release() noexcept;

    // The stream the archive works on: the storage's stream, or the memory
    // stream of a compressed one.
    kst::ComRef<IStream> m_dataStream;
    std::unique_ptr<COleStreamFileLParam> m_file;
    std::unique_ptr<CArchive> m_archive;
    std::unique_ptr<olestreambuf> m_streamBuf;
    std::unique_ptr<std::iostream> m_charStream;
    // Writing compressed: the storage and name that receive the blob.
    kst::ComRef<IStorage> m_targetStorage;
    CStringW m_strTargetName;
    BOOL m_bLoading = TRUE;
};
