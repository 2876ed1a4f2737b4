#include "tests/support/FailingFileSteps.h"

#include <atomic>
#include <utility>

namespace kst::testdoc
{

namespace
{

// A stream of the copy whose writes can be made to fail.
class FailingStream : public IStream
{
public:
    FailingStream(kst::ComRef<IStream> inner, FailingFileSteps& steps, std::wstring name)
        : m_inner(std::move(inner)), m_steps(steps), m_name(std::move(name))
    {
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv == nullptr)
            return E_POINTER;
        if (::IsEqualIID(riid, IID_IUnknown) || ::IsEqualIID(riid, IID_IStream) ||
            ::IsEqualIID(riid, IID_ISequentialStream))
        {
            *ppv = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG n = --m_refs;
        if (n == 0)
            delete this;
        return n;
    }

    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        return m_inner->Read(pv, cb, pcbRead);
    }
    HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override
    {
        const HRESULT hr = m_steps.BeforeCall(StorageCall::write, m_name);
        if (FAILED(hr))
        {
            if (pcbWritten != nullptr)
                *pcbWritten = 0;
            return hr;
        }
        return m_inner->Write(pv, cb, pcbWritten);
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* pos) override
    {
        return m_inner->Seek(move, origin, pos);
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override
    {
        return m_inner->SetSize(size);
    }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                     ULARGE_INTEGER* pcbWritten) override
    {
        return m_inner->CopyTo(pstm, cb, pcbRead, pcbWritten);
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override { return m_inner->Commit(flags); }
    HRESULT STDMETHODCALLTYPE Revert() override { return m_inner->Revert(); }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER cb,
                                         DWORD type) override
    {
        return m_inner->LockRegion(offset, cb, type);
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER cb,
                                           DWORD type) override
    {
        return m_inner->UnlockRegion(offset, cb, type);
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* pstatstg, DWORD flags) override
    {
        return m_inner->Stat(pstatstg, flags);
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream** ppstm) override { return m_inner->Clone(ppstm); }

private:
    virtual ~FailingStream() = default;

    kst::ComRef<IStream> m_inner;
    FailingFileSteps& m_steps;
    std::wstring m_name;
    std::atomic<ULONG> m_refs{1};
};

// The staged copy, with its stream and element calls made to fail.
class FailingStorage : public IStorage
{
public:
    FailingStorage(kst::ComRef<IStorage> inner, FailingFileSteps& steps)
        : m_inner(std::move(inner)), m_steps(steps)
    {
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv == nullptr)
            return E_POINTER;
        if (::IsEqualIID(riid, IID_IUnknown) || ::IsEqualIID(riid, IID_IStorage))
        {
            *ppv = static_cast<IStorage*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG n = --m_refs;
        if (n == 0)
            delete this;
        return n;
    }

