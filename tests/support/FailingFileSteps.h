#pragma once
// A step hook for a compound file's save that makes one chosen step fail
// with a status, as the system would fail it: either a step of the file
// object's own (creating the copy, a move, an open, ...) or a call on the
// staged copy that the streams are written into (a stream's creation, a
// write into it, the removal of an element, the commit). It records the
// steps it saw, so that a test can tell that the failing one was reached.

#include "kstIO/FileStepHook.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace kst::testdoc
{

// A call on the staged copy.
enum class StorageCall
{
    createStream,   // IStorage::CreateStream of the named stream
    openStream,     // IStorage::OpenStream of the named stream
    write,          // IStream::Write into the named stream
    destroyElement, // IStorage::DestroyElement of the named element
    commit,         // IStorage::Commit
};

// One injected failure: the step (or the call, on the element of that name;
// an empty name matches every element) and the status it fails with.
struct InjectedFailure
{
    std::optional<FileStep> step;
    std::optional<StorageCall> call;
    std::wstring element;
    HRESULT status = STG_E_WRITEFAULT;
};

class FailingFileSteps : public IFileStepHook
{
public:
    FailingFileSteps() = default;
    explicit FailingFileSteps(std::vector<InjectedFailure> failures)
        : m_failures(std::move(failures)), m_reached(m_failures.size(), false)
    {
    }

    HRESULT BeforeStep(FileStep step, LPCWSTR lpszPath) override;
    kst::ComRef<IStorage> Writing(kst::ComRef<IStorage> copy) override;

    // Whether each injected failure was reached (and so failed its step).
    [[nodiscard]] bool AllFailed() const;
    // The steps seen, in order.
    [[nodiscard]] const std::vector<FileStep>& Steps() const noexcept { return m_steps; }

    // For the wrappers: the status of a call on the copy.
    [[nodiscard]] HRESULT BeforeCall(StorageCall call, const std::wstring& element);

private:
    std::vector<InjectedFailure> m_failures;
    std::vector<bool> m_reached;
    std::vector<FileStep> m_steps;
};

} // namespace kst::testdoc
