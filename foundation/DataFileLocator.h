#pragma once
// XDataFileLocator: finds a data file in its installed location and in an
// optional custom one. A location is a folder, a full file path or a URL; a
// file that is not found there is fetched through the system's URL cache.
// Between a custom copy and the installed file the newer wins; an older
// custom copy is renamed out of the way so that it is not picked again.

#include "framework/String.h"

#include <urlmon.h>

class CCmdTarget;

class XDataFileLocator
{
public:
    // installedLocation and customLocation in the form of a CFilePath full
    // path; customLocation empty when there is none. With installedRequired a
    // missing installed file throws instead of giving an empty path.
    XDataFileLocator(CCmdTarget* owner, const CString& installedLocation,
                     const CString& customLocation, bool installedRequired);
    XDataFileLocator(const XDataFileLocator&) = delete;
    XDataFileLocator& operator=(const XDataFileLocator&) = delete;
    virtual ~XDataFileLocator() = default;

    // The path of fileName to use: the custom copy when it is as new as the
    // installed file or newer, else the installed file (empty when that is
    // missing and not required). A custom copy found without an installed
    // file is not used. When a custom copy loses, it is renamed to
    // <title>_<Mon><dd>_<yyyy><extension>, the user is told unless quiet, and
    // renamedCustomPath and installedPath (when given) receive the new custom
    // path and the installed path. Throws CFileException* as ResolveLocation.
    [[nodiscard]] CString ResolveCustomFile(const char* fileName, IBindStatusCallback* callback,
                                            CString* renamedCustomPath = nullptr,
                                            CString* installedPath = nullptr, bool quiet = false);

    // The path of fileName in one location (the location itself when fileName
    // is empty): the file's path when it exists, else the name of its copy in
    // the URL cache, empty when it cannot be fetched. A required file that
    // cannot be fetched throws CFileException* (fileNotFound) naming the file
    // and the download's error.
    [[nodiscard]] CString ResolveLocation(const CString& location, bool required,
                                          const char* fileName, IBindStatusCallback* callback);

    [[nodiscard]] CCmdTarget* GetOwner() const noexcept { return m_owner; }
    [[nodiscard]] const CString& GetInstalledLocation() const noexcept
    {
        return m_installedLocation;
    }
    [[nodiscard]] const CString& GetCustomLocation() const noexcept { return m_customLocation; }

protected:
    // Tells the user that an older custom copy was set aside (message box).
    virtual void ShowCustomFileOlder(const CString& message);

private:
    CCmdTarget* m_owner;
    CString m_installedLocation;
    CString m_customLocation;
    bool m_installedRequired;
};