    HRESULT STDMETHODCALLTYPE CreateStream(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1,
                                           DWORD reserved2, IStream** ppstm) override
    {
        const std::wstring name = pwcsName != nullptr ? pwcsName : L"";
        if (const HRESULT hr = m_steps.BeforeCall(StorageCall::createStream, name); FAILED(hr))
            return hr;
        kst::ComRef<IStream> inner;
        const HRESULT hr =
            m_inner->CreateStream(pwcsName, grfMode, reserved1, reserved2, inner.put());
        if (FAILED(hr))
            return hr;
        *ppstm = new FailingStream(std::move(inner), m_steps, name);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE OpenStream(const OLECHAR* pwcsName, void* reserved1, DWORD grfMode,
                                         DWORD reserved2, IStream** ppstm) override
    {
        const std::wstring name = pwcsName != nullptr ? pwcsName : L"";
        if (const HRESULT hr = m_steps.BeforeCall(StorageCall::openStream, name); FAILED(hr))
            return hr;
        kst::ComRef<IStream> inner;
        const HRESULT hr =
            m_inner->OpenStream(pwcsName, reserved1, grfMode, reserved2, inner.put());
        if (FAILED(hr))
            return hr;
        *ppstm = new FailingStream(std::move(inner), m_steps, name);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE CreateStorage(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1,
                                            DWORD reserved2, IStorage** ppstg) override
    {
        return m_inner->CreateStorage(pwcsName, grfMode, reserved1, reserved2, ppstg);
    }
    HRESULT STDMETHODCALLTYPE OpenStorage(const OLECHAR* pwcsName, IStorage* pstgPriority,
                                          DWORD grfMode, SNB snbExclude, DWORD reserved,
                                          IStorage** ppstg) override
    {
        return m_inner->OpenStorage(pwcsName, pstgPriority, grfMode, snbExclude, reserved, ppstg);
    }
    HRESULT STDMETHODCALLTYPE CopyTo(DWORD ciidExclude, const IID* rgiidExclude, SNB snbExclude,
                                     IStorage* pstgDest) override
    {
        return m_inner->CopyTo(ciidExclude, rgiidExclude, snbExclude, pstgDest);
    }
    HRESULT STDMETHODCALLTYPE MoveElementTo(const OLECHAR* pwcsName, IStorage* pstgDest,
                                            const OLECHAR* pwcsNewName, DWORD grfFlags) override
    {
        return m_inner->MoveElementTo(pwcsName, pstgDest, pwcsNewName, grfFlags);
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD grfCommitFlags) override
    {
        if (const HRESULT hr = m_steps.BeforeCall(StorageCall::commit, L""); FAILED(hr))
            return hr;
        return m_inner->Commit(grfCommitFlags);
    }
    HRESULT STDMETHODCALLTYPE Revert() override { return m_inner->Revert(); }
    HRESULT STDMETHODCALLTYPE EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3,
                                           IEnumSTATSTG** ppenum) override
    {
        return m_inner->EnumElements(reserved1, reserved2, reserved3, ppenum);
    }
    HRESULT STDMETHODCALLTYPE DestroyElement(const OLECHAR* pwcsName) override
    {
        if (const HRESULT hr = m_steps.BeforeCall(StorageCall::destroyElement,
                                                  pwcsName != nullptr ? pwcsName : L"");
            FAILED(hr))
            return hr;
        return m_inner->DestroyElement(pwcsName);
    }
    HRESULT STDMETHODCALLTYPE RenameElement(const OLECHAR* pwcsOldName,
                                            const OLECHAR* pwcsNewName) override
    {
        return m_inner->RenameElement(pwcsOldName, pwcsNewName);
    }
    HRESULT STDMETHODCALLTYPE SetElementTimes(const OLECHAR* pwcsName, const FILETIME* pctime,
                                              const FILETIME* patime,
                                              const FILETIME* pmtime) override
    {
        return m_inner->SetElementTimes(pwcsName, pctime, patime, pmtime);
    }
    HRESULT STDMETHODCALLTYPE SetClass(REFCLSID clsid) override { return m_inner->SetClass(clsid); }
    HRESULT STDMETHODCALLTYPE SetStateBits(DWORD grfStateBits, DWORD grfMask) override
    {
        return m_inner->SetStateBits(grfStateBits, grfMask);
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* pstatstg, DWORD grfStatFlag) override
    {
        return m_inner->Stat(pstatstg, grfStatFlag);
    }

private:
    virtual ~FailingStorage() = default;

    kst::ComRef<IStorage> m_inner;
    FailingFileSteps& m_steps;
    std::atomic<ULONG> m_refs{1};
};

} // namespace

HRESULT FailingFileSteps::BeforeStep(FileStep step, LPCWSTR)
{
    m_steps.push_back(step);
    for (std::size_t i = 0; i < m_failures.size(); ++i)
    {
        if (m_failures[i].step == step && !m_reached[i])
        {
            m_reached[i] = true;
            return m_failures[i].status;
        }
    }
    return S_OK;
}

HRESULT FailingFileSteps::BeforeCall(StorageCall call, const std::wstring& element)
{
    for (std::size_t i = 0; i < m_failures.size(); ++i)
    {
        const InjectedFailure& failure = m_failures[i];
        if (failure.call == call && !m_reached[i] &&
            (failure.element.empty() || failure.element == element))
        {
            m_reached[i] = true;
            return failure.status;
        }
    }
    return S_OK;
}

kst::ComRef<IStorage> FailingFileSteps::Writing(kst::ComRef<IStorage> copy)
{
    return kst::ComRef<IStorage>::Attach(new FailingStorage(std::move(copy), *this));
}

bool FailingFileSteps::AllFailed() const
{
    for (std::size_t i = 0; i < m_failures.size(); ++i)
    {
        if (!m_reached[i])
            return false;
    }
    return true;
}

} // namespace kst::testdoc
