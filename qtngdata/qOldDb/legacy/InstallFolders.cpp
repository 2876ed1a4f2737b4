/*
 * Wraps folder texts in paths kept in function-local statics: whatever GetAppPath returns on the
 * first call, even an empty text, stays for the run. The texture folder extends the runtime
 * folder.
 */
#include "qtngdata/qOldDb/legacy/InstallFolders.h"

#include "qtngdata/qOldDb/legacy/QEnv.h"

namespace
{
CFilePath FolderOf(const char* text)
{
    CFilePath folder;
    folder.SetDirectory(text);
    return folder;
}
} // namespace

const CFilePath& GetProgramFolder()
{
    static const CFilePath folder = FolderOf(GetAppPath());
    return folder;
}

const CFilePath& GetRuntimeFolder()
{
    static const CFilePath folder = FolderOf(GetRuntimeDirText());
    return folder;
}

const CFilePath& GetTextureFolder()
{
    static const CFilePath folder(GetRuntimeFolder(), "/data/texture");
    return folder;
}
