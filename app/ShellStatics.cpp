#include "app/ShellStatics.h"

#include "foundation/AppVersion.h"
#include "framework/CommandIds.h"

#include <algorithm>
#include <memory>
#include <vector>

const UINT WM_UPDATE_PAGES = ::RegisterWindowMessageA("WM_UPDATE_PAGES");
const UINT WM_UPDATE_VIEW = ::RegisterWindowMessageA("WM_UPDATE_VIEW");
const UINT WM_EXECUTE_COMMAND = ::RegisterWindowMessageA("WM_EXECUTE_COMMAND");
const UINT WM_ARE_YOU_ME_KST = ::RegisterWindowMessageA("MORVIK_ARE_YOU_ME_KST");

WORD ProductNameStringId = AFX_IDS_APP_TITLE;

namespace
{

// Cursors are the Win32 resource type of the same number.
constexpr int kindCursor = 1;

// A run of ids that share kind and origin.
struct IdRange
{
    WORD first;
    WORD last;
    int kind = ResourceRef::kindUnknown;
    bool fromSystem = false;
};

// Ascending, so that the table can be searched by halving.
constexpr IdRange kShellResourceIds[] = {
    {10, 10},
    {10000, 10019},
    {10022, 10068},
    {10071, 10081},
    {10083, 10083, kindCursor},
    {10085, 10087},
    {10089, 10089},
    {10091, 10091},
    {10093, 10093},
    {10095, 10095},
    {10098, 10098},
    {10101, 10101},
    {10104, 10104},
    {10108, 10108},
    {10111, 10111},
    {10114, 10114},
    {10116, 10124},
    {10126, 10150},
    // The system's move and hand cursors.
    {32646, 32646, kindCursor, true},
    {32649, 32649, kindCursor, true},
    {32932, 32932},
    {57344, 57344},
};

using ShellResourceTable = std::vector<std::unique_ptr<ResourceRef>>;

ShellResourceTable MakeShellResources()
{
    ShellResourceTable table;
    for (const IdRange& range : kShellResourceIds)
    {
        for (unsigned id = range.first; id <= range.last; ++id)
            table.push_back(
                std::make_unique<ResourceRef>(static_cast<WORD>(id), range.kind, range.fromSystem));
    }
    return table;
}

// Made on first use, so that users in other files' static initialisation
// find it whole.
ShellResourceTable& ShellResources()
{
    static ShellResourceTable table = MakeShellResources();
    return table;
}

// The descriptors and the version record exist before the program runs.
[[maybe_unused]] const ShellResourceTable& s_shellResources = ShellResources();
[[maybe_unused]] const CAppVersion& s_appVersion = CAppVersion::GetInstance();

} // namespace

ResourceRef* FindShellResource(WORD id)
{
    ShellResourceTable& table = ShellResources();
    const auto found = std::lower_bound(table.begin(), table.end(), id,
                                        [](const std::unique_ptr<ResourceRef>& entry, WORD value)
                                        { return entry->GetId() < value; });
    return found != table.end() && (*found)->GetId() == id ? found->get() : nullptr;
}
