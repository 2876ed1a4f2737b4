#include "kstIO/DocumentStream.h"

#include "kstIO/CompressedBlob.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace
{

constexpr int kArchiveBufferSize = 4096;
// How much of a stored stream is read at a time.
constexpr ULONG kReadChunk = 1u << 20;

// A stored blob that cannot be what its header says is a damaged document:
// the status the storage itself gives a damaged file, so the user reads the
// corrupt-file message.
constexpr HRESULT kDamagedBlob = STG_E_DOCFILECORRUPT;

// The whole stored stream, which must be at least a blob header and at most
// the largest blob.
std::vector<BYTE> ReadWholeStream(IStream& stream)
{
    STATSTG stat{};
    AfxCheckError(stream.Stat(&stat, STATFLAG_NONAME));
    const ULONGLONG nLength = stat.cbSize.QuadPart;
    if (nLength < kBlobHeaderSize ||
        nLength > kBlobHeaderSize + CompressCapacity(kMaxBlobContentSize))
        AfxThrowOleException(kDamagedBlob);
    // The stated size comes from the file: the bytes are read as they come,
    // so a size beyond what the stream's sectors hold costs no more memory
    // than they do.
    std::vector<BYTE> bytes;
    while (bytes.size() < nLength)
    {
        const std::size_t at = bytes.size();
        const auto nWanted = static_cast<ULONG>(std::min<ULONGLONG>(kReadChunk, nLength - at));
        bytes.resize(at + nWanted);
        ULONG nRead = 0;
        AfxCheckError(stream.Read(bytes.data() + at, nWanted, &nRead));
        if (nRead != nWanted)
            AfxThrowOleException(kDamagedBlob);
    }
    return bytes;
}

// A memory stream holding exactly the blob's content.
kst::ComRef<IStream> ExpandToMemoryStream(const std::vector<BYTE>& blob)
{
    CExpandedBlob expanded;
    if (!UncompressBuffer(blob, expanded))
        AfxThrowOleException(kDamagedBlob);
    kst::ComRef<IStream> memory;
    AfxCheckError(::CreateStreamOnHGlobal(expanded.block.get(), TRUE, memory.put()));
    // The stream frees the block from now on.
    (void)expanded.block.release();
    // The block has one byte more (the terminator) than the content.
    ULARGE_INTEGER size;
    size.QuadPart = expanded.nSize;
    AfxCheckError(memory->SetSize(size));
    return memory;
}

} // namespace

CDocumentStream::CDocumentStream() noexcept = default;

CDocumentStream::~CDocumentStream()
{
    Release();
}

void CDocumentStream::Open(IStorage* pStorage, LPCWSTR lpszName, BOOL bLoading, BOOL bCompressed)
{
    Release();
    if (pStorage == nullptr || lpszName == nullptr)
        AfxThrowOleException(E_POINTER);

    kst::ComRef<IStream> data;
    kst::ComRef<IStorage> targetStorage;
    if (bLoading)
    {
        kst::ComRef<IStream> stored;
        AfxCheckError(pStorage->OpenStream(lpszName, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0,
                                           stored.put()));
        data = bCompressed ? ExpandToMemoryStream(ReadWholeStream(*stored.get())) : stored;
    }
    else if (bCompressed)
    {
        AfxCheckError(::CreateStreamOnHGlobal(nullptr, TRUE, data.put()));
        targetStorage = kst::ComRef<IStorage>::Copy(pStorage);
    }
    else
    {
        AfxCheckError(pStorage->CreateStream(
            lpszName, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, 0, data.put()));
    }

    auto file = std::make_unique<COleStreamFileLParam>(
        kst::ComRef<IStream>::Copy(data.get()).detach(), pStorage);
    auto archive = std::make_unique<CArchive>(
        file.get(), bLoading ? CArchive::load : CArchive::store, kArchiveBufferSize);
    archive->m_strFileName = CString(lpszName);
    auto streamBuf = std::make_unique<olestreambuf>(data.get());
    auto charStream = std::make_unique<std::iostream>(streamBuf.get());

    m_dataStream = std::move(data);
    m_file = std::move(file);
    m_archive = std::move(archive);
    m_streamBuf = std::move(streamBuf);
    m_charStream = std::move(charStream);
    m_targetStorage = std::move(targetStorage);
    m_strTargetName = m_targetStorage ? CStringW(lpszName) : CStringW();
    m_bLoading = bLoading;
}

CArchive& CDocumentStream::GetArchive()
{
    if (!m_archive)
        AfxThrowOleException(E_UNEXPECTED);
    return *m_archive;
}

std::iostream& CDocumentStream::GetCharStream()
{
    if (!m_charStream)
        AfxThrowOleException(E_UNEXPECTED);
    return *m_charStream;
}

void CDocumentStream::Close()
{
    if (!IsOpen())
        return;
    HRESULT hr = S_OK;
    CException* pFailure = nullptr;
    if (!m_bLoading)
    {
        try
        {
            m_archive->Flush();
            m_charStream->flush();
            if (m_targetStorage)
                hr = StoreBlob();
        }
        catch (CException* e)
        {
            pFailure = e;
        }
    }
    Release();
    if (pFailure != nullptr)
        throw pFailure;
    AfxCheckError(hr);
}

HRESULT CDocumentStream::StoreBlob() noexcept
{
    // Only the bytes written: the memory block behind the stream may be
    // larger than that.
    STATSTG stat{};
    HRESULT hr = m_dataStream->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(hr))
        return hr;
    if (stat.cbSize.QuadPart > kMaxBlobContentSize)
        return E_FAIL;
    const UINT nSize = static_cast<UINT>(stat.cbSize.QuadPart);

    HGLOBAL hGlobal = nullptr;
    hr = ::GetHGlobalFromStream(m_dataStream.get(), &hGlobal);
    if (FAILED(hr))
        return hr;
    std::optional<std::vector<BYTE>> blob;
    if (nSize == 0)
    {
        blob = CompressBuffer(nullptr, 0);
    }
    else
    {
        const void* pData = ::GlobalLock(hGlobal);
        if (pData == nullptr)
            return E_OUTOFMEMORY;
        blob = CompressBuffer(pData, nSize);
        ::GlobalUnlock(hGlobal);
    }
    if (!blob)
        return E_FAIL;

    kst::ComRef<IStream> target;
    hr = m_targetStorage->CreateStream(m_strTargetName.GetString(),
                                       STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, 0,
                                       target.put());
    if (FAILED(hr))
        return hr;
    ULONG nWritten = 0;
    hr = target->Write(blob->data(), static_cast<ULONG>(blob->size()), &nWritten);
    if (FAILED(hr))
        return hr;
    return nWritten == blob->size() ? S_OK : STG_E_MEDIUMFULL;
}

void CDocumentStream::Release() noexcept
{
    m_charStream.reset();
    m_streamBuf.reset();
    if (m_archive)
        m_archive->Abort();
    m_archive.reset();
    m_file.reset();
    m_targetStorage.reset();
    m_strTargetName.Empty();
    m_dataStream.reset();
}
