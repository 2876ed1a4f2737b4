/*
 * Makes temporary files under names given by the system and recovers when no name can be had.
 * CreateTempFilePath asks the system first and on failure turns to GetTempFileNameWithRetry, which
 * removes this process's empty files, then alternates between the handler's prompt and
 * CleanTempFolder until a name comes, the user cancels or no handler is installed. Files created
 * here are entered in TempFileRegistry, which deletes them at exit and also tells which empty
 * files belong to this process. The handler is one process-wide value and must be installed before
 * a failure for the user to be asked.
 */
#include "foundation/TempFiles.h"

#include "foundation/ProgressDialog.h"
#include "foundation/TempFileRegistry.h"

#include <cstring>
#include <utility>

namespace
{
// The string id of the application's title.
constexpr UINT kAppTitleId = 0xE000;
// How often a prefixed name is tried before it is given up.
constexpr int kPrefixedNameTries = 16;

TempFolderPromptHandler& PromptHandler()
{
    // A local static is built on first use, so a handler can be installed even during another
    // file's static initialisation.
    static TempFolderPromptHandler handler;
    return handler;
}

CString AppTitle()
{
    CString title;
    if (!title.LoadString(kAppTitleId))
        title.Empty();
    return title;
}

// Creates the file only when none has its name; true when it was created.
bool CreateExclusively(const CString& path)
{
    // CREATE_NEW makes the check and the creation a single system step, so two processes cannot
    // both get true for the same name.
    kst::UniqueFileHandle file(::CreateFileA(path.GetString(), GENERIC_WRITE, 0, nullptr,
                                             CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file);
}

// The name the system gave, with the prefix before its file title.
CString PrefixedName(const char* systemName, const char* prefix)
{
    CFilePath path(systemName);
    CString title;
    title.Format("%s%s", prefix, path.GetFileTitle());
    path.SetFileTitle(title.GetString());
    return path.GetNormalizedPath(false);
}

// Empty registered files free their names; only this process's own files
// are touched.
void DeleteOwnEmptyFiles()
{
    for (const CString& path : TempFileRegistry::GetInstance().GetPaths())
    {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        // A file that is already gone is passed over. Its path stays registered, since deleting
        // here never changes the set being walked.
        if (!::GetFileAttributesExA(path.GetString(), GetFileExInfoStandard, &data))
            continue;
        // Both halves of the size must be 0: a file of exactly 4 GB has a low half of 0 as well.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && data.nFileSizeHigh == 0 &&
            data.nFileSizeLow == 0)
            ::DeleteFileA(path.GetString());
    }
}
} // namespace

TempFolderPromptHandler SetTempFolderPromptHandler(TempFolderPromptHandler handler)
{
    return std::exchange(PromptHandler(), std::move(handler));
}

