#pragma once
// ResourceRef: a static descriptor of one resource of the program (dialog,
// bitmap, icon, cursor or string-table text). Every access goes through it so
// that a missing resource is reported the same way everywhere: logged, and the
// caller gets a null handle or an empty text and carries on.

#include "framework/Handles.h"
#include "framework/String.h"

#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>

class ResourceRef
{
public:
    // Kinds; they are the Win32 resource type numbers of the same resources.
    enum Kind : int
    {
        kindUnknown = 0, // the first access decides
        kindBitmap = 2,
        kindIcon = 3, // any other kind makes LoadIcon load a cursor
        kindDialog = 5,
        kindString = 6,
    };

    // A found and loaded resource; both null when it is missing. The data
    // belongs to the module and is not freed.
    struct Data
    {
        HRSRC resource = nullptr;
        HGLOBAL data = nullptr;
    };

    // fromSystem: icons and cursors come from the system instead of the
    // program's resources.
    constexpr explicit ResourceRef(WORD id, int kind = kindUnknown,
                                   bool fromSystem = false) noexcept
        : m_id(id), m_kind(kind), m_fromSystem(fromSystem)
    {
    }
    ResourceRef(const ResourceRef&) = delete;
    ResourceRef& operator=(const ResourceRef&) = delete;

    [[nodiscard]] WORD GetId() const noexcept { return m_id; }
    [[nodiscard]] int GetKind() const noexcept { return m_kind.load(); }

    // The resource of this id and kind (a dialog unless told otherwise).
    [[nodiscard]] Data FindAndLoad();
    [[nodiscard]] kst::UniqueGdiObject<HBITMAP> LoadBitmap();
    // An icon, or a cursor when the kind is not the icon kind. Icons and
    // cursors loaded this way are shared and never destroyed.
    [[nodiscard]] HICON LoadIcon();
    // The string-table text, loaded on the first call and kept, also when it
    // is missing (then empty, reported once).
    [[nodiscard]] const CString& GetString();

private:
    // Gives the descriptor its kind on the first access and answers the kind.
    int SettleKind(int defaultKind) noexcept;
    void ReportMissing(LPCSTR action) const;

    WORD m_id;
    std::atomic<int> m_kind;
    bool m_fromSystem;
    std::once_flag m_textLoaded;
    std::unique_ptr<CString> m_text;
};
