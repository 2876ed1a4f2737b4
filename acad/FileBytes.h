#pragma once
// A whole file's bytes for a reader that only looks at them: a view of the
// file mapped into memory, so that its pages come from the system's file
// cache as they are read, with no copy and no fresh memory to fault in (for
// a drawing of a few MB, most of what reading it whole costs). A file that
// cannot be mapped (one another program has open for writing, an empty one,
// one on a drive that is not a local fixed disk) is read whole into memory
// instead.

#include "acad/AcadStatus.h"
#include "framework/Handles.h"

#include <string>
#include <string_view>

// Whether a file at the path may be read through a mapped view: only on a
// local fixed disk. Elsewhere (a network share, a removable disk) a failure
// to read a page while the view is read would stop the program instead of
// failing the read.
[[nodiscard]] bool FileBytesMayMap(const char* path);
// The same for a file open (null or INVALID_HANDLE_VALUE: false).
[[nodiscard]] bool FileBytesMayMapFile(HANDLE file);

class FileBytes
{
public:
    // As ReadWholeFile: eFileNotFound when the file cannot be opened,
    // eFileAccessErr when it cannot be read whole or is larger than the kit
    // reads. The bytes of an earlier open are given up first.
    [[nodiscard]] Acad::ErrorStatus open(const char* path);

    // Valid until the next open or the end of this object.
    [[nodiscard]] std::string_view bytes() const noexcept
    {
        return m_view ? std::string_view(static_cast<const char*>(m_view.get()), m_size)
                      : std::string_view(m_read);
    }
    [[nodiscard]] bool mapped() const noexcept { return static_cast<bool>(m_view); }

private:
    [[nodiscard]] bool map(const char* path);

    // The file stays open beside its view: its share mode keeps writers out.
    kst::UniqueFileHandle m_file;
    kst::UniqueFileView m_view;
    std::size_t m_size = 0;
    std::string m_read;
};