CString GetTempFolder()
{
    char folder[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathA(MAX_PATH, folder);
    // When the buffer is too small, GetTempPathA returns the size it needs instead of filling it,
    // so a length over MAX_PATH means there is no usable text.
    if (length == 0 || length > MAX_PATH)
        return CString();
    return CString(folder);
}

TempFolderPrompt MakeTempFolderPrompt(const CString& folder, int triesLeft)
{
    TempFolderPrompt prompt;
    prompt.caption = "Clean Temporary Folder";
    prompt.instruction = "Failed to create a temporary file";
    prompt.content.Format("Please clean your temporary directory %s", folder);
    prompt.buttons.push_back(
        {TempFolderChoice::DeleteTmpFiles,
         "Delete Files Ending in .tmp\nall temporary files ending in .tmp will be deleted."});
    prompt.buttons.push_back({TempFolderChoice::DeleteAllFiles,
                              "Delete All Temporary Files\nall temporary files will be deleted."});
    if (triesLeft > 0)
    {
        CString retry;
        retry.Format("Retry Operation\nmanually clean your temporary folder (tries:%d).",
                     triesLeft);
        prompt.buttons.push_back({TempFolderChoice::Retry, retry});
    }
    return prompt;
}

UINT GetTempFileNameWithRetry(const CString& folder, UINT unique, char* name)
{
    // The system puts only the low 16 bits of the number into a name, so a folder can run out of
    // names. Own empty files go first, before the user is asked anything.
    DeleteOwnEmptyFiles();
    // Cleaning answers leave this count alone; a retry lowers it. The prompt shows tries:3, then
    // 2, then 1, and at 0 MakeTempFolderPrompt leaves the retry button out.
    int triesLeft = TempFolderChoice::RetryOffers;
    for (;;)
    {
        const UINT result = ::GetTempFileNameA(folder.GetString(), "", unique, name);
        if (result != 0)
            return result;
        const TempFolderPromptHandler& handler = PromptHandler();
        if (!handler)
            return 0;
        const int choice = handler(MakeTempFolderPrompt(folder, triesLeft));
        switch (choice)
        {
        case IDCANCEL:
            // The user gives up: no name.
            return 0;
        case TempFolderChoice::DeleteTmpFiles:
            // The number of deleted files does not matter here: the next GetTempFileNameA call
            // shows whether the cleaning helped.
            static_cast<void>(CleanTempFolder("*.tmp", UINT64_MAX));
            break;
        case TempFolderChoice::DeleteAllFiles:
            static_cast<void>(CleanTempFolder("*", UINT64_MAX));
            break;
        default:
            // The retry button, and any other answer like it.
            if (triesLeft > 0)
                --triesLeft;
            break;
        }
    }
}

CFilePath CreateTempFilePath(const char* prefix, UINT unique)
{
    if (prefix == nullptr)
        prefix = "";
    const CString folder = GetTempFolder();
    // GetTempFileNameA uses at most three characters of a prefix. A longer one such as XDWG- is
    // kept out of the system call and added by PrefixedName.
    const bool longPrefix = std::strlen(prefix) > 3;
    TempFileRegistry& registry = TempFileRegistry::GetInstance();

    // Only a long prefix with unique number 0 can need a second pass. The system's file from the
    // failed pass still exists then, so the next call gives another number and with it another
    // prefixed name.
    for (int attempt = 0; attempt < kPrefixedNameTries; ++attempt)
    {
        char name[MAX_PATH + 1] = {};
        UINT result =
            ::GetTempFileNameA(folder.GetString(), longPrefix ? "" : prefix, unique, name);
        if (result == 0)
            result = GetTempFileNameWithRetry(folder, unique, name);
        if (result == 0)
            return CFilePath();

        const CString systemName(name);
        // With 0 the system created the file; otherwise it only made the name.
        if (unique == 0 || CreateExclusively(systemName))
            registry.Add(systemName);
        if (!longPrefix)
            return CFilePath(systemName.GetString());

        const CString prefixed = PrefixedName(name, prefix);
        if (CreateExclusively(prefixed))
        {
            registry.Add(prefixed);
            return CFilePath(prefixed.GetString());
        }
        // Another file has the prefixed name: it is not ours to overwrite.
        // A fixed unique number gives the same name again.
        if (unique != 0)
            break;
    }
    return CFilePath();
}

int CleanTempFolder(const char* pattern, std::uint64_t sizeLimit)
{
    const CString folder = GetTempFolder();
    if (folder.IsEmpty())
        return 0;
    std::vector<CString> files;
    WIN32_FIND_DATAA found{};
    {
        // The names are collected before anything is deleted, so the folder does not change under
        // the search and the progress dialog knows its maximum. The inner block ends the search
        // before the deletions start.
        kst::UniqueFindHandle find(::FindFirstFileA((folder + pattern).GetString(), &found));
        if (find)
        {
            do
            {
                // In a do-while loop, continue jumps to the condition, so FindNextFileA still runs
                // and the search moves on.
                if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                    continue;
                // The size comes in two 32-bit halves: high 1 and low 0 make 4294967296 bytes.
                // Widening before the shift keeps the high half from being lost.
                const std::uint64_t size =
                    (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
                if (size > sizeLimit)
                    continue;
                files.push_back(folder + found.cFileName);
            } while (::FindNextFileA(find.get(), &found));
        }
    }

    const CString title = AppTitle();
    XProgressDialog::Options options;
    options.title = title;
    options.line1 = "Cleaning Temporary Folder";
    options.cancelText = "Cancel";
    options.timeEstimate = true;
    options.modal = true;
    XProgressDialog progress(options);
    progress.SetMaximum(files.size());
    progress.SetLine(1, title + " needs to cleanup temporary files.");
    progress.SetLine(2, "Cancelling this operation postpones further deletions.");
    int deleted = 0;
    for (const CString& file : files)
    {
        // A file that cannot be deleted, for example because another program holds it open, still
        // advances the progress but is not counted.
        if (::DeleteFileA(file.GetString()))
            ++deleted;
        progress.Step();
        // Cancelling is checked after each file, so the current one is finished and the rest stay.
        // The count returned covers what was deleted until then.
        if (progress.HasUserCancelled())
            break;
    }
    return deleted;
}
