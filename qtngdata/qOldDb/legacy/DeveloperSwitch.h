#pragma once
// QDeveloperSwitch: what the program notes at start-up about the developer
// switch "QTNG_BACKDOOR". When the switch is set, the path of the
// bill-of-materials difference file is formed in the runtime folder, which
// is therefore evaluated at start-up rather than on first use.

#include "framework/String.h"
#include "qtngdata/qOldDb/legacy/QtngVar.h"

class QDeveloperSwitch
{
public:
    // switchAbsent as IsDeveloperSwitchAbsent gives it; runtimeDir is only
    // evaluated when the switch is set.
    QDeveloperSwitch(bool switchAbsent, QtngVarT<255>& runtimeDir);

    [[nodiscard]] bool IsPresent() const noexcept { return m_present; }
    // Empty while the switch is absent.
    [[nodiscard]] const CString& GetBomDiffPath() const noexcept { return m_bomDiffPath; }

private:
    bool m_present;
    CString m_bomDiffPath;
};
