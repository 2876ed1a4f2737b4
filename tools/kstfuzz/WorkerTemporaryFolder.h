#pragma once
// The temporary folder of a pass's workers: a folder of the supervisor's own
// in the user's temporary folder, which the workers inherit as TMP and TEMP.
// The error log that the readers write on damaged input and the document
// target's file live there: passes side by side never queue for one shared
// log file (a record opens, trims and closes it), and the user's own error
// log is left alone. The folder goes with the pass.

#include <string>

namespace kstfuzz
{

class WorkerTemporaryFolder
{
public:
    WorkerTemporaryFolder();
    ~WorkerTemporaryFolder();
    WorkerTemporaryFolder(const WorkerTemporaryFolder&) = delete;
    WorkerTemporaryFolder& operator=(const WorkerTemporaryFolder&) = delete;

private:
    // Empty when the folder could not be made: the workers then share the
    // user's temporary folder, which is slower but still a pass.
    std::wstring m_path;
};

} // namespace kstfuzz
