/*
 * Records whether the switch is set and, if so, evaluates the runtime folder to build a file path.
 */
#include "qtngdata/qOldDb/legacy/DeveloperSwitch.h"

#include "foundation/FilePath.h"

QDeveloperSwitch::QDeveloperSwitch(bool switchAbsent, QtngVarT<255>& runtimeDir)
    : m_present(!switchAbsent)
{
    if (!m_present)
        return;
    CFilePath folder;
    folder.SetDirectory(runtimeDir.GetValue());
    m_bomDiffPath = folder.GetFullPath() + "BomDiff.txt";
}
